#pragma once
// Source files of the Firebird-file drivers' tests: a new database made from
// a fixture script, and a statement run on one afterwards (a table or a
// column taken away).

#include "foundation/DovSqlScript.h"
#include "platform/SqlExpr.h"
#include "tests/support/TestSupport.h"

#include <string>

namespace OrigemFirebirdTeste {

inline void Cria(const std::string& caminho, const std::string& script) {
    TSQLConnection conexao;
    conexao.Params().SetValue("DataBase", caminho);
    conexao.Params().SetValue("User_Name", "SYSDBA");
    conexao.Params().SetValue("ForcedWrites", "False");
    conexao.CreateDatabase("UTF8");
    DovSqlScript::RunScriptFile(conexao, TestSupport::FixturePath(script).string());
    conexao.Close();
}

inline void Executa(const std::string& caminho, const std::string& sql) {
    TSQLConnection conexao;
    conexao.Params().SetValue("DataBase", caminho);
    conexao.Params().SetValue("User_Name", "SYSDBA");
    conexao.Open();
    conexao.ExecuteDirect(sql);
    conexao.Close();
}

}  // namespace OrigemFirebirdTeste
