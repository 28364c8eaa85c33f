/*
 * Runs SQL against Firebird and turns the server's errors into exceptions the program can tell
 * apart. The one-shot query helpers make a TDovQuery with NewQuery, set its text and open or
 * execute it; a query made without a connection borrows one from the pool and gives it back when
 * destroyed. Some helpers pass their text through Format and others send it as it is, which
 * matters for percent signs. Thread transactions need CurrentConnection to be set, and so do
 * constraint routines called without a connection.
 */
#include "foundation/DovFirebird.h"

#include "foundation/DovConnectionPool.h"
#include "foundation/DovGenerators.h"
#include "foundation/DovTableDefinitions.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <atomic>

using SysUtils::Format;

// ---------------------------------------------------------------------------
// Exceptions

ERecordNotFound ERecordNotFound::CreateWithId(const std::string& message, int64_t id) {
    return ERecordNotFound(message + " (Id Registro = " + std::to_string(id) + ")");
}

namespace {

const std::string DeadlockCaption = "Conflito na gravação dos dados! (Deadlock)";

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c + 32);
        }
    }
    return out;
}

// This and the helpers below read details that only EFirebirdError carries; for other database
// errors they give the plain message, zero or empty values.
const std::string& serverText(const EDatabaseError& error) {
    if (auto* fb = dynamic_cast<const EFirebirdError*>(&error)) {
        return fb->ServerMessage();
    }
    return error.Message();
}

std::vector<int64_t> codesOf(const EDatabaseError& error) {
    if (auto* fb = dynamic_cast<const EFirebirdError*>(&error)) {
        return fb->GdsCodes();
    }
    return {};
}

int sqlCodeOf(const EDatabaseError& error) {
    auto* fb = dynamic_cast<const EFirebirdError*>(&error);
    return fb ? fb->SqlCode() : 0;
}

std::string sqlStateOf(const EDatabaseError& error) {
    auto* fb = dynamic_cast<const EFirebirdError*>(&error);
    return fb ? fb->SqlState() : std::string();
}

std::vector<std::string> argumentsOf(const EDatabaseError& error) {
    auto* fb = dynamic_cast<const EFirebirdError*>(&error);
    return fb ? fb->Arguments() : std::vector<std::string>();
}

}  // namespace

EForeignKeyViolation::EForeignKeyViolation(const std::string& serverText)
    : EFirebirdError(serverText, {}, 0, {}) {
    parse(serverText);
    SetKind(TDatabaseErrorKind::Constraint, ConstraintName);
}

// Keeps the source's codes, state and arguments, so that a handler of the mapped exception can
// still inspect what the server reported.
EForeignKeyViolation::EForeignKeyViolation(const EDatabaseError& source)
    : EFirebirdError(serverText(source), codesOf(source), sqlCodeOf(source), sqlStateOf(source), argumentsOf(source)) {
    parse(ServerMessage());
    KeepKindOf(source);
    // The name the server gave with the code is the reliable one; the text
    // is read for the table and the key.
    if (!source.ConstraintName().empty()) {
        ConstraintName = source.ConstraintName();
        // The message written by parse holds the name found in the text, so it is built again with
        // this one.
        SetMessage("Violação da Chave Estrangeira " + ConstraintName + " da tabela " + TableName + " !");
    }
}

// Cuts the names out of the server's text by position. From violation of FOREIGN KEY constraint
// "FK_A" on table "B", followed by ("ID" = 5), it takes FK_A, B and "ID" = 5. Missing pairs leave
// their parts empty.
void EForeignKeyViolation::parse(const std::string& text) {
    // The text between the next pair of delimiters from pos; empty (and pos
    // at the end) when the pair is not complete.
    size_t pos = 0;
    auto between = [&](char open, char close) {
        size_t a = text.find(open, pos);
        if (a == std::string::npos) {
            pos = text.size();
            return std::string();
        }
        size_t b = text.find(close, a + 1);
        if (b == std::string::npos) {
            pos = text.size();
            return std::string();
        }
        pos = b + 1;
        return text.substr(a + 1, b - a - 1);
    };
    // The three calls share pos, so they must follow the order of the text: constraint, table,
    // key.
    ConstraintName = between('"', '"');
    TableName = between('"', '"');
    KeyText = between('(', ')');
    SetMessage("Violação da Chave Estrangeira " + ConstraintName + " da tabela " + TableName + " !");
}

