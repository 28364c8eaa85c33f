/*
 * Ties a product class to its TEstClasse row through one column list that serves both reading and
 * writing. Two parts are left out of a plain load, the commission grid and the add-on list: each
 * is made on first use from the id or id list the record holds at that moment, so the class has to
 * be loaded before they are asked for. Save writes the row first and the grid after it, because
 * the grid needs the key the row was given.
 */
#include "domain/masterdata/UClasseProduto.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

// The class row is stamped with the acting user's login (not the name
// other rows take).
std::string loginUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->Usuario : std::string(); }

// Read as money: four decimals.
double comoMoeda(double valor) { return Currency(valor).ToDouble(); }

}  // namespace

TClasseProduto::~TClasseProduto() = default;

const TRecordSchema<TClasseProduto>& TClasseProduto::Schema() {
    using C = TClasseProduto;
    // IdsComplementos is only read through this list. AdicionaCampos writes it and AssignTo copies
    // it, by way of the add-on list.
    static const TRecordSchema<C> schema{
        "TEstClasse",
        {Col("IdClasse", &C::IdClasse, Key), Col("Descricao", &C::Descricao), Col("Monitorado", &C::Monitorado),
         Col("Mobile", &C::Mobile), Col("Ajuste", &C::Ajuste), Col("AjustePercentual", &C::AjustePercentual),
         Col("Desconto", &C::Desconto), Col("DescontoPercentual", &C::DescontoPercentual),
         Col("ComissaoEspecial", &C::ComissaoEspecial), Col("ComissaoVista", &C::ComissaoVista, Same, comoMoeda),
         Col("ComissaoPrazo", &C::ComissaoPrazo, Same, comoMoeda),
         Col("MargemLucro", &C::MargemLucro, Same, comoMoeda), Col("Imagem", &C::Imagem),
         // Below 1 a root class: 0, which the builder writes as NULL.
         Col("IdClassePai", &C::IdClassePai, [](int32_t pai) { return pai < 1 ? 0 : pai; }, Same),
         Col("IdsComplementos", &C::IdsComplementos, ReadOnly | NotCopied),
         ColFn<C>("Usuario", [](C&) { return loginUsuarioAtual(); })}};
    return schema;
}

void TClasseProduto::Initialize() {
    inherited::Initialize();
    Imagem = -1;
}

void TClasseProduto::Limpa() {
    IdClassePai = 0;
    Imagem = -1;
    Mobile = true;
    FGrade.reset();
}

// The id held is compared first, so Load(0) on a record whose IdClasse is already 0 returns
// without calling Limpa.
void TClasseProduto::Load(int id) {
    if (id == IdClasse) {
        return;
    }
    if (id == 0) {
        Limpa();
        return;
    }
    if (!LoadByKey({id})) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Classe não encontrada! (ID: %d)", {id}));
    }
    ReleaseQuery();
}

bool TClasseProduto::Save() {
    bool valido = TActiveRecord::Save();
    bool inserindo = State == rsInserting;
    // This step may run a second time when the key turns out to be taken, so drawing the id and
    // writing the row stay together in it: a repeat must insert under a fresh id.
    DovKeys::ComNovaChave(inserindo, [&] {
        if (inserindo) {
            IdClasse = NextId(GetTableName(), "IdClasse", 0);
        }
        DovTableRecord::Write(Builder(), Schema(), inserindo ? qkInsert : qkUpdate, this,
                              [this](TQueryBuilder& b) { AdicionaCampos(b); });
        return true;
    });
    if (FGrade) {
        // Set only now, since an insert has just changed IdClasse.
        FGrade->IdDono = IdClasse;
        FGrade->GravaPorClasse();
    }
    return valido;
}

// Write calls this while it builds the statement. Without an add-on list the column is left out,
// so an UPDATE keeps the stored ids.
void TClasseProduto::AdicionaCampos(TQueryBuilder& builder) {
    if (FComplementos) {
        builder.AddField("IdsComplementos", FComplementos->IdsTexto());
    }
}

void TClasseProduto::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    auto* outra = dynamic_cast<TClasseProduto*>(&dest);
    if (outra == nullptr) {
        return;
    }
    if (FGrade) {
        // The accessor makes the destination's grid if it has none, loading it for the IdClasse
        // held there, and Assign then replaces what was loaded.
        outra->GradeDeComissao().Assign(FGrade.get());
    }
    if (FComplementos) {
        outra->Complementos().Assign(FComplementos.get());
    }
}

// Class 7 named BEBIDAS gives "007-BEBIDAS".
std::string TClasseProduto::ToString() const { return StrZero(IdClasse, 3) + "-" + Descricao; }

TGradeDeComissaoPorClasse& TClasseProduto::GradeDeComissao() {
    if (!FGrade) {
        FGrade = TGradeDeComissaoPorClasse::Create();
        FGrade->CarregaPorClasse(IdClasse);
    }
    return *FGrade;
}

TComplementosProduto& TClasseProduto::Complementos() {
    if (!FComplementos) {
        FComplementos = TComplementosProduto::Create(IdsComplementos);
    }
    return *FComplementos;
}

int IdClassePorDescricao(const std::string& descricao) {
    return SelectIdByText("TESTCLASSE", "IDCLASSE", "DESCRICAO", SysUtils::AnsiUpperCase(descricao), 1);
}
