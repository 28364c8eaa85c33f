// Opening a large CSV export through its text data source, and the same
// rows as a dBase table through its dBase connection, and reading each into
// the in-memory data set, against a plain libsqlite3 load of the same CSV
// in the same run: libcsv parses it, one prepared INSERT binds every field
// as text, one transaction. Each measurement runs in a child process of its
// own, so that its peak memory is its own.
//
//   build/bench/sources/bench_file_source [rows]      (default: 200000)
//
// The file has 30 columns (whole numbers, decimals with a comma, money,
// dates, a flag and texts with accents, some quoted with the delimiter
// inside) and a schema.ini that types them, Windows-1252, ";" between
// fields; the dBase table (bench.dbf, dBase III, code page 1252) has the
// same values in numeric, date, logical and character fields. Everything is
// made in a private folder of the user's temporary folder and removed at
// the end.

#include "platform/SourceConnection.h"
#include "platform/OdbcIni.h"
#include "platform/SourceText.h"
#include "platform/UserFolders.h"

#include <csv.h>
#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Writes the same generated values to a CSV and a dBase file, then times three ways of loading
// them and compares time and peak memory. A column's type follows from its index alone and drives
// the schema, the generated values and the dBase layout, so these have to agree. main sets up the
// folder, the environment and the files before the loads, because each load runs in a forked child
// that inherits them. A child sends its time and one more number back through a pipe, and the
// kernel's accounting gives its peak memory. main keeps the best time and the highest peak of the
// rounds.
constexpr int kColunas = 30;

// The type of each column, as schema.ini names it.
const char* tipoDaColuna(int c) {
    // The first column holds the record number, so it is settled before the remainders are looked
    // at. Among the 30 columns only 4, 16 and 28 become Currency, only 5 becomes Date and only 6
    // becomes Bit. Column 10, for example, leaves 4 when divided by 6 but 2 when divided by 4, so
    // it is a text of width 40.
    if (c == 0) return "Integer";
    switch (c % 6) {
        case 1: return "Char Width 40";
        case 2: return "Integer";
        case 3: return "Double";
        case 4: return c % 4 == 0 ? "Currency" : "Char Width 40";
        case 5: return c % 5 == 0 ? "Date" : "Char Width 60";
        default: return c == 6 ? "Bit" : "Char Width 50";
    }
}

// A small generator: the same file on every run.
struct TGerador {
    // The start must not be zero: shifts and exclusive-ors of zero give zero again, and every
    // value would be the same. Each column but the first draws one number per record, so a new or
    // removed draw changes all the values after it.
    uint64_t Estado = 0x9E3779B97F4A7C15ull;
    uint64_t Proximo() {
        Estado ^= Estado << 13;
        Estado ^= Estado >> 7;
        Estado ^= Estado << 17;
        return Estado;
    }
};

// The accented letters are single Windows-1252 bytes, as the schema's ANSI character set and the
// dBase language driver declare. One literal is split in two because a hex escape takes every hex
// digit that follows, and the final A would join it. geraValor picks with % 12, which must match
// the number of names.
const char* const kNomes[] = {"JOS\xC9",  "MARIA",   "ANT\xD4NIO", "JO\xC3O", "ANA",     "FRAN\xC7" "A",
                              "PEDRO",   "LU\xCDZA", "CARLOS",     "B\xC1RBARA", "PAULO", "CONCEI\xC7\xC3O"};