EFirebirdDeadlock::EFirebirdDeadlock(const std::string& statementText) : EFirebirdError({}, {}, 0, {}) {
    SetMessage(DeadlockCaption + "\n\n" + WrapText(statementText, 120));
    SetKind(TDatabaseErrorKind::Conflict);
}

EFirebirdDeadlock::EFirebirdDeadlock(const std::string& statementText, const EDatabaseError& source)
    : EFirebirdError(serverText(source), codesOf(source), sqlCodeOf(source), sqlStateOf(source), argumentsOf(source)) {
    SetMessage(DeadlockCaption + "\n\n" + WrapText(statementText, 120));
    KeepKindOf(source);
}

bool IsDeadlockError(const EDatabaseError& error) {
    return dynamic_cast<const EFirebirdDeadlock*>(&error) != nullptr || error.Kind() == TDatabaseErrorKind::Conflict;
}

bool IsForeignKeyError(const EDatabaseError& error) {
    if (dynamic_cast<const EForeignKeyViolation*>(&error)) {
        return true;
    }
    auto* fb = dynamic_cast<const EFirebirdError*>(&error);
    return fb != nullptr && error.Kind() == TDatabaseErrorKind::Constraint && fb->IsForeignKeyViolation();
}

// An empty constraintName never matches; otherwise it would match every constraint error that
// carries no name. Case is ignored for ASCII letters only.
bool IsConstraintViolation(const std::exception& error, std::string_view constraintName) {
    auto* database = dynamic_cast<const EDatabaseError*>(&error);
    return database != nullptr && database->Kind() == TDatabaseErrorKind::Constraint &&
           !constraintName.empty() && lowerAscii(database->ConstraintName()) == lowerAscii(constraintName);
}

// Must be called from the catch block that holds error: the bare throw rethrows the exception
// being handled, with its own type, and ends the program when there is none. Errors already mapped
// pass through, so nested calls do not wrap them twice.
void RaiseDatabaseError(const EDatabaseError& error, const std::string& statementText, bool mapForeignKey) {
    if (dynamic_cast<const EFirebirdDeadlock*>(&error) || dynamic_cast<const EForeignKeyViolation*>(&error)) {
        throw;
    }
    if (mapForeignKey && IsForeignKeyError(error)) {
        throw EForeignKeyViolation(error);
    }
    if (IsDeadlockError(error)) {
        throw EFirebirdDeadlock(statementText, error);
    }
    throw;
}

// Wraps by characters, not bytes, after a blank, tab or hyphen, which stays at the end of its line
// and counts. With maxCol 5, "ab cd ef" reaches six characters at the second blank, is cut at the
// first, and gives "ab " and "cd ef".
std::string WrapText(std::string_view text, size_t maxCol) {
    struct Break {
        size_t Byte;   // offset in the line just after the break character
        size_t Chars;  // characters up to there
    };
    std::string out;
    std::string line;
    size_t lineChars = 0;
    std::vector<Break> breaks;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        char32_t cp = Utf8::Next(text, pos);
        if (cp == '\n') {
            out += line;
            out += '\n';
            line.clear();
            lineChars = 0;
            breaks.clear();
            continue;
        }
        line.append(text.substr(start, pos - start));
        // CR stays in the text but takes no column, so CR LF text wraps like LF text.
        if (cp != '\r') {
            ++lineChars;
        }
        if (cp == ' ' || cp == '\t' || cp == '-') {
            breaks.push_back({line.size(), lineChars});
        }
        // Without a break yet, an overlong word keeps growing until a break or the end of the
        // line.
        if (lineChars <= maxCol || breaks.empty()) {
            continue;
        }
        // The last break that keeps the line within maxCol; a word longer
        // than a line gets a line of its own.
        auto chosen = breaks.end();
        for (auto it = breaks.begin(); it != breaks.end(); ++it) {
            if (it->Chars <= maxCol) {
                chosen = it;
            }
        }
        if (chosen == breaks.end()) {
            chosen = breaks.begin();
        }
        Break at = *chosen;
        out += line.substr(0, at.Byte);
        out += '\n';
        line.erase(0, at.Byte);
        lineChars -= at.Chars;
        // Breaks past the cut move with the text: in the example the second one, at 6, becomes 3
        // once "ab " is gone.
        std::vector<Break> rest;
        for (auto it = chosen + 1; it != breaks.end(); ++it) {
            rest.push_back({it->Byte - at.Byte, it->Chars - at.Chars});
        }
        breaks = std::move(rest);
    }
    out += line;
    return out;
}

