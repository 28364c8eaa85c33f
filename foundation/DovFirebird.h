#pragma once
// The framework's access to the target Firebird database: the query
// interface every record and routine reads through, the free routines for
// single statements, values, generators and constraints, the server clock,
// the busy-cursor scope, the thread-transaction procedures, and the
// exceptions that server failures become.
//
// Unless a routine is given a connection, it works on the calling thread's
// connection from ConnectionPool (foundation/DovConnectionPool.h) and gives
// it back before it returns.

#include "foundation/DovExceptions.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------
// Exceptions

// A record looked up by key does not exist.
class ERecordNotFound : public DovException {
public:
    using DovException::DovException;
    // Message + " (Id Registro = <id>)".
    static ERecordNotFound CreateWithId(const std::string& message, int64_t id);
};

// The server refused a row because of a foreign key. The constraint, the
// table and the key text are read from the server's message (the
// constraint's name from the codes when the engine gave one); the message
// names constraint and table only. The kind is Constraint, or that of the
// error it was made from.
class EForeignKeyViolation : public EFirebirdError {
public:
    // From the server's text alone (codes unknown).
    explicit EForeignKeyViolation(const std::string& serverText);
    // From the error the client raised (codes kept).
    explicit EForeignKeyViolation(const EDatabaseError& source);

    std::string ConstraintName;
    std::string TableName;
    std::string KeyText;

private:
    void parse(const std::string& serverText);
};

// The server reported a deadlock or an update conflict. The message is
// "Conflito na gravação dos dados! (Deadlock)", two line breaks and the
// statement text wrapped at 120 columns; the server's text (with its
// transaction numbers) stays in ServerMessage only. The kind is Conflict, or
// that of the error it was made from.
class EFirebirdDeadlock : public EFirebirdError {
public:
    explicit EFirebirdDeadlock(const std::string& statementText);
    EFirebirdDeadlock(const std::string& statementText, const EDatabaseError& source);
};

// A write that a saver reports as failed.
class EFalhaNaGravacao : public Exception {
public:
    using Exception::Exception;
};

// A deadlock, lock conflict or update conflict: the kind Conflict (the
// codes decide, never the text).
bool IsDeadlockError(const EDatabaseError& error);
// A foreign key refused the row: the kind Constraint with the engine's
// foreign-key code.
bool IsForeignKeyError(const EDatabaseError& error);
// The constraint of that name refused the row: a database error of the kind
// Constraint whose constraint, as the server named it, is constraintName
// (any case). Decided by the error's codes, never by its message, so a text
// that only mentions the name is not taken for the failure itself.
bool IsConstraintViolation(const std::exception& error, std::string_view constraintName);
// Raises the framework's exception for a database error met while running
// statementText: EFirebirdDeadlock for a deadlock and, when mapForeignKey,
// EForeignKeyViolation for a foreign key; otherwise rethrows the error being
// handled as it is. Call it only inside the catch block of that error:
//   catch (const EDatabaseError& e) { RaiseDatabaseError(e, sql, true); }
[[noreturn]] void RaiseDatabaseError(const EDatabaseError& error, const std::string& statementText,
                                     bool mapForeignKey);

// Wraps text at maxCol characters, breaking after blanks, tabs and hyphens
// (a word longer than a line stays whole).
std::string WrapText(std::string_view text, size_t maxCol = 120);

// ---------------------------------------------------------------------------
// Queries

// The read side of a query: a result read whole, with a current row.
class IDataSet {
public:
    virtual ~IDataSet() = default;
    virtual void Next() = 0;                 // the row number grows by 1
    virtual void First() = 0;                // the row number is not reset
    virtual bool Active() = 0;
    virtual int FieldCount() = 0;
    virtual TField& Fields(int index) = 0;
    virtual TField& FieldByName(std::string_view name) = 0;  // missing: the data set's error
    virtual bool Bof() = 0;
    virtual bool Eof() = 0;
    virtual int RecNo() = 0;                 // kept by the query object
    virtual bool IsEmpty() = 0;
    virtual TMemDataSet& DataSet() = 0;
    virtual int RecordCount() = 0;
    // Rows the current statement would return, counted by the server.
    virtual int Count() = 0;
    virtual bool HasField(std::string_view name) = 0;
    virtual Variant GetFieldValue(std::string_view name) = 0;
    // The result is read-only: raises EDatabaseError.
    virtual void SetFieldValue(std::string_view name, const Variant& value) = 0;
};

