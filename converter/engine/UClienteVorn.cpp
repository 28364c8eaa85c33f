#include "converter/engine/UClienteVorn.h"

#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

namespace UClienteVorn {

bool BuscaPessoa(int32_t idPessoa, TClienteRec& cliente) {
    IQueryPtr q = NewQuery();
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

}  // namespace UClienteVorn
