/*
 * Makes one receivable per source row from the reader class, fills it through LeRegistro and saves
 * it, handing a failed save to RecusaRegistro.
 */
#include "converter/engine/UImportReceber.h"

#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/URecusaLinha.h"

#include <memory>

std::vector<std::string> TImportReceber::ComandosLimpeza() const {
    return UContaReceberVorn::ComandosLimpaContasReceber();
}

void TImportReceber::ImportarRegistro(TMemDataSet& dataSet) {
    auto* classe = dynamic_cast<const TActiveRecordClassInfo*>(ClasseLeitor);
    std::unique_ptr<UContaReceberVorn::TContaReceber> conta =
        UContaReceberVorn::TContaReceber::Cria(classe, ConexaoOrigem);
    // The client id goes in as a function, so it is taken when LeRegistro asks, not while conta is
    // still unfilled.
    LeRegistro("Cliente: ", [&] { return std::to_string(conta->IdCliente); }, [&] { conta->LoadFromDataSet(dataSet); });
    try {
        conta->Save();
    } catch (const std::exception& e) {
        RecusaRegistro("Cliente: ", std::to_string(conta->IdCliente), e);
    }
}
