#include "bench/BenchSupport.h"

#include "foundation/DovGlobals.h"
#include "foundation/DovSqlScript.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

#ifndef VEREDOR_SOURCE_DIR_DEFAULT
#define VEREDOR_SOURCE_DIR_DEFAULT "."
#endif

namespace BenchSupport {

namespace fs = std::filesystem;

fs::path RepoDir() {
    const char* dir = std::getenv("VEREDOR_SOURCE_DIR");
    return dir && *dir ? fs::path(dir) : fs::path(VEREDOR_SOURCE_DIR_DEFAULT);
}

double Agora() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Processador() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void Configura(TSQLConnection& conexao, const std::string& caminho) {
    conexao.Params().SetValue("DataBase", caminho);
    conexao.Params().SetValue("User_Name", "SYSDBA");
    conexao.Params().SetValue("Password", "masterkey");
}

void CriaDestino(const std::string& caminho, bool escritaForcada) {
    TSQLConnection conexao;
    Configura(conexao, caminho);
    if (!escritaForcada) {
        conexao.Params().SetValue("ForcedWrites", "False");
    }
    DovSqlScript::CreateDatabaseFromScript(conexao, caminho, (RepoDir() / "tests/fixtures/vorn_schema.sql").string());
    conexao.Close();
}

int Conta(TSQLConnection& conexao, const std::string& tabela) {
    TSQLQuery q(&conexao);
    q.SQL().SetText("SELECT COUNT(*) FROM " + tabela);
    q.Open();
    return q.Fields(0).AsInteger();
}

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

TServicos::~TServicos() {
    UsuarioAtual = nullptr;
    EmpresaAtual = nullptr;
    Parametros = nullptr;
    CurrentConnection = nullptr;
    ConnectionPool = nullptr;
}

}  // namespace BenchSupport
