#pragma once
// What the tests of the Firebird-file drivers share: a source database
// made from the system's script (with changes of a test's own), and a
// started driver over it on a fresh target, whose imports a test opens
// and runs and whose target it reads (TAmbiente, TDriverIniciado, or the
// test fixture TTesteDriver, which starts the driver when the test says).

#include "converter/engine/UDriver.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "foundation/DovSqlScript.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace OrigemFirebirdTeste {

// A new UTF8 database at caminho from the script, then each change.
inline void CriaOrigem(const std::string& script, const std::string& caminho,
                       const std::vector<std::string>& alteracoes = {}) {
    TSQLConnection conexao;
    conexao.Params().SetValue("DataBase", caminho);
    conexao.Params().SetValue("User_Name", "SYSDBA");
    conexao.Params().SetValue("ForcedWrites", "False");
    conexao.CreateDatabase("UTF8");
    DovSqlScript::RunScriptFile(conexao, TestSupport::FixturePath(script).string());
    for (const std::string& alteracao : alteracoes) {
        conexao.ExecuteDirect(alteracao);
    }
    conexao.Close();
}


// The statements of a script written one per line, each ending in ";" (the
// conformance suite's seeds), as TAmbiente's seeds.
inline std::vector<std::string> Comandos(const std::string& script) {
    std::vector<std::string> comandos;
    size_t inicio = 0;
    for (size_t fim; (fim = script.find(";\n", inicio)) != std::string::npos; inicio = fim + 2) {
        comandos.push_back(script.substr(inicio, fim - inicio));
    }
    return comandos;
}

// A connection of its own to a database file (a source a test reads back).
inline std::unique_ptr<TSQLConnection> Abre(const std::string& caminho) {
    auto conexao = std::make_unique<TSQLConnection>();
    conexao->Params().SetValue("DataBase", caminho);
    conexao->Params().SetValue("User_Name", "SYSDBA");
    conexao->Open();
    return conexao;
}

// The sum of an expression over the rows of a table (or of a query given as
// a derived table), to the cent, as text ("" when there are none).
inline std::string Soma(TSQLConnection& conexao, const std::string& expressao, const std::string& linhas) {
    TSQLQuery q(&conexao);
    q.SQL().SetText("SELECT CAST(CAST(SUM(" + expressao + ") AS NUMERIC(18,2)) AS VARCHAR(30)) FROM " + linhas);
    q.Open();
    return q.IsEmpty() ? std::string() : q.Fields(0).AsString();
}

// The target's clients as ",1,2,3," ("," when there are none), by their id
// or by another column of TGerPessoa that holds the source's code. Bound to
// DeClienteImportado's marker, it keeps a source query to the rows of
// clients that were imported: a receivable of any other is refused.
inline std::string ClientesImportados(TSQLConnection& destino, const std::string& coluna = "IdPessoa") {
    TSQLQuery q(&destino);
    q.SQL().SetText("SELECT CAST(LIST(TRIM(" + coluna + "), ',') AS VARCHAR(8000)) FROM TGerPessoa");
    q.Open();
    return "," + (q.IsEmpty() ? std::string() : q.Fields(0).AsString()) + ",";
}

// The condition that keeps a source row whose client column (a number, or
// its text) names a client of the list bound to the marker
// (ClientesImportados): ":Clientes" for a TSQLQuery, "?" for a source
// connection.
inline std::string DeClienteImportado(const std::string& coluna, const std::string& marcador = ":Clientes") {
    return "POSITION(',' || TRIM(CAST(" + coluna + " AS VARCHAR(20))) || ',' IN CAST(" + marcador +
           " AS VARCHAR(8000))) > 0";
}

// The first cell of a query of the source that binds :Clientes (as text; ""
// when there is no row): the source's own figure for the imported clients.
inline std::string ValorDosImportados(TSQLConnection& origem, const std::string& sql, const std::string& clientes) {
    TSQLQuery q(&origem);
    q.SQL().SetText(sql);
    q.ParamByName("Clientes").SetAsString(clientes);
    q.Open();
    return q.IsEmpty() ? std::string() : q.Fields(0).AsString();
}

