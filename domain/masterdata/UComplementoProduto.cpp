/*
 * Stores food add-ons and groups of add-ons in one self-referencing table and announces the writes
 * on the event bus. Save validates and hands over to DoSave, which writes through gravaLinha and
 * then calls Publica; groups override these steps to carry their items along and send their own
 * event type. Id 0 marks an unsaved add-on, and a group needs its id before its items are written.
 * TComplementosProduto turns an id-list text into add-ons with one query, plus one per group for
 * its items, and back into text.
 */
#include "domain/masterdata/UComplementoProduto.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

const char* const Tabela = "TFdsComplemento";

int32_t idUsuarioAtual(TComplementoProduto&) { return UsuarioAtual != nullptr ? UsuarioAtual->IdUsuario : 0; }

// A NULL idgrupo leaves the group the add-on holds.
void carregaIdGrupo(TComplementoProduto& complemento, const Variant& valor) {
    if (!valor.IsNullOrEmpty()) {
        complemento.SetIdGrupo(valor.AsInteger());
    }
}

// A member of the group, reached from the add-on the schema is declared on
// (the group's schema is only ever applied to groups).
template <class M>
M TComplementoProduto::*doGrupo(M TGrupoComplemento::*member) {
    // The cast is unchecked: using the result on an add-on that is not a group is undefined
    // behaviour.
    return static_cast<M TComplementoProduto::*>(member);
}

void publica(std::unique_ptr<TEvent> evento) { EventBus().Publish(std::move(evento)); }

}  // namespace

// ---------------------------------------------------------------------------
// TComplementoProduto

void TComplementoProduto::PublishProperties(TPropertyTable& p) {
    p.Add("IdComplemento", &TComplementoProduto::IdComplemento);
    p.AddReadOnly("IdGrupo", &TComplementoProduto::GetIdGrupo);
    p.Add("Descricao", &TComplementoProduto::Descricao);
    p.Add("Valor", &TComplementoProduto::Valor);
    p.Add("Ativo", &TComplementoProduto::Ativo);
}

const TRecordSchema<TComplementoProduto>& TComplementoProduto::Schema() {
    static const TRecordSchema<TComplementoProduto> schema{
        Tabela,
        {Col("IdComplemento", &TComplementoProduto::IdComplemento, Key),
         ColFn<TComplementoProduto>("IdUsuario", idUsuarioAtual, uint32_t(InsertOnly)),
         ColFn<TComplementoProduto>(
             "idgrupo", [](TComplementoProduto& c) { return c.GetIdGrupo(); }, carregaIdGrupo),
         Col("descricao", &TComplementoProduto::Descricao),
         Col("valor", &TComplementoProduto::Valor, Optional),
         Col("ativo", &TComplementoProduto::Ativo)},
        {.Validation = TValidation::Ignore}};
    return schema;
}

std::unique_ptr<TComplementoProduto> TComplementoProduto::CreateDoDataSet(TMemDataSet& dataSet) {
    auto complemento = Create();
    complemento->LoadFromDataSet(dataSet);
    return complemento;
}

void TComplementoProduto::Load(int id) {
    if (id == 0) {
        return;
    }
    TActiveRecord::Load(id);
    if (!LoadByKey({Variant(id)})) {
        throw ERecordNotFound(SysUtils::Format("Complemento não encontrado! (Id: %d)", {id}));
    }
}

bool TComplementoProduto::Save() {
    // The row is written even when validation fails, so false reports the validation, not a
    // missing save.
    bool valido = Validate();
    DoSave();
    return valido;
}

void TComplementoProduto::AssignNewKey() { IdComplemento = NextId(Tabela, "IdComplemento", 0); }

void TComplementoProduto::gravaLinha() {
    // The id decides, whatever the record's state says.
    State = IdComplemento == 0 ? rsInserting : rsEditing;
    // The base Save is named explicitly: a plain Save() would reach this class's override, which
    // calls DoSave and comes back here without end. Only an insert draws a key, so only an insert
    // may be repeated with a new one.
    DovKeys::ComNovaChave(State == rsInserting, [this] { return TTableRecordBase::Save(); });
}

void TComplementoProduto::DoSave() {
    // Read before the write, which fills the id; afterwards an insert could not be told from an
    // update.
    bool novo = IdComplemento == 0;
    gravaLinha();
    Publica(novo ? ComplementoInserido : ComplementoAtualizado);
}

