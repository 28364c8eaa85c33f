#include "domain/finance/UNotaFiscal.h"

#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"

namespace UNotaFiscal {

int32_t NumeroNotaDoPedido(int32_t empresa, int32_t idPedido) {
    IQueryPtr query = NewQuery();
    // Authorised ("P"), cancelled ("C") and voided ("Z") notes: the fixed
    // letters of the note statuses, never a value from outside.
    query->SQL().SetText(
        "SELECT nNF FROM TNFENota WHERE Empresa=:Empresa AND IdPedido= :IdPedido AND Status IN ('P','C','Z')");
    query->ParamByName("Empresa").SetAsInteger(empresa);
    query->ParamByName("IdPedido").SetAsInteger(idPedido);
    query->Open();
    if (query->IsEmpty()) {
        return 0;
    }
    return query->DataSet().FieldByName("nNF").AsInteger();
}

}  // namespace UNotaFiscal