class IQuery : public IDataSet {
public:
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void ExecSQL() = 0;              // a deadlock becomes EFirebirdDeadlock
    virtual TSQLStrings& SQL() = 0;
    virtual int RowsAffected() = 0;
    virtual bool GetParamCheck() = 0;
    virtual void SetParamCheck(bool value) = 0;
    virtual TParam& ParamByName(std::string_view name) = 0;
    virtual TSQLQuery& Query() = 0;
    virtual TParams& Params() = 0;
    virtual void OpenSQL(std::string_view text) = 0;
    // Text := Format(fmt, args) with the process-wide format settings.
    virtual void OpenFmt(std::string_view fmt, const std::vector<Variant>& args) = 0;
};

using IQueryPtr = std::shared_ptr<IQuery>;

// The query object behind IQuery. Made with a connection it uses that one;
// made without, it takes the calling thread's pooled connection and gives it
// back when the last reference goes.
class TDovQuery : public IQuery {
public:
    explicit TDovQuery(TSQLConnection* connection = nullptr);
    ~TDovQuery() override;
    TDovQuery(const TDovQuery&) = delete;
    TDovQuery& operator=(const TDovQuery&) = delete;

    void Next() override;
    void First() override;
    bool Active() override;
    int FieldCount() override;
    TField& Fields(int index) override;
    TField& FieldByName(std::string_view name) override;
    bool Bof() override;
    bool Eof() override;
    int RecNo() override;
    bool IsEmpty() override;
    TMemDataSet& DataSet() override;
    int RecordCount() override;
    int Count() override;
    bool HasField(std::string_view name) override;
    Variant GetFieldValue(std::string_view name) override;
    void SetFieldValue(std::string_view name, const Variant& value) override;

    void Open() override;
    void Close() override;
    void ExecSQL() override;
    TSQLStrings& SQL() override;
    int RowsAffected() override;
    bool GetParamCheck() override;
    void SetParamCheck(bool value) override;
    TParam& ParamByName(std::string_view name) override;
    TSQLQuery& Query() override;
    TParams& Params() override;
    void OpenSQL(std::string_view text) override;
    void OpenFmt(std::string_view fmt, const std::vector<Variant>& args) override;

private:
    TSQLConnection* FConnection;
    bool FPooled;
    std::unique_ptr<TSQLQuery> FQuery;
    int FRecNo = 1;
};

// A new query (parameter parsing on) on connection, or on the calling
// thread's pooled connection when none is given.
IQueryPtr NewQuery(TSQLConnection* connection = nullptr);

// Close, then Open; true when the result has a row. The busy cursor shows
// while it opens (main thread, outside a wait scope).
bool OpenDataSet(TSQLQuery& dataSet);
bool OpenQuery(const IQueryPtr& query);

// A new query on the thread's pooled connection, text := Format(fmt, args)
// (process-wide settings), opened; parameter parsing is off when fmt holds
// "EXECUTE BLOCK".
IQueryPtr QueryFmt(std::string_view fmt, const std::vector<Variant>& args = {});
// QueryFmt with sql as the pattern: a literal percent sign is written twice.
IQueryPtr Query(std::string_view sql);
// Runs sql unchanged (parameters parsed, none bound); the rows it touched.
int ExecSQL(std::string_view sql);
// ExecSQL of fmt formatted with the SQL format settings (a point before the
// decimals whatever the locale).
int ExecSQLFmt(std::string_view fmt, const std::vector<Variant>& args);
Variant SelectValue(std::string_view sql);
// The first column of the first row, with values bound to the parameters
// in order of appearance: a text for text columns, an Integer for 16- and
// 32-bit integers, an Int64 for 64-bit integers, a Double for floating and
// decimal columns, a date-time for date and time columns; Empty for any
// other column type. A NULL, or no row, gives the type's empty value ("", 0,
// 0.0, date-time 0).
Variant SelectValueParams(std::string_view sql, const std::vector<Variant>& values);
// A name from the catalogue written as a quoted identifier (inner quotes
// doubled), so that no name can change the statement.
std::string QuotedIdentifier(std::string_view name);
// The integer idColumn of the row of table whose textColumn equals text
// (bound as a parameter, compared as the server compares texts, trailing
// blanks aside); notFound when there is none or its key is NULL. A text
// longer than the column can equal no stored value: it answers notFound
// without asking the server, which would refuse to bind it. Table and
// columns are names checked against the table's definition; an unknown one
// raises.
int SelectIdByText(std::string_view table, std::string_view idColumn, std::string_view textColumn,
                   std::string_view text, int notFound);
