/*
 * Turns each source row into a payable document by filling a reader record and then saving it,
 * with failures reported under the document's id. One list holds the emptying commands, and both
 * the routine and the free function take it from there.
 */
#include "converter/engine/UImportPagar.h"

#include "converter/engine/UContaPagarVorn.h"
#include "converter/engine/ULimpeza.h"
#include "converter/engine/URecusaLinha.h"

#include <memory>

const std::vector<std::string>& ComandosLimpaContasPagar() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The order matters: detail rows go before the documents they belong to.
    static const std::vector<std::string> comandos = {
        "Delete from TPagBaixaParcela",
        "Delete from TPagBaixa",
        "Delete from TPagParcela",
        "Delete from TPagDocumento",
    };
    return comandos;
}

void LimpaContasPagar(TSQLConnection& conexao) { ULimpeza::Executa(conexao, ComandosLimpaContasPagar()); }

std::vector<std::string> TImportPagar::ComandosLimpeza() const { return ComandosLimpaContasPagar(); }

void TImportPagar::ImportarRegistro(TMemDataSet& dataSet) {
    auto* classe = dynamic_cast<const TActiveRecordClassInfo*>(ClasseLeitor);
    std::unique_ptr<TContaPagarVorn> conta = TContaPagarVorn::CreateOrigem(classe, ConexaoOrigem);
    // The id is read only when the key is asked for, so it is whatever the record holds by then.
    LeRegistro("Lancamento: ", [&] { return std::to_string(conta->IdDocumento); }, [&] { conta->LoadFromDataSet(dataSet); });
    try {
        conta->Save();
    } catch (const std::exception& e) {
        RecusaRegistro("Lancamento: ", std::to_string(conta->IdDocumento), e);
    }
}
