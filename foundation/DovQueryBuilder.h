#pragma once
// The statement builder every write of the business model goes through. A
// saver names a statement kind and a table, adds column/value pairs and key
// conditions, and executes. Each value is formatted by the type of its
// target column, read from the catalogue (foundation/DovTableDefinitions.h):
// numbers with a decimal point, dates as "dd.mm.yyyy", yes/no as "S"/"N",
// empty values as NULL or the column's neutral value, texts cut to the
// column length in characters.
//
// GetSQL shows the statement with those values written in as literals. What
// runs on the server is the same statement with every value bound as a
// parameter ("?"), so no text of a record or a source row ever becomes part
// of the SQL text, and the statement text stays the same from row to row:
// the connection prepares it once and reuses it.

#include "foundation/DovTableDefinitions.h"
#include "platform/DateTime.h"
#include "platform/SqlExpr.h"
#include "platform/Variant.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TSQLConnection;
class TSQLQuery;

enum TQueryKind : uint8_t {
    qkInsert = 0,
    qkInsertReturning = 1,  // INSERT ... RETURNING, run as a query that returns a row
    qkUpdate = 2,
    qkDelete = 3,
    qkUpdateOrInsert = 4,   // UPDATE OR INSERT ... MATCHING
    qkWhereTerm = 5,        // not a statement: the placement of AddWhere values
    qkSQL = 6,              // a raw statement given whole (SetSQL)
};

// A ready hexadecimal blob literal: x'0A1B...'.
struct TFirebirdHexBLOB {
    std::string Text;
};

// A value formatted for its column: how it is bound, and how GetSQL shows it.
struct TSqlValue {
    enum TBind : uint8_t {
        bNull,
        bInteger,    // Integer
        bNumber,     // Text: a decimal number with a point; the server reads it
        bText,       // Text: quoted in GetSQL
        bDate,       // DateTime, whole day
        bTime,       // DateTime, time of day in whole seconds
        bTimestamp,  // DateTime, whole seconds
        bMemo,       // Text: a text blob
        bBlob,       // Text: the bytes of a binary blob
        bScaled,     // Integer / 10^Scale, bound exactly as a scaled integer; Text: its literal
    };
    TBind Bind = bNull;
    int64_t Integer = 0;
    int Scale = 0;  // decimals of bScaled
    std::string Text;
    TDateTime DateTime;
    // GetSQL shows a parameter marker (colon and this name) instead of the
    // value: long blob texts.
    std::string Marker;
    // A text for a place whose column the builder does not know (raw
    // statements, DeleteFmt): bound as a text of any length, so that it
    // compares as its literal would instead of failing for the column's size.
    bool AnyLength = false;

    static TSqlValue Null() { return {}; }
    // The literal GetSQL shows; with inlineBlobs, blob values as
    // hexadecimal literals.
    std::string Literal(bool inlineBlobs = false) const;
};

// A piece of statement text: fixed SQL and values in order.
class TSqlText {
public:
    void Clear() { FParts.clear(); }
    bool Empty() const { return FParts.empty(); }
    void Add(std::string_view sql);
    void Add(TSqlValue value);
    // Drops the last character of trailing fixed SQL.
    void DropLastSqlChar();
    // Appends the text with the values as literals (what GetSQL shows).
    void AppendLiteral(std::string& out, bool inlineBlobs) const;
    // Appends the text with "?" for each value, and the values in order.
    void AppendParameterized(std::string& out, std::vector<const TSqlValue*>& values) const;

    // Room for this many values with their separators.
    void Reserve(size_t values) { FParts.reserve(values); }
    // How many values the text holds.
    size_t ValueCount() const;
    // The index-th value becomes the fixed SQL text sql.
    void ReplaceValue(size_t index, std::string_view sql);

private:
    // Fixed SQL, then a value when IsValue: a separator and the value that
    // follows it share one part.
    struct Part {
        bool IsValue = false;
        std::string Sql;
        TSqlValue Value;
    };
    std::vector<Part> FParts;
};

class TAbstractQueryBuilder;

