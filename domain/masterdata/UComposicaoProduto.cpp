/*
 * Loads, copies, prices and rewrites the component list of one main product. A reading runs from
 * Carrega through LoadFromDataSet, which builds one component per row and takes the three header
 * values from the first row, since the join repeats them on each. Grava goes the other way by
 * replacement: stored rows are deleted, the list is inserted again and the header values go to the
 * product's table. A component fetches its product record only when a price or a copy needs it, so
 * walking prices can cost one load per component.
 */
#include "domain/masterdata/UComposicaoProduto.h"

#include "domain/masterdata/UProduto.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

// ---------------------------------------------------------------------------
// TProdutoComponente

TProdutoComponente::~TProdutoComponente() = default;

const TRecordSchema<TProdutoComponente>& TProdutoComponente::Schema() {
    using C = TProdutoComponente;
    // IdProdutoPrincipal is write-only because LoadFromDataSet never reads it: a component built
    // from a row holds 0 there until Grava stamps it. Code that calls Save on a component by
    // itself has to set the id first.
    static const TRecordSchema<C> schema{"TEstProdutoComposicao",
                                         {Col("IdProdutoPrincipal", &C::IdProdutoPrincipal, WriteOnly),
                                          Col("IdProduto", &C::IdProduto), Col("Qtde", &C::Qtde),
                                          Col("PercDePerca", &C::PercDePerca), Col("Medida", &C::Medida),
                                          Col("Rateio", &C::Rateio)},
                                         TWriteOptions{TWriteForm::Insert}};
    return schema;
}

std::unique_ptr<TProdutoComponente> TProdutoComponente::Create(TMemDataSet& dataSet) {
    auto componente = Create();
    componente->LoadFromDataSet(dataSet);
    return componente;
}

bool TProdutoComponente::Save() {
    DovTableRecord::Write(Builder(), Schema(), qkInsert, this);
    return true;
}

void TProdutoComponente::LoadFromDataSet(TMemDataSet& dataSet) {
    IdProduto = dataSet.FieldByName("IdProduto").AsInteger();
    Qtde = dataSet.FieldByName("Qtde").AsFloat();
    PercDePerca = dataSet.FieldByName("PercDePerca").AsFloat();
    Medida = dataSet.FieldByName("Medida").AsFloat();
    Rateio = dataSet.FieldByName("Rateio").AsFloat();
    // Marked only after the five fields are in, so a field that raises leaves the component
    // unmarked.
    MarkLoaded();
}

void TProdutoComponente::AssignTo(TActiveRecord& dest) const {
    auto* destino = dynamic_cast<TProdutoComponente*>(&dest);
    if (destino == nullptr) {
        inherited::AssignTo(dest);
        return;
    }
    // IdProduto has to be copied before the product below: GetProduto on a destination that has
    // none yet loads by this id. IdProdutoPrincipal is not carried over, as Grava sets it on each
    // component it writes.
    destino->IdProduto = IdProduto;
    destino->Qtde = Qtde;
    destino->PercDePerca = PercDePerca;
    destino->Rateio = Rateio;
    destino->Medida = Medida;
    if (FProduto != nullptr) {
        destino->GetProduto().Assign(*FProduto);
    }
}

TProduto& TProdutoComponente::GetProduto() {
    if (FProduto == nullptr) {
        auto produto = TProduto::Create();
        produto->Load(IdProduto);
        // Stored only once Load has succeeded. When Load raises, FProduto stays null, so
        // ProdutoCarregado still answers false and the next call tries again.
        FProduto = std::move(produto);
    }
    return *FProduto;
}

// The first call may read the database and can raise, because it goes through GetProduto; later
// calls use the record already held.
double TProdutoComponente::GetPreco() { return GetProduto().VarejoPreco; }

// ---------------------------------------------------------------------------
// TComposicaoProduto

std::unique_ptr<TComposicaoProduto> TComposicaoProduto::Create(int32_t idProdutoPrincipal) {
    auto composicao = Create();
    composicao->IdProdutoPrincipal = idProdutoPrincipal;
    return composicao;
}

void TComposicaoProduto::Initialize() {
    inherited::Initialize();
    ItemClass = TProdutoComponente::ClassInfo();
}