// One field's value as it is written in the CSV file (texts with the
// delimiter inside in quotes) and its text alone, for the dBase table.
void geraValor(int coluna, int64_t registro, TGerador& g, std::string& csv, std::string& valor) {
    std::string tipo = tipoDaColuna(coluna);
    char texto[96];
    if (coluna == 0) {
        std::snprintf(texto, sizeof texto, "%lld", static_cast<long long>(registro));
    } else if (tipo == "Integer") {
        std::snprintf(texto, sizeof texto, "%llu", static_cast<unsigned long long>(g.Proximo() % 1000000));
    } else if (tipo == "Double" || tipo == "Currency") {
        // The amount is drawn in hundredths and split by integer division, so 1234567 becomes
        // "12345,67" and 5 becomes "0,05". The decimal comma needs no quotes because the fields
        // are separated by semicolons.
        uint64_t v = g.Proximo() % 10000000;
        std::snprintf(texto, sizeof texto, "%llu,%02llu", static_cast<unsigned long long>(v / 100),
                      static_cast<unsigned long long>(v % 100));
    } else if (tipo == "Date") {
        // One draw gives all three parts: 400 gives day 400 % 28 + 1 = 9, month 14 % 12 + 1 = 3
        // and year 1990 + 1 = 1991. Days stop at 28, so the date exists in every month.
        uint64_t v = g.Proximo();
        std::snprintf(texto, sizeof texto, "%02d/%02d/%04d", int(v % 28 + 1), int(v / 28 % 12 + 1),
                      int(1990 + v / 336 % 35));
    } else if (tipo == "Bit") {
        std::snprintf(texto, sizeof texto, "%d", int(g.Proximo() % 2));
    } else {
        uint64_t v = g.Proximo();
        const char* nome = kNomes[v % 12];
        const char* outro = kNomes[v / 12 % 12];
        // This case returns early because it is the one where the two outputs differ: the quotes
        // belong to the CSV alone. It is tested before the empty case, so a draw of 77 gives a
        // quoted text.
        if (v % 7 == 0) {
            std::snprintf(texto, sizeof texto, "%s; %s DA SILVA", nome, outro);  // the delimiter inside
            valor = texto;
            csv = "\"" + valor + "\"";
            return;
        }
        if (v % 11 == 0) {
            texto[0] = 0;  // empty: NULL
        } else {
            std::snprintf(texto, sizeof texto, "%s %s %llu", nome, outro, static_cast<unsigned long long>(v % 1000));
        }
    }
    valor = texto;
    csv = valor;
}

// A dBase field of the column: its type letter, width and decimals.
struct TCampoDBF {
    char Tipo;
    int Largura;
    int Decimais;
};

TCampoDBF campoDBF(int coluna) {
    std::string tipo = tipoDaColuna(coluna);
    // The widths have room for the largest values: ten digits hold any positive int record number,
    // and 99999.99 takes 8 of the 12 places.
    if (coluna == 0 || tipo == "Integer") return {'N', 10, 0};
    if (tipo == "Double" || tipo == "Currency") return {'N', 12, 2};
    if (tipo == "Date") return {'D', 8, 0};
    if (tipo == "Bit") return {'L', 1, 0};
    // The types left here all begin with "Char Width ", so the number after that prefix is the
    // width. It has to fit in the single length byte of the field descriptor.
    return {'C', std::atoi(tipo.c_str() + std::strlen("Char Width ")), 0};
}

void escreveLE(std::ofstream& saida, uint32_t valor, int bytes) {
    // The lowest byte goes first whatever the machine's own order: 200000 is 0x030D40 and is
    // written as 40 0D 03 00.
    for (int i = 0; i < bytes; ++i) saida.put(char(valor >> (8 * i) & 0xFF));
}

void cabecalhoDBF(std::ofstream& dbf, int linhas) {
    // The extra byte is the deletion flag in front of each record. With the present columns the
    // fields take 835 bytes, so a record is 836 long, and geraArquivos must write exactly that
    // many.
    int tamanhoRegistro = 1;
    for (int c = 0; c < kColunas; ++c) tamanhoRegistro += campoDBF(c).Largura;
    dbf.put(0x03);
    dbf.put(126), dbf.put(12), dbf.put(17);  // last written 2026-12-17
    escreveLE(dbf, uint32_t(linhas), 4);
    // The header length is the offset of the first record: 32 bytes, 32 for each of the 30 fields
    // and the closing 0x0D, 993 in all.
    escreveLE(dbf, uint32_t(32 + 32 * kColunas + 1), 2);
    escreveLE(dbf, uint32_t(tamanhoRegistro), 2);
    char reservado[20] = {};
    reservado[17] = 0x03;  // language driver: Windows ANSI (1252)
    dbf.write(reservado, sizeof reservado);
    for (int c = 0; c < kColunas; ++c) {
        char descritor[32] = {};
        // The name has 11 bytes in the descriptor; the limit keeps the last one for the
        // terminating zero.
        std::snprintf(descritor, 11, "C%d", c + 1);
        TCampoDBF campo = campoDBF(c);
        descritor[11] = campo.Tipo;
        descritor[16] = char(campo.Largura);
        descritor[17] = char(campo.Decimais);
        dbf.write(descritor, sizeof descritor);
    }
    dbf.put(0x0D);
}