// Watches every builder; the process-wide QueryBuilderHook does nothing
// unless the program installs one (this program does not).
class IQueryBuilderHook {
public:
    virtual ~IQueryBuilderHook() = default;
    virtual void OnAddField(TAbstractQueryBuilder& builder, std::string_view column, const Variant& value) = 0;
    virtual void BeforeExecute(TAbstractQueryBuilder& builder) = 0;
    virtual void AfterExecute(TAbstractQueryBuilder& builder) = 0;
};

class TDummyQueryBuilderHook : public IQueryBuilderHook {
public:
    void OnAddField(TAbstractQueryBuilder&, std::string_view, const Variant&) override {}
    void BeforeExecute(TAbstractQueryBuilder&) override {}
    void AfterExecute(TAbstractQueryBuilder&) override {}
};

extern std::shared_ptr<IQueryBuilderHook> QueryBuilderHook;

// The statement as it runs: text with "?" markers and the values bound to
// them in order (they live in the builder until its next statement).
struct TSqlStatement {
    TQueryKind Kind = qkInsert;
    std::string Text;
    std::vector<const TSqlValue*> Values;
};

// The text-building half of the builder.
class TAbstractQueryBuilder {
public:
    TAbstractQueryBuilder();
    virtual ~TAbstractQueryBuilder();
    TAbstractQueryBuilder(const TAbstractQueryBuilder&) = delete;
    TAbstractQueryBuilder& operator=(const TAbstractQueryBuilder&) = delete;

    // Runs the statement.
    virtual void ExecuteSQL(const TSqlStatement& statement) = 0;
    // Adds a column and its value; the base only marks that fields exist.
    virtual void AddField(std::string_view column, const Variant& value);
    // The column's value is read whole from stream and bound as a binary
    // blob; GetSQL shows the marker ":<column>". The base does nothing.
    virtual void AddBlobParam(std::string_view column, std::istream& stream);
    virtual void AddHexBlob(std::string_view column, const TFirebirdHexBLOB& blob) = 0;
    // Appends a ready SQL literal written by the program (never data) to
    // the value list; no column name is added.
    virtual void AddValueText(std::string_view text);

    // Begins a statement of kind on table: Extra is the RETURNING column
    // (kind 1), the WHERE text (kinds 2 and 3) or the MATCHING column list
    // (kind 4). An empty table name raises Exception "Nome da tabela não
    // informado!". A raw statement of kind 6 stays.
    void Start(TQueryKind kind, std::string_view table, std::string_view extra = {});
    void BeginInsert(std::string_view table, std::string_view extra = {}) { Start(qkInsert, table, extra); }
    // Sets the kind and clears the has-fields flag; the texts stay.
    void SetKind(TQueryKind kind);
    // Adds a ready condition, " WHERE " before the first and " AND " before
    // the others; the conditions become the statement's tail.
    void AddWhereText(std::string_view condition);
    // A raw statement (kind 6); AddField then binds a value to each
    // ":<column>" marker of the text. The table name is taken from the text
    // when it begins with INSERT INTO, UPDATE OR INSERT INTO, UPDATE,
    // DELETE FROM or DELETE * FROM.
    void SetSQL(std::string_view text);
    // The statement as it would be executed now, values as literals.
    std::string GetSQL() const;
    const std::string& GetTableName() const { return FTableName; }
    bool HasFields() const { return FHasFields; }
    bool GetInlineBlobs() const { return FInlineBlobs; }
    void SetInlineBlobs(bool value) { FInlineBlobs = value; }
    TQueryKind Kind() const { return FKind; }

    // Builds and runs the statement.
    void Execute();
    // Start (kind 3, table, whereText), then Execute.
    void DeleteFrom(std::string_view table, std::string_view whereText);
    // DeleteFrom with "WHERE " + the condition. The pattern's specifiers take
    // the arguments as Format does, but as bound values: numbers go in as
    // numbers, texts as parameters (a specifier between single quotes takes
    // the quotes with it).
    void DeleteFmt(std::string_view table, std::string_view fmt, const std::vector<Variant>& args);

