/*
 * Maps a PIS/COFINS group onto its table row and gathers a company's groups in one query. The
 * schema reaches through the nested Entrada and Saida structures, so one column list serves the
 * whole group. Initialize sets Empresa, which Load and AssignNewKey then use to stay within that
 * company.
 */
#include "domain/masterdata/UPISCOFINS.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

using G = TGrupoPisCofins;

// A CST and its rate (read as money) of one of the four taxes.
template <class Lado>
TColumn<G> colunaCST(const char* nome, Lado G::*lado, TTributo Lado::*tributo) {
    // Two member pointers select the field: &G::Saida with &TPisCofinsSaida::Cofins reaches
    // g.Saida.Cofins.CST. The lambdas capture them by value because the static schema outlives
    // this call. Reading trims the text, so "01 " becomes "01".
    return ColFn<G>(
        nome, [lado, tributo](G& g) { return ((g.*lado).*tributo).CST; },
        [lado, tributo](G& g, const Variant& v) { ((g.*lado).*tributo).CST = SysUtils::Trim(VarToStr(v)); });
}

template <class Lado>
TColumn<G> colunaAliquota(const char* nome, Lado G::*lado, TTributo Lado::*tributo) {
    // A null or empty column gives a zero rate and never reaches the conversion.
    return ColFn<G>(
        nome, [lado, tributo](G& g) { return ((g.*lado).*tributo).Aliquota; },
        [lado, tributo](G& g, const Variant& v) {
            ((g.*lado).*tributo).Aliquota =
                v.IsNullOrEmpty() ? Currency() : DovPersistent::PropertyTraits<Currency>::FromVariant(v);
        });
}

}  // namespace

const TRecordSchema<TGrupoPisCofins>& TGrupoPisCofins::Schema() {
    static const TRecordSchema<G> schema{
        "TEstGrupoPisCofins",
        {Col("Empresa", &G::Empresa, Key | NotCopied), Col("IdGrupoPisCofins", &G::IdGrupoPisCofins, Key),
         Col("Descricao", &G::Descricao),
         colunaCST("entrada_pis_cst", &G::Entrada, &TPisCofinsEntrada::Pis),
         colunaAliquota("entrada_pis_aliq", &G::Entrada, &TPisCofinsEntrada::Pis),
         colunaCST("entrada_cofins_cst", &G::Entrada, &TPisCofinsEntrada::Cofins),
         colunaAliquota("entrada_cofins_aliq", &G::Entrada, &TPisCofinsEntrada::Cofins),
         Col("entrada_tipo_credito_id", &G::Entrada, &TPisCofinsEntrada::TipoCredito),
         colunaCST("saida_pis_cst", &G::Saida, &TPisCofinsSaida::Pis),
         colunaAliquota("saida_pis_aliq", &G::Saida, &TPisCofinsSaida::Pis),
         colunaCST("saida_cofins_cst", &G::Saida, &TPisCofinsSaida::Cofins),
         colunaAliquota("saida_cofins_aliq", &G::Saida, &TPisCofinsSaida::Cofins),
         Col("saida_natureza_receita_id", &G::Saida, &TPisCofinsSaida::NaturezaReceita)}};
    return schema;
}

void TGrupoPisCofins::Initialize() {
    inherited::Initialize();
    Empresa = CodigoEmpresaAtual();
    IdGrupoPisCofins = 0;
    Descricao.clear();
    // The braces follow the declaration order: Pis, Cofins, then TipoCredito here and
    // NaturezaReceita in the line below.
    Entrada = {CriaTributo("99", Currency()), CriaTributo("99", Currency()), 0};
    Saida = {CriaTributo("99", Currency()), CriaTributo("99", Currency()), 0};
}

void TGrupoPisCofins::Load(int id) {
    // Asking for the id already held runs no query, so unsaved changes to the fields stay; on a
    // freshly initialized record this applies to id 0.
    if (id == IdGrupoPisCofins) {
        return;
    }
    // The values follow the order of the schema's key columns, Empresa before the id. The query is
    // released on both outcomes, before the throw too.
    if (!LoadByKey({Empresa, id})) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Grupo de PIS/COFINS %d não foi encontrado !!!", {id}));
    }
    ReleaseQuery();
}

void TGrupoPisCofins::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    // A target of another class gets only what the inherited copy gives it.
    if (auto* outro = dynamic_cast<TGrupoPisCofins*>(&dest)) {
        outro->Entrada = Entrada;
        outro->Saida = Saida;
    }
}

bool TGrupoPisCofins::Save() {
    // Saving is passed as a lambda so that it can run again with a new id; the flag limits this to
    // inserts, since an edited row keeps its key.
    return DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
}

// Ids are drawn per company, so two companies can both have a group 1; only Empresa and id
// together identify a row.
void TGrupoPisCofins::AssignNewKey() { IdGrupoPisCofins = NextId(GetTableName(), "IdGrupoPisCofins", Empresa); }

// ---------------------------------------------------------------------------
// TGrupoPisCofinsColecao

void TGrupoPisCofinsColecao::Initialize() {
    inherited::Initialize();
    ItemClass = TGrupoPisCofins::ClassInfo();
}

std::unique_ptr<TGrupoPisCofinsColecao> TGrupoPisCofinsColecao::Create(int32_t empresa) {
    auto grupos = Create();
    grupos->FEmpresa = empresa;
    TSQLQuery& query = grupos->Query();
    query.SQL().SetText("SELECT * FROM TEstGrupoPisCofins WHERE Empresa = :Empresa");
    query.ParamByName("Empresa").SetAsInteger(empresa);
    // When the query does not open, the caller still receives a collection, just an empty one, not
    // a null pointer.
    if (OpenDataSet(query)) {
        grupos->LoadFromDataSet(query.DataSet());
    }
    query.Close();
    return grupos;
}

TGrupoPisCofins* TGrupoPisCofinsColecao::Localiza(int32_t idGrupoPisCofins) const {
    // A linear search; the pointer returned is the collection's own item, so changes made through
    // it show in the collection.
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->IdGrupoPisCofins == idGrupoPisCofins) {
            return GetItem(i);
        }
    }
    return nullptr;
}
