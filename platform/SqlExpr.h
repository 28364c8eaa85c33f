#pragma once
// The database connection and query objects of the program, over the
// Firebird client library: a connection to one database (a file opened by
// the embedded engine when the path names no host, a server otherwise), its
// transaction, savepoints and a cache of prepared statements; a query with
// its statement text, named parameters and a result read whole into an
// in-memory data set. Text is UTF-8 on this side; the connection speaks
// UTF8 to the server, and text in columns without a character set (NONE) is
// taken as Windows-1252 both ways.

#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A database failure. Raised by the connection and the query for everything
// the server or the client library refuses, and for misuse of the objects
// (no connection, no statement, no result).
//
// Every database failure carries a kind, set once where the client library's
// codes are read (GDS codes, SQLSTATE): code above the platform decides by
// the kind, never by the message text.
enum class TDatabaseErrorKind : uint8_t {
    BadValue,        // a value the column or the statement cannot take (conversion, overflow, too long)
    Constraint,      // a key, unique, foreign-key, check or NOT NULL rule refused the row
    Conflict,        // a lock conflict, update conflict or deadlock with another transaction
    ConnectionLost,  // the connection to the database is gone
    IoFailure,       // the database could not read or write its files (full disk, I/O error)
    Other,           // anything else (syntax, misuse of the objects, unknown codes)
};

// "valor inválido", "restrição", "conflito", "conexão perdida", "falha de E/S", "outro".
const char* DatabaseErrorKindName(TDatabaseErrorKind kind);

class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(std::string message, TDatabaseErrorKind kind = TDatabaseErrorKind::Other,
                            std::string constraintName = {})
        : Exception(std::move(message)), FKind(kind), FConstraintName(std::move(constraintName)) {}

    TDatabaseErrorKind Kind() const { return FKind; }
    // For a constraint failure, the constraint's name as the server gave
    // it ("TESTPRODUTO_PK"); empty otherwise or when the server named none.
    const std::string& ConstraintName() const { return FConstraintName; }
    // A primary or unique key already holding the value written.
    bool IsKeyCollision() const { return FKeyCollision; }

protected:
    // Takes the kind, constraint and collision of another failure (an
    // exception made from the one the client raised).
    void KeepKindOf(const EDatabaseError& source) {
        SetKind(source.FKind, source.FConstraintName, source.FKeyCollision);
    }
    void SetKind(TDatabaseErrorKind kind, std::string constraintName = {}, bool keyCollision = false) {
        FKind = kind;
        FConstraintName = std::move(constraintName);
        FKeyCollision = keyCollision;
    }

private:
    TDatabaseErrorKind FKind;
    std::string FConstraintName;
    bool FKeyCollision = false;
};

// A failure reported by the Firebird client or server, with its codes: the
// first GDS (ISC) code of the status vector, every code in order, the SQL
// code and the SQLSTATE. The message is the server's text, one line per
// status entry.
class EFirebirdError : public EDatabaseError {
public:
    // The kind and constraint name are found from the codes and from the
    // status vector's string arguments (the constraint name follows the
    // key, foreign-key and check codes).
    EFirebirdError(std::string message, std::vector<int64_t> gdsCodes, int sqlCode, std::string sqlState,
                   std::vector<std::string> arguments = {});

    int64_t GdsCode() const { return FGdsCodes.empty() ? 0 : FGdsCodes.front(); }
    const std::vector<int64_t>& GdsCodes() const { return FGdsCodes; }
    bool HasGdsCode(int64_t code) const;
    int SqlCode() const { return FSqlCode; }
    const std::string& SqlState() const { return FSqlState; }
    // The server's own text, also when a subclass replaces the message.
    const std::string& ServerMessage() const { return FServerMessage; }
    // The status vector's string arguments, in order.
    const std::vector<std::string>& Arguments() const { return FArguments; }
    // A foreign key refused the row (a constraint failure of that rule).
    bool IsForeignKeyViolation() const;

private:
    std::vector<int64_t> FGdsCodes;
    std::vector<std::string> FArguments;
    int FSqlCode;
    std::string FSqlState;
    std::string FServerMessage;
};

