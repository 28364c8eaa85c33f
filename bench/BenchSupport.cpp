/*
 * Runs an import benchmark for several sizes on one or two database sides and holds what both
 * halves of the comparison need. ExecutaComparacao reads the command line and hands over to
 * ComparaTamanhos, which picks a side with UsaServidor, names two targets per size and has the
 * caller's mede measure them. The raw half replays an import: ContaAntes runs before it, a
 * TColunasEscritas lives through it, LeCarga reads the added rows back and EscreveBruto writes
 * them again under a TCronometro. The chosen side and the set of server paths are shared state, so
 * UsaServidor must come before CaminhoDestino, and that before CriaDestino or Configura.
 */
#include "bench/BenchSupport.h"

#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovSqlScript.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include <unistd.h>

#ifdef VEREDOR_BENCH_SERVIDOR
#include "tests/support/FirebirdServer.h"
#endif

#include <unistd.h>

#ifndef VEREDOR_SOURCE_DIR_DEFAULT
// A build that defines no source folder falls back to the working directory, so the benchmark must
// then be started from the repository's root or be given VEREDOR_SOURCE_DIR.
#define VEREDOR_SOURCE_DIR_DEFAULT "."
#endif

namespace BenchSupport {

namespace fs = std::filesystem;

fs::path RepoDir() {
    const char* dir = std::getenv("VEREDOR_SOURCE_DIR");
    // A variable that is set but empty counts as not set.
    return dir && *dir ? fs::path(dir) : fs::path(VEREDOR_SOURCE_DIR_DEFAULT);
}

double Agora() {
    using namespace std::chrono;
    // The steady clock has an arbitrary origin and is not moved by changes to the system time, so
    // just the difference between two readings means something.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Processador() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

namespace {

#ifdef VEREDOR_BENCH_SERVIDOR
// Holding a value is the switch itself: Lado, CaminhoDestino, CriaDestino and Configura test it,
// and UsaServidor fills or empties it.
std::optional<TestSupport::FirebirdServer> Servidor;
#endif
// The targets CaminhoDestino placed on the server.
std::set<std::string> NoServidor;

// The database is a bare file path with no host, which is what keeps the connection on the
// embedded engine. CriaDestino uses this even for a target that will later be reached through the
// server.
void configuraLocal(TSQLConnection& conexao, const std::string& caminho) {
    conexao.Params().SetValue("DataBase", caminho);
    conexao.Params().SetValue("User_Name", "SYSDBA");
    conexao.Params().SetValue("Password", "masterkey");
}

}  // namespace

bool ServidorDisponivel(std::string& porque) {
#ifdef VEREDOR_BENCH_SERVIDOR
    TestSupport::FirebirdServer servidor = TestSupport::FirebirdServer::FromEnvironment();
    if (!servidor.Available()) {
        // porque is written just on the failing paths; on success it keeps whatever the caller had
        // in it.
        porque = servidor.Missing + " is not set (source the test servers' exports)";
        return false;
    }
    return true;
#else
    porque = "built without the tests' support";
    return false;
#endif
}

void UsaServidor(bool ligado) {
#ifdef VEREDOR_BENCH_SERVIDOR
    if (ligado) {
        // The environment is read anew and not checked here. ComparaTamanhos passes true only
        // after Lados has found the server available.
        Servidor = TestSupport::FirebirdServer::FromEnvironment();
    } else {
        Servidor.reset();
    }
#else
    (void)ligado;
#endif
}

// Each element is an argument for UsaServidor: false for the embedded engine, true for the server.
// The embedded side comes first and is in every result.
std::vector<bool> Lados(bool semServidor) {
    std::string porque;
    if (semServidor) {
        return {false};
    }
    if (!ServidorDisponivel(porque)) {
        std::printf("no figures against the loopback server: %s\n", porque.c_str());
        return {false};
    }
    return {false, true};
}

const char* Lado() {
#ifdef VEREDOR_BENCH_SERVIDOR
    return Servidor ? " (server)" : "";
#else
    return "";
#endif
}

std::string CaminhoDestino(const fs::path& pasta, const std::string& nome) {
#ifdef VEREDOR_BENCH_SERVIDOR
    if (Servidor) {
        // pasta plays no part here, so removing that folder does not remove this file;
        // RemoveDestino has to. The process number keeps runs that share the server's folder
        // apart: process 4242 asking for bruto_1000.fdb gets veredor-bench-4242-bruto_1000.fdb.
        std::string caminho =
            (fs::path(Servidor->Dir) / ("veredor-bench-" + std::to_string(::getpid()) + "-" + nome)).string();
        // Configura and CriaDestino recognise a server target by this exact string, so callers
        // must pass the path on unchanged.
        NoServidor.insert(caminho);
        return caminho;
    }
#endif
    return (pasta / nome).string();
}

void RemoveDestino(const std::string& caminho) {
    NoServidor.erase(caminho);
    // The overload with an error code does not throw for a file that is missing or cannot be
    // removed, so cleaning up does not end a benchmark.
    std::error_code ignorado;
    fs::remove(caminho, ignorado);
}

void Configura(TSQLConnection& conexao, const std::string& caminho) {
#ifdef VEREDOR_BENCH_SERVIDOR
    // Both tests matter: a file CaminhoDestino did not place, such as an import's source, stays on
    // the embedded engine even while the server is on.
    if (Servidor && NoServidor.count(caminho)) {
        conexao.Params().SetValue("DataBase", Servidor->Target(caminho));
        conexao.Params().SetValue("User_Name", Servidor->User);
        conexao.Params().SetValue("Password", Servidor->Password);
        return;
    }
#endif
    configuraLocal(conexao, caminho);
}

void CriaDestino(const std::string& caminho, bool escritaForcada) {
    TSQLConnection conexao;
    configuraLocal(conexao, caminho);
    if (!escritaForcada) {
        // Has to be set before the call below, which makes the database from these parameters.
        conexao.Params().SetValue("ForcedWrites", "False");
    }
    DovSqlScript::CreateDatabaseFromScript(conexao, caminho, (RepoDir() / "tests/fixtures/vorn_schema.sql").string());
    // The embedded engine lets go of the file before it is handed to the server.
    conexao.Close();
#ifdef VEREDOR_BENCH_SERVIDOR
    if (Servidor && NoServidor.count(caminho)) {
        TestSupport::HandToServer(*Servidor, caminho);
    }
#endif
}

int Conta(TSQLConnection& conexao, const std::string& tabela) {
    TSQLQuery q(&conexao);
    q.SQL().SetText("SELECT COUNT(*) FROM " + tabela);
    q.Open();
    return q.Fields(0).AsInteger();
}

// The pool and the current connection are published first, because the objects made after them are
// given no connection of their own. The globals are plain pointers to what this object owns, and
// the destructor sets them to null instead of restoring earlier values, so the lifetimes of two
// TServicos must not overlap. The connection must outlive this object.
TServicos::TServicos(TSQLConnection& conexao) : FPool(&conexao) {
    ConnectionPool = &FPool;
    CurrentConnection = &conexao;
    FParametros = std::make_unique<TParametros>(1, 1);
    Parametros = FParametros.get();
    FEmpresa = TEmpresa::Localiza(1);
    EmpresaAtual = FEmpresa.get();
    FUsuario = TUsuario::Create("IMPORTACAO");
    UsuarioAtual = FUsuario.get();
}

// The globals are cleared in the body, before the members are destroyed, so none of them points at
// a destroyed object. The members then go in reverse order of declaration, the pool last.
TServicos::~TServicos() {
    UsuarioAtual = nullptr;
    EmpresaAtual = nullptr;
    Parametros = nullptr;
    CurrentConnection = nullptr;
    ConnectionPool = nullptr;
}

}  // namespace BenchSupport

namespace BenchSupport {

namespace {

// Changes ASCII letters only, byte by byte; accented letters stay as they are. TGancho stores
// under this form and Colunas looks up with it, so TbMarca and TBMARCA find the same entry.
std::string maiusculas(std::string texto) {
    for (char& c : texto) {
        if (c >= 'a' && c <= 'z') {
            c = char(c - 32);
        }
    }
    return texto;
}

// Watches the statements the query builders are about to run and keeps one column list per table,
// taken from the SQL text itself so that names and order are those of the real INSERT.
class TGancho : public IQueryBuilderHook {
public:
    std::map<std::string, std::vector<std::string>> Colunas;

