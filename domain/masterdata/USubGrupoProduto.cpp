/*
 * Loads, saves and copies product sub-groups together with the group and the add-on list each one
 * owns. Load runs one joined query and passes its row to LoadFromDataSet, which fills the
 * sub-group's own fields and lets the owned group read its columns from the same row. Writing goes
 * another way: the schema supplies the fixed columns and AdicionaCampos adds the add-on ids when a
 * list exists. Save ends by publishing an event that points at the saved object, so subscribers
 * see the live sub-group and not a copy.
 */
#include "domain/masterdata/USubGrupoProduto.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

// Both tables have columns such as IdGrupo and Descricao, so aliases keep them apart.
// LoadFromDataSet reads these aliases by name, so a rename here must be made there too. The LEFT
// JOIN still returns a sub-group whose group row is missing.
const char* const SqlSubGrupo =
    "SELECT sbg.IdGrupo, sbg.IdSubGrupo, sbg.Descricao AS DescricaoSubGrupo, sbg.Ajuste AS AjusteSubGrupo, "
    "sbg.AjustePercentual AS AjustePercentualSubGrupo, sbg.Ativo, sbg.IdsImpressoras AS sbg_IdsImpressoras, "
    "sbg.IdsComplementos, grp.IdGrupo AS Grupo_ID, grp.Tipo_Produto AS Grupo_Tipo_Produto, "
    "grp.Descricao AS Grupo_Descricao, grp.IdTipo AS Grupo_IdTipo, grp.Tipo AS Grupo_Tipo, "
    "grp.GrupoBalanca AS Grupo_Balanca "
    "FROM TEstSubGrupo sbg LEFT JOIN TEstGrupo grp ON grp.IdGrupo = sbg.IdGrupo WHERE IdSubGrupo = :IdSubGrupo";

std::string nomeUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string(); }

// Builds the text that LoadFromDataSet splits again at the commas: ids 3 and 7 become "3,7", and
// no ids give an empty text.
std::string juntaImpressoras(const std::vector<int32_t>& ids) {
    std::string texto;
    for (size_t i = 0; i < ids.size(); ++i) {
        texto += (i == 0 ? "" : ",") + std::to_string(ids[i]);
    }
    return texto;
}

}  // namespace

TSubGrupoProduto::~TSubGrupoProduto() = default;

const TRecordSchema<TSubGrupoProduto>& TSubGrupoProduto::Schema() {
    using S = TSubGrupoProduto;
    // The plain fields are WriteOnly because a row is read back through the aliased columns in
    // LoadFromDataSet, not through this schema.
    static const TRecordSchema<S> schema{
        "TEstSubGrupo",
        {Col("IdSubGrupo", &S::IdSubGrupo, Key | WriteOnly),
         ColFn<S>("IdGrupo", [](S& s) { return s.IdGrupo(); }),
         Col("Descricao", &S::Descricao, WriteOnly), Col("Ativo", &S::Ativo, WriteOnly),
         ColFn<S>("IdsImpressoras", [](S& s) { return juntaImpressoras(s.IdsImpressoras); }),
         ColFn<S>("Usuario", [](S&) { return nomeUsuarioAtual(); })}};
    return schema;
}

void TSubGrupoProduto::Initialize() {
    inherited::Initialize();
    Ativo = true;
    FGrupo = TGrupoProduto::Create();
}

void TSubGrupoProduto::Limpa() {
    IdSubGrupo = 0;
    DefineIdGrupo(0);
    Descricao.clear();
    Ajuste.clear();
}

// A negative id matches neither branch and leaves the group as it is. For 0 the existing group
// object is emptied in place, so a pointer taken from GetGrupo stays valid; a different positive
// id replaces the object and ends the life of the old one.
void TSubGrupoProduto::DefineIdGrupo(int32_t idGrupo) {
    if (idGrupo == 0) {
        if (FGrupo) {
            FGrupo->Limpa();
        } else {
            FGrupo = TGrupoProduto::Create();
        }
        return;
    }
    if (idGrupo > 0 && idGrupo != IdGrupo()) {
        FGrupo = TGrupoProduto::Localiza(idGrupo);
    }
}