// Soma over the rows of linhas that DeClienteImportado of the column keeps.
inline std::string SomaDosImportados(TSQLConnection& origem, const std::string& expressao, const std::string& linhas,
                                     const std::string& coluna, const std::string& clientes) {
    return ValorDosImportados(origem,
                              "SELECT CAST(CAST(SUM(" + expressao + ") AS NUMERIC(18,2)) AS VARCHAR(30)) FROM " +
                                  linhas + " WHERE " + DeClienteImportado(coluna),
                              clientes);
}

// Moves to the first row whose column holds the value; false when none.
inline bool VaiPara(TMemDataSet& dados, const char* coluna, int valor) {
    for (dados.First(); !dados.Eof(); dados.Next()) {
        if (dados.FieldByName(coluna).AsInteger() == valor) {
            return true;
        }
    }
    return false;
}

// Opens the import and runs it over every row into the target, logging
// into the file.
inline TResultadoImportacao ExecutaImportacao(TImplementacao& implementacao, TSQLConnection& destino,
                                              const std::string& log) {
    TMemDataSet& dados = implementacao.Abre();
    auto rotina =
        implementacao.ClasseRotina->Cria(implementacao.GetConexao(), implementacao.ClasseLeitor, &destino);
    TImportador importador(*rotina, destino);
    importador.ArquivoLog = log;
    return importador.Executa(dados);
}

// The started driver's import of the name.
inline TImplementacao& ImplementacaoDe(const std::string& nome) {
    for (auto& implementacao : DriverAtual->Implementacoes) {
        if (implementacao->Nome == nome) {
            return *implementacao;
        }
    }
    throw Exception("O driver não oferece \"" + nome + "\"");
}

// A driver started over its source file on a fresh target.
class TAmbiente {
public:
    TAmbiente(const std::string& nome, TClasseDriver classe, const std::string& script,
              const std::vector<std::string>& alteracoes = {}, const std::vector<std::string>& sementes = {}) {
        UParametrosVdr::Reinicia();
        Origem = Dir.File("origem.fdb");
        CriaOrigem(script, Origem, alteracoes);
        for (const std::string& semente : sementes) {
            Destino.Connection().ExecuteDirect(semente);
        }
        Respostas.Arquivo = Origem;
        Registro.Registra(nome, std::move(classe));
        Registro.Ativa(Registro.GetClasse(0), &Respostas);
        Leitura = Destino.OpenSecondConnection();
    }
    ~TAmbiente() {
        if (DriverAtual == nullptr) {
            return;
        }
        for (auto& implementacao : DriverAtual->Implementacoes) {
            implementacao->Fecha();
        }
    }

    TImplementacao& Implementacao(const std::string& nome) { return ImplementacaoDe(nome); }

    // Opens the import and runs it over every row.
    TResultadoImportacao Executa(const std::string& nome) {
        return ExecutaImportacao(Implementacao(nome), Destino.Connection(), Dir.File("veredor_importacao.log"));
    }
    // Runs the import; the rows it refused.
    std::vector<TLinhaRecusada> Importa(const std::string& nome) { return Executa(nome).Recusadas; }

    // The first cell of the query on the target as text ("<nenhuma linha>"
    // when it gives none).
    std::string Valor(const std::string& sql) {
        TSQLQuery q(Leitura.get());
        q.SQL().SetText(sql);
        q.Open();
        return q.IsEmpty() ? "<nenhuma linha>" : q.Fields(0).AsString();
    }

    TestSupport::TempDir Dir;
    TestSupport::TargetDatabase Destino;
    TestSupport::StartupServices Servicos;
    TRespostasOrigem Respostas;
    TDrivers Registro;
    std::string Origem;
    std::unique_ptr<TSQLConnection> Leitura;
};

// The started driver offers exactly these imports (name, SQL), in order.
inline void ConfereImportacoes(const std::vector<std::pair<std::string, const char*>>& esperadas) {
    ASSERT_NE(DriverAtual, nullptr);
    ASSERT_EQ(DriverAtual->Implementacoes.size(), esperadas.size());
    for (size_t i = 0; i < esperadas.size(); ++i) {
        EXPECT_EQ(DriverAtual->Implementacoes[i]->Nome, esperadas[i].first);
        EXPECT_EQ(DriverAtual->Implementacoes[i]->SQL, esperadas[i].second);
    }
}

