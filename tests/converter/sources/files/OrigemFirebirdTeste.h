#pragma once
// What the tests of the Firebird-file drivers share: a source database
// made from the system's script (with changes of a test's own), and a
// started driver over it on a fresh target, whose imports a test opens
// and runs and whose target it reads.

#include "converter/engine/UDriver.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "foundation/DovSqlScript.h"
#include "platform/SqlExpr.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/support/StartupServices.h"

#include <memory>
#include <string>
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

// Moves to the first row whose column holds the value; false when none.
inline bool VaiPara(TMemDataSet& dados, const char* coluna, int valor) {
    for (dados.First(); !dados.Eof(); dados.Next()) {
        if (dados.FieldByName(coluna).AsInteger() == valor) {
            return true;
        }
    }
    return false;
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

    TImplementacao& Implementacao(const std::string& nome) {
        for (auto& implementacao : DriverAtual->Implementacoes) {
            if (implementacao->Nome == nome) {
                return *implementacao;
            }
        }
        throw Exception("O driver não oferece \"" + nome + "\"");
    }

    // Runs the import; the rows it refused.
    std::vector<TLinhaRecusada> Importa(const std::string& nome) {
        TImplementacao& implementacao = Implementacao(nome);
        TMemDataSet& dados = implementacao.Abre();
        auto rotina = implementacao.ClasseRotina->Cria(implementacao.GetConexao(), implementacao.ClasseLeitor,
                                                       &Destino.Connection());
        TImportador importador(*rotina, Destino.Connection());
        importador.ArquivoLog = Dir.File("veredor_importacao.log");
        return importador.Executa(dados).Recusadas;
    }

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

}  // namespace OrigemFirebirdTeste
