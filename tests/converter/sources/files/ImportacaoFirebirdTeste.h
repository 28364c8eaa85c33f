#pragma once
// Beside the started driver of OrigemFirebirdTeste, what the tests of the
// drivers with open accounts ask of it: an import's whole result, a value
// of the source file (to compute a total from the source's own rows), and
// the target's starting rows as the shop's ERP database holds them.

#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"

#include <string>
#include <vector>

namespace ImportacaoFirebirdTeste {

// The group and sub-group 1 every ERP database holds, which the readers
// that put every product there rely on.
inline constexpr const char* GrupoUm =
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, IdTipo, Tipo, Usuario) VALUES (1, 'GERAL', 1, 'REV', 'VORN');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao, Usuario) VALUES (1, 1, 'GERAL', 'VORN');\n";

// The statements of a script of one statement per line.
inline std::vector<std::string> Comandos(const std::string& script) {
    std::vector<std::string> comandos;
    size_t inicio = 0;
    for (size_t fim = script.find(";\n"); fim != std::string::npos; fim = script.find(";\n", inicio)) {
        comandos.push_back(script.substr(inicio, fim - inicio));
        inicio = fim + 2;
    }
    return comandos;
}

class TDriverIniciado : public OrigemFirebirdTeste::TAmbiente {
public:
    // Over the script's source (with the changes), on a target holding the
    // suite's cities and then the further rows.
    TDriverIniciado(const std::string& nome, TClasseDriver classe, const std::string& script,
                    const std::vector<std::string>& alteracoes = {}, const std::string& sementes = {})
        : TAmbiente(nome, std::move(classe), script, alteracoes, Comandos(Conformidade::CidadesPadrao() + sementes)) {}

    // Opens the import and runs it over every row.
    TResultadoImportacao Executa(const std::string& nome) {
        TImplementacao& implementacao = Implementacao(nome);
        TMemDataSet& dados = implementacao.Abre();
        auto rotina = implementacao.ClasseRotina->Cria(implementacao.GetConexao(), implementacao.ClasseLeitor,
                                                       &Destino.Connection());
        TImportador importador(*rotina, Destino.Connection());
        importador.ArquivoLog = Dir.File("veredor_importacao.log");
        return importador.Executa(dados);
    }

    // The first cell of a query of the source file, as text.
    std::string ValorOrigem(const std::string& sql) {
        TMemDataSet dados;
        DriverAtual->Conexao->Open(sql, dados);
        return dados.RecordCount() == 0 ? "<nenhuma linha>" : dados.Fields(0).AsString();
    }
};

}  // namespace ImportacaoFirebirdTeste