// The value in its dBase field: numbers to the right, texts to the left,
// dates as yyyymmdd, logicals T/F, blanks for NULL.
void campoNoRegistro(std::string& registro, int coluna, const std::string& valor) {
    TCampoDBF campo = campoDBF(coluna);
    std::string texto = valor;
    if (campo.Tipo == 'N') {
        std::replace(texto.begin(), texto.end(), ',', '.');
        // The inner minimum keeps the unsigned subtraction from wrapping when a number is as wide
        // as its field or wider.
        texto.insert(0, size_t(campo.Largura) - std::min(texto.size(), size_t(campo.Largura)), ' ');
    } else if (campo.Tipo == 'D') {
        // The value comes as dd/mm/yyyy, so "09/03/1991" turns into "19910309".
        texto = valor.substr(6, 4) + valor.substr(3, 2) + valor.substr(0, 2);
    } else if (campo.Tipo == 'L') {
        texto = valor == "1" ? "T" : "F";
    }
    // Records have no separators, so each field must take exactly its width; one byte more or less
    // would shift all the fields after it.
    texto.resize(size_t(campo.Largura), ' ');
    registro += texto;
}

// Writes bench.csv with its schema.ini and bench.dbf; answers the CSV
// file's size.
size_t geraArquivos(const fs::path& pasta, int linhas) {
    std::ofstream schema(pasta / "schema.ini", std::ios::binary);
    schema << "[bench.csv]\r\nColNameHeader=True\r\nFormat=Delimited(;)\r\nCharacterSet=ANSI\r\n";
    for (int c = 0; c < kColunas; ++c) {
        schema << "Col" << c + 1 << "=C" << c + 1 << " " << tipoDaColuna(c) << "\r\n";
    }
    schema.close();
    std::ofstream csv(pasta / "bench.csv", std::ios::binary);
    std::ofstream dbf(pasta / "bench.dbf", std::ios::binary);
    cabecalhoDBF(dbf, linhas);
    std::string linha;
    for (int c = 0; c < kColunas; ++c) {
        linha += (c ? ";C" : "C") + std::to_string(c + 1);
    }
    csv << linha << "\r\n";
    TGerador g;
    std::string noCsv, valor, registro;
    for (int r = 1; r <= linhas; ++r) {
        linha.clear();
        // A blank in the first byte marks the record as not deleted.
        registro = " ";
        for (int c = 0; c < kColunas; ++c) {
            if (c) linha += ';';
            geraValor(c, r, g, noCsv, valor);
            linha += noCsv;
            campoNoRegistro(registro, c, valor);
        }
        linha += "\r\n";
        csv << linha;
        dbf << registro;
    }
    // 0x1A is the end-of-file mark that follows the last dBase record.
    dbf.put(0x1A);
    return size_t(fs::file_size(pasta / "bench.csv"));
}

// --- the plain load ---------------------------------------------------------

struct TCarga {
    // State that the two libcsv callbacks share: campoPlano counts and binds the fields of the
    // current record, and registroPlano inserts the row and sets the count back to zero. Until the
    // first record has ended, both ignore what they get, since it is the header.
    sqlite3_stmt* Insert = nullptr;
    int Campo = 0;
    bool Cabecalho = true;
    int64_t Linhas = 0;
};