// Each "?" in turn replaced by the literal of the next argument: integers in
// decimal, texts quoted with inner quotes doubled, floating and currency
// values with two decimals and a point, dates as 'dd.mm.yyyy hh:nn:ss',
// Booleans as 'S'/'N', Null and Empty as NULL. Arguments left once no "?"
// remains fill the text's own format specifiers.
std::string FormatSQL(std::string_view sql, const std::vector<Variant>& args);
bool RecordExists(std::string_view table, std::string_view condition);
bool TableIsEmpty(std::string_view table);
// DELETE FROM table [WHERE condition]; condition := Format(fmt, args) trimmed,
// none: every row. Returns the rows deleted; a deadlock becomes
// EFirebirdDeadlock.
int DeleteWhereFmt(std::string_view table, std::string_view fmt, const std::vector<Variant>& args);
int DeleteWhere(std::string_view table, std::string_view condition);

// The SQL format settings: "." before decimals, "," between thousands.
const SysUtils::TFormatSettings& SQLFormatSettings();

// ---------------------------------------------------------------------------
// Generators (sequences). Names are identifiers (letters, digits, "_", "$");
// any other name raises DovInvalidArgument.

int64_t GenId(std::string_view name);
int GenIdAutoCreate(std::string_view name);
// GEN_ID(name, step); a missing generator is created and 0 returned.
int GenIdAutoCreateStep(std::string_view name, int step);
void CreateSequence(std::string_view name);
bool GeneratorExists(std::string_view name);
void SetGenerator(std::string_view name, int value);
void DropGenerator(std::string_view name);

// ---------------------------------------------------------------------------
// Constraints

struct TConstraint {
    uint8_t Kind = 0;  // 0 primary key, 1 foreign key
    std::string Name;
    std::string Table;
    std::vector<std::string> Columns;
    std::string RefTable;
    std::vector<std::string> RefColumns;
    uint8_t UpdateRule = 0;  // 0 NO ACTION, 1 RESTRICT, 2 CASCADE, 3 SET DEFAULT, 4 SET NULL
    uint8_t DeleteCascade = 0;
};

TConstraint PrimaryKeyConstraint(std::string_view name, std::string_view table, std::vector<std::string> columns);
TConstraint ForeignKeyConstraint(std::string_view name, std::string_view table, std::vector<std::string> columns,
                                 std::string_view refTable, std::vector<std::string> refColumns,
                                 uint8_t deleteCascade, uint8_t updateRule);

// The ALTER TABLE ... ADD CONSTRAINT statement, one line per clause.
std::string ConstraintStatement(const TConstraint& constraint);
// On connection, or the calling thread's CurrentConnection when none.
void AddConstraint(const TConstraint& constraint, TSQLConnection* connection = nullptr);
void DropConstraint(const TConstraint& constraint, TSQLConnection* connection = nullptr);
// false when the drop raises a database error.
bool TryDropConstraint(const TConstraint& constraint, TSQLConnection* connection = nullptr);

// ---------------------------------------------------------------------------
// Other services

// The server's date and time: read once, then local time minus the offset.
TDateTime ServerNow();

// Busy-cursor scope of the main thread. The program's window layer installs
// the handler that shows the cursor; without one only the counter moves.
void BeginWaitCursor();
void EndWaitCursor();
int WaitCursorDepth();
using TBusyCursorHandler = void (*)(bool busy);
void SetBusyCursorHandler(TBusyCursorHandler handler);

// A new, open connection with source's settings and parameters; with none,
// an empty unopened connection.
std::unique_ptr<TSQLConnection> CloneConnection(const TSQLConnection* source = nullptr);

// The calling thread's transaction on its CurrentConnection.
void StartThreadTransaction();
void CommitThreadTransaction();
void RollbackThreadTransaction();
// The calling thread's transaction descriptor.
TTransactionDesc& ThreadTransactionDesc();

// What savers call: start when not already inside a transaction, commit
// after success, roll back when an error passes. Replaceable.
using TThreadTransactionProc = void (*)();
extern TThreadTransactionProc StartThreadTransactionProc;
extern TThreadTransactionProc CommitThreadTransactionProc;
extern TThreadTransactionProc RollbackThreadTransactionProc;