void TComposicaoProduto::Carrega() {
    // Inside an import, a product above every one the compositions held has
    // none: the composition is empty, as an empty reading leaves it.
    if (DovKeys::NoneStoredUnder(Connection(), "TEstProdutoComposicao", "IdProdutoPrincipal", IdProdutoPrincipal)) {
        Clear();
        return;
    }
    // Joined with the main product's own row only (not its packagings), so
    // each component comes once.
    IQueryPtr query = NewQuery(Connection());
    query->SQL().SetText(
        "SELECT c.IdProduto, c.Qtde, c.PercDePerca, c.Medida, c.Rateio, c.PodeTrocar, "
        "p.PesoBaseAcougue, p.ComposicaoPerca, p.TipoComposicao "
        "FROM TEstProdutoComposicao c JOIN TEstProduto p ON p.IdProduto = c.IdProdutoPrincipal "
        "WHERE c.IdProdutoPrincipal = :IdProdutoPrincipal ORDER BY c.IdProduto");
    query->ParamByName("IdProdutoPrincipal").SetAsInteger(IdProdutoPrincipal);
    OpenQuery(query);
    LoadFromDataSet(query->DataSet());
}

// The list is emptied first, so a second reading replaces the components and does not append to
// them. With no rows, the three header values keep what they held before.
void TComposicaoProduto::LoadFromDataSet(TMemDataSet& dataSet) {
    Clear();
    // The loop moves the cursor to the end, so the caller's position is remembered here and put
    // back on both the normal and the failing path.
    int registro = dataSet.RecNo();
    try {
        dataSet.First();
        // FindField answers null for an absent column, which lets a data set with component
        // columns alone load too. The three header values are taken together or not at all.
        if (!dataSet.Eof() && dataSet.FindField("PesoBaseAcougue") != nullptr &&
            dataSet.FindField("ComposicaoPerca") != nullptr && dataSet.FindField("TipoComposicao") != nullptr) {
            PesoBaseAcougue = dataSet.FieldByName("PesoBaseAcougue").AsFloat();
            ComposicaoPerca = dataSet.FieldByName("ComposicaoPerca").AsFloat();
            TipoComposicao = uint8_t(dataSet.FieldByName("TipoComposicao").AsInteger());
        }
        for (; !dataSet.Eof(); dataSet.Next()) {
            Add(TProdutoComponente::Create(dataSet));
        }
    } catch (...) {
        dataSet.SetRecNo(registro);
        throw;
    }
    dataSet.SetRecNo(registro);
}

void TComposicaoProduto::Grava() {
    TQueryBuilder& builder = Builder();
    // Components have no update form, only inserts, so the old rows must go first. The delete also
    // runs when TipoComposicao is 0, which is how a product that stops being composed loses its
    // stored components.
    builder.DeleteFmt("TEstProdutoComposicao", "IdProdutoPrincipal=%d", {IdProdutoPrincipal});
    if (TipoComposicao != 0) {
        for (int i = 0; i < Count(); ++i) {
            TProdutoComponente& componente = *GetComponente(i);
            // Stamped here because components read from a row, or copied from another list, do not
            // carry the main product's id.
            componente.IdProdutoPrincipal = IdProdutoPrincipal;
            DovTableRecord::Write(builder, TProdutoComponente::Schema(), qkInsert, &componente);
        }
    }
    // Matching is on IdProdutoPrincipal and not on the row's own id, so the packagings that share
    // the main product receive the same header values.
    builder.Start(qkUpdateOrInsert, "TEstProduto", "IdProdutoPrincipal");
    builder.AddField("IdProdutoPrincipal", IdProdutoPrincipal);
    builder.AddField("PesoBaseAcougue", PesoBaseAcougue);
    builder.AddField("ComposicaoPerca", ComposicaoPerca);
    builder.AddField("TipoComposicao", int(TipoComposicao));
    builder.Execute();
}

Currency TComposicaoProduto::ValorTotal() {
    Currency total;
    for (int i = 0; i < Count(); ++i) {
        TProdutoComponente& componente = *GetComponente(i);
        // Each term becomes Currency before it is added, so rounding happens per component. Two
        // components of 0.333 at 9.99 give 3.32667 each, rounded to 3.3267, and total 6.6534;
        // rounding only the sum 6.65334 would give 6.6533.
        total += Currency(componente.Qtde * componente.GetPreco());
    }
    return total;
}

void TComposicaoProduto::Assign(const TActiveCollection* source) {
    inherited::Assign(source);
    // A null source or another kind of collection gives null here, and then only the inherited
    // copy takes effect: the main product's id and header values stay as they were.
    const auto* origem = dynamic_cast<const TComposicaoProduto*>(source);
    if (origem == nullptr) {
        return;
    }
    IdProdutoPrincipal = origem->IdProdutoPrincipal;
    PesoBaseAcougue = origem->PesoBaseAcougue;
    ComposicaoPerca = origem->ComposicaoPerca;
    TipoComposicao = origem->TipoComposicao;
}
