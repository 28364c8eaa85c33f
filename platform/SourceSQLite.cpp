/*
 * Answers statements written in Jet SQL from an SQLite staging database. prepare is the common way
 * in: it translates the text, has the loader stage files and tables that are not there yet, and
 * binds the parameters. Open then settles the column types before it reads rows, first from the
 * declarations, then for aggregates of money columns, and last from the values themselves. Execute
 * steps the statement to its end and answers SQLite's change count. The cached table and column
 * names feed the translation and are marked stale when staging or a statement may have changed
 * them.
 */
#include "platform/SourceSQLite.h"

#include "platform/SqlJet.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace SourceSQLite {

namespace {

// Goes by the type name without its bracketed part. DECIMAL(10,2) gives precision 10 and scale 2,
// and VARCHAR(40) gives size 40. A name that is not listed gives ftUnknown, which sends Open to
// the column's values.
TFieldType declaredFieldType(std::string decl, int& size, int& precision, int& scale) {
    decl = SysUtils::UpperCase(SysUtils::Trim(decl));
    size = precision = scale = 0;
    std::string base = decl;
    size_t paren = decl.find('(');
    if (paren != std::string::npos) {
        base = SysUtils::Trim(decl.substr(0, paren));
        std::sscanf(decl.c_str() + paren + 1, "%d,%d", &precision, &scale);
        size = precision;
    }
    auto starts = [&](std::string_view p) { return base.rfind(p, 0) == 0; };
    if (base == "BOOLEAN") return TFieldType::ftBoolean;
    if (base == "SMALLINT") return TFieldType::ftSmallint;
    if (base == "BIGINT") return TFieldType::ftLargeint;
    if (base == "INTEGER" || base == "INT") return TFieldType::ftInteger;
    if (base == "DOUBLE" || base == "FLOAT" || base == "REAL") return TFieldType::ftFloat;
    if (base == "CURRENCY") return TFieldType::ftCurrency;
    if (base == "DECIMAL" || base == "NUMERIC") {
        // Both limits must hold: DECIMAL(18,4) is ftBCD, while DECIMAL(20,2) and DECIMAL(10,6) are
        // ftFloat. A bare DECIMAL has precision and scale 0 and so is ftBCD.
        return scale <= 4 && precision <= 18 ? TFieldType::ftBCD : TFieldType::ftFloat;
    }
    if (base == "DATE") return TFieldType::ftDate;
    if (base == "TIME") return TFieldType::ftTime;
    if (base == "DATETIME" || base == "TIMESTAMP") return TFieldType::ftDateTime;
    if (base == "CLOB" || base == "MEMO") return TFieldType::ftMemo;
    if (base == "BLOB") return TFieldType::ftBlob;
    if (starts("VARCHAR") || starts("CHAR") || starts("TEXT")) return TFieldType::ftString;
    return TFieldType::ftUnknown;
}

// Tests the shape alone: 2024-03-05, or 2024-03-05 14:30:00 with anything after the seconds. A
// month 13 passes. withTime has a meaning only when the answer is true.
bool isStagedDate(std::string_view t, bool& withTime) {
    auto digit = [&](size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
    // The indexes below rely on this check: lengths from 11 to 18 are refused, so positions 13 and
    // 16 exist whenever a time is examined.
    if (t.size() != 10 && t.size() < 19) return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!digit(i)) return false;
    }
    if (t[4] != '-' || t[7] != '-') return false;
    withTime = t.size() > 10;
    if (!withTime) return true;
    return t[10] == ' ' && digit(11) && digit(12) && t[13] == ':' && digit(14) && digit(15) && t[16] == ':' &&
           digit(17) && digit(18);
}