void TSubGrupoProduto::Load(int id) {
    if (id == 0) {
        Limpa();
        return;
    }
    TSQLQuery& query = Query();
    query.SQL().SetText(SqlSubGrupo);
    query.ParamByName("IdSubGrupo").SetAsInteger(id);
    // The query is released before the throw, since the release further down is not reached on
    // this path.
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Sub-grupo %d não encontrado !!!", {id}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

void TSubGrupoProduto::LoadFromDataSet(TMemDataSet& dataSet) {
    IdSubGrupo = dataSet.FieldByName("IdSubGrupo").AsInteger();
    Descricao = dataSet.FieldByName("DescricaoSubGrupo").AsString();
    Ajuste = dataSet.FieldByName("AjusteSubGrupo").AsString();
    AjustePercentual = dataSet.FieldByName("AjustePercentualSubGrupo").AsCurrency();
    // The loop below appends, so the printers of an earlier load have to go first.
    IdsImpressoras.clear();
    for (const std::string& parte : Split(dataSet.FieldByName("sbg_IdsImpressoras").AsString(), U',')) {
        IdsImpressoras.push_back(SysUtils::StrToInt(parte));
    }
    Ativo = dataSet.FieldByName("Ativo").AsString() == "S";
    std::string complementos = dataSet.FieldByName("IdsComplementos").AsString();
    if (!complementos.empty()) {
        if (FComplementos) {
            FComplementos->Carrega(complementos);
        } else {
            FComplementos = TComplementosProduto::Create(complementos);
        }
    }
    if (!FGrupo) {
        FGrupo = TGrupoProduto::Create();
    }
    // The group takes its Grupo_ columns from the same row, which saves a second query.
    FGrupo->LoadFromDataSet(dataSet);
    MarkLoaded();
}

bool TSubGrupoProduto::Validate() {
    ErrorList().Clear();
    return true;
}

bool TSubGrupoProduto::Save() {
    bool valido = true;
    if (State == rsDeleting) {
        try {
            valido = inherited::Save();
        } catch (const EDatabaseError&) {
            // A refused delete leaves by this exception, so the event below is not published for
            // it.
            throw DovException("Não é possível excluir este Sub-grupo pois existem produtos vinculados a ele !!!");
        }
    } else {
        valido = DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
    }
    // The event goes out even when valido is false; only an exception skips it. SubGrupo is a
    // plain pointer to this object, so a subscriber must not use it after the sub-group is
    // destroyed.
    auto evento = std::make_unique<TSubGrupoProdutoAtualizado>();
    evento->SubGrupo = this;
    evento->Estado = State;
    EventBus().Publish(std::move(evento));
    return valido;
}

void TSubGrupoProduto::AdicionaCampos(TQueryBuilder& builder) {
    // With no list the column is not named at all, which is different from writing an empty text.
    if (FComplementos) {
        builder.AddField("IdsComplementos", FComplementos->IdsTexto());
    }
}

void TSubGrupoProduto::AssignNewKey() { IdSubGrupo = NextId(GetTableName(), "IdSubGrupo", 0); }

void TSubGrupoProduto::AssignTo(TActiveRecord& dest) const {
    auto* outro = dynamic_cast<TSubGrupoProduto*>(&dest);
    if (outro == nullptr) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    outro->IdSubGrupo = IdSubGrupo;
    outro->AjustePercentual = AjustePercentual;
    outro->Ajuste = Ajuste;
    outro->Descricao = Descricao;
    outro->IdsImpressoras = IdsImpressoras;
    if (FComplementos) {
        // Complementos() creates the list in the destination when it has none. If the source has
        // no list, the destination keeps its own.
        outro->Complementos().Assign(FComplementos.get());
    }
    if (FGrupo) {
        if (!outro->FGrupo) {
            outro->FGrupo = TGrupoProduto::Create();
        }
        FGrupo->AssignTo(*outro->FGrupo);
    }
}

// Sub-group 7 named "Bebidas" gives "007-Bebidas".
std::string TSubGrupoProduto::ToString() const { return StrZero(IdSubGrupo, 3) + "-" + Descricao; }

TComplementosProduto& TSubGrupoProduto::Complementos() {
    if (!FComplementos) {
        // Merely asking for the list creates it: from then on TemComplementos answers true and
        // AdicionaCampos writes IdsComplementos.
        FComplementos = TComplementosProduto::Create(std::string_view{});
    }
    return *FComplementos;
}
