#pragma once
// What the tests of the Firebird-file drivers share: a source database made
// from a fixture script, and the total a query of it gives.

#include "foundation/DovSqlScript.h"
#include "platform/SqlExpr.h"
#include "tests/support/TestSupport.h"

#include <memory>
#include <string>

namespace OrigemDeScript {

// The group and sub-group 1 a real ERP database holds, where the readers
// that name no sub-group of their own leave every product.
inline constexpr const char* GrupoUm =
    "INSERT INTO TEstGrupo (IdGrupo, Descricao) VALUES (1, 'GERAL');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 1, 'GERAL');\n";

// A new UTF8 database at caminho holding the fixture script's tables and
// rows, made by the project's own script runner.
inline void Cria(const std::string& caminho, const std::string& script) {
    TSQLConnection conexao;
    conexao.Params().SetValue("DataBase", caminho);
    conexao.Params().SetValue("User_Name", "SYSDBA");
    conexao.Params().SetValue("ForcedWrites", "False");
    conexao.CreateDatabase("UTF8");
    DovSqlScript::RunScriptFile(conexao, TestSupport::FixturePath(script).string());
    conexao.Close();
}

// A connection of its own to a database file.
inline std::unique_ptr<TSQLConnection> Abre(const std::string& caminho) {
    auto conexao = std::make_unique<TSQLConnection>();
    conexao->Params().SetValue("DataBase", caminho);
    conexao->Params().SetValue("User_Name", "SYSDBA");
    conexao->Open();
    return conexao;
}

// The first column of the query's first row, as its text ("" for NULL).
inline std::string Valor(TSQLConnection& conexao, const std::string& sql) {
    TSQLQuery q(&conexao);
    q.SQL().SetText(sql);
    q.Open();
    return q.IsEmpty() ? std::string() : q.Fields(0).AsString();
}

// Runs one statement (the changes a test makes to its own source copy).
inline void Executa(const std::string& caminho, const std::string& sql) {
    std::unique_ptr<TSQLConnection> conexao = Abre(caminho);
    TSQLQuery q(conexao.get());
    q.SQL().SetText(sql);
    q.ExecSQL();
    conexao->Close();
}

}  // namespace OrigemDeScript