void campoPlano(void* dados, size_t tamanho, void* contexto) {
    auto* carga = static_cast<TCarga*>(contexto);
    if (carga->Cabecalho) return;
    ++carga->Campo;
    if (carga->Campo <= kColunas) {
        if (dados && tamanho) {
            // The count is raised before the bind because SQLite numbers its parameters from 1.
            // SQLITE_TRANSIENT makes SQLite copy the text, as the parser reuses its buffer for the
            // next field.
            sqlite3_bind_text(carga->Insert, carga->Campo, static_cast<const char*>(dados), int(tamanho),
                              SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(carga->Insert, carga->Campo);
        }
    }
}

void registroPlano(int, void* contexto) {
    auto* carga = static_cast<TCarga*>(contexto);
    if (carga->Cabecalho) {
        carga->Cabecalho = false;
        return;
    }
    // A reset keeps the old bindings, so a short record would repeat the previous row's values in
    // its missing columns without these NULLs.
    for (int c = carga->Campo + 1; c <= kColunas; ++c) sqlite3_bind_null(carga->Insert, c);
    if (sqlite3_step(carga->Insert) != SQLITE_DONE) std::_Exit(4);
    sqlite3_reset(carga->Insert);
    carga->Campo = 0;
    ++carga->Linhas;
}

int64_t cargaPlana(const fs::path& pasta) {
    fs::path banco = pasta / "plana.sqlite";
    sqlite3* db = nullptr;
    if (sqlite3_open(banco.c_str(), &db) != SQLITE_OK) std::_Exit(4);
    // With the journal in memory and no syncing, the load does not wait for the disk.
    sqlite3_exec(db, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    std::string create = "CREATE TABLE bench (";
    std::string insert = "INSERT INTO bench VALUES (";
    for (int c = 0; c < kColunas; ++c) {
        create += (c ? ", C" : "C") + std::to_string(c + 1);
        insert += c ? ", ?" : "?";
    }
    sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
    TCarga carga;
    // The statement can be prepared only once the table exists, since SQLite resolves the name at
    // this point.
    sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &carga.Insert, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    csv_parser parser;
    csv_init(&parser, CSV_EMPTY_IS_NULL);
    csv_set_delim(&parser, ';');
    std::FILE* arquivo = std::fopen((pasta / "bench.csv").c_str(), "rb");
    std::vector<char> bloco(1 << 18);
    size_t lidos;
    while ((lidos = std::fread(bloco.data(), 1, bloco.size(), arquivo)) > 0) {
        // The parser keeps its state between calls, so a field may be cut by the end of a block.
        // Fewer bytes consumed than given means a parse error, which ends the child.
        if (csv_parse(&parser, bloco.data(), lidos, campoPlano, registroPlano, &carga) != lidos) std::_Exit(4);
    }
    csv_fini(&parser, campoPlano, registroPlano, &carga);
    csv_free(&parser);
    std::fclose(arquivo);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The statement has to be finalized first, because sqlite3_close refuses a connection that
    // still has one open.
    sqlite3_finalize(carga.Insert);
    sqlite3_close(db);
    // The next round creates the same table again, so the database must be gone by then. The
    // removal falls within the measured time.
    fs::remove(banco);
    return carga.Linhas;
}

// --- measuring --------------------------------------------------------------

struct TMedida {
    double Segundos = 0;
    long PicoKb = 0;
    double Extra = 0;
};

using Relogio = std::chrono::steady_clock;
double desde(Relogio::time_point inicio) { return std::chrono::duration<double>(Relogio::now() - inicio).count(); }

// Corpo sets the seconds through its argument and returns the extra number, so it decides which
// part of its work is timed. The peak covers the child's whole life, including what it had from
// the parent at the fork.
template <class Corpo>
TMedida numFilho(Corpo corpo) {
    int canal[2];
    if (pipe(canal) != 0) std::exit(1);
    pid_t pid = fork();
    if (pid == 0) {
        close(canal[0]);
        double segundos = 0;
        double extra = corpo(segundos);
        double saida[2] = {segundos, extra};
        if (write(canal[1], saida, sizeof saida) != sizeof saida) _exit(1);
        // _exit skips the exit handlers and does not flush the stdio buffers copied from the
        // parent, which would otherwise print their contents twice.
        _exit(0);
    }
    // With the parent's copy of the write end closed, a child that dies early gives a short read
    // here instead of a wait without end.
    close(canal[1]);
    double entrada[2] = {0, 0};
    if (read(canal[0], entrada, sizeof entrada) != sizeof entrada) {
        std::fprintf(stderr, "a measurement failed\n");
        std::exit(1);
    }
    close(canal[0]);
    int status = 0;
    struct rusage uso {};
    // wait4 reports the usage of this one child, where RUSAGE_CHILDREN would give the largest of
    // all the children so far. On Linux ru_maxrss is in kilobytes.
    wait4(pid, &status, 0, &uso);
    return {entrada[0], uso.ru_maxrss, entrada[1]};
}

}  // namespace

int main(int argc, char** argv) {
    int linhas = argc > 1 ? std::atoi(argv[1]) : 200000;
    int rodadas = 3;

    // A private folder for the files, the staging and the data source.
    std::string base = UserFolders::UserTempFolder() + "/veredor-bench";
    UserFolders::ForcePrivateFolder(base);
    fs::path pasta = base + "/arquivos-" + std::to_string(getpid());
    UserFolders::ForcePrivateFolder(pasta.string());
    setenv("TMPDIR", pasta.c_str(), 1);  // the staging goes with the folder
    std::ofstream((pasta / "odbc.ini").string()).close();
    // unixODBC looks for the user's data sources in the file this variable names. It is set before
    // the data source is written, and the children inherit it.
    setenv("ODBCINI", (pasta / "odbc.ini").c_str(), 1);
    OdbcIni::WriteUserDataSource("BenchCSV", SourceText::DriverName,
                                 {{"Driver", std::string(SourceText::DriverName)}, {"DefaultDir", pasta.string() + "/"}});

    size_t bytes = geraArquivos(pasta, linhas);
    double dbfBytes = double(fs::file_size(pasta / "bench.dbf"));
    // The peak of a child that only constructs a connection object; it is subtracted below, so
    // that the ratios count what the load adds.
    long baseKb = numFilho([&](double&) {
                      TSourceConnection vazia;
                      return 0.0;
                  }).PicoKb;

    // The huge starting times lose to the first round in std::min, as the zero peaks do in
    // std::max.
    TMedida plana{1e9, 0, 0}, fonte{1e9, 0, 0}, dbase{1e9, 0, 0};
    for (int r = 0; r < rodadas; ++r) {
        TMedida p = numFilho([&](double& segundos) {
            auto inicio = Relogio::now();
            double n = double(cargaPlana(pasta));
            segundos = desde(inicio);
            return n;
        });
        if (p.Extra != linhas) {
            std::fprintf(stderr, "the plain load read %.0f rows\n", p.Extra);
            return 1;
        }
        TMedida d = numFilho([&](double& segundos) {
            TSourceSettings s;
            s.Protocol = "ado";
            s.Database = "Provider=MSDASQL.1;Persist Security Info=False;Data Source=BenchCSV;";
            TMemDataSet dados;
            // The clock starts before the connection is made, so connecting counts in the time
            // here and in the dBase load.
            auto inicio = Relogio::now();
            TSourceConnection conexao(s);
            conexao.Open("SELECT * FROM bench.csv", dados);
            segundos = desde(inicio);
            // Leaving with _Exit sends nothing through the pipe, so the parent's read comes up
            // short and the whole run stops.
            if (dados.RecordCount() != linhas || dados.FieldCount() != kColunas) std::_Exit(3);
            return double(dados.MemoryUsed());
        });
        TMedida b = numFilho([&](double& segundos) {
            TSourceSettings s;
            s.Protocol = "ado";
            s.Database = "Provider=Microsoft.JET.OLEDB.4.0;Data Source=" + pasta.string() + ";Extended Properties=dBase IV;";
            TMemDataSet dados;
            auto inicio = Relogio::now();
            TSourceConnection conexao(s);
            conexao.Open("SELECT * FROM bench", dados);
            segundos = desde(inicio);
            if (dados.RecordCount() != linhas || dados.FieldCount() != kColunas) std::_Exit(3);
            return double(dados.MemoryUsed());
        });
        dbase.Segundos = std::min(dbase.Segundos, b.Segundos);
        dbase.PicoKb = std::max(dbase.PicoKb, b.PicoKb);
        dbase.Extra = b.Extra;
        plana.Segundos = std::min(plana.Segundos, p.Segundos);
        fonte.Segundos = std::min(fonte.Segundos, d.Segundos);
        plana.PicoKb = std::max(plana.PicoKb, p.PicoKb);
        fonte.PicoKb = std::max(fonte.PicoKb, d.PicoKb);
        fonte.Extra = d.Extra;
    }
    fs::remove_all(pasta);

    double mb = 1024.0 * 1024.0;
    std::printf("CSV: rows %d, columns %d, file %.1f MB\n", linhas, kColunas, bytes / mb);
    std::printf("plain libsqlite3 load (libcsv, one INSERT, one transaction): %.3f s, peak %.1f MB\n", plana.Segundos,
                plana.PicoKb / 1024.0);
    std::printf("text source into the data set:                              %.3f s, peak %.1f MB (data set %.1f MB)\n",
                fonte.Segundos, fonte.PicoKb / 1024.0, fonte.Extra / mb);
    std::printf("  time ratio %.2f (goal <= 2); memory over the process baseline %.1f MB = %.2f x the text (goal <= 2)\n",
                fonte.Segundos / plana.Segundos, (fonte.PicoKb - baseKb) / 1024.0,
                (fonte.PicoKb - baseKb) * 1024.0 / double(bytes));
    std::printf("dBase table (file %.1f MB) into the data set:                %.3f s, peak %.1f MB (data set %.1f MB)\n",
                dbfBytes / mb, dbase.Segundos, dbase.PicoKb / 1024.0, dbase.Extra / mb);
    // The dBase load is also divided by the size of the CSV, not by that of its own file, so the
    // two memory ratios share one measure.
    std::printf("  time ratio %.2f (goal <= 2); memory over the process baseline %.1f MB = %.2f x the text (goal <= 2)\n",
                dbase.Segundos / plana.Segundos, (dbase.PicoKb - baseKb) / 1024.0,
                (dbase.PicoKb - baseKb) * 1024.0 / double(bytes));
    return 0;
}