void TComplementoProduto::Publica(uint8_t estado) {
    publica(std::make_unique<TComplementoAtualizado>(IdComplemento, estado));
}

void TComplementoProduto::Delete() {
    DovTableRecord::Write(Builder(), TComplementoProduto::Schema(), qkDelete, this);
    Publica(ComplementoExcluido);
}

// ---------------------------------------------------------------------------
// TGrupoComplemento

const TRecordSchema<TComplementoProduto>& TGrupoComplemento::Schema() {
    // The schema is typed on the plain add-on, so the group's own fields go through doGrupo.
    // Column grupo has a getter and no loader: it is written but fills no field.
    static const TRecordSchema<TComplementoProduto> schema{
        Tabela,
        {Col("IdComplemento", &TComplementoProduto::IdComplemento, Key),
         ColFn<TComplementoProduto>("IdUsuario", idUsuarioAtual, uint32_t(InsertOnly)),
         ColFn<TComplementoProduto>(
             "idgrupo", [](TComplementoProduto& c) { return c.GetIdGrupo(); }, carregaIdGrupo, ReadOnly),
         Col("descricao", &TComplementoProduto::Descricao),
         ColFn<TComplementoProduto>("grupo", [](TComplementoProduto&) { return std::string("S"); }),
         Col("valor", &TComplementoProduto::Valor, ReadOnly | Optional),
         Col("qtde_minima", doGrupo(&TGrupoComplemento::QtdeMinima), NotCopied),
         Col("qtde_maxima", doGrupo(&TGrupoComplemento::QtdeMaxima), NotCopied),
         Col("obrigatorio", doGrupo(&TGrupoComplemento::Obrigatorio), NotCopied),
         Col("ativo", &TComplementoProduto::Ativo)},
        {.Validation = TValidation::Ignore}};
    return schema;
}

std::unique_ptr<TGrupoComplemento> TGrupoComplemento::CreateDoDataSet(TMemDataSet& dataSet) {
    auto grupo = Create();
    grupo->LoadFromDataSet(dataSet);
    // The items are read through the new group's own query, so dataSet stays on its row; Carrega
    // is still walking it when it calls this.
    TSQLQuery& q = grupo->Query();
    q.Close();
    q.SQL().SetText("SELECT * FROM TFdsComplemento WHERE IdGrupo=:IdGrupo");
    q.ParamByName("IdGrupo").SetAsInteger(grupo->IdComplemento);
    if (OpenDataSet(q)) {
        grupo->CarregaItens(q.DataSet());
    }
    return grupo;
}

void TGrupoComplemento::Load(int id) {
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(
        "SELECT * FROM TFdsComplemento WHERE IdComplemento=:IdComplemento "
        "UNION ALL SELECT * FROM TFdsComplemento WHERE IdGrupo=:IdGrupo");
    q.ParamByName("IdComplemento").SetAsInteger(id);
    q.ParamByName("IdGrupo").SetAsInteger(id);
    if (!OpenDataSet(q)) {
        throw ERecordNotFound(SysUtils::Format("Grupo de Complemento não encontrado! (Id: %d)", {id}));
    }
    TMemDataSet& linhas = q.DataSet();
    LoadFromDataSet(linhas);
    // The first row filled the group itself; without this step it would also become one of its own
    // items. For group 5 with items 8 and 9 the rows are 5, 8, 9, and CarregaItens starts at 8.
    linhas.Next();
    CarregaItens(linhas);
}

void TGrupoComplemento::CarregaItens(TMemDataSet& dataSet) {
    while (!dataSet.Eof()) {
        // Each row becomes a plain add-on, whatever its grupo column holds, so nested groups are
        // not expanded.
        FItens.push_back(TComplementoProduto::CreateDoDataSet(dataSet));
        dataSet.Next();
    }
}

void TGrupoComplemento::DoSave() {
    bool novo = IdComplemento == 0;
    // The group goes first because a new one gets its id here. If that is 12, the items below are
    // written with idgrupo 12.
    gravaLinha();
    for (auto& removido : FRemovidos) {
        removido->Delete();
    }
    for (auto& item : FItens) {
        item->SetIdGrupo(IdComplemento);
        item->DoSave();
    }
    Publica(novo ? ComplementoInserido : ComplementoAtualizado);
}