// ---------------------------------------------------------------------------
// Busy cursor

namespace {

// Counts the wait scopes open in all threads; above zero, OpeningCursor leaves the cursor alone.
std::atomic<int> WaitDepth{0};
std::atomic<TBusyCursorHandler> BusyHandler{nullptr};

// Shows the busy cursor for one opening, on the main thread outside a wait
// scope, and restores it on every way out.
class OpeningCursor {
public:
    // Decided once and kept, so the destructor undoes just what the constructor did even if a wait
    // scope opens or closes in between.
    OpeningCursor() : FActive(IsMainThread() && WaitDepth.load() == 0 && BusyHandler.load() != nullptr) {
        if (FActive) {
            BusyHandler.load()(true);
        }
    }
    ~OpeningCursor() {
        if (FActive) {
            BusyHandler.load()(false);
        }
    }
    OpeningCursor(const OpeningCursor&) = delete;
    OpeningCursor& operator=(const OpeningCursor&) = delete;

private:
    bool FActive;
};

}  // namespace

// The handler is called for nested scopes too. It runs before the depth rises here and after it
// falls in EndWaitCursor, so with one thread WaitCursorDepth reads 0 in both calls of an outermost
// scope.
void BeginWaitCursor() {
    if (auto handler = BusyHandler.load()) {
        handler(true);
    }
    ++WaitDepth;
}

void EndWaitCursor() {
    --WaitDepth;
    if (auto handler = BusyHandler.load()) {
        handler(false);
    }
}

int WaitCursorDepth() { return WaitDepth.load(); }

void SetBusyCursorHandler(TBusyCursorHandler handler) { BusyHandler.store(handler); }

// ---------------------------------------------------------------------------
// TDovQuery

TDovQuery::TDovQuery(TSQLConnection* connection)
    : FConnection(connection ? connection : AcquirePooledConnection()),
      FPooled(connection == nullptr),
      FQuery(std::make_unique<TSQLQuery>(FConnection)) {}

// The query goes first because it works on the connection, which another borrower may take once
// released. A connection passed in stays with the caller.
TDovQuery::~TDovQuery() {
    FQuery.reset();
    if (FPooled) {
        ReleasePooledConnection(FConnection);
    }
}

void TDovQuery::Next() {
    FQuery->Next();
    ++FRecNo;
}

void TDovQuery::First() { FQuery->First(); }
bool TDovQuery::Active() { return FQuery->Active(); }
int TDovQuery::FieldCount() { return FQuery->FieldCount(); }
TField& TDovQuery::Fields(int index) { return FQuery->Fields(index); }
TField& TDovQuery::FieldByName(std::string_view name) { return FQuery->FieldByName(name); }
bool TDovQuery::Bof() { return FQuery->Bof(); }
bool TDovQuery::Eof() { return FQuery->Eof(); }
int TDovQuery::RecNo() { return FRecNo; }
bool TDovQuery::IsEmpty() { return FQuery->IsEmpty(); }
TMemDataSet& TDovQuery::DataSet() { return FQuery->DataSet(); }
int TDovQuery::RecordCount() { return FQuery->RecordCount(); }

// Counts on the server with a query of its own, so this one's position does not move. The text
// must be a SELECT that can stand inside the parentheses.
int TDovQuery::Count() {
    Variant value = SelectValue("WITH vtable AS (" + FQuery->SQL().Text() + ") SELECT COUNT(*) FROM vtable");
    return value.IsNullOrEmpty() ? 0 : value.AsInteger();
}

bool TDovQuery::HasField(std::string_view name) { return FQuery->FindField(name) != nullptr; }
Variant TDovQuery::GetFieldValue(std::string_view name) { return FQuery->FieldByName(name).Value(); }

void TDovQuery::SetFieldValue(std::string_view name, const Variant&) {
    throw EDatabaseError("Não é possível alterar o campo '" + std::string(name) +
                         "': o resultado da consulta é somente leitura");
}

