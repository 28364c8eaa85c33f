/*
 * Makes payable readers of a class chosen at run time and checks their supplier before the ERP's
 * save writes them. A class that is null or of another kind leaves no record, and both cases end
 * in the same exception.
 */
#include "converter/engine/UContaPagarVorn.h"

#include "converter/engine/UFornecedorVorn.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <string>

std::unique_ptr<TContaPagarVorn> TContaPagarVorn::CreateOrigem(TActiveRecordClass classe,
                                                               TSourceConnection* conexaoOrigem) {
    std::unique_ptr<TActiveRecord> registro;
    if (classe != nullptr && classe->InheritsFrom(TContaPagarVorn::ClassInfo())) {
        registro = classe->Create();
    }
    if (!registro) {
        throw DovException("A classe " + (classe ? classe->ClassName() : std::string("(nenhuma)")) +
                           " não é um leitor de contas a pagar");
    }
    // The InheritsFrom test above is what makes this static_cast valid; ownership passes from one
    // unique_ptr to the other.
    std::unique_ptr<TContaPagarVorn> conta(static_cast<TContaPagarVorn*>(registro.release()));
    conta->Origem = TContaPagar::TOrigem::Pagar;
    conta->ConexaoOrigem = conexaoOrigem;
    return conta;
}

bool TContaPagarVorn::Save() {
    // Comes first because the check and the inherited save both work on the target's number, which
    // the field keeps afterwards.
    IdFornecedor = UFornecedorVorn::NumeroNoDestino(IdFornecedor);
    if (IdFornecedor == 0 &&
        SelectValueParams("SELECT COUNT(*) FROM TPagFornecedor WHERE IdFornecedor = ?", {Variant(IdFornecedor)})
                .AsInteger() == 0) {
        throw EErroContaPagar(std::string(UContaPagar::FalhaAoGravar) +
                              SysUtils::Format("Fornecedor %d não encontrado !!!", {IdFornecedor}));
    }
    return inherited::Save();
}