// A TAmbiente whose target holds the suite's cities and then the further
// rows (a script of one statement per line), and that reads its source.
class TDriverIniciado : public TAmbiente {
public:
    TDriverIniciado(const std::string& nome, TClasseDriver classe, const std::string& script,
                    const std::vector<std::string>& alteracoes = {}, const std::string& sementes = {})
        : TAmbiente(nome, std::move(classe), script, alteracoes, Comandos(Conformidade::CidadesPadrao() + sementes)) {}

    // The first cell of a query of the source file, as text.
    std::string ValorOrigem(const std::string& sql) {
        TMemDataSet dados;
        DriverAtual->Conexao->Open(sql, dados);
        return dados.RecordCount() == 0 ? "<nenhuma linha>" : dados.Fields(0).AsString();
    }
};

// A new database at caminho from the scripts, in order.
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

using EngineTest::Linhas;

// A database's own catalogue, one line per object, as the system tables
// hold it: every primary, foreign and unique key ("KEY name|kind|table|
// columns|referenced table|its columns|update rule|delete rule"), column
// ("COLUMN table.column|type|not null"), trigger ("TRIGGER name|table|type|
// inactive") and index ("INDEX name|table|columns|unique|inactive|
// descending"). Two catalogues are equal when a change was put back.
inline std::set<std::string> Catalogo(TSQLConnection& conexao) {
    auto colunas = [&](const std::string& indice) {
        std::string lista;
        for (const auto& linha : Linhas(conexao, "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS WHERE "
                                                 "RDB$INDEX_NAME = '" + indice + "' ORDER BY RDB$FIELD_POSITION")) {
            lista += (lista.empty() ? "" : ",") + linha.front();
        }
        return lista;
    };
    std::set<std::string> catalogo;
    for (const auto& l : Linhas(conexao,
                                "SELECT TRIM(rc.RDB$CONSTRAINT_NAME), TRIM(rc.RDB$CONSTRAINT_TYPE), "
                                "TRIM(rc.RDB$RELATION_NAME), TRIM(rc.RDB$INDEX_NAME), COALESCE(TRIM(uq.RDB$RELATION_NAME), "
                                "''), COALESCE(TRIM(uq.RDB$INDEX_NAME), ''), COALESCE(TRIM(ref.RDB$UPDATE_RULE), ''), "
                                "COALESCE(TRIM(ref.RDB$DELETE_RULE), '') FROM RDB$RELATION_CONSTRAINTS rc "
                                "LEFT JOIN RDB$REF_CONSTRAINTS ref ON ref.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
                                "LEFT JOIN RDB$RELATION_CONSTRAINTS uq ON uq.RDB$CONSTRAINT_NAME = ref.RDB$CONST_NAME_UQ "
                                "WHERE rc.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'FOREIGN KEY', 'UNIQUE')")) {
        catalogo.insert("KEY " + l[0] + "|" + l[1] + "|" + l[2] + "|" + colunas(l[3]) + "|" + l[4] + "|" +
                        (l[5].empty() ? "" : colunas(l[5])) + "|" + l[6] + "|" + l[7]);
    }
    for (const auto& l : Linhas(conexao,
                                "SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, "
                                "COALESCE(rf.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON "
                                "f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = "
                                "rf.RDB$RELATION_NAME WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0")) {
        catalogo.insert("COLUMN " + l[0] + "." + l[1] + "|" + l[2] + "|" + l[3]);
    }
    for (const auto& l : Linhas(conexao,
                                "SELECT TRIM(RDB$TRIGGER_NAME), COALESCE(TRIM(RDB$RELATION_NAME), ''), RDB$TRIGGER_TYPE, "
                                "COALESCE(RDB$TRIGGER_INACTIVE, 0) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")) {
        catalogo.insert("TRIGGER " + l[0] + "|" + l[1] + "|" + l[2] + "|" + l[3]);
    }
    for (const auto& l : Linhas(conexao,
                                "SELECT TRIM(RDB$INDEX_NAME), TRIM(RDB$RELATION_NAME), COALESCE(RDB$UNIQUE_FLAG, 0), "
                                "COALESCE(RDB$INDEX_INACTIVE, 0), COALESCE(RDB$INDEX_TYPE, 0) FROM RDB$INDICES WHERE "
                                "COALESCE(RDB$SYSTEM_FLAG, 0) = 0")) {
        catalogo.insert("INDEX " + l[0] + "|" + l[1] + "|" + colunas(l[0]) + "|" + l[2] + "|" + l[3] + "|" + l[4]);
    }
    return catalogo;
}