    // Called at the start of Execute; nothing in this program sets it.
    std::function<void(TAbstractQueryBuilder&)> OnBeforeExecute;

protected:
    // A new statement begins (Start, SetSQL).
    virtual void StatementStarted() {}
    // Placement of a formatted value under the column's catalogue name.
    void PlaceValue(const std::string& column, TSqlValue value);
    void PlaceWhere(const std::string& column, TSqlValue value);
    // The raw statement's marker ":name" takes value.
    void ReplaceParam(std::string_view name, const Variant& value);
    void AddValue(TSqlValue value);  // to the value list, no column
    // The column's value is the fixed SQL expression (written by the program,
    // never data), in place of the value already placed for it, if any; the
    // statement returns the column (RETURNING). Kinds 0, 1 and 4.
    void PlaceReturnedExpression(const std::string& column, std::string_view expression);
    void SetTail(TSqlText tail) { FTail = std::move(tail); }
    TSqlStatement BuildStatement() const;

    bool FInlineBlobs = false;
    bool FHasFields = false;
    std::string FTableName;
    TQueryKind FKind = qkInsert;

private:
    // Appends the statement to out, literal or parameterized.
    template <class Emit>
    void build(std::string& out, Emit emit) const;
    void rawText(std::string& out, std::vector<const TSqlValue*>* values, bool inlineBlobs) const;

    std::string FHead;
    std::vector<std::string> FColumns;
    TSqlText FValues;
    TSqlText FWhere;
    TSqlText FTail;
    std::string FRawSQL;
    struct RawParam {
        std::string Name;
        TSqlValue Value;
    };
    std::vector<RawParam> FRawParams;
};

// The builder on a connection: looks column types up, formats values,
// executes and maps server failures to the framework's exceptions.
class TQueryBuilder : public TAbstractQueryBuilder {
public:
    // On connection, or on the calling thread's pooled connection (given
    // back when the builder is destroyed) when none is given.
    explicit TQueryBuilder(TSQLConnection* connection = nullptr);
    ~TQueryBuilder() override;

    void ExecuteSQL(const TSqlStatement& statement) override;
    // Kinds 0, 1, 4: column and value lists; kind 2: column=value in the SET
    // list; kind 6: the value of the marker ":<column>". A column the table
    // lacks raises EFieldNotFound before anything is added.
    void AddField(std::string_view column, const Variant& value) override;
    void AddBlobParam(std::string_view column, std::istream& stream) override;
    // The literal's bytes are bound to the column as a binary blob; a text
    // that is not of the form x'<hex digits>' raises DovInvalidArgument.
    void AddHexBlob(std::string_view column, const TFirebirdHexBLOB& blob) override;
    // Adds the condition column=value, the value formatted by the column's
    // type; the conditions replace any Extra given to Start.
    void AddWhere(std::string_view column, const Variant& value);
    // The first column of the row returned by the last kind-1 statement, or
    // the key drawn by the last AddGeneratedKey statement.
    int GetReturningInteger();
    // Kinds 0, 1 and 4: the column's value is drawn from the generator inside
    // the statement itself (GEN_ID(generator, 1)), in one step with the row,
    // and the statement returns it: GetReturningInteger gives it once Execute
    // ran. A column already added takes the drawn value instead of its own. A
    // generator name that is not an identifier raises DovInvalidArgument, a
    // column the table lacks EFieldNotFound, a statement of another kind, or
    // one returning another column, DovException.
    void AddGeneratedKey(std::string_view column, std::string_view generator);

    TSQLConnection* Connection() const { return FConnection; }
    // The definition of the last column looked up.
    const TFieldDefinition* LastField() const { return FLastField; }

    // The literal of value for column def, as the statement gets it.
    static TSqlValue FormatValue(const TFieldDefinition& def, const Variant& value);

protected:
    void StatementStarted() override;

private:
    const TFieldDefinition& lookUp(std::string_view column);

    TSQLConnection* FConnection;
    bool FPooled;
    std::unique_ptr<TSQLQuery> FQuery;
    std::string FPrepared;           // the text FQuery holds
    // Integer values of the statement's columns (for the key notes).
    std::vector<std::pair<std::string, int64_t>> FIntegers;
    // Text values of the statement's columns while any text column is noted;
    // FTextMissed when a text was added while none was.
    std::vector<std::pair<const TFieldDefinition*, std::string>> FTexts;
    bool FTextMissed = false;
    uint64_t FTextNotesBegun = 0;
    const TTable* FTable = nullptr;  // the definitions of FTableName
    std::string FTableOf;            // the name FTable was looked up by
    const TFieldDefinition* FLastField = nullptr;
    int FReturning = 0;
    std::string FGenerated;  // the column AddGeneratedKey draws, as the catalogue spells it
};

