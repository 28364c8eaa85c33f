#pragma once
// The payables import: each source row becomes one payable document of
// origin "PAG" with its instalments through the implementation's reader. A
// row whose save fails is reported as "Lancamento: <document id> Mensagem:
// <message>".

#include "converter/engine/URotinaImportacao.h"

#include <string>
#include <vector>

class TImportPagar : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportPagar)
public:
    using TRotinaImportacao::TRotinaImportacao;

    static std::string Descricao() { return "Contas a Pagar"; }
    // LimpaContasPagar.
    std::vector<std::string> ComandosLimpeza() const override;
    std::string TabelaImportada() const override { return "TPagDocumento"; }
    void ImportarRegistro(TMemDataSet& dataSet) override;
};

// What the payables' "Limpar registros" runs, in order: the payables'
// settlements, instalments and documents. The shop's financial accounts,
// operation kinds and their taxation, which payables name but the import
// never writes, stay.
const std::vector<std::string>& ComandosLimpaContasPagar();
void LimpaContasPagar(TSQLConnection& conexao);
