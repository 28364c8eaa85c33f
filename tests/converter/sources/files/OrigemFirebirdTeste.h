#pragma once
// What the tests of the Firebird-file drivers share beside the conformance
// suite: a source database file made from a fixture script (optionally
// altered afterwards, to take a table or a column away), and a started
// driver over it on a fresh target, whose imports run by name.

#include "converter/engine/UDriver.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "foundation/DovSqlScript.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace OrigemFirebirdTeste {

// The group and sub-group 1 every ERP database holds, which the readers
// that put every product there rely on.
inline constexpr const char* GrupoUm =
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, IdTipo, Tipo, Usuario) VALUES (1, 'GERAL', 1, 'REV', 'VORN');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao, Usuario) VALUES (1, 1, 'GERAL', 'VORN');\n";

// A new database file at caminho from the fixture script, then each of the
// statements.
inline void CriaOrigem(const std::string& caminho, const std::string& script,
                       const std::vector<std::string>& depois = {}) {
    TSQLConnection conexao;
    conexao.Params().SetValue("DataBase", caminho);
    conexao.Params().SetValue("User_Name", "SYSDBA");
    conexao.Params().SetValue("ForcedWrites", "False");
    conexao.CreateDatabase("UTF8");
    DovSqlScript::RunScriptFile(conexao, TestSupport::FixturePath(script).string());
    for (const std::string& comando : depois) {
        conexao.ExecuteDirect(comando);
    }
    conexao.Close();
}

// A driver started over its source file, on a fresh target that first
// holds the given script's rows.
class TDriverIniciado {
public:
    TDriverIniciado(const std::string& nome, TClasseDriver classe, const std::string& script,
                    const std::vector<std::string>& alteracoes = {}, const std::string& destinoInicial = {})
        : FDestino(destinoInicial) {
        UParametrosVdr::Reinicia();
        Respostas.Arquivo = FPasta.File("origem.fdb");
        CriaOrigem(*Respostas.Arquivo, script, alteracoes);
        FRegistro.Registra(nome, std::move(classe));
        FRegistro.Ativa(FRegistro.GetClasse(0), &Respostas);
        FLeitura = FDestino.OpenSecondConnection();
    }
    ~TDriverIniciado() {
        if (DriverAtual != nullptr) {
            for (auto& implementacao : DriverAtual->Implementacoes) {
                implementacao->Fecha();
            }
        }
    }

    TImplementacao& Implementacao(const std::string& nome) {
        for (auto& implementacao : DriverAtual->Implementacoes) {
            if (implementacao->Nome == nome) {
                return *implementacao;
            }
        }
        throw Exception("O driver não oferece \"" + nome + "\"");
    }

    // Opens the import and runs it over every row.
    TResultadoImportacao Importa(const std::string& nome) {
        TImplementacao& implementacao = Implementacao(nome);
        TMemDataSet& dados = implementacao.Abre();
        auto rotina = implementacao.ClasseRotina->Cria(implementacao.GetConexao(), implementacao.ClasseLeitor,
                                                       &FDestino.Connection());
        TImportador importador(*rotina, FDestino.Connection());
        importador.ArquivoLog = FPasta.File("importacao.log");
        return importador.Executa(dados);
    }

    // The first column of the first row a query of the target gives, as text.
    std::string Valor(const std::string& sql) {
        TSQLQuery q(FLeitura.get());
        q.SQL().SetText(sql);
        q.Open();
        return q.IsEmpty() ? "<nenhuma linha>" : q.Fields(0).AsString();
    }
    // The same of a query of the source file.
    std::string ValorOrigem(const std::string& sql) {
        TMemDataSet dados;
        DriverAtual->Conexao->Open(sql, dados);
        return dados.RecordCount() == 0 ? "<nenhuma linha>" : dados.Fields(0).AsString();
    }
    TSQLConnection& Destino() { return FDestino.Connection(); }

    TRespostasOrigem Respostas;

private:
    TestSupport::TempDir FPasta;
    TestSupport::TargetDatabase FDestino;
    TestSupport::StartupServices FServicos;
    TDrivers FRegistro;
    std::unique_ptr<TSQLConnection> FLeitura;
};

}  // namespace OrigemFirebirdTeste