void TGrupoComplemento::Delete() {
    // The items go in one statement and send no events of their own, unlike the removed items in
    // DoSave.
    Builder().DeleteFmt(Tabela, "IdGrupo=%d", {Variant(IdComplemento)});
    DovTableRecord::Write(Builder(), Schema(), qkDelete, this);
    Publica(ComplementoExcluido);
}

void TGrupoComplemento::Publica(uint8_t estado) {
    publica(std::make_unique<TGrupoComplementoAtualizado>(IdComplemento, estado));
}

// ---------------------------------------------------------------------------
// TComplementosProduto

std::vector<int32_t> IdsDoTexto(std::string_view idsComplementos) {
    std::vector<int32_t> ids;
    std::string parte;
    // Closes the number being read; an empty part is ignored, so a comma followed by a blank ends
    // one id, not two.
    auto fecha = [&]() {
        if (!parte.empty()) {
            ids.push_back(SysUtils::StrToInt(parte));
            parte.clear();
        }
    };
    for (char c : TrimChars(idsComplementos, ", ")) {
        if (c == ',' || c == ' ') {
            fecha();
        } else {
            parte += c;
        }
    }
    // Trimming removed the trailing separator, so the last id is still open. "12, 7, " is read as
    // "12, 7" and gives 12 and 7.
    fecha();
    return ids;
}

std::unique_ptr<TComplementosProduto> TComplementosProduto::Create(std::string_view idsComplementos) {
    auto lista = Create();
    lista->Carrega(idsComplementos);
    return lista;
}

void TComplementosProduto::Initialize() { ItemClass = TComplementoProduto::ClassInfo(); }

void TComplementosProduto::Carrega(std::string_view idsComplementos) {
    if (IsBlank(idsComplementos)) {
        return;
    }
    std::vector<int32_t> ids = IdsDoTexto(idsComplementos);
    if (ids.empty()) {
        return;
    }
    // The ids are bound, one parameter each.
    std::string sql = "SELECT * FROM TFdsComplemento WHERE IdComplemento IN (";
    for (size_t i = 0; i < ids.size(); ++i) {
        sql += (i == 0 ? ":Id" : ", :Id") + std::to_string(i);
    }
    sql += ")";
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(sql);
    for (size_t i = 0; i < ids.size(); ++i) {
        q.ParamByName("Id" + std::to_string(i)).SetAsInteger(ids[i]);
    }
    // Rows come in the server's order, an id repeated in the text yields one add-on, and an id
    // without a row is dropped, so IdsTexto may not return the text that was loaded.
    if (!OpenDataSet(q)) {
        return;
    }
    TMemDataSet& linhas = q.DataSet();
    while (!linhas.Eof()) {
        if (SysUtils::Trim(linhas.FieldByName("grupo").AsString()) == "S") {
            Add(TGrupoComplemento::CreateDoDataSet(linhas));
        } else {
            Add(TComplementoProduto::CreateDoDataSet(linhas));
        }
        linhas.Next();
    }
}

// Add-ons 12 and 7 give "12, 7, ", a text Carrega can read back. An unsaved add-on would appear as
// 0, so GravaNovos has to run first.
std::string TComplementosProduto::IdsTexto() const {
    std::string texto;
    for (int i = 0; i < Count(); ++i) {
        texto += std::to_string(Item(i)->IdComplemento) + ", ";
    }
    return texto;
}

void TComplementosProduto::GravaNovos() {
    for (int i = 0; i < Count(); ++i) {
        if (Item(i)->IdComplemento == 0) {
            // DoSave is called directly, so no validation runs; it is virtual, so a new group
            // saves its items too. Edits to add-ons that already have an id are not written here.
            Item(i)->DoSave();
        }
    }
}

void TComplementosProduto::SaveToDataSet(TMemDataSet& dataSet) {
    // The data set is closed while its fields are replaced and opened again before the base class
    // writes the rows.
    dataSet.Close();
    dataSet.SetFieldDefs({{"idcomplemento", TFieldType::ftInteger},
                          {"idgrupo", TFieldType::ftInteger},
                          {"descricao", TFieldType::ftString, 32},
                          {"ativo", TFieldType::ftString, 1},
                          {"valor", TFieldType::ftCurrency}});
    dataSet.Open();
    TActiveCollection::SaveToDataSet(dataSet);
}
