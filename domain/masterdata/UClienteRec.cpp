#include "domain/masterdata/UClienteRec.h"

#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

TClienteRec ClienteRec(int32_t id, std::string_view nome, std::string_view cpfCnpj) {
    return TClienteRec{id, std::string(nome), std::string(cpfCnpj)};
}

bool BuscaPessoaPorDocumento(std::string_view cpfCnpj, TClienteRec& cliente) {
    IQueryPtr q = NewQuery();
    // The text is bound as a long text: one longer than the column finds
    // nothing instead of failing.
    q->SQL().SetText("SELECT IdPessoa, Nome FROM TGerPessoa WHERE CPFCNPJ = CAST(:CPFCNPJ AS VARCHAR(8191) CHARACTER SET UTF8)");
    q->ParamByName("CPFCNPJ").SetAsString(cpfCnpj);
    q->Open();
    if (q->IsEmpty()) {
        return false;
    }
    cliente = ClienteRec(q->FieldByName("IdPessoa").AsInteger(), q->FieldByName("Nome").AsString(), cpfCnpj);
    return true;
}