// The local object restores the cursor at the end of the scope, also when Open raises. FRecNo
// becomes 1 only after a successful open.
void TDovQuery::Open() {
    OpeningCursor cursor;
    FQuery->Open();
    FRecNo = 1;
}

void TDovQuery::Close() { FQuery->Close(); }

// Only conflicts are mapped, to add the statement text; a foreign key violation leaves as it came.
// A conflict already mapped is not wrapped again.
void TDovQuery::ExecSQL() {
    try {
        FQuery->ExecSQL();
    } catch (const EDatabaseError& e) {
        if (IsDeadlockError(e) && !dynamic_cast<const EFirebirdDeadlock*>(&e)) {
            throw EFirebirdDeadlock(FQuery->SQL().Text(), e);
        }
        throw;
    }
}

TSQLStrings& TDovQuery::SQL() { return FQuery->SQL(); }
int TDovQuery::RowsAffected() { return FQuery->RowsAffected(); }
bool TDovQuery::GetParamCheck() { return FQuery->ParamCheck(); }
void TDovQuery::SetParamCheck(bool value) { FQuery->SetParamCheck(value); }
TParam& TDovQuery::ParamByName(std::string_view name) { return FQuery->ParamByName(name); }
TSQLQuery& TDovQuery::Query() { return *FQuery; }
TParams& TDovQuery::Params() { return FQuery->Params(); }

void TDovQuery::OpenSQL(std::string_view text) {
    FQuery->SQL().SetText(text);
    Open();
}

void TDovQuery::OpenFmt(std::string_view fmt, const std::vector<Variant>& args) {
    FQuery->SQL().SetText(Format(fmt, args));
    Open();
}

// ---------------------------------------------------------------------------
// Free routines

IQueryPtr NewQuery(TSQLConnection* connection) { return std::make_shared<TDovQuery>(connection); }

// Closes first so that an open data set runs again. Bof and Eof are both true only when there is
// no row.
bool OpenDataSet(TSQLQuery& dataSet) {
    OpeningCursor cursor;
    dataSet.Close();
    dataSet.Open();
    return !(dataSet.Bof() && dataSet.Eof());
}

bool OpenQuery(const IQueryPtr& query) {
    query->Close();
    query->Open();
    return !(query->Bof() && query->Eof());
}

// Built once, on first use, and shared from then on. The fixed decimal point keeps numbers valid
// in SQL whatever the regional settings: one and a half is written 1.5, not 1,5.
const SysUtils::TFormatSettings& SQLFormatSettings() {
    static const SysUtils::TFormatSettings settings = [] {
        SysUtils::TFormatSettings fs;
        fs.DecimalSeparator = '.';
        fs.ThousandSeparator = ',';
        fs.DateSeparator = '\0';
        fs.TimeSeparator = '\0';
        fs.ShortDateFormat.clear();
        fs.LongDateFormat.clear();
        fs.ShortTimeFormat.clear();
        fs.LongTimeFormat.clear();
        fs.CurrencyString.clear();
        fs.CurrencyDecimals = 0;
        fs.ShortMonthNames = {};
        fs.LongMonthNames = {};
        fs.ShortDayNames = {};
        fs.LongDayNames = {};
        fs.TwoDigitYearCenturyWindow = 0;
        return fs;
    }();
    return settings;
}

IQueryPtr QueryFmt(std::string_view fmt, const std::vector<Variant>& args) {
    IQueryPtr query = NewQuery();
    // The body of an EXECUTE BLOCK marks its variables with a colon, which the parameter parser
    // would take for parameters. The check goes off before the text is set, so that it already
    // holds when the text is parsed.
    if (lowerAscii(fmt).find("execute block") != std::string::npos) {
        query->SetParamCheck(false);
    }
    query->SQL().SetText(Format(fmt, args));
    query->Open();
    return query;
}

// Runs through Format even without arguments, so a literal percent sign has to be doubled: LIKE
// 'A%%' reaches the server as LIKE 'A%'.
IQueryPtr Query(std::string_view sql) { return QueryFmt(sql, {}); }

int ExecSQL(std::string_view sql) {
    IQueryPtr query = NewQuery();
    query->SQL().SetText(sql);
    query->ExecSQL();
    return query->RowsAffected();
}