// The lines of a catalogue the other lacks.
inline std::set<std::string> SoEm(const std::set<std::string>& um, const std::set<std::string>& outro) {
    std::set<std::string> so;
    for (const std::string& linha : um) {
        if (!outro.count(linha)) {
            so.insert(linha);
        }
    }
    return so;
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

// A driver of class D started over a source made by criaOrigem, on a
// fresh target with the conformance suite's cities, and the imports run
// one by one.
template <class D>
class TTesteDriver : public ::testing::Test {
protected:
    // semente: what the target holds besides the schema fixture.
    // arquivo: the source file's name in the test's folder.
    TTesteDriver(std::string nome, void (*criaOrigem)(const std::string&),
                 std::string semente = Conformidade::CidadesPadrao(), std::string arquivo = "origem.fdb")
        : FSemente(std::move(semente)), FNome(std::move(nome)), FArquivo(std::move(arquivo)), FCriaOrigem(criaOrigem) {}

    void SetUp() override {
        UParametrosVdr::Reinicia();
        Origem = Dir.File(FArquivo);
        FCriaOrigem(Origem);
        Respostas.Arquivo = Origem;
        Leitura = Destino.OpenSecondConnection();
    }
    void TearDown() override {
        Fecha();
        UParametrosVdr::Reinicia();
    }
    void Fecha() {
        if (DriverAtual == nullptr) {
            return;
        }
        for (auto& implementacao : DriverAtual->Implementacoes) {
            implementacao->Fecha();
        }
    }
    // Starts the driver over the source file the answers name.
    void Inicia() {
        Fecha();
        Registro.Limpa();
        Registro.Registra(FNome, ClasseDriver<D>());
        Registro.Ativa(Registro.GetClasse(0), &Respostas);
    }
    // A new source file made by the test's script, then changed by the
    // statements, as the one the driver is given.
    void NovaOrigem(const std::string& arquivo, std::initializer_list<const char*> comandos) {
        Respostas.Arquivo = Dir.File(arquivo);
        FCriaOrigem(*Respostas.Arquivo);
        OrigemFirebirdTeste::Executa(*Respostas.Arquivo, comandos);
    }
    TImplementacao& Implementacao(const std::string& nome) { return ImplementacaoDe(nome); }
    // Opens the import and runs it over every row.
    TResultadoImportacao Executa(const std::string& nome) {
        return ExecutaImportacao(Implementacao(nome), Destino.Connection(), Dir.File("importacao.log"));
    }
    // Runs the import; the rows it refused.
    std::vector<TLinhaRecusada> Importa(const std::string& nome) { return Executa(nome).Recusadas; }
    // The first cell of a query of the target.
    std::string Alvo(const std::string& sql) {
        auto linhas = Linhas(*Leitura, sql);
        return linhas.empty() ? std::string() : linhas.front().front();
    }
    // The first column of a query of the target, as a list for an IN.
    std::string Ids(const std::string& sql) {
        std::string lista;
        for (const auto& linha : Linhas(*Leitura, sql)) {
            lista += (lista.empty() ? "" : ", ") + linha.front();
        }
        return lista.empty() ? "0" : lista;
    }

    std::string FSemente;  // before the target it makes
    TestSupport::TempDir Dir;
    TestSupport::TargetDatabase Destino{FSemente};
    TestSupport::StartupServices Servicos;
    TRespostasOrigem Respostas;
    TDrivers Registro;
    std::string Origem;
    std::unique_ptr<TSQLConnection> Leitura;

private:
    std::string FNome;
    std::string FArquivo;
    void (*FCriaOrigem)(const std::string&);
};

}  // namespace OrigemFirebirdTeste
