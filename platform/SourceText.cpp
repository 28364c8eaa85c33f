/*
 * Runs SQL over a folder of text files by rewriting it for SQLite and loading a file when a
 * statement needs it. Connect builds a TFonteTexto, whose Open and Execute pass the SQL through
 * Adapt and on to the SQLite source it holds. That source is given a callback to Carrega, which
 * stages the named file into the same database. FolderOf stands before all this: it reads the
 * connection settings, and an empty optional means some other kind of source.
 */
#include "platform/SourceText.h"

#include "platform/ConnectionString.h"
#include "platform/LeitorCSV.h"
#include "platform/OdbcIni.h"
#include "platform/SourceConnection.h"
#include "platform/SourceSQLite.h"
#include "platform/SourceStaging.h"
#include "platform/SysUtils.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <vector>

namespace SourceText {

namespace {

// Bytes from 0x80 up count as letters, so an accented UTF-8 name such as "preços.csv" is read as
// one word and not cut inside the "ç".
bool ehLetraDeNome(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

bool ehExtensaoDeTexto(std::string_view palavra) {
    for (std::string_view extensao : {"csv", "txt", "tab", "asc"}) {
        if (SysUtils::SameText(palavra, extensao)) {
            return true;
        }
    }
    return false;
}

// Copies sql[i] up to and including the closing character (doubled, it
// stays inside).
size_t copiaDelimitado(std::string_view sql, size_t i, char fecha, std::string& out) {
    // The opening character is skipped but stays in the copied range. When the closing one is
    // missing, the rest of the text is copied and its end returned.
    size_t inicio = i++;
    while (i < sql.size()) {
        if (sql[i] == fecha) {
            // In 'it''s' the pair of quotes is stepped over as one, so the text ends at the last
            // quote. A bracketed name has no such doubling: the first "]" ends it.
            if (fecha != ']' && i + 1 < sql.size() && sql[i + 1] == fecha) {
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        ++i;
    }
    out.append(sql.substr(inicio, i - inicio));
    return i;
}

class TFonteTexto : public SourceBackend::TBackend {
public:
    explicit TFonteTexto(const std::string& pasta) : FPasta(pasta) {
        // The callback keeps this pointer, so the object has to stay at one address for as long as
        // FFonte lives; Connect makes it on the heap.
        FFonte = SourceSQLite::Open(std::make_unique<TStagingDatabase>(),
                                    [this](TStagingDatabase& db, const std::string& schema, const std::string& tabela) {
                                        return Carrega(db, schema, tabela);
                                    });
    }

    void Open(std::string_view sql, const std::vector<Variant>& params, TMemDataSet& result) override {
        FFonte->Open(Adapt(sql), params, result);
    }
    int64_t Execute(std::string_view sql, const std::vector<Variant>& params) override {
        return FFonte->Execute(Adapt(sql), params);
    }

private:
    // A table the SQL names: the file of that name ("x.csv", or "x#csv"
    // as the text driver also names it), staged under its own name.
    bool Carrega(TStagingDatabase& db, const std::string& schema, const std::string& tabela) {
        // Files belong to the main schema; a table asked for elsewhere is answered with false, as
        // is an unknown file.
        if (tabela.empty() || !SysUtils::SameText(schema, "main")) {
            return false;
        }
        // "x#csv" names the file "x.csv" too.
        std::string arquivo = tabela;
        // The name as written is tried first, so a file with a real "#" in its name wins.
        // Otherwise the last "#" becomes the point: "a#b#csv" looks for "a#b.csv".
        std::optional<LeitorCSV::TLayout> layout = FPasta.Layout(arquivo);
        size_t cerquilha = arquivo.rfind('#');
        if (!layout && cerquilha != std::string::npos) {
            arquivo[cerquilha] = '.';
            layout = FPasta.Layout(arquivo);
        }
        if (!layout) {
            return false;
        }
        // The table takes the name found in the layout, not the spelling of the SQL, so several
        // spellings share one staged copy.
        std::string nome = std::filesystem::path(layout->Arquivo).filename().string();
        if (!db.HasTable(nome)) {
            LeitorCSV::Encena(db, *layout, nome);
        }
        // SQLite ignores case in table names, so a spelling that differs by case needs nothing
        // more. "clientes#csv" does differ and gets a view over "clientes.csv".
        if (!SysUtils::AnsiSameText(nome, tabela)) {
            db.Exec("CREATE VIEW " + TStagingDatabase::Quoted(tabela) + " AS SELECT * FROM " +
                    TStagingDatabase::Quoted(nome));
        }
        return true;
    }

    // Declared before FFonte, so it is destroyed after the source whose callback reads it.
    LeitorCSV::TPasta FPasta;
    std::unique_ptr<SourceBackend::TBackend> FFonte;
};

}  // namespace

// One pass from left to right; quoted parts and comments are copied whole, so their "+" and file
// names stay. "SELECT a+'x+y' FROM t.csv" becomes "SELECT a||'x+y' FROM [t.csv]".
std::string Adapt(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        if (c == '\'' || c == '"' || c == '`') {
            i = copiaDelimitado(sql, i, c, out);
        } else if (c == '[') {
            i = copiaDelimitado(sql, i, ']', out);
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            size_t fim = sql.find('\n', i);
            fim = fim == std::string_view::npos ? sql.size() : fim;
            out.append(sql.substr(i, fim - i));
            i = fim;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            size_t fim = sql.find("*/", i + 2);
            fim = fim == std::string_view::npos ? sql.size() : fim + 2;
            out.append(sql.substr(i, fim - i));
            i = fim;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // A number, its exponent's sign included.
            size_t inicio = i;
            // Without the sign test "1e+5" would come out as "1e||5". Looking at sql[i - 1] is
            // within bounds because the first character taken is a digit.
            while (i < sql.size() && (ehLetraDeNome(static_cast<unsigned char>(sql[i])) || sql[i] == '.' ||
                                      ((sql[i] == '+' || sql[i] == '-') && (sql[i - 1] == 'e' || sql[i - 1] == 'E')))) {
                ++i;
            }
            out.append(sql.substr(inicio, i - inicio));
        } else if (ehLetraDeNome(static_cast<unsigned char>(c))) {
            size_t inicio = i;
            while (i < sql.size() && ehLetraDeNome(static_cast<unsigned char>(sql[i]))) {
                ++i;
            }
            // name.csv (not part of a longer dotted name): the file's table.
            bool depoisDePonto = inicio > 0 && sql[inicio - 1] == '.';
            if (!depoisDePonto && i < sql.size() && sql[i] == '.') {
                size_t fim = i + 1;
                while (fim < sql.size() && ehLetraDeNome(static_cast<unsigned char>(sql[fim]))) {
                    ++fim;
                }
                // The extension must end the dotted name: "t.csv" is bracketed, while "t.csv.x" is
                // left as written.
                if (ehExtensaoDeTexto(sql.substr(i + 1, fim - i - 1)) && (fim >= sql.size() || sql[fim] != '.')) {
                    out += '[';
                    out.append(sql.substr(inicio, fim - inicio));
                    out += ']';
                    i = fim;
                    continue;
                }
            }
            out.append(sql.substr(inicio, i - inicio));
        } else if (c == '+') {
            out += "||";
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::optional<std::string> FolderOf(const TSourceSettings& settings) {
    if (!SysUtils::SameText(settings.Protocol, "ado")) {
        return std::nullopt;
    }
    std::string dsn;
    std::string texto = SysUtils::Trim(settings.Database);
    if (texto.find('=') == std::string::npos) {
        dsn = texto;
    } else {
        ConnectionString::TPairs pares;
        try {
            pares = ConnectionString::Parse(texto);
        } catch (const EConvertError&) {
            return std::nullopt;  // the ODBC client reports it
        }
        std::string provedor = ConnectionString::Find(pares, "Provider");
        // Without a provider the text is an ODBC string and DSN names the source. With a provider
        // other than MSDASQL dsn stays empty, which ends in "nothing" below.
        if (provedor.empty()) {
            dsn = ConnectionString::Find(pares, "DSN");
        } else if (SysUtils::SameText(provedor.substr(0, 7), "MSDASQL")) {
            dsn = ConnectionString::Find(pares, "Data Source");
        }
    }
    if (dsn.empty()) {
        return std::nullopt;
    }
    // The driver is looked up in two ways and a match in either is enough. DefaultDir is returned
    // as read; an empty folder is refused later, by Connect.
    if (OdbcIni::UserDataSourceDriver(dsn) != DriverName &&
        OdbcIni::ReadUserDataSourceValue(dsn, "Driver") != DriverName) {
        return std::nullopt;
    }
    return OdbcIni::ReadUserDataSourceValue(dsn, "DefaultDir");
}

std::unique_ptr<SourceBackend::TBackend> Connect(const std::string& folder) {
    if (folder.empty()) {
        throw ESourceDatabaseError("A fonte de dados de texto não indica a pasta dos arquivos (DefaultDir)");
    }
    return std::make_unique<TFonteTexto>(folder);
}

}  // namespace SourceText