int ExecSQLFmt(std::string_view fmt, const std::vector<Variant>& args) {
    return ExecSQL(Format(fmt, args, SQLFormatSettings()));
}

Variant SelectValue(std::string_view sql) { return SelectValueParams(sql, {}); }

// Returns the first column of the first row, typed by the column and not by the value. A NULL and
// a missing row both give 0, an empty text or a zero date, so this result cannot tell them apart.
Variant SelectValueParams(std::string_view sql, const std::vector<Variant>& values) {
    IQueryPtr query = NewQuery();
    query->SQL().SetText(sql);
    TParams& params = query->Params();
    // Fewer values than parameters are accepted and the remaining ones are left unset; only a
    // surplus is refused, before the query is opened.
    if (int(values.size()) > params.Count()) {
        throw DovInvalidArgument("SelectValueParams: " + std::to_string(values.size()) + " valores para " +
                                 std::to_string(params.Count()) + " parâmetros");
    }
    for (size_t i = 0; i < values.size(); ++i) {
        params[int(i)].SetValue(values[i]);
    }
    query->Open();
    if (query->FieldCount() == 0) {
        return {};
    }
    TField* field = query->IsEmpty() ? nullptr : &query->Fields(0);
    // Read like the platform's typed accessors: a NULL, or no row at all,
    // gives the type's empty value.
    switch (query->DataSet().FieldDefs()[0].DataType) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        return Variant(field ? field->AsString() : std::string());
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
        return Variant(field ? field->AsInteger() : 0);
    case TFieldType::ftLargeint:
        // COUNT(*), SUM of integers and GEN_ID are 64-bit in dialect 3: read
        // as a number, not as nothing.
        return Variant(static_cast<long long>(field ? field->AsLargeInt() : 0));
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        return Variant(field ? field->AsFloat() : 0.0);
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return Variant(field ? field->AsDateTime() : TDateTime(0.0));
    default:
        return {};
    }
}

namespace {

// Doubles inner apostrophes, so d'água becomes 'd''água' and the literal does not end early.
std::string quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') {
            out += '\'';
        }
    }
    out += '\'';
    return out;
}

// Writes a value as an SQL literal by its variant type. Floats and currency get two decimals with
// a point, so 7.5 becomes 7.50; booleans become 'S' or 'N'.
std::string literalOf(const Variant& value) {
    switch (value.VarType()) {
    case varEmpty:
    case varNull:
        return "NULL";
    case varBoolean:
        return value.AsBoolean() ? "'S'" : "'N'";
    case varSingle:
    case varDouble:
        return SysUtils::FormatFloat("0.00", value.AsDouble(), SQLFormatSettings());
    case varCurrency:
        return SysUtils::FormatFloat("0.00", value.AsCurrency().ToDouble(), SQLFormatSettings());
    case varDate:
        // Day, month and year with points is a form Firebird reads without doubt about the order;
        // nn stands for minutes, as mm is the month.
        return quoted(SysUtils::FormatDateTime("dd.mm.yyyy hh:nn:ss", value.AsDateTime()));
    case varString:
    case varOleStr:
        return quoted(value.AsString());
    default:
        if (value.IsOrdinal()) {
            return std::to_string(value.AsInt64());
        }
        return quoted(VarToStr(value));
    }
}

std::string escapePercent(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%') {
            out += '%';
        }
    }
    return out;
}

}  // namespace