// Statement text kept as lines (the query's SQL property).
class TSQLStrings {
public:
    void Clear();
    void Add(std::string_view line);
    // The lines joined by line feeds.
    std::string Text() const;
    // Replaces every line; the text is split at line breaks.
    void SetText(std::string_view text);
    int Count() const { return int(FLines.size()); }
    const std::string& operator[](int index) const { return FLines.at(size_t(index)); }
    TSQLStrings& operator=(std::string_view text) {
        SetText(text);
        return *this;
    }

private:
    friend class TSQLQuery;
    std::vector<std::string> FLines;
    uint64_t FVersion = 0;  // grows with every change; the query re-reads its parameters
};

// One statement parameter: a name, a type and a value (NULL until set).
// The typed setters fix how the value travels: integer, 64-bit integer,
// double, fixed point with four decimals (a scaled 64-bit number), text,
// date, time, timestamp, Boolean, text blob or binary blob.
class TParam {
public:
    explicit TParam(std::string name = {}) : FName(std::move(name)) {}

    const std::string& Name() const { return FName; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType type) { FDataType = type; }

    bool IsNull() const { return FValue.IsNullOrEmpty(); }
    void Clear();  // NULL, type kept
    // Takes other's type and value (the name stays).
    void AssignValue(const TParam& other) {
        FDataType = other.FDataType;
        FValue = other.FValue;
        FDecimals = other.FDecimals;
        FUnscaled = other.FUnscaled;
    }
    const Variant& Value() const { return FValue; }
    // Any variant; the type follows the value (integers, doubles, currency,
    // texts, date-times, Booleans; Null and Empty give NULL).
    void SetValue(const Variant& value);
    TParam& operator=(const Variant& value) {
        SetValue(value);
        return *this;
    }

    void SetAsInteger(int value);
    void SetAsLargeInt(int64_t value);
    void SetAsFloat(double value);
    void SetAsCurrency(Currency value);
    void SetAsString(std::string_view value);
    void SetAsDate(TDateTime value);
    void SetAsTime(TDateTime value);
    void SetAsDateTime(TDateTime value);
    void SetAsBoolean(bool value);
    void SetAsMemo(std::string_view text);    // text blob
    void SetAsBlob(std::string_view bytes);   // binary blob
    // An exact decimal, unscaled / 10^decimals (0 to 18 decimals), bound as a
    // scaled 64-bit integer with that scale: a NUMERIC/DECIMAL column takes
    // it without any floating point or text on the way.
    void SetAsScaled(int64_t unscaled, int decimals);
    // The decimals given to SetAsScaled; -1 for every other value.
    int Decimals() const { return FDecimals; }
    int64_t Unscaled() const { return FUnscaled; }

    int AsInteger() const { return FValue.IsNullOrEmpty() ? 0 : FValue.AsInteger(); }
    std::string AsString() const { return VarToStr(FValue); }

private:
    std::string FName;
    TFieldType FDataType = TFieldType::ftUnknown;
    Variant FValue = Variant::Null();
    int FDecimals = -1;
    int64_t FUnscaled = 0;
};

// The parameters of a statement, in order of first appearance.
class TParams {
public:
    int Count() const { return int(FItems.size()); }
    TParam& operator[](int index) { return *FItems.at(size_t(index)); }
    const TParam& operator[](int index) const { return *FItems.at(size_t(index)); }
    // Compares names without regard to case; a missing name raises
    // EDatabaseError "Parâmetro '<name>' não encontrado".
    TParam& ParamByName(std::string_view name);
    TParam* FindParam(std::string_view name);
    // Appends a parameter (for statements written with "?" markers while
    // parameter parsing is off).
    TParam& CreateParam(std::string_view name = {});
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TParam>> FItems;
};

// Isolation level codes of a transaction descriptor.
enum TTransIsolationLevel : int32_t {
    xilREADCOMMITTED = 0,
    xilREPEATABLEREAD = 1,  // Firebird snapshot
    xilDIRTYREAD = 2,       // Firebird has none: read committed
    xilCUSTOM = 3,          // read committed
};

