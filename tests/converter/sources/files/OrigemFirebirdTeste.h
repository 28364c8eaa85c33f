#pragma once
// The source database files of the Firebird-file driver tests: a new UTF8
// database made from fixture scripts run in order by the project's own
// script runner, and a look at what a target or source query answers.

#include "foundation/DovSqlScript.h"
#include "platform/SqlExpr.h"
#include "tests/support/TestSupport.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace OrigemFirebirdTeste {

inline void Cria(const std::string& caminho, std::initializer_list<const char*> scripts) {
    TSQLConnection conexao;
    conexao.Params().SetValue("DataBase", caminho);
    conexao.Params().SetValue("User_Name", "SYSDBA");
    conexao.Params().SetValue("ForcedWrites", "False");
    conexao.CreateDatabase("UTF8");
    for (const char* script : scripts) {
        DovSqlScript::RunScriptFile(conexao, TestSupport::FixturePath(script).string());
    }
    conexao.Close();
}

// Runs statements on an existing database file.
inline void Executa(const std::string& caminho, std::initializer_list<const char*> comandos) {
    TSQLConnection conexao;
    conexao.Params().SetValue("DataBase", caminho);
    conexao.Params().SetValue("User_Name", "SYSDBA");
    conexao.Open();
    for (const char* comando : comandos) {
        conexao.ExecuteDirect(comando);
    }
    conexao.Close();
}

// Every row of the query, each cell as its text.
inline std::vector<std::vector<std::string>> Linhas(TSQLConnection& conexao, const std::string& sql) {
    TSQLQuery consulta(&conexao);
    consulta.SQL().SetText(sql);
    consulta.Open();
    std::vector<std::vector<std::string>> linhas;
    for (consulta.First(); !consulta.Eof(); consulta.Next()) {
        std::vector<std::string> linha;
        for (int i = 0; i < consulta.FieldCount(); ++i) {
            linha.push_back(consulta.Fields(i).AsString());
        }
        linhas.push_back(std::move(linha));
    }
    return linhas;
}

// The first cell of the query on a database file.
inline std::string Valor(const std::string& caminho, const std::string& sql) {
    TSQLConnection conexao;
    conexao.Params().SetValue("DataBase", caminho);
    conexao.Params().SetValue("User_Name", "SYSDBA");
    conexao.Open();
    std::vector<std::vector<std::string>> linhas = Linhas(conexao, sql);
    conexao.Close();
    return linhas.empty() ? std::string() : linhas.front().front();
}

}  // namespace OrigemFirebirdTeste
