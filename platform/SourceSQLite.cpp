#include "platform/SourceSQLite.h"

#include "platform/SqlJet.h"
#include "platform/SysUtils.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace SourceSQLite {

namespace {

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

bool isStagedDate(std::string_view t, bool& withTime) {
    auto digit = [&](size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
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
    bool Integer = false, Float = false, Text = false, Blob = false, Date = false, DateTime = false, Other = false;
    TFieldType Type() const {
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

class TStatement {
public:
    TStatement() = default;
    ~TStatement() { sqlite3_finalize(H); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    sqlite3_stmt* H = nullptr;
};

class TSQLiteBackend : public SourceBackend::TBackend {
public:
    TSQLiteBackend(std::unique_ptr<TStagingDatabase> staging, TLoader loader)
        : FStaging(std::move(staging)), FLoader(std::move(loader)) {
        SqlJet::RegisterFunctions(FStaging->Handle());
    }

    void Open(std::string_view sql, const std::vector<Variant>& params, TMemDataSet& result) override {
        TStatement stmt;
        prepare(sql, params, stmt);
        int count = sqlite3_column_count(stmt.H);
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
        if (!undecided.empty()) decide(stmt, undecided, defs);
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
        while (step(stmt)) {
        }
        return sqlite3_changes64(FStaging->Handle());
    }

private:
    std::unique_ptr<TStagingDatabase> FStaging;
    TLoader FLoader;

    [[noreturn]] void fail(std::string_view what) {
        sqlite3* db = FStaging->Handle();
        int code = sqlite3_extended_errcode(db);
        SourceBackend::TFailure failure;
        failure.Code = std::to_string(code);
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
            if (FStaging->HasSchema(name.substr(0, dot))) {
                schema = name.substr(0, dot);
                table = name.substr(dot + 1);
            }
        }
        return true;
    }

    void prepare(std::string_view jetSql, const std::vector<Variant>& params, TStatement& stmt) {
        SqlJet::TTranslation translation = SqlJet::Translate(jetSql);
        for (const std::string& file : translation.Files) {
            if (FStaging->HasSchema(file)) continue;
            if (!FLoader || !FLoader(*FStaging, file, "")) {
                throw ESourceDatabaseError("Arquivo \"" + file + "\" não encontrado");
            }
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
            if (!FLoader || !missingTable(schema, table)) fail("");
            std::string key = schema + "." + SysUtils::UpperCase(table);
            bool again = false;
            for (const auto& a : asked) again = again || a == key;
            if (again || !FLoader(*FStaging, schema, table)) fail("");
            asked.push_back(key);
        }
        if (sqlite3_bind_parameter_count(stmt.H) != int(params.size())) {
            throw ESourceDatabaseError("A instrução SQL pede " + std::to_string(sqlite3_bind_parameter_count(stmt.H)) +
                                       " parâmetros e recebeu " + std::to_string(params.size()));
        }
        for (size_t i = 0; i < params.size(); ++i) bind(stmt.H, int(i + 1), params[i]);
    }

    void bind(sqlite3_stmt* stmt, int index, const Variant& p) {
        int rc = SQLITE_OK;
        switch (p.VarType()) {
            case varEmpty:
            case varNull: rc = sqlite3_bind_null(stmt, index); break;
            case varBoolean: rc = sqlite3_bind_int(stmt, index, p.AsBoolean() ? -1 : 0); break;
            case varSingle:
            case varDouble: rc = sqlite3_bind_double(stmt, index, p.AsDouble()); break;
            case varCurrency: {
                int64_t scaled = p.AsCurrency().Scaled();
                rc = scaled % Currency::Scale == 0 ? sqlite3_bind_int64(stmt, index, scaled / Currency::Scale)
                                                    : sqlite3_bind_double(stmt, index, double(scaled) / Currency::Scale);
                break;
            }
            case varDate: {
                std::string text = TStagingFile::DateText(p.AsDateTime(), TStagingType::DateTime);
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
                    default: break;
                }
            }
        }
        sqlite3_reset(stmt.H);
        for (size_t k = 0; k < columns.size(); ++k) defs[size_t(columns[k])].DataType = seen[k].Type();
    }

    static std::string_view textOf(sqlite3_stmt* stmt, int c) {
        const unsigned char* t = sqlite3_column_text(stmt, c);
        if (!t) return {};
        return {reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(stmt, c))};
    }

    void readCell(sqlite3_stmt* stmt, int c, TFieldType type, TMemDataSet& result) {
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
                    if (v >= std::numeric_limits<int64_t>::min() / Currency::Scale &&
                        v <= std::numeric_limits<int64_t>::max() / Currency::Scale) {
                        result.SetCurrency(Currency::FromScaled(v * Currency::Scale));
                    } else {
                        // Beyond fixed point: kept as its text, refusing its
                        // own row when read.
                        result.SetValue(Variant(std::to_string(v)));
                    }
                } else {
                    SourceBackend::AppendText(result, type, textOf(stmt, c));
                }
                return;
            case TFieldType::ftBlob: {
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

std::unique_ptr<SourceBackend::TBackend> Open(std::unique_ptr<TStagingDatabase> staging, TLoader loader) {
    return std::make_unique<TSQLiteBackend>(std::move(staging), std::move(loader));
}

}  // namespace SourceSQLite