// A quoted name is case-sensitive in Firebird, so name must have the stored spelling. An inner
// quotation mark is doubled: a"b becomes "a""b".
std::string QuotedIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char ch : name) {
        out += ch;
        if (ch == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

// The names are looked up in TableDefinitions, and the definition's spelling goes into the
// statement, since quoting makes case matter. With several matches the first row delivered counts,
// as there is no ordering; no row or a NULL id gives notFound.
int SelectIdByText(std::string_view table, std::string_view idColumn, std::string_view textColumn,
                   std::string_view text, int notFound) {
    IQueryPtr query = NewQuery();
    const TTable& definition = TableDefinitions.GetTable(table, *query->Query().SQLConnection());
    const TFieldDefinition& id = definition.FieldByName(idColumn);
    const TFieldDefinition& column = definition.FieldByName(textColumn);
    if (column.IsText()) {
        // The server pads the shorter side with blanks before comparing, so
        // only the text without its trailing blanks has to fit.
        std::string_view significant = text;
        while (!significant.empty() && significant.back() == ' ') {
            significant.remove_suffix(1);
        }
        // An overlong text is answered without asking the server. The length is in characters: for
        // a column of 5, "ABC" with three trailing blanks is cut to 3 and searched, while "ABCDEF"
        // returns notFound.
        if (Utf8::Length(significant) > size_t(column.CharLength)) {
            return notFound;
        }
        text = significant;
    }
    query->SQL().SetText("SELECT " + QuotedIdentifier(id.Name) + " FROM " + QuotedIdentifier(definition.Name) + " WHERE " +
                         QuotedIdentifier(column.Name) + " = ?");
    query->Params()[0].SetAsString(std::string(text));
    if (!OpenQuery(query) || query->Fields(0).IsNull()) {
        return notFound;
    }
    return query->Fields(0).AsInteger();
}

// Fills the ? markers in order with literals, then hands surplus arguments to Format. "A = ? AND B
// = %s" with "x" and "C" becomes A = 'x' AND B = %s and then A = 'x' AND B = C. With fewer
// arguments than markers, the later markers stay.
std::string FormatSQL(std::string_view sql, const std::vector<Variant>& args) {
    std::string out;
    size_t pos = 0;
    size_t used = 0;
    // Literals are placed once: a "?" inside a placed text is not a marker.
    std::vector<std::pair<size_t, size_t>> placed;  // [start, end) in out
    while (used < args.size()) {
        size_t mark = sql.find('?', pos);
        if (mark == std::string_view::npos) {
            break;
        }
        out.append(sql.substr(pos, mark - pos));
        std::string literal = literalOf(args[used++]);
        placed.emplace_back(out.size(), out.size() + literal.size());
        out += literal;
        pos = mark + 1;
    }
    out.append(sql.substr(pos));
    // Format is not run when the markers used up the arguments, so percent signs must be doubled
    // only when some are left over.
    if (used == args.size()) {
        return out;
    }
    // Arguments left over fill the text's own format specifiers; percent
    // signs inside the placed literals are kept as they are.
    std::string pattern;
    size_t from = 0;
    for (auto [start, end] : placed) {
        pattern.append(out, from, start - from);
        pattern += escapePercent(std::string_view(out).substr(start, end - start));
        from = end;
    }
    pattern.append(out, from, std::string::npos);
    std::vector<Variant> rest(args.begin() + long(used), args.end());
    return Format(pattern, rest, SQLFormatSettings());
}

bool RecordExists(std::string_view table, std::string_view condition) {
    IQueryPtr query = QueryFmt("SELECT 1 FROM %s WHERE %s", {std::string(table), std::string(condition)});
    return !query->IsEmpty();
}

bool TableIsEmpty(std::string_view table) {
    Variant count = SelectValue("SELECT COUNT(*) FROM " + std::string(table));
    return !count.IsNullOrEmpty() && count.AsInt64() == 0;
}

// A condition that is blank after formatting deletes every row of the table, because the WHERE is
// then left out.
int DeleteWhereFmt(std::string_view table, std::string_view fmt, const std::vector<Variant>& args) {
    std::string statement = Format("DELETE FROM %s", {std::string(table)});
    std::string condition = SysUtils::Trim(Format(fmt, args));
    if (!condition.empty()) {
        statement += " WHERE " + condition;
    }
    TPooledConnection connection;
    try {
        return connection->ExecuteDirect(statement);
    } catch (const EDatabaseError& e) {
        if (IsDeadlockError(e)) {
            throw EFirebirdDeadlock(statement, e);
        }
        throw;
    }
}

// Passes condition as a format, so a literal percent sign in it has to be doubled, unlike in
// RecordExists.
int DeleteWhere(std::string_view table, std::string_view condition) { return DeleteWhereFmt(table, condition, {}); }

// ---------------------------------------------------------------------------
// Generators

namespace {

void executeDirect(TSQLConnection* connection, const std::string& statement) {
    if (connection) {
        connection->ExecuteDirect(statement);
        return;
    }
    TPooledConnection pooled;
    pooled->ExecuteDirect(statement);
}

}  // namespace

// Firebird moves generators outside transaction control, so a rolled back caller leaves a gap in
// the numbers. The cast makes the server refuse a value beyond 32 bits. RDB$DATABASE is the source
// because it has a single row.
int64_t GenId(std::string_view name) {
    IQueryPtr query = QueryFmt("SELECT CAST(GEN_ID(%s, 1) AS INTEGER) FROM RDB$DATABASE", {GeneratorName(name)});
    return int64_t(int32_t(query->Fields(0).AsInteger()));
}

int GenIdAutoCreate(std::string_view name) { return GenIdAutoCreateStep(name, 1); }

// For a missing sequence the query fails, the sequence is created and 0 is returned, not a drawn
// number; the next call with step 1 then gives 1.
int GenIdAutoCreateStep(std::string_view name, int step) {
    std::string generator = GeneratorName(name);
    try {
        IQueryPtr query = QueryFmt("SELECT CAST(GEN_ID(%s, %d) AS INTEGER) FROM RDB$DATABASE", {generator, step});
        return query->Fields(0).AsInteger();
    } catch (const EDatabaseError&) {
        CreateSequence(generator);
        return 0;
    }
}

void CreateSequence(std::string_view name) { executeDirect(nullptr, "CREATE SEQUENCE " + GeneratorName(name)); }

// The name is used as passed, without GeneratorName, so the callers here translate it first.
// System generators do not count.
bool GeneratorExists(std::string_view name) {
    IQueryPtr query = NewQuery();
    query->SQL().SetText(
        "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG=0) "
        "AND UPPER(RDB$GENERATOR_NAME)=:NAME");
    query->ParamByName("NAME").SetAsString(SysUtils::UpperCase(name));
    query->Open();
    return !query->IsEmpty();
}

// Creates the sequence when missing, as SET GENERATOR needs an existing one. After a value of 100,
// GenId returns 101. CreateSequence applies GeneratorName once more, so that function has to leave
// its own result unchanged.
void SetGenerator(std::string_view name, int value) {
    std::string generator = GeneratorName(name);
    if (!GeneratorExists(generator)) {
        CreateSequence(generator);
    }
    executeDirect(nullptr, "SET GENERATOR " + generator + " TO " + std::to_string(value));
}

void DropGenerator(std::string_view name) {
    std::string generator = GeneratorName(name);
    if (GeneratorExists(generator)) {
        executeDirect(nullptr, "DROP GENERATOR " + generator);
    }
}

// ---------------------------------------------------------------------------
// Constraints

TConstraint PrimaryKeyConstraint(std::string_view name, std::string_view table, std::vector<std::string> columns) {
    TConstraint c;
    c.Kind = 0;
    c.Name = std::string(name);
    c.Table = std::string(table);
    c.Columns = std::move(columns);
    return c;
}

// In the statement, updateRule takes effect only as 2, which adds ON UPDATE CASCADE, while any
// nonzero deleteCascade adds ON DELETE CASCADE.
TConstraint ForeignKeyConstraint(std::string_view name, std::string_view table, std::vector<std::string> columns,
                                 std::string_view refTable, std::vector<std::string> refColumns,
                                 uint8_t deleteCascade, uint8_t updateRule) {
    TConstraint c;
    c.Kind = 1;
    c.Name = std::string(name);
    c.Table = std::string(table);
    c.Columns = std::move(columns);
    c.RefTable = std::string(refTable);
    c.RefColumns = std::move(refColumns);
    c.DeleteCascade = deleteCascade;
    c.UpdateRule = updateRule;
    return c;
}

namespace {

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += items[i];
    }
    return out;
}

// Unlike executeDirect, this does not fall back on the pool: without a given connection the
// statement runs on CurrentConnection, and with neither it raises.
TSQLConnection& connectionOrCurrent(TSQLConnection* connection) {
    TSQLConnection* target = connection ? connection : CurrentConnection;
    if (!target) {
        throw DovException("Nenhuma conexão corrente nesta thread");
    }
    return *target;
}

}  // namespace