// Keys handed out as "the highest stored plus one" (TActiveRecord::NextId).
// A key handed out is always read or counted, never guessed:
// - inside an import (while a TImportacao lives on the connection) the
//   highest key of each table, column and company is read once, in the
//   import's transaction, and counted from there: every INSERT a builder
//   runs on that connection raises the count to the key it wrote when that
//   key is at or above it (an explicit key of 50 makes the next one 51);
// - outside an import every key is read from the table; what was read
//   before only narrows the reading to the rows at or above it.
// Rows written by another connection, or not through a builder, are met as
// a key collision: a collision on INSERT, a DELETE or a raw statement
// through a builder or a record drops the notes of that table, and
// ForgetAll drops every note, so the next key is read again.
namespace DovKeys {

// Inside an import on connection, once its highest key was read: that key
// plus one. False otherwise (then the caller reads and calls Read).
bool TakeNext(const TTable* table, const std::string& column, int company, TSQLConnection* connection,
              int64_t& key);
// The highest key seen of the table (a lower bound for the next reading).
bool KnownHighest(const TTable* table, const std::string& column, int company, int64_t& highest);
// After reading the highest stored key through connection.
void Read(const TTable* table, const std::string& column, int company, TSQLConnection* connection,
          int64_t highest);
// A builder on connection wrote a row of table with these integer values
// (column names as the catalogue spells them).
void Written(const TTable* table, TSQLConnection* connection,
             const std::vector<std::pair<std::string, int64_t>>& values);
void Forget(const TTable* table);
// Inside an import on connection: true when no row of table holds key in
// the integer column, because key is above the highest the column held.
// That highest is read once per import (in its transaction) and raised by
// every row the builders write there, as the keys' notes are; once the notes
// of the table were dropped it is not read again in that import. Outside an
// import, for a column that is not an integer, a key of 0 or below, or when
// the notes were dropped: false, and the caller asks the database.
bool NoneStoredUnder(TSQLConnection* connection, std::string_view table, std::string_view column, int64_t key);
// Inside an import on connection: true when no row of table holds a text
// equal to value in the text column. The answer is given only where it is
// certain: the column compares by its bytes with trailing blanks ignored
// (the binary collation of a one-byte character set), value is plain ASCII
// and fits the column. Then the texts the column holds are read once per
// import (in its transaction) and every text a builder writes there is
// added; rows deleted or rolled back only leave texts that are no longer
// stored, so "not among them" stays certain. A raw statement or a DELETE
// through a builder drops the table's notes, and the database answers for
// the rest of the import. Otherwise (outside an import, notes turned off):
// false, and the caller asks the database.
bool NoneStoredWithText(TSQLConnection* connection, std::string_view table, std::string_view column,
                        std::string_view value);
// Whether any text column is noted (a builder then keeps the texts it writes).
bool TextsNoted();
// How many text notes were begun so far: a statement that added a text
// before a note began may have missed it.
uint64_t TextNotesBegun();
// A builder on connection wrote these texts (trailing blanks and all) to the
// columns of table; drop, when the builder may have missed some, forgets the
// table's text notes instead.
void WrittenTexts(const TTable* table, TSQLConnection* connection,
                  const std::vector<std::pair<const TFieldDefinition*, std::string>>& texts, bool drop);
// Whether NoneStoredUnder answers from the notes (on unless turned off).
// Off, it answers false as outside an import, so that every look-up and
// delete goes to the database: the tests compare an import's target made
// both ways.
void AnswerFromNotes(bool on);
// Drops every note of every table (a key collision: the next key of each
// table is read again).
void ForgetAll();

// Runs grava, and on a key collision runs it once more. A key drawn as the
// highest plus one may be taken by another writer before the INSERT runs:
// the collision makes the next drawing read the table again, and the row is
// written once more. Any other error, or a second collision, goes on up.
template <class Grava>
auto ComNovaChave(Grava&& grava) {
    try {
        return grava();
    } catch (const EDatabaseError& e) {
        if (!e.IsKeyCollision()) {
            throw;
        }
        return grava();
    }
}

// As above, only while inserting: an update draws no key and runs once.
template <class Grava>
auto ComNovaChave(bool inserindo, Grava&& grava) {
    if (!inserindo) {
        return grava();
    }
    return ComNovaChave(grava);
}

// While an object of this class lives, the keys handed out as "highest plus
// one" on that connection come from a per-import allocator: the highest key
// is read once, in the import's transaction, and counted up from there. The
// import runner makes one around each import. One lives per connection at a
// time; a second on the same connection raises DovException. Meanwhile the
// connection keeps the statements the import prepares, one per statement
// text, and frees them when the import ends (see TSQLConnection).
class TImportacao {
public:
    explicit TImportacao(TSQLConnection& connection);
    ~TImportacao();
    TImportacao(const TImportacao&) = delete;
    TImportacao& operator=(const TImportacao&) = delete;

private:
    TSQLConnection& FConnection;
};

}  // namespace DovKeys

