/*
 * Loads, holds and saves the prices agreed with one customer. The list runs a single query for the
 * current company and customer, turns each row into a price object and stamps its own customer id
 * on it. A price saves itself, inserting under a freshly drawn id when IdPreco is 0 and updating
 * otherwise. The customer id held by the list doubles as the test for whether a load is needed.
 */
#include "domain/masterdata/UPrecosDiferenciados.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

namespace {

// The discount is read as money (four decimals), then held as a double.
double descontoLido(Currency lido) { return lido.ToDouble(); }

}  // namespace

// Descricao is marked ReadOnly and Optional because the list's query computes it from the joined
// product or subgroup.
const TRecordSchema<TPrecoDiferenciado>& TPrecoDiferenciado::Schema() {
    // The key is the company and the price: ids are drawn per company.
    static const TRecordSchema<TPrecoDiferenciado> schema{
        "TCliPrecoDiferenciado",
        {
            Col("IdPreco", &TPrecoDiferenciado::IdPreco, Key),
            Col("Empresa", &TPrecoDiferenciado::Empresa, Key),
            Col("IdCliente", &TPrecoDiferenciado::IdCliente),
            Col("IdProduto", &TPrecoDiferenciado::IdProduto),
            Col("IdSubGrupo", &TPrecoDiferenciado::IdSubGrupo),
            Col("Preco", &TPrecoDiferenciado::Preco),
            ColFn<TPrecoDiferenciado>(
                "Perc_desconto", [](TPrecoDiferenciado& p) { return p.Desconto; },
                [](TPrecoDiferenciado& p, const Variant& v) {
                    p.Desconto = descontoLido(DovTableRecord::Traits<Currency>::FromVariant(v));
                }),
            Col("Descricao", &TPrecoDiferenciado::Descricao, ReadOnly | Optional),
        }};
    return schema;
}

// Reads the row the data set stands on and does not move it, so the caller controls the loop.
std::unique_ptr<TPrecoDiferenciado> TPrecoDiferenciado::Create(TMemDataSet& query) {
    auto preco = Create();
    preco->LoadFromDataSet(query);
    return preco;
}

void TPrecoDiferenciado::PrepareWrite() { Empresa = CodigoEmpresaAtual(); }

// The highest id is looked up within Empresa, so Empresa must hold the company being written
// before this runs.
void TPrecoDiferenciado::AssignNewKey() {
    IdPreco = NextId("TCliPrecoDiferenciado", "IdPreco", Empresa);
}

bool TPrecoDiferenciado::Save() {
    // Taken before anything else because inserting gives IdPreco a value, after which the test
    // would no longer tell a new price from a stored one.
    bool novo = IdPreco == 0;
    State = novo ? rsInserting : rsEditing;
    return DovKeys::ComNovaChave(novo, [this, novo] {
        if (novo) {
            IdPreco = 0;  // a retry draws the id again
        }
        return inherited::Save();
    });
}

// ---------------------------------------------------------------------------

std::unique_ptr<TPrecosDiferenciados> TPrecosDiferenciados::Create(int32_t idCliente) {
    auto lista = Create();
    lista->CarregaDoCliente(idCliente);
    return lista;
}

void TPrecosDiferenciados::Initialize() {
    TActiveCollection::Initialize();
    ItemClass = TPrecoDiferenciado::ClassInfo();
}

void TPrecosDiferenciados::CarregaDoCliente(int32_t idCliente) {
    // Asking again for the same customer costs no query and keeps the items as they are, edits
    // included. A new list holds 0, which is why 0 loads nothing.
    if (idCliente == FIdCliente) {
        return;
    }
    Clear();
    // Set before the rows are read, since Adiciona stamps this id on the items. It also stays set
    // when the customer has no prices, so the next identical request returns at once.
    FIdCliente = idCliente;
    TSQLQuery& q = Query();
    q.Close();
    // The subgroup decides the description: a price with IdSubgrupo filled shows, for example,
    // "Bebidas (SUBGRUPO)", the others the product's text. The LEFT JOINs keep a price whose
    // product or subgroup row is absent, with a null description.
    q.SQL().SetText(
        "SELECT a.Empresa, a.IdPreco, a.IdCliente, a.IdProduto, a.IdSubGrupo, a.Preco, a.Perc_desconto, "
        "CASE WHEN a.IdSubgrupo IS NOT NULL THEN s.Descricao || ' (SUBGRUPO)' ELSE b.Descricao END AS Descricao "
        "FROM TCliPrecoDiferenciado a "
        "LEFT JOIN TEstProduto b ON b.IdProduto = a.IdProduto "
        "LEFT JOIN TEstSubGrupo s ON a.IdSubgrupo = s.IdSubGrupo "
        "WHERE a.Empresa = :Empresa AND a.IdCliente = :IdCliente");
    q.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q.ParamByName("IdCliente").SetAsInteger(idCliente);
    if (!OpenDataSet(q)) {
        return;
    }
    TMemDataSet& ds = q.DataSet();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        Adiciona(TPrecoDiferenciado::Create(ds));
    }
}

// Ownership passes to the list, and the customer id the item carried is overwritten.
int TPrecosDiferenciados::Adiciona(std::unique_ptr<TPrecoDiferenciado> item) {
    item->IdCliente = FIdCliente;
    return Add(std::move(item));
}