// Names go in unquoted, so Firebird reads them in upper case. Key PK_A on column ID gives ADD
// CONSTRAINT PK_A PRIMARY KEY(ID).
std::string ConstraintStatement(const TConstraint& c) {
    bool foreign = c.Kind == 1;
    std::string sql = "ALTER TABLE " + c.Table + "\n";
    sql += "ADD CONSTRAINT " + c.Name + (foreign ? " FOREIGN KEY " : " PRIMARY KEY") + "(" + joined(c.Columns) + ")\n";
    if (foreign) {
        sql += "REFERENCES " + c.RefTable + " (" + joined(c.RefColumns) + ")\n";
        if (c.UpdateRule == 2) {
            sql += "ON UPDATE CASCADE\n";
        }
        if (c.DeleteCascade != 0) {
            sql += "ON DELETE CASCADE\n";
        }
    }
    return sql;
}

void AddConstraint(const TConstraint& constraint, TSQLConnection* connection) {
    connectionOrCurrent(connection).ExecuteDirect(ConstraintStatement(constraint));
}

void DropConstraint(const TConstraint& constraint, TSQLConnection* connection) {
    connectionOrCurrent(connection)
        .ExecuteDirect(Format("ALTER TABLE %s DROP CONSTRAINT %s", {constraint.Table, constraint.Name}));
}