struct TTransactionDesc {
    uint32_t TransactionID = 1;
    uint32_t GlobalID = 0;
    int32_t IsolationLevel = xilREADCOMMITTED;
    int32_t CustomIsolation = 0;
};

class TSQLQuery;

// Connection parameters, name=value, names compared without regard to case.
// Those read: "DataBase" (a file path, or "host:path" / "host/port:path"
// for a server), "User_Name", "Password", "ServerCharSet" (the
// connection's character set, "UTF8" when empty: text in memory is UTF-8),
// "WaitOnLocks" ("False" makes transactions fail at once on a locked row
// instead of waiting), "SQLDialect" (3 when empty), "DatabaseTriggers"
// ("False" attaches without running the database's own ON CONNECT and
// transaction triggers: for files of other systems), "ReadOnlyTransactions"
// ("True" starts every transaction read-only, so nothing can be written).
class TConnectionParams {
public:
    std::string Value(std::string_view name) const;
    void SetValue(std::string_view name, std::string_view value);
    // All entries in order, as "name=value".
    std::vector<std::string> Lines() const;
    void Assign(const TConnectionParams& other) { FEntries = other.FEntries; }
    void Clear() { FEntries.clear(); }

private:
    std::vector<std::pair<std::string, std::string>> FEntries;
};

// A connection to one Firebird database. Used by one thread at a time.
//
// Statements run inside the transaction started with StartTransaction;
// outside one, each statement runs in a transaction of its own that is
// committed when it ends (rolled back when it fails). Prepared statements
// are kept per connection, keyed by statement text, and reused; a DDL
// statement clears the cache first, so that no prepared statement of this
// connection holds on to the objects it changes.
//
// While an import runs on the connection (BeginImportStatements to
// EndImportStatements) the statements it prepares are its own: a row the
// database refuses (a constraint, a bad value, a lock conflict) leaves its
// statement prepared for the next row, a lost connection lets go of every
// statement at once, and the end of the import frees every statement
// prepared inside it, so that nothing it prepared keeps its tables in use.
// Outside an import a statement that fails is prepared afresh next time.
class TSQLConnection {
public:
    TSQLConnection();
    ~TSQLConnection();
    TSQLConnection(const TSQLConnection&) = delete;
    TSQLConnection& operator=(const TSQLConnection&) = delete;

    // Settings, kept and copied as the platform's connection has them; only
    // Params change what the connection does.
    TConnectionParams& Params() { return FParams; }
    const TConnectionParams& Params() const { return FParams; }
    std::string ConnectionName;
    std::string DriverName = "Firebird";
    std::string GetDriverFunc;
    std::string LibraryName;
    std::string VendorLib;
    bool KeepConnection = true;
    bool LoginPrompt = false;
    int TableScope = 0;
    bool SQLHourGlass = true;  // busy cursor while a statement runs (no effect here)

    void Open();   // connect; EFirebirdError when the server refuses
    void Close();  // rolls back an open transaction, frees prepared statements, disconnects
    bool Connected() const;
    void SetConnected(bool value) { value ? Open() : Close(); }

    // Creates the database file named by "DataBase" (it must not exist)
    // with the given default character set and page size, and leaves the
    // connection open on it.
    void CreateDatabase(std::string_view defaultCharSet = "WIN1252", int pageSize = 8192);

    // Transactions: one at a time per connection. StartTransaction while one
    // is open raises EDatabaseError; Commit and Rollback without one do
    // nothing.
    bool InTransaction() const;
    void StartTransaction(const TTransactionDesc& desc = {});
    void Commit(const TTransactionDesc& desc = {});
    void Rollback(const TTransactionDesc& desc = {});

    // Savepoints inside the open transaction (EDatabaseError without one).
    // Names are identifiers: letters, digits, "_" and "$", starting with a
    // letter; any other name raises EDatabaseError.
    void StartSavepoint(std::string_view name);
    void ReleaseSavepoint(std::string_view name);
    void RollbackToSavepoint(std::string_view name);

