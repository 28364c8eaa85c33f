/*
 * Moves a bank between its text-held number and the integer key of its row, and guards loading and
 * saving around that key. Schema drives both directions: a key read as 1 is held as "001" and
 * written back as 1. Load and GetNumero compare and show the same padded form.
 */
#include "domain/finance/UBanco.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

std::string numeroBanco(int numero) { return StrZero(numero, 3); }

// Blanks around the digits are dropped, and text that is not a number becomes 0.
int numeroGravado(const std::string& numero) { return SysUtils::StrToIntDef(SysUtils::Trim(numero), 0); }

}  // namespace

const TRecordSchema<TBanco>& TBanco::Schema() {
    static const TRecordSchema<TBanco> schema{
        "TCTABANCO",
        {Col("IdBanco", &TBanco::IdBanco, numeroGravado, numeroBanco, Key), Col("Nome", &TBanco::Nome),
         Col("Digito", &TBanco::Digito),
         Col("CNPJ", &TBanco::CNPJ, [](const std::string& cnpj) { return OnlyNumbers(cnpj); }, Same)},
        {.Deletes = false}};
    return schema;
}

std::string TBanco::GetNumero() const { return IsBlank(IdBanco) ? std::string() : StrZero(IdBanco, 3); }

void TBanco::Load(int numero) {
    // An unset IdBanco makes GetNumero empty, which no padded number equals, so a first Load of a
    // nonzero number does reach the query.
    if (numero == 0 || numeroBanco(numero) == GetNumero()) {
        return;
    }
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TCTABANCO WHERE IdBanco = :IdBanco");
    query.ParamByName("IdBanco").SetAsInteger(numero);
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Banco não localizado! (Id: %d)", {numero}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
    State = rsEditing;
}

bool TBanco::Save() {
    if (IsBlank(IdBanco)) {
        throw EValidationError("Número do banco não informado!");
    }
    return inherited::Save();
}
