/*
 * Maps a product group to its row in TEstGrupo and back, translating its purpose between a stored
 * code and an index into FinalidadesGrupo. Reading goes through an aliased query into
 * LoadFromDataSet, which finds the fields by those aliases, while writing goes through Schema and
 * the real column names. Save wraps the inherited save and then publishes an event that carries
 * the group.
 */
#include "domain/masterdata/UGrupoProduto.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

const char* const SqlGrupo =
    "SELECT IdGrupo AS Grupo_ID, Tipo_Produto AS Grupo_Tipo_Produto, IdTipo AS Grupo_IdTipo, Tipo AS Grupo_Tipo, "
    "Descricao AS Grupo_Descricao, GrupoBalanca AS Grupo_Balanca FROM TEstGrupo WHERE IdGrupo = :IdGrupo";

std::string nomeUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string(); }

// An index beyond the table falls back to entry 0, which keeps the lookup in range.
const TFinalidadeGrupo& finalidadeDe(uint8_t finalidade) {
    return FinalidadesGrupo[finalidade < FinalidadeGrupoCount ? finalidade : 0];
}

}  // namespace

// Ignores case and returns the table index, or -1 for an unknown code, so callers must test the
// result before using it as an index.
int StrToFinalidadeGrupo(std::string_view codigo) {
    for (int i = 0; i < FinalidadeGrupoCount; ++i) {
        if (SysUtils::SameText(FinalidadesGrupo[size_t(i)].Codigo, codigo)) {
            return i;
        }
    }
    return -1;
}

std::string_view NomeFinalidadeGrupo(int finalidade) {
    if (finalidade < 0 || finalidade >= FinalidadeGrupoCount) {
        return {};
    }
    return FinalidadesGrupo[size_t(finalidade)].Nome;
}

const TRecordSchema<TGrupoProduto>& TGrupoProduto::Schema() {
    using G = TGrupoProduto;
    static const TRecordSchema<G> schema{
        "TEstGrupo",
        {Col("IdGrupo", &G::IdGrupo, Key | WriteOnly),
         Col("Descricao", &G::Descricao, [](const std::string& d) { return SysUtils::Trim(d); }, Same, WriteOnly),
         Col("tipo_produto", &G::TipoProduto, WriteOnly),
         // The purpose as its index, its code and its plain upper-case name.
         Col("IdTipo", &G::Finalidade, WriteOnly),
         ColFn<G>("Tipo", [](G& g) { return std::string(finalidadeDe(g.Finalidade).Codigo); }),
         ColFn<G>("Finalidade", [](G& g) { return NormalizeUpper(finalidadeDe(g.Finalidade).Nome); }),
         Col("GrupoBalanca", &G::GrupoBalanca, WriteOnly),
         ColFn<G>("Usuario", [](G&) { return nomeUsuarioAtual(); })}};
    return schema;
}

void TGrupoProduto::Initialize() {
    inherited::Initialize();
    // A new group starts with purpose 1, because Validate refuses 0. Limpa sets the same default
    // and has to stay in step.
    Finalidade = 1;
}

void TGrupoProduto::Limpa() {
    IdGrupo = 0;
    Descricao.clear();
    TipoProduto = 0;
    Finalidade = 1;
    GrupoBalanca = false;
}

void TGrupoProduto::Load(int id) {
    // Asking for the id already held does nothing, so changes made to the row in the meantime are
    // not picked up. After Limpa the same goes for id 0, which returns without a query.
    if (id == IdGrupo) {
        return;
    }
    TActiveRecord::Load(id);
    IdGrupo = id;
    TSQLQuery& query = Query();
    query.SQL().SetText(SqlGrupo);
    query.ParamByName("IdGrupo").SetAsInteger(id);
    if (!OpenDataSet(query)) {
        // Released here as well, since the exception skips the release at the end.
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Grupo %d não encontrado !!!", {id}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

// The purpose is taken from the stored code, not from the index that Schema writes beside it in
// IdTipo.
void TGrupoProduto::LoadFromDataSet(TMemDataSet& dataSet) {
    IdGrupo = dataSet.FieldByName("Grupo_ID").AsInteger();
    TipoProduto = uint8_t(dataSet.FieldByName("Grupo_Tipo_Produto").AsInteger());
    // A code the table lacks is no purpose: such a group loads as purpose 0
    // ("Indefinida"), which its next save refuses until one is chosen,
    // rather than writing back a purpose it never had.
    int finalidade = StrToFinalidadeGrupo(SysUtils::Trim(dataSet.FieldByName("Grupo_Tipo").AsString()));
    Finalidade = uint8_t(finalidade < 0 ? 0 : finalidade);
    Descricao = dataSet.FieldByName("Grupo_Descricao").AsString();
    GrupoBalanca = SNToBool(dataSet.FieldByName("Grupo_Balanca").AsString());
    MarkLoaded();
}

bool TGrupoProduto::Validate() {
    ErrorList().Clear();
    if (Finalidade == 0) {
        ErrorList().Add("É obrigatório informar a finalidade do grupo");
    }
    return ErrorList().Count() == 0;
}

bool TGrupoProduto::Save() {
    bool valido = false;
    if (State == rsDeleting) {
        // A database error during a delete reaches the user as the one message about sub-groups;
        // its own text is not passed on.
        try {
            valido = inherited::Save();
        } catch (const EDatabaseError&) {
            throw DovException("Não é possível excluir este Grupo pois existem sub-grupos vinculados a ele !!!");
        }
    } else {
        // The flag is true only for an insert, the case in which the group needs a new key.
        valido = DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
    }
    // Published also when valido is false, but not when the save throws. Estado is the state as it
    // stands after the save, and Grupo points at this object, so a handler must not use it beyond
    // the object's life.
    auto evento = std::make_unique<TGrupoProdutoAtualizado>();
    evento->Grupo = this;
    evento->Estado = State;
    EventBus().Publish(std::move(evento));
    return valido;
}

void TGrupoProduto::AssignNewKey() { IdGrupo = NextId(GetTableName(), "IdGrupo", 0); }

// Group 7 named "Bebidas" gives "007-Bebidas".
std::string TGrupoProduto::ToString() const { return StrZero(IdGrupo, 3) + "-" + Descricao; }

// Turns only the not-found case into null; other errors still reach the caller.
std::unique_ptr<TGrupoProduto> TGrupoProduto::Localiza(int idGrupo) {
    auto grupo = Create();
    try {
        grupo->Load(idGrupo);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return grupo;
}