    // Runs a statement text as it stands (no parameters parsed or bound) and
    // returns the rows it inserted, updated or deleted.
    int ExecuteDirect(std::string_view sql);

    // The import's statements (see above). One import at a time: a second
    // Begin while one is open raises EDatabaseError; End without one does
    // nothing. Closing the connection frees the statements, the import stays
    // open until its End.
    void BeginImportStatements();
    void EndImportStatements();
    bool ImportStatementsOpen() const;

    // The prepared-statement cache: statements kept (of them, those prepared
    // inside the open import), and how many prepares and executions the
    // connection has made since it was opened (tests and benchmarks).
    size_t CachedStatementCount() const;
    size_t ImportStatementCount() const;
    uint64_t PrepareCount() const;
    uint64_t ExecuteCount() const;
    static constexpr size_t StatementCacheCapacity = 256;

private:
    friend class TSQLQuery;
    struct Impl;
    std::unique_ptr<Impl> FImpl;
    TConnectionParams FParams;
};

// A statement on a connection. With ParamCheck on (the default) names after
// a colon in the text (outside quotes and comments) become parameters;
// Open runs a statement that returns rows and reads the whole result into
// DataSet(); ExecSQL runs one that does not.
class TSQLQuery {
public:
    explicit TSQLQuery(TSQLConnection* connection = nullptr);
    ~TSQLQuery();
    TSQLQuery(const TSQLQuery&) = delete;
    TSQLQuery& operator=(const TSQLQuery&) = delete;

    TSQLConnection* SQLConnection() const { return FConnection; }
    void SetSQLConnection(TSQLConnection* connection);

    TSQLStrings& SQL() { return FSQL; }
    const TSQLStrings& SQL() const { return FSQL; }
    // Switching parsing re-reads the parameters of the text.
    bool ParamCheck() const { return FParamCheck; }
    void SetParamCheck(bool value);

    // Parameters of the current text; changing the text keeps the values of
    // parameters whose names stay.
    TParams& Params();
    TParam& ParamByName(std::string_view name) { return Params().ParamByName(name); }

    // Runs the statement and reads every row; a statement that returns no
    // rows raises EDatabaseError "A instrução não retornou um cursor".
    void Open();
    void Close();
    bool Active() const { return FData.Active(); }
    // Runs the statement; RowsAffected then holds the rows it inserted,
    // updated or deleted.
    void ExecSQL();
    int RowsAffected() const { return FRowsAffected; }
    // With it off, ExecSQL does not ask the server how many rows the
    // statement touched (RowsAffected stays 0): for callers that never read
    // the count. On by default.
    bool CountRows() const { return FCountRows; }
    void SetCountRows(bool value) { FCountRows = value; }

    // The result of the last Open.
    TMemDataSet& DataSet() { return FData; }
    bool Eof() const { return FData.Eof(); }
    bool Bof() const { return FData.Bof(); }
    bool IsEmpty() const { return FData.IsEmpty(); }
    int RecordCount() const { return FData.RecordCount(); }
    int RecNo() const { return FData.RecNo(); }
    void First() { FData.First(); }
    void Next() { FData.Next(); }
    int FieldCount() const { return FData.FieldCount(); }
    TField& Fields(int index) { return FData.Fields(index); }
    // Names compared without regard to case; missing: the data set's
    // field-not-found error.
    TField& FieldByName(std::string_view name) { return FData.FieldByName(name); }
    TField* FindField(std::string_view name) { return FData.FindField(name); }

private:
    void refreshParams();
    TSQLConnection& connection();

    TSQLConnection* FConnection;
    TSQLStrings FSQL;
    bool FParamCheck = true;
    TParams FParams;
    uint64_t FParsedVersion = ~uint64_t(0);
    bool FParsedWithCheck = true;
    std::string FServerText;               // the text sent: parameters as "?"
    std::vector<int> FMarkerParams;        // parameter index of each "?" in order
    TMemDataSet FData;
    int FRowsAffected = 0;
    bool FCountRows = true;
};