    void OnAddField(TAbstractQueryBuilder&, std::string_view, const Variant&) override {}
    void AfterExecute(TAbstractQueryBuilder&) override {}
    void BeforeExecute(TAbstractQueryBuilder& builder) override {
        TQueryKind kind = builder.Kind();
        if (kind != qkInsert && kind != qkInsertReturning && kind != qkUpdateOrInsert) {
            return;
        }
        std::string tabela = maiusculas(builder.GetTableName());
        if (Colunas.count(tabela)) {
            return;
        }
        // "INSERT INTO T (A, B) VALUES (...)": the names between the first
        // pair of parentheses.
        std::string sql = builder.GetSQL();
        size_t abre = sql.find('(');
        size_t fecha = sql.find(')', abre);
        // The entry is made before the parentheses are checked, so a statement without a column
        // list leaves an empty one and the table is not looked at again. LeCarga treats an empty
        // list as every column.
        std::vector<std::string>& lista = Colunas[tabela];
        if (abre == std::string::npos || fecha == std::string::npos) {
            return;
        }
        std::string nome;
        // The closing parenthesis is included because it ends the last name. For "(A, B)" the
        // comma stores A, and the parenthesis stores " B" trimmed to B.
        for (size_t i = abre + 1; i <= fecha; ++i) {
            char c = sql[i];
            if (c == ',' || c == ')') {
                lista.push_back(SysUtils::Trim(nome));
                nome.clear();
            } else {
                nome += c;
            }
        }
    }
};

}  // namespace

// The hook in place is saved before it is replaced and is not called meanwhile. Nested objects
// must end in reverse order of their making, or the wrong hook is put back.
TColunasEscritas::TColunasEscritas() : FAnterior(QueryBuilderHook), FGancho(std::make_shared<TGancho>()) {
    QueryBuilderHook = FGancho;
}

TColunasEscritas::~TColunasEscritas() { QueryBuilderHook = FAnterior; }

std::vector<std::string> TColunasEscritas::Colunas(const std::string& tabela) const {
    // The cast holds because the constructor is the one place that sets FGancho, always to a
    // TGancho. The header knows just the interface, as that class is local to this file.
    auto& mapa = static_cast<TGancho&>(*FGancho).Colunas;
    auto it = mapa.find(maiusculas(tabela));
    return it == mapa.end() ? std::vector<std::string>{} : it->second;
}

// The result runs parallel to tabelas; LeCarga needs the same list in the same order.
std::vector<int> ContaAntes(TSQLConnection& conexao, const std::vector<TTabelaBruta>& tabelas) {
    std::vector<int> antes;
    for (const TTabelaBruta& t : tabelas) {
        antes.push_back(Conta(conexao, t.Tabela));
    }
    return antes;
}

std::vector<TCarga> LeCarga(TSQLConnection& conexao, const std::vector<TTabelaBruta>& tabelas,
                            const std::vector<int>& antes, const TColunasEscritas& colunas) {
    std::vector<TCarga> carga;
    for (size_t i = 0; i < tabelas.size(); ++i) {
        TCarga c;
        c.Tabela = tabelas[i];
        c.Colunas = colunas.Colunas(tabelas[i].Tabela);
        std::string lista;
        for (const std::string& coluna : c.Colunas) {
            lista += (lista.empty() ? "" : ", ") + coluna;
        }
        // With columns A and B, order Id and 120 rows counted before, this reads "SELECT A, B FROM
        // T ORDER BY Id OFFSET 120 ROWS". It yields the import's rows as long as these sort after
        // the ones already there.
        TSQLQuery q(&conexao);
        q.SQL().SetText("SELECT " + (lista.empty() ? std::string("*") : lista) + " FROM " + tabelas[i].Tabela +
                        " ORDER BY " + tabelas[i].Ordem + " OFFSET " + std::to_string(antes[i]) + " ROWS");
        q.Open();
        // After SELECT * the names come from the result, since EscreveBruto needs a named list to
        // build its INSERT.
        if (c.Colunas.empty()) {
            for (int k = 0; k < q.FieldCount(); ++k) {
                c.Colunas.push_back(q.DataSet().FieldDefs()[size_t(k)].Name);
            }
        }
        c.Linhas = std::make_shared<TMemDataSet>();
        // Definitions and Colunas share one order, so index k means the same column in both;
        // EscreveBruto relies on this for parameter types.
        c.Linhas->SetFieldDefs(q.DataSet().FieldDefs());
        for (q.First(); !q.Eof(); q.Next()) {
            std::vector<Variant> linha;
            for (int k = 0; k < q.FieldCount(); ++k) {
                linha.push_back(q.Fields(k).Value());
            }
            c.Linhas->AppendRow(linha);
        }
        c.Linhas->Open();
        carga.push_back(std::move(c));
    }
    return carga;
}

namespace {

// The kernel's high-water mark of the process's resident memory starts
// again from what is resident now.
void zeraPicoMemoria() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// VmHWM of /proc/self/status, in kilobytes (0 where it cannot be read).
long picoMemoriaKb() {
    std::ifstream status("/proc/self/status");
    std::string linha;
    while (std::getline(status, linha)) {
        if (linha.rfind("VmHWM:", 0) == 0) {
            // Six is the length of "VmHWM:". atol skips the blanks and stops at the unit, so
            // "VmHWM:   20480 kB" gives 20480.
            return std::atol(linha.c_str() + 6);
        }
    }
    return 0;
}

}  // namespace

// Takes the starting values that Fim subtracts. The connection is held by reference and must
// outlive the stopwatch.
TCronometro::TCronometro(TSQLConnection& conexao)
    : FConexao(conexao),
      FParede(Agora()),
      FCpu(Processador()),
      FPreparos(conexao.PrepareCount()),
      FExecucoes(conexao.ExecuteCount()) {
    zeraPicoMemoria();
}

// The braces evaluate from left to right, so both clocks are read before the memory file is opened
// and parsed. Nothing is reset: a second call measures from the making again.
TMedida TCronometro::Fim() const {
    return {Agora() - FParede, Processador() - FCpu, FConexao.PrepareCount() - FPreparos,
            FConexao.ExecuteCount() - FExecucoes, picoMemoriaKb()};
}

TMedida EscreveBruto(const std::string& destino, const std::vector<TCarga>& carga, int linhasOrigem) {
    TSQLConnection conexao;
    Configura(conexao, destino);
    conexao.Open();
    struct TInsert {
        std::unique_ptr<TSQLQuery> Query;
        std::vector<int> Campos;  // the data set's column of each parameter
        std::vector<TFieldType> Tipos;
    };
    // Connection, statement texts and parameters are made ready here, before the stopwatch starts,
    // and kept parallel to carga.
    std::vector<TInsert> inserts;
    for (const TCarga& c : carga) {
        TInsert ins;
        ins.Query = std::make_unique<TSQLQuery>(&conexao);
        ins.Query->SetParamCheck(false);
        std::string colunas, valores;
        for (size_t k = 0; k < c.Colunas.size(); ++k) {
            colunas += (k ? ", " : "") + c.Colunas[k];
            valores += k ? ", " : "";
            // A generated column gets no parameter, so parameter and column numbers drift apart
            // and Campos maps between them. For columns Id, Nome, Valor with Id generated, the
            // values are GEN_ID(..., 1), ?, ? and Campos is {1, 2}: parameter 0 takes column 1.
            if (!c.Tabela.ColunaGerada.empty() && SysUtils::SameText(c.Colunas[k], c.Tabela.ColunaGerada)) {
                valores += "GEN_ID(" + c.Tabela.Gerador + ", 1)";
            } else {
                valores += "?";
                ins.Query->Params().CreateParam();
                ins.Campos.push_back(int(k));
                ins.Tipos.push_back(c.Linhas->FieldDefs()[k].DataType);
            }
        }
        ins.Query->SQL().SetText("INSERT INTO " + c.Tabela.Tabela + " (" + colunas + ") VALUES (" + valores + ")");
        inserts.push_back(std::move(ins));
    }
    TCronometro cronometro(conexao);
    conexao.StartTransaction();
    for (size_t t = 0; t < carga.size(); ++t) {
        TMemDataSet& linhas = *carga[t].Linhas;
        TInsert& ins = inserts[t];
        TParams& params = ins.Query->Params();
        // Spaces commits so that each table has as many as the source has thousands of rows: 2500
        // rows from 10000 source rows give 2500 * 1000 / 10000 = 250. The product is 64-bit
        // because it passes the int range above some 2.1 million rows. The outer max keeps a tiny
        // table from giving 0, which would divide by zero in the remainder below; the inner one
        // does the same for linhasOrigem.
        const int bloco = std::max(1, int(int64_t(linhas.RecordCount()) * 1000 / std::max(linhasOrigem, 1)));
        int escritas = 0;
        for (linhas.First(); !linhas.Eof(); linhas.Next()) {
            for (size_t p = 0; p < ins.Campos.size(); ++p) {
                TField& f = linhas.Fields(ins.Campos[p]);
                TParam& param = params[int(p)];
                // The parameters are reused from row to row, so a null has to clear what the
                // previous row left.
                if (f.IsNull()) {
                    param.Clear();
                    continue;
                }
                // Each value goes in through the setter of its column's own type, so numbers and
                // dates are not turned into text on the way; types not named here go as strings.
                switch (ins.Tipos[p]) {
                case TFieldType::ftSmallint:
                case TFieldType::ftInteger:
                    param.SetAsInteger(f.AsInteger());
                    break;
                case TFieldType::ftLargeint:
                    param.SetAsLargeInt(f.AsLargeInt());
                    break;
                case TFieldType::ftFloat:
                    param.SetAsFloat(f.AsFloat());
                    break;
                case TFieldType::ftBCD:
                case TFieldType::ftCurrency:
                    param.SetAsCurrency(f.AsCurrency());
                    break;
                case TFieldType::ftDate:
                    param.SetAsDate(f.AsDateTime());
                    break;
                case TFieldType::ftTime:
                    param.SetAsTime(f.AsDateTime());
                    break;
                case TFieldType::ftDateTime:
                    param.SetAsDateTime(f.AsDateTime());
                    break;
                case TFieldType::ftMemo:
                    param.SetAsMemo(f.AsString());
                    break;
                case TFieldType::ftBlob:
                    param.SetAsBlob(f.AsString());
                    break;
                default:
                    param.SetAsString(f.AsString());
                    break;
                }
            }
            ins.Query->ExecSQL();
            if (++escritas % bloco == 0) {
                conexao.Commit();
                conexao.StartTransaction();
            }
        }
    }
    // Commits what the last block left over. The count restarts per table but the transaction does
    // not, so one table's remainder is committed along with the next table's first rows.
    conexao.Commit();
    return cronometro.Fim();
}

// The column widths must stay in step with the format in Relata.
void Cabecalho(const char* rotulo) {
    std::printf("%9s %7s %9s %9s %6s %9s %9s %6s %7s %7s %7s %7s %7s %7s%s\n", rotulo, "refused", "import/s", "raw/s",
                "wall", "cpu imp/s", "cpu raw/s", "cpu", "imp s", "raw s", "prep/r", "exec/r", "imp MB", "raw MB",
                Lado());
}

void Relata(const char* rotulo, int n, int recusadas, const TMedida& imp, const TMedida& raw) {
    (void)rotulo;
    // Rates and per-row figures divide by n, the source rows, not by the rows written: 1000 source
    // rows that make 3000 inserts show 3.00 exec/row. The ratios are raw time over import time, so
    // 1 s raw against 4 s of import gives 0.25, an import at a quarter of the raw speed.
    std::printf(
        "%9d %7d %9.0f %9.0f %6.2f %9.0f %9.0f %6.2f %7.2f %7.2f %7.3f %7.2f %7.1f %7.1f  (raw %.2f exec/row)\n", n,
        recusadas, n / imp.Parede, n / raw.Parede, raw.Parede / imp.Parede, n / imp.Cpu, n / raw.Cpu,
        raw.Cpu / imp.Cpu, imp.Parede, raw.Parede, double(imp.Preparos) / n, double(imp.Execucoes) / n,
        double(imp.PicoKb) / 1024, double(raw.PicoKb) / 1024, double(raw.Execucoes) / n);
    std::fflush(stdout);
}

}  // namespace BenchSupport

namespace BenchSupport {

void ComparaTamanhos(const char* rotulo, const std::string& pasta, const std::vector<int>& tamanhos, bool manter,
                     bool semServidor,
                     const std::function<TComparacao(const std::string& registro, const std::string& bruto, int n)>& mede) {
    const fs::path local = fs::temp_directory_path() / (pasta + "_" + std::to_string(getpid()));
    fs::create_directories(local);
    for (bool servidor : Lados(semServidor)) {
        UsaServidor(servidor);
        Cabecalho(rotulo);
        // The reference starts afresh on each side, so server times are compared with the server's
        // own first size.
        double primeiro = 0;
        double primeiroCpu = 0;
        int n0 = 0;
        for (int n : tamanhos) {
            const std::string registro = CaminhoDestino(local, "registro_" + std::to_string(n) + ".fdb");
            const std::string bruto = CaminhoDestino(local, "bruto_" + std::to_string(n) + ".fdb");
            const TComparacao c = mede(registro, bruto, n);
            Relata(rotulo, n, 0, c.Registro, c.Bruto);
            // Zero marks that no size has been measured yet. If 1000 rows took 2 s and 2000 take
            // 4.2 s, the second line says 2.10 x the time of 1000.
            if (primeiro == 0) {
                primeiro = c.Registro.Parede;
                primeiroCpu = c.Registro.Cpu;
                n0 = n;
            } else {
                std::printf("  %.2f x the time of %d, %.2f x its processor time\n", c.Registro.Parede / primeiro, n0,
                            c.Registro.Cpu / primeiroCpu);
            }
            std::fflush(stdout);
            // Removing each pair at once keeps the disk from holding the databases of all sizes
            // together.
            if (!manter) {
                RemoveDestino(registro);
                RemoveDestino(bruto);
            }
        }
    }
    UsaServidor(false);
    if (!manter) {
        fs::remove_all(local);
    }
}

int ExecutaComparacao(int argc, char** argv, const char* rotulo, const std::string& pasta, std::vector<int> padrao,
                      const std::function<TComparacao(const std::string& registro, const std::string& bruto, int n)>& mede,
                      const std::function<bool(const std::string& opcao)>& outraOpcao) {
    bool manter = false;
    bool semServidor = false;
    std::vector<int> tamanhos;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--manter") {
            manter = true;
        } else if (a == "--sem-servidor") {
            semServidor = true;
        } else if (!outraOpcao || !outraOpcao(a)) {
            tamanhos.push_back(std::atoi(a.c_str()));
        }
    }
    if (tamanhos.empty()) {
        tamanhos = std::move(padrao);
    }
    // Whatever mede or the preparation throws ends the whole comparison; lines already printed
    // stay, as Relata flushes them.
    try {
        ComparaTamanhos(rotulo, pasta, tamanhos, manter, semServidor, mede);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace BenchSupport