// What the values of an expression column tell of its type.
struct TSeen {
    // SQLite types each value and not the column, so one column can set several flags. Other
    // stands for a text without the shape of a staged date.
    bool Integer = false, Float = false, Text = false, Blob = false, Date = false, DateTime = false, Other = false;
    TFieldType Type() const {
        // The order settles mixed columns. A blob outranks the rest, a text beside a number makes
        // a string, dates with and without a time make ftDateTime, and an integer beside a float
        // makes ftFloat. A column of nulls sets no flag and ends as ftString.
        if (Blob) return TFieldType::ftBlob;
        if (Text) {
            if (Other || Integer || Float) return TFieldType::ftString;
            if (DateTime) return TFieldType::ftDateTime;
            if (Date) return TFieldType::ftDate;
            return TFieldType::ftString;
        }
        if (Float) return TFieldType::ftFloat;
        if (Integer) return TFieldType::ftLargeint;
        return TFieldType::ftString;
    }
};

// Owns one prepared statement and finalizes it when its scope ends, also on an exception;
// finalizing null does nothing. H is open to callers because sqlite3_prepare_v2 writes the handle
// into it.
class TStatement {
public:
    TStatement() = default;
    ~TStatement() { sqlite3_finalize(H); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    sqlite3_stmt* H = nullptr;
};

// Owns the staging database. Each statement lives in a local TStatement and is finalized before
// its call ends, so none is still open when FStaging is destroyed.
class TSQLiteBackend : public SourceBackend::TBackend {
public:
    TSQLiteBackend(std::unique_ptr<TStagingDatabase> staging, TLoader loader)
        : FStaging(std::move(staging)), FLoader(std::move(loader)) {
        // Has to come before the first translated statement, because SQLite resolves function
        // names while it prepares.
        SqlJet::RegisterFunctions(FStaging->Handle());
        // Every text of the translated SQL is in single quotes: a name in
        // double quotes that names nothing is an error, not a text.
        sqlite3_db_config(FStaging->Handle(), SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(FStaging->Handle(), SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    }

    void Open(std::string_view sql, const std::vector<Variant>& params, TMemDataSet& result) override {
        TStatement stmt;
        SqlJet::TTranslation translation = prepare(sql, params, stmt);
        int count = sqlite3_column_count(stmt.H);
        // A statement without result columns, such as an INSERT, is carried out by a single step
        // and leaves result untouched.
        if (count == 0) {
            step(stmt);
            return;
        }
        std::vector<TFieldDef> defs(static_cast<size_t>(count));
        std::vector<int> undecided;
        for (int c = 0; c < count; ++c) {
            TFieldDef& def = defs[size_t(c)];
            const char* name = sqlite3_column_name(stmt.H, c);
            def.Name = name ? name : "";
            const char* decl = sqlite3_column_decltype(stmt.H, c);
            int size = 0, precision = 0, scale = 0;
            def.DataType = decl ? declaredFieldType(decl, size, precision, scale) : TFieldType::ftUnknown;
            if (def.DataType == TFieldType::ftString) def.Size = size;
            if (def.DataType == TFieldType::ftBCD) {
                def.Precision = precision;
                def.Scale = scale;
            }
            if (def.DataType == TFieldType::ftUnknown) undecided.push_back(c);
        }
        // moneyAggregates takes the columns it settles out of undecided, so decide does not type a
        // money sum by its values. decide comes last because it reads the whole result once more,
        // and it is left out when no column needs it.
        qualifySharedNames(stmt.H, translation, defs);
        moneyAggregates(translation, defs, undecided);
        if (!undecided.empty()) decide(stmt, undecided, defs);
        // The types are copied out first because the definitions are moved into result, and
        // readCell needs them for each row.
        std::vector<TFieldType> types;
        for (const auto& d : defs) types.push_back(d.DataType);
        result.SetFieldDefs(std::move(defs));
        while (step(stmt)) {
            result.BeginRow();
            for (int c = 0; c < count; ++c) readCell(stmt.H, c, types[size_t(c)], result);
            result.EndRow();
        }
    }

    int64_t Execute(std::string_view sql, const std::vector<Variant>& params) override {
        TStatement stmt;
        prepare(sql, params, stmt);
        // Cleared after prepare, which may have filled the list itself, and before the steps, so
        // that it holds even when one of them throws.
        FNamesRead = false;  // it may have made or changed a table
        while (step(stmt)) {
        }
        return sqlite3_changes64(FStaging->Handle());
    }

private:
    std::unique_ptr<TStagingDatabase> FStaging;
    TLoader FLoader;
    // The staged tables and columns, read when a statement first needs
    // them (names with accented letters) and again after staging more.
    std::vector<std::string> FNames;
    bool FNamesRead = false;

    // Collects one column of a helper query as texts. A null becomes an empty text so that
    // positions still match between two columns read separately. A query that cannot be prepared
    // gives an empty list, not an exception.
    std::vector<std::string> query(const std::string& sql, int column = 0) {
        std::vector<std::string> out;
        TStatement stmt;
        if (sqlite3_prepare_v2(FStaging->Handle(), sql.c_str(), -1, &stmt.H, nullptr) != SQLITE_OK) return out;
        while (sqlite3_step(stmt.H) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt.H, column);
            out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        return out;
    }

    std::vector<std::string> schemas() { return query("PRAGMA database_list", 1); }

    // Builds one flat list, each table followed by its columns, over the main and attached
    // schemas. A later rebuild changes the same list, so callers should not hold on to the
    // reference.
    const std::vector<std::string>& names() {
        if (FNamesRead) return FNames;
        FNames.clear();
        for (const std::string& schema : schemas()) {
            std::string quoted = TStagingDatabase::Quoted(schema);
            for (const std::string& table : query("SELECT name FROM " + quoted + ".sqlite_master WHERE type = 'table'")) {
                FNames.push_back(table);
                for (const std::string& column :
                     query("PRAGMA " + quoted + ".table_info(" + TStagingDatabase::Quoted(table) + ")", 1)) {
                    FNames.push_back(column);
                }
            }
        }
        FNamesRead = true;
        return FNames;
    }

    // Compares through Utf8::UpperCase because SQLite's own folding of names covers ASCII letters
    // alone.
    static bool sameName(std::string_view a, std::string_view b) { return Utf8::UpperCase(a) == Utf8::UpperCase(b); }

    // The declared type of a column of a staged table ("" when unknown).
    std::string declaredType(const std::string& schema, const std::string& table, const std::string& column) {
        std::string sql = "PRAGMA " + TStagingDatabase::Quoted(schema.empty() ? "main" : schema) + ".table_info(" +
                          TStagingDatabase::Quoted(table) + ")";
        // Columns 1 and 2 of table_info are the name and the type. Both runs list the table's
        // columns in the same order, so index k pairs them.
        std::vector<std::string> columns = query(sql, 1), types = query(sql, 2);
        for (size_t k = 0; k < columns.size() && k < types.size(); ++k) {
            if (sameName(columns[k], column)) return types[k];
        }
        return "";
    }

    // Sum, Min, Max and Avg of a money column are money, as in Jet.
    void moneyAggregates(const SqlJet::TTranslation& t, std::vector<TFieldDef>& defs, std::vector<int>& undecided) {
        // SQLite gives an aggregate no declared type, so the type of its argument is looked up in
        // the tables of the FROM. Columns that already have a type are passed over.
        for (const SqlJet::TAggregate& a : t.Aggregates) {
            if (a.Column < 0 || size_t(a.Column) >= defs.size()) continue;
            if (std::find(undecided.begin(), undecided.end(), a.Column) == undecided.end()) continue;
            std::string type;
            int found = 0;
            for (const SqlJet::TSource& s : t.Sources) {
                // Without a qualifier each source is searched. With one, it has to match the
                // alias, or the table name where the source has no alias.
                bool named = a.Qualifier.empty() || sameName(a.Qualifier, s.Alias.empty() ? s.Table : s.Alias);
                if (!named) continue;
                std::string declared = declaredType(s.Schema, s.Table, a.Name);
                if (declared.empty()) continue;
                type = declared;
                ++found;
            }
            // The type is taken only when a single source has the column. Sum(Valor) over two
            // tables that each have a Valor counts 2, and the column is left for decide.
            if (found != 1) continue;
            int size = 0, precision = 0, scale = 0;
            TFieldType field = declaredFieldType(type, size, precision, scale);
            if (field != TFieldType::ftCurrency && field != TFieldType::ftBCD) continue;
            TFieldDef& def = defs[size_t(a.Column)];
            def.DataType = field;
            def.Precision = field == TFieldType::ftBCD ? precision : 0;
            def.Scale = field == TFieldType::ftBCD ? scale : 0;
            undecided.erase(std::find(undecided.begin(), undecided.end(), a.Column));
        }
    }

    // A name that columns of two tables share is "table.column" in the
    // result, as Jet names them (by the alias where the FROM gives one).
    void qualifySharedNames(sqlite3_stmt* stmt, const SqlJet::TTranslation& t, std::vector<TFieldDef>& defs) {
        struct TOrigin {
            std::string Schema, Table;
            bool Column = false;  // the result column is a table's column under its own name
        };
        std::vector<TOrigin> origins(defs.size());
        for (size_t c = 0; c < defs.size(); ++c) {
            const char* table = sqlite3_column_table_name(stmt, int(c));
            const char* column = sqlite3_column_origin_name(stmt, int(c));
            const char* schema = sqlite3_column_database_name(stmt, int(c));
            // An expression has no origin, and a column renamed with AS no longer bears its
            // origin's name. Neither takes part in the comparison below, and both keep the name
            // they have.
            if (!table || !column || !sameName(column, defs[c].Name)) continue;
            origins[c] = {schema ? schema : "main", table, true};
        }
        std::vector<std::string> names(defs.size());
        for (size_t c = 0; c < defs.size(); ++c) {
            if (!origins[c].Column) continue;
            bool shared = false;
            for (size_t d = 0; d < defs.size(); ++d) {
                // Names clash only between different tables: Pedidos.Codigo and Clientes.Codigo
                // are both qualified, while one table's Codigo selected twice is not.
                shared = shared || (d != c && origins[d].Column && sameName(defs[d].Name, defs[c].Name) &&
                                    !(sameName(origins[d].Table, origins[c].Table) &&
                                      sameName(origins[d].Schema, origins[c].Schema)));
            }
            if (!shared) continue;
            // The table as the FROM names it, when it names it once.
            std::string qualifier = origins[c].Table;
            int uses = 0;
            for (const SqlJet::TSource& s : t.Sources) {
                std::string schema = s.Schema.empty() ? "main" : s.Schema;
                if (!sameName(s.Table, origins[c].Table) || !sameName(schema, origins[c].Schema)) continue;
                if (++uses == 1) qualifier = s.Alias.empty() ? s.Table : s.Alias;
            }
            // When the FROM names the table twice, the origin does not tell which use a column
            // comes from, so no alias can be picked and the table's own name serves.
            if (uses > 1) qualifier = origins[c].Table;
            names[c] = qualifier + "." + defs[c].Name;
        }
        // Renaming waits until the comparisons are over. Done in place, the first Codigo would
        // become Pedidos.Codigo and the second would no longer find its match.
        for (size_t c = 0; c < defs.size(); ++c) {
            if (!names[c].empty()) defs[c].Name = names[c];
        }
    }

    [[noreturn]] void fail(std::string_view what, TSourceFault fault = TSourceFault::None) {
        sqlite3* db = FStaging->Handle();
        int code = sqlite3_extended_errcode(db);
        SourceBackend::TFailure failure;
        failure.Code = std::to_string(code);
        failure.Fault = fault;
        // The low byte of an extended code is the primary code: a unique violation, 2067, gives
        // 19, which is SQLITE_CONSTRAINT. KeyCollision looks at the full code, so a failed NOT
        // NULL or CHECK is a constraint failure without being a collision.
        switch (code & 0xff) {
            case SQLITE_CONSTRAINT:
                failure.Kind = TDatabaseErrorKind::Constraint;
                failure.KeyCollision = code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE;
                break;
            case SQLITE_FULL:
            case SQLITE_IOERR: failure.Kind = TDatabaseErrorKind::IoFailure; break;
            case SQLITE_MISMATCH:
            case SQLITE_TOOBIG:
            case SQLITE_RANGE: failure.Kind = TDatabaseErrorKind::BadValue; break;
            default: break;
        }
        SourceBackend::Fail(std::string(what) + sqlite3_errmsg(db), "", std::move(failure));
    }

    // The table a "no such table" message names, split from its schema.
    bool missingTable(std::string& schema, std::string& table) {
        std::string message = sqlite3_errmsg(FStaging->Handle());
        static constexpr std::string_view prefix = "no such table: ";
        if (message.rfind(prefix, 0) != 0) return false;
        std::string name = message.substr(prefix.size());
        schema = "main";
        table = name;
        // Schemas may hold dots of their own ("financ.mdb").
        for (size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1)) {
            // The last match stays, so the longest schema wins. For financ.mdb.Clientes, financ is
            // tried first and then financ.mdb, which leaves Clientes as the table. When no part is
            // a schema, the whole name is taken as a table of main.
            if (FStaging->HasSchema(name.substr(0, dot))) {
                schema = name.substr(0, dot);
                table = name.substr(dot + 1);
            }
        }
        return true;
    }

    SqlJet::TTranslation translate(std::string_view jetSql) {
        bool accented = false;
        // In UTF-8 a byte from 0x80 up belongs to a character outside ASCII. The name list is read
        // only then, since building it takes a query for each table.
        for (char c : jetSql) accented = accented || static_cast<unsigned char>(c) >= 0x80;
        static const std::vector<std::string> none;
        return SqlJet::Translate(jetSql, accented ? names() : none);
    }

    SqlJet::TTranslation prepare(std::string_view jetSql, const std::vector<Variant>& params, TStatement& stmt) {
        SqlJet::TTranslation translation = translate(jetSql);
        bool staged = false;
        for (const std::string& file : translation.Files) {
            if (FStaging->HasSchema(file)) continue;
            // The empty table name marks a request for the file as a whole. Files already present
            // as a schema were skipped above, so repeating a statement does not load them again.
            if (!FLoader || !FLoader(*FStaging, file, "")) {
                throw ESourceDatabaseError("Arquivo \"" + file + "\" não encontrado");
            }
            staged = true;
        }
        if (staged) {
            FNamesRead = false;
            // The first translation may rest on the names known before the files were staged, so
            // it is made again.
            translation = translate(jetSql);
        }
        sqlite3* db = FStaging->Handle();
        // Each try may stage one more table; a table the loader claims but
        // does not stage ends the tries.
        std::vector<std::string> asked;
        while (true) {
            int rc = sqlite3_prepare_v2(db, translation.Sql.c_str(), int(translation.Sql.size()), &stmt.H, nullptr);
            if (rc == SQLITE_OK) break;
            sqlite3_finalize(stmt.H);
            stmt.H = nullptr;
            std::string schema, table;
            // SQLite gives a missing table no code of its own.
            bool missing = missingTable(schema, table);
            // An error other than a missing table ends the tries at once. Without a loader a
            // missing table does too, reported as NoTable.
            if (!FLoader || !missing) fail("", missing ? TSourceFault::NoTable : TSourceFault::None);
            // The table is uppercased because SQLite ignores case in names: Clientes and CLIENTES
            // are one request. Meeting a key again means the loader's yes did not bring the table,
            // and without this check the loop could go on forever.
            std::string key = schema + "." + SysUtils::UpperCase(table);
            bool again = false;
            for (const auto& a : asked) again = again || a == key;
            if (again || !FLoader(*FStaging, schema, table)) fail("", TSourceFault::NoTable);
            asked.push_back(key);
            FNamesRead = false;
            translation = translate(jetSql);
        }
        // The count is compared first because SQLite reads a parameter left unbound as null
        // without reporting it. Binding then goes by position, counted from 1.
        if (sqlite3_bind_parameter_count(stmt.H) != int(params.size())) {
            throw ESourceDatabaseError("A instrução SQL pede " + std::to_string(sqlite3_bind_parameter_count(stmt.H)) +
                                       " parâmetros e recebeu " + std::to_string(params.size()));
        }
        for (size_t i = 0; i < params.size(); ++i) bind(stmt.H, int(i + 1), params[i]);
        return translation;
    }

    void bind(sqlite3_stmt* stmt, int index, const Variant& p) {
        int rc = SQLITE_OK;
        switch (p.VarType()) {
            case varEmpty:
            case varNull: rc = sqlite3_bind_null(stmt, index); break;
            // True is bound as -1, the number Jet uses for it.
            case varBoolean: rc = sqlite3_bind_int(stmt, index, p.AsBoolean() ? -1 : 0); break;
            case varSingle:
            case varDouble: rc = sqlite3_bind_double(stmt, index, p.AsDouble()); break;
            case varCurrency: {
                int64_t scaled = p.AsCurrency().Scaled();
                // A whole amount is bound as an integer and one with decimals as a double: 12.00
                // goes as 12 and 12.50 as 12.5.
                rc = scaled % Currency::Scale == 0 ? sqlite3_bind_int64(stmt, index, scaled / Currency::Scale)
                                                    : sqlite3_bind_double(stmt, index, double(scaled) / Currency::Scale);
                break;
            }
            case varDate: {
                std::string text = TStagingFile::DateText(p.AsDateTime(), TStagingType::DateTime);
                // SQLite has no date type, so the date is bound as text. SQLITE_TRANSIENT makes
                // SQLite copy the bytes, which is needed because text is gone when this block
                // ends.
                rc = sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                if (p.IsOrdinal()) {
                    rc = sqlite3_bind_int64(stmt, index, p.AsInt64());
                } else {
                    std::string text = p.AsString();
                    rc = sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
                }
                break;
        }
        if (rc != SQLITE_OK) fail("");
    }

    // True while there is a row to read and false at the end. Other codes go to fail, which does
    // not return, so the loops that call this need no error check of their own.
    bool step(TStatement& stmt) {
        int rc = sqlite3_step(stmt.H);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail("");
    }

    // Runs the statement once for the columns without a declared type,
    // then starts it again.
    void decide(TStatement& stmt, const std::vector<int>& columns, std::vector<TFieldDef>& defs) {
        std::vector<TSeen> seen(columns.size());
        while (step(stmt)) {
            for (size_t k = 0; k < columns.size(); ++k) {
                TSeen& s = seen[k];
                switch (sqlite3_column_type(stmt.H, columns[k])) {
                    case SQLITE_INTEGER: s.Integer = true; break;
                    case SQLITE_FLOAT: s.Float = true; break;
                    case SQLITE_BLOB: s.Blob = true; break;
                    case SQLITE_TEXT: {
                        s.Text = true;
                        const unsigned char* t = sqlite3_column_text(stmt.H, columns[k]);
                        std::string_view text(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(stmt.H, columns[k])));
                        bool withTime = false;
                        if (!isStagedDate(text, withTime)) {
                            s.Other = true;
                        } else if (withTime) {
                            s.DateTime = true;
                        } else {
                            s.Date = true;
                        }
                        break;
                    }
                    // A null tells nothing of the type and sets no flag.
                    default: break;
                }
            }
        }
        // A reset keeps the bound parameters, so Open can step through the same query from its
        // first row without binding again.
        sqlite3_reset(stmt.H);
        for (size_t k = 0; k < columns.size(); ++k) defs[size_t(columns[k])].DataType = seen[k].Type();
    }

    static std::string_view textOf(sqlite3_stmt* stmt, int c) {
        // The text is asked for before its length, because the length is that of the form the
        // value was last converted to. The view points into SQLite's memory and lasts no longer
        // than the current row.
        const unsigned char* t = sqlite3_column_text(stmt, c);
        if (!t) return {};
        return {reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(stmt, c))};
    }