// Only a database error gives false, for example when the constraint does not exist; a missing
// connection still raises.
bool TryDropConstraint(const TConstraint& constraint, TSQLConnection* connection) {
    try {
        DropConstraint(constraint, connection);
        return true;
    } catch (const EDatabaseError&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Server clock, connections, thread transactions

namespace {

bool ServerClockRead = false;
double ServerClockOffset = 0.0;

}  // namespace

// Asks the server once and afterwards corrects the local clock. If the local clock showed 10:05
// when the server said 10:00, a later 10:20 is returned as 10:15.
TDateTime ServerNow() {
    if (ServerClockRead) {
        return TDateTime(SysUtils::Now().Value() - ServerClockOffset);
    }
    IQueryPtr query = QueryFmt("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE");
    TDateTime server = query->Fields(0).AsDateTime();
    ServerClockOffset = SysUtils::Now().Value() - server.Value();
    ServerClockRead = true;
    return server;
}

// The copy is a separate open connection owned by the caller, with its own transactions. A null
// source gives a blank connection that is not opened.
std::unique_ptr<TSQLConnection> CloneConnection(const TSQLConnection* source) {
    auto copy = std::make_unique<TSQLConnection>();
    if (!source) {
        return copy;
    }
    copy->ConnectionName = source->ConnectionName;
    copy->DriverName = source->DriverName;
    copy->GetDriverFunc = source->GetDriverFunc;
    copy->VendorLib = source->VendorLib;
    copy->LibraryName = source->LibraryName;
    copy->KeepConnection = source->KeepConnection;
    copy->LoginPrompt = source->LoginPrompt;
    copy->TableScope = source->TableScope;
    copy->Params().Assign(source->Params());
    copy->Open();
    return copy;
}

namespace {

// One descriptor for each thread, filled at the start and passed again to commit and rollback so
// that all three name the same transaction.
thread_local TTransactionDesc ThreadDesc;

TSQLConnection& threadConnection() {
    if (!CurrentConnection) {
        throw DovException("Nenhuma conexão corrente nesta thread");
    }
    return *CurrentConnection;
}

}  // namespace

TTransactionDesc& ThreadTransactionDesc() { return ThreadDesc; }

// Starts do not nest: inside an open transaction the call does nothing, so the first commit or
// rollback ends the work of all callers on that connection.
void StartThreadTransaction() {
    TSQLConnection& connection = threadConnection();
    if (connection.InTransaction()) {
        return;
    }
    ThreadDesc.TransactionID = CurrentThreadId();
    ThreadDesc.IsolationLevel = xilREADCOMMITTED;
    connection.StartTransaction(ThreadDesc);
}

void CommitThreadTransaction() { threadConnection().Commit(ThreadDesc); }

void RollbackThreadTransaction() { threadConnection().Rollback(ThreadDesc); }

// Variables, not constants, so other routines can be put in their place; code that calls through
// them follows the change.
TThreadTransactionProc StartThreadTransactionProc = StartThreadTransaction;
TThreadTransactionProc CommitThreadTransactionProc = CommitThreadTransaction;
TThreadTransactionProc RollbackThreadTransactionProc = RollbackThreadTransaction;
