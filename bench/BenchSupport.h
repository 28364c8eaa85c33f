#pragma once
// What the import benchmarks share: the repository's folder, the clocks, a
// fresh embedded target from the schema fixture, row counts, the program's start-up services on a target
// connection, and the raw side: the rows an import wrote, read back and
// written again the fastest way.

#include "domain/masterdata/UEmpresa.h"
#include "foundation/DovConnectionPool.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/SqlExpr.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace BenchSupport {

// VEREDOR_SOURCE_DIR, or the source folder the benchmark was built from.
std::filesystem::path RepoDir();

// Wall-clock seconds.
double Agora();

// The process's processor time, all its threads (the embedded engine's
// too): steadier than the wall clock on a machine shared with other work.
double Processador();

// The connection's database and login: the loopback server's name and
// test login for a target CaminhoDestino placed on it, the embedded engine
// for every other file (sources among them).
void Configura(TSQLConnection& conexao, const std::string& caminho);

// The loopback Firebird server of the tests (scripts/test-servers, its
// exports sourced): true when this benchmark can reach it (built with the
// tests' support and the exports set); otherwise false and porque says why.
bool ServidorDisponivel(std::string& porque);
// While on, CaminhoDestino places new targets in the server's folder and
// the connections Configura sets up reach them through the server.
void UsaServidor(bool ligado);
// The sides a benchmark measures: the embedded engine, then the server
// when it is available and not left out (--sem-servidor), saying on stdout
// why it is not measured otherwise.
std::vector<bool> Lados(bool semServidor);
// " (server)" while UsaServidor is on, "" otherwise: for the report lines.
const char* Lado();

// The path of a target named nome in pasta (in the server's folder while
// UsaServidor is on).
std::string CaminhoDestino(const std::filesystem::path& pasta, const std::string& nome);
// Removes a target made by CaminhoDestino.
void RemoveDestino(const std::string& caminho);

// A new database at caminho made from the schema fixture. Without forced
// writes every page write does not wait for the disk. A target on the
// server is made through the embedded engine, then its rights are given to
// the server's test login and the file to the server's user.
void CriaDestino(const std::string& caminho, bool escritaForcada = true);

int Conta(TSQLConnection& conexao, const std::string& tabela);

// The program's start-up services on a target connection.
class TServicos {
public:
    explicit TServicos(TSQLConnection& conexao);
    ~TServicos();

private:
    TThreadConnectionPool FPool;
    std::unique_ptr<TParametros> FParametros;
    std::unique_ptr<TEmpresa> FEmpresa;
    std::unique_ptr<TUsuario> FUsuario;
};

}  // namespace BenchSupport

class IQueryBuilderHook;
class TMemDataSet;

namespace BenchSupport {

// A table an import writes, as the raw side writes it again: the column its
// rows are read back in order of and, when a generator draws a column's
// value, that column and the generator (drawn inside the raw INSERT).
struct TTabelaBruta {
    std::string Tabela;
    std::string Ordem;
    std::string ColunaGerada = {};
    std::string Gerador = {};
};

// While it lives, the builders' hook notes the column list of the first
// INSERT (plain, RETURNING or UPDATE OR INSERT) each table gets: the raw side
// names exactly those columns.
class TColunasEscritas {
public:
    TColunasEscritas();
    ~TColunasEscritas();
    TColunasEscritas(const TColunasEscritas&) = delete;
    TColunasEscritas& operator=(const TColunasEscritas&) = delete;
    // Empty when no builder wrote the table.
    std::vector<std::string> Colunas(const std::string& tabela) const;

private:
    std::shared_ptr<IQueryBuilderHook> FAnterior;
    std::shared_ptr<IQueryBuilderHook> FGancho;
};

// The rows of one table the import wrote, read back from its target.
struct TCarga {
    TTabelaBruta Tabela;
    std::vector<std::string> Colunas;
    std::shared_ptr<TMemDataSet> Linhas;
};

// Row counts of the tables before the import: rows already there are not
// the import's.
std::vector<int> ContaAntes(TSQLConnection& conexao, const std::vector<TTabelaBruta>& tabelas);

// The rows the import added to each table (after the first antes[i] in key
// order), with the columns its builders named (every column of the table
// when no builder wrote it). Not timed.
std::vector<TCarga> LeCarga(TSQLConnection& conexao, const std::vector<TTabelaBruta>& tabelas,
                            const std::vector<int>& antes, const TColunasEscritas& colunas);

// Wall and processor seconds, statements prepared and executed, and the
// process's peak resident memory meanwhile (kilobytes).
struct TMedida {
    double Parede = 0;
    double Cpu = 0;
    uint64_t Preparos = 0;
    uint64_t Execucoes = 0;
    long PicoKb = 0;
};

// Measures from its making to Fim(): the clocks, the statements the
// connection prepared and executed meanwhile, and the peak resident memory
// (the kernel's high-water mark is reset when it is made, so each size's
// figure is its own, not the largest run's before it).
class TCronometro {
public:
    explicit TCronometro(TSQLConnection& conexao);
    TMedida Fim() const;

private:
    TSQLConnection& FConexao;
    double FParede;
    double FCpu;
    uint64_t FPreparos;
    uint64_t FExecucoes;
};

// The raw side: the same rows, values and columns written again into a
// target made as the import's was, the fastest way: one prepared INSERT per
// table (ids of generator columns drawn inside it), a commit after each
// table's share of 1000 source rows.
TMedida EscreveBruto(const std::string& destino, const std::vector<TCarga>& carga, int linhasOrigem);

// One line of figures: rates, wall and processor ratios (raw time over the
// import's), statements per source row, the import's and the raw side's
// peak memory.
void Relata(const char* rotulo, int n, int recusadas, const TMedida& importacao, const TMedida& bruto);
// The header that goes with Relata's lines.
void Cabecalho(const char* rotulo);

// The two sides of one size: the record path's measure and the raw one's.
struct TComparacao {
    TMedida Registro;
    TMedida Bruto;
};

// For each size in order, in a folder of the temporary directory named
// after pasta and the process: mede (with the paths of the two targets it
// makes, the record side's and the raw side's, and the size) compares the
// two sides; one Relata line per size, and each size's time against the
// first, on the embedded engine and then on the test server (unless
// semServidor, see Lados). The targets and the folder go unless manter.
void ComparaTamanhos(const char* rotulo, const std::string& pasta, const std::vector<int>& tamanhos, bool manter,
                     bool semServidor,
                     const std::function<TComparacao(const std::string& registro, const std::string& bruto, int n)>& mede);

// A size benchmark's main: the command line's sizes (padrao when it names
// none), --manter and --sem-servidor, any other option given to outraOpcao
// (false: not known, read as a size), then ComparaTamanhos; an exception is
// written to stderr and ends with 1.
int ExecutaComparacao(int argc, char** argv, const char* rotulo, const std::string& pasta, std::vector<int> padrao,
                      const std::function<TComparacao(const std::string& registro, const std::string& bruto, int n)>& mede,
                      const std::function<bool(const std::string& opcao)>& outraOpcao = {});

}  // namespace BenchSupport
