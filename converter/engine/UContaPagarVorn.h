#pragma once
// Veredor's target payable: the ERP payable with the source connection at
// hand. Payable readers derive from it and fill it in LoadFromDataSet,
// either after the ERP's own column reading or in its place; the ERP record
// writes it. Its instalments are the ERP's own.

#include "domain/finance/UContaPagar.h"
#include "foundation/DovActiveRecord.h"

#include <memory>

class TSourceConnection;

class TContaPagarVorn : public TContaPagar {
    DOV_ACTIVE_RECORD(TContaPagarVorn, TContaPagar)
public:
    // A new reader of the class (which must be a TContaPagarVorn): a payable
    // of origin "PAG" that keeps the source connection.
    static std::unique_ptr<TContaPagarVorn> CreateOrigem(TActiveRecordClass classe, TSourceConnection* conexaoOrigem);

    TSourceConnection* ConexaoOrigem = nullptr;  // not owned

    // A payable names a supplier of the target. The ERP's save loads the
    // supplier for the document's search text and so refuses an id the
    // target lacks (EErroContaPagar "Não foi possível gravar a Conta a
    // Pagar!!! \r\n" and "Fornecedor <id> não encontrado !!!"), but it
    // loads nothing for 0: that id is looked up here, before anything is
    // written, and refused the same way when the target lacks it. The id
    // is the source's number of the supplier, which the save first turns
    // into the target's (UFornecedorVorn::NumeroNoDestino).
    bool Save() override;
};

namespace UContaPagarVorn {

using TParcelaAPagar = ::TParcelaAPagar;

}  // namespace UContaPagarVorn
