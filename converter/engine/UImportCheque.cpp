/*
 * Turns each source row into a cheque and saves it, handing a failed save to RecusaRegistro under
 * the holder's name.
 */
#include "converter/engine/UImportCheque.h"

#include "converter/engine/UChequeVorn.h"
#include "converter/engine/URecusaLinha.h"

#include <memory>

std::vector<std::string> TImportCheque::ComandosLimpeza() const { return UChequeVorn::ComandosLimpaCheques(); }

void TImportCheque::ImportarRegistro(TMemDataSet& dataSet) {
    auto* classe = dynamic_cast<const TActiveRecordClassInfo*>(ClasseLeitor);
    std::unique_ptr<UChequeVorn::TCheque> cheque = UChequeVorn::TCheque::Cria(classe, ConexaoOrigem);
    // The name goes in as a lambda, so it is read when LeRegistro asks for it, not before the
    // load.
    LeRegistro("Cheque: ", [&] { return cheque->TitularCheque.Titular; }, [&] { cheque->LoadFromDataSet(dataSet); });
    try {
        cheque->Save();
    } catch (const std::exception& e) {
        RecusaRegistro("Cheque: ", cheque->TitularCheque.Titular, e);
    }
}
