#pragma once
// What the import benchmarks share: the repository's folder, the clocks, a
// fresh embedded target from the schema fixture, row counts, and the
// program's start-up services on a target connection.

#include "domain/masterdata/UEmpresa.h"
#include "foundation/DovConnectionPool.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/SqlExpr.h"

#include <filesystem>
#include <memory>
#include <string>

namespace BenchSupport {

// VEREDOR_SOURCE_DIR, or the source folder the benchmark was built from.
std::filesystem::path RepoDir();

// Wall-clock seconds.
double Agora();

// The process's processor time, all its threads (the embedded engine's
// too): steadier than the wall clock on a machine shared with other work.
double Processador();

void Configura(TSQLConnection& conexao, const std::string& caminho);

// A new database at caminho made from the schema fixture. Without forced
// writes every page write does not wait for the disk.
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