    void readCell(sqlite3_stmt* stmt, int c, TFieldType type, TMemDataSet& result) {
        // The storage class belongs to the cell: a column declared DATE can still hold a number.
        // It is read before the value because SQLite leaves it undefined after a conversion.
        int storage = sqlite3_column_type(stmt, c);
        if (storage == SQLITE_NULL) {
            result.SetNull();
            return;
        }
        switch (type) {
            case TFieldType::ftSmallint:
            case TFieldType::ftInteger:
            case TFieldType::ftLargeint:
                if (storage == SQLITE_INTEGER) {
                    result.SetInteger(sqlite3_column_int64(stmt, c));
                } else {
                    SourceBackend::AppendText(result, type, textOf(stmt, c));
                }
                return;
            case TFieldType::ftBoolean:
                if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
                    // Any number but zero is true, so -1 and 1 read alike.
                    result.SetBoolean(sqlite3_column_double(stmt, c) != 0);
                } else {
                    SourceBackend::AppendText(result, type, textOf(stmt, c));
                }
                return;
            case TFieldType::ftFloat:
                if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
                    result.SetFloat(sqlite3_column_double(stmt, c));
                } else {
                    SourceBackend::AppendText(result, type, textOf(stmt, c));
                }
                return;
            case TFieldType::ftCurrency:
            case TFieldType::ftBCD:
                if (storage == SQLITE_INTEGER) {
                    int64_t v = sqlite3_column_int64(stmt, c);
                    // The bounds are divided by the scale so that the multiplication below cannot
                    // overflow.
                    if (v >= std::numeric_limits<int64_t>::min() / Currency::Scale &&
                        v <= std::numeric_limits<int64_t>::max() / Currency::Scale) {
                        result.SetCurrency(Currency::FromScaled(v * Currency::Scale));
                    } else {
                        // Beyond fixed point: kept as its text, refusing its
                        // own row when read.
                        result.SetValue(Variant(std::to_string(v)));
                    }
                } else {
                    // A real is handed over as the decimal text SQLite writes for it, so 12.5
                    // reaches AppendText as the characters 12.5 and not as a double.
                    SourceBackend::AppendText(result, type, textOf(stmt, c));
                }
                return;
            case TFieldType::ftBlob: {
                // SQLite gives a null pointer and length 0 for an empty blob, which makes an empty
                // view. The cell then holds an empty text, since null cells were dealt with above.
                const void* bytes = sqlite3_column_blob(stmt, c);
                int n = sqlite3_column_bytes(stmt, c);
                result.SetText(std::string_view(static_cast<const char*>(bytes), size_t(n)));
                return;
            }
            case TFieldType::ftDate:
            case TFieldType::ftTime:
            case TFieldType::ftDateTime:
                if (storage == SQLITE_TEXT) {
                    SourceBackend::AppendText(result, type, textOf(stmt, c));
                } else {
                    // Dates are expected as text; a number or blob in such a column is not
                    // interpreted and becomes null.
                    result.SetNull();
                }
                return;
            default:
                result.SetText(textOf(stmt, c));
                return;
        }
    }
};

}  // namespace

// Takes over the staging database, which must not be null because the constructor uses its handle
// at once. The loader may be empty: then only what is already staged can be queried.
std::unique_ptr<SourceBackend::TBackend> Open(std::unique_ptr<TStagingDatabase> staging, TLoader loader) {
    return std::make_unique<TSQLiteBackend>(std::move(staging), std::move(loader));
}

}  // namespace SourceSQLite
