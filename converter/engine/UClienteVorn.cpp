/*
 * Looks up a person of the target by id; the caller picks how absence is reported, as false from
 * BuscaPessoa or as an exception from ClienteExistente.
 */
#include "converter/engine/UClienteVorn.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace UClienteVorn {

bool BuscaPessoa(int32_t idPessoa, TClienteRec& cliente) {
    IQueryPtr q = NewQuery();
    // The id is the only condition, so a row of TGerPessoa is enough for the person to count as a
    // client here.
    q->SQL().SetText("SELECT IdPessoa, Nome FROM TGerPessoa WHERE IdPessoa = :IdPessoa");
    q->ParamByName("IdPessoa").SetAsInteger(idPessoa);
    q->Open();
    if (q->IsEmpty()) {
        return false;
    }
    cliente.Id = q->Fields(0).AsInteger();
    cliente.Nome = q->Fields(1).AsString();
    return true;
}

TClienteRec ClienteExistente(int32_t idCliente) {
    TClienteRec cliente;
    if (!BuscaPessoa(idCliente, cliente)) {
        throw DovException(SysUtils::Format("Cliente %d não encontrado!", {idCliente}));
    }
    return cliente;
}

}  // namespace UClienteVorn