// The builder as a reference-counted interface, for code without a record
// at hand.
class IQueryBuilder {
public:
    virtual ~IQueryBuilder() = default;
    virtual void SetSQL(std::string_view text) = 0;
    virtual std::string GetSQL() = 0;
    virtual std::string GetTableName() = 0;
    virtual bool HasFields() = 0;
    virtual bool GetInlineBlobs() = 0;
    virtual void SetInlineBlobs(bool value) = 0;
    virtual void Start(TQueryKind kind, std::string_view table, std::string_view extra = {}) = 0;
    virtual void SetKind(TQueryKind kind) = 0;
    virtual void AddField(std::string_view column, const Variant& value) = 0;
    virtual void AddBlobParam(std::string_view column, std::istream& stream) = 0;
    virtual void AddHexBlob(std::string_view column, const TFirebirdHexBLOB& blob) = 0;
    virtual void AddValueText(std::string_view text) = 0;
    virtual void AddWhere(std::string_view column, const Variant& value) = 0;
    virtual void AddWhereText(std::string_view condition) = 0;
    virtual void Execute() = 0;
};

using IQueryBuilderPtr = std::shared_ptr<IQueryBuilder>;

class TQueryBuilderAdapter : public IQueryBuilder {
public:
    explicit TQueryBuilderAdapter(TSQLConnection* connection = nullptr) : FBuilder(connection) {}
    void SetSQL(std::string_view text) override { FBuilder.SetSQL(text); }
    std::string GetSQL() override { return FBuilder.GetSQL(); }
    std::string GetTableName() override { return FBuilder.GetTableName(); }
    bool HasFields() override { return FBuilder.HasFields(); }
    bool GetInlineBlobs() override { return FBuilder.GetInlineBlobs(); }
    void SetInlineBlobs(bool value) override { FBuilder.SetInlineBlobs(value); }
    void Start(TQueryKind kind, std::string_view table, std::string_view extra = {}) override {
        FBuilder.Start(kind, table, extra);
    }
    void SetKind(TQueryKind kind) override { FBuilder.SetKind(kind); }
    void AddField(std::string_view column, const Variant& value) override { FBuilder.AddField(column, value); }
    void AddBlobParam(std::string_view column, std::istream& stream) override { FBuilder.AddBlobParam(column, stream); }
    void AddHexBlob(std::string_view column, const TFirebirdHexBLOB& blob) override { FBuilder.AddHexBlob(column, blob); }
    void AddValueText(std::string_view text) override { FBuilder.AddValueText(text); }
    void AddWhere(std::string_view column, const Variant& value) override { FBuilder.AddWhere(column, value); }
    void AddWhereText(std::string_view condition) override { FBuilder.AddWhereText(condition); }
    void Execute() override { FBuilder.Execute(); }

    TQueryBuilder& Builder() { return FBuilder; }

private:
    TQueryBuilder FBuilder;
};

// A new builder on connection, or on the calling thread's pooled connection.
IQueryBuilderPtr NewQueryBuilder(TSQLConnection* connection = nullptr);

// x'<bytes as upper-case hexadecimal>'.
std::string HexLiteral(std::string_view bytes);
