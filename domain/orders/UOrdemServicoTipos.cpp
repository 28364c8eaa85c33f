/*
 * Reads and writes the rows of the objects a service order works on, as a small tree of records:
 * an object holds a model, and a model holds a brand and a type. Loading an object reads its row
 * and then has the model read itself with its brand and type through one joined query. Saving goes
 * the other way, from the leaves up, because each row stores the ids of the records below it.
 * State decides between insert and update, and the loads and saves share the record's own query
 * and builder, which they release when done.
 */
#include "domain/orders/UOrdemServicoTipos.h"

#include "domain/finance/UCentroCusto.h"
#include "domain/masterdata/UCliente.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

// Goes into inserts only; the updates below leave IdUsuario alone, so a row keeps the user who
// added it.
int idUsuario() { return UCentroCusto::IdUsuarioAtual(); }

// Opens sql on the record's query with the one integer bound to :Id; true
// when a row came.
bool abrePorId(TActiveRecord& registro, const std::string& sql, int id) {
    // The query is left open on the row found, so the caller reads its fields first and calls
    // ReleaseQuery afterwards.
    TSQLQuery& q = registro.Query();
    q.Close();
    q.SQL().SetText(sql);
    q.ParamByName("Id").SetAsInteger(id);
    return OpenDataSet(q);
}

}  // namespace

// ---------------------------------------------------------------------------
// TMarcaObjetoOS

void TMarcaObjetoOS::AssignTo(TActiveRecord& dest) const {
    // A destination of another class is left to the base class; the cast gives null for it instead
    // of failing.
    auto* outra = dynamic_cast<TMarcaObjetoOS*>(&dest);
    if (outra == nullptr) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    outra->IdMarca = IdMarca;
    outra->Descricao = Descricao;
    // With the id and State both copied, a copy of a loaded brand updates the same row when it is
    // saved.
    outra->State = State;
}

void TMarcaObjetoOS::Load(int id) {
    if (id == 0) {
        return;
    }
    // The id is taken before the query runs. Without a row, Descricao and State stay as they were,
    // so a brand still in rsInserting is inserted by its next Save, under a new id that replaces
    // this one.
    IdMarca = id;
    if (abrePorId(*this, "SELECT Descricao FROM TOrdemMarca WHERE IdMarca = :Id", id)) {
        Descricao = Query().FieldByName("Descricao").AsString();
        State = rsEditing;
    }
    ReleaseQuery();
}

bool TMarcaObjetoOS::Save() {
    TQueryBuilder& b = Builder();
    switch (State) {
        case rsInserting:
            // NextId and the insert sit in the same callable, so an id is drawn every time the
            // callable runs. With 41 as the highest stored id, the new row gets 42.
            DovKeys::ComNovaChave([&] {
                IdMarca = NextId("TOrdemMarca", "IdMarca", 0);
                b.Start(qkInsert, "TOrdemMarca");
                b.AddField("IdMarca", IdMarca);
                b.AddField("IdUsuario", idUsuario());
                b.AddField("DESCRICAO", Descricao);
                b.Execute();
            });
            // Reached only once the insert has gone through; if it throws, the brand stays in
            // rsInserting and a later Save inserts again.
            State = rsEditing;
            break;
        case rsEditing:
            b.Start(qkUpdate, "TOrdemMarca");
            b.AddField("DESCRICAO", Descricao);
            b.AddWhere("IdMarca", IdMarca);
            b.Execute();
            break;
        case rsDeleting:
            b.Start(qkDelete, "TOrdemMarca");
            b.AddWhere("IdMarca", IdMarca);
            b.Execute();
            break;
        // Any other state writes nothing, and Save still answers true.
        default:
            break;
    }
    ReleaseQuery();
    return true;
}

TPrimaryKey TMarcaObjetoOS::GetPrimaryKey() const { return MakePrimaryKey({"IdMarca", IdMarca}); }

// ---------------------------------------------------------------------------
// TTipoObjetoOS

void TTipoObjetoOS::AssignTo(TActiveRecord& dest) const {
    auto* outro = dynamic_cast<TTipoObjetoOS*>(&dest);
    if (outro == nullptr) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    outro->IdTipo = IdTipo;
    outro->Descricao = Descricao;
    outro->IdCategoria = IdCategoria;
    outro->State = State;
}

void TTipoObjetoOS::Load(int id) {
    if (id == 0) {
        return;
    }
    // The fields are assigned only after a row is found, so a failed load leaves the type's
    // previous values in place.
    if (!abrePorId(*this, "SELECT Descricao, IdCategoria FROM TOrdemObjetoTipo WHERE IdTipo = :Id", id)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Tipo de Objeto não encontrado. (Id: %d)", {id}));
    }
    IdTipo = id;
    Descricao = Query().FieldByName("Descricao").AsString();
    // The member holds 0 to 255; a larger column value is cut to its low byte, so 256 would read
    // as 0.
    IdCategoria = uint8_t(Query().FieldByName("IdCategoria").AsInteger());
    State = rsEditing;
    ReleaseQuery();
}

bool TTipoObjetoOS::Save() {
    TQueryBuilder& b = Builder();
    switch (State) {
        case rsInserting:
            DovKeys::ComNovaChave([&] {
                IdTipo = NextId("TOrdemObjetoTipo", "IdTipo", 0);
                b.Start(qkInsert, "TOrdemObjetoTipo");
                b.AddField("IdTipo", IdTipo);
                b.AddField("IdUsuario", idUsuario());
                b.AddField("Descricao", Descricao);
                b.AddField("IdCategoria", int(IdCategoria));
                b.Execute();
            });
            // As with the brand, the type counts as stored only after the insert succeeds, and its
            // next Save becomes an update.
            State = rsEditing;
            break;
        case rsEditing:
            b.Start(qkUpdate, "TOrdemObjetoTipo");
            b.AddField("Descricao", Descricao);
            b.AddField("IdCategoria", int(IdCategoria));
            b.AddWhere("IdTipo", IdTipo);
            b.Execute();
            break;
        case rsDeleting:
            b.Start(qkDelete, "TOrdemObjetoTipo");
            b.AddWhere("IdTipo", IdTipo);
            b.Execute();
            break;
        default:
            break;
    }
    ReleaseQuery();
    return true;
}

TPrimaryKey TTipoObjetoOS::GetPrimaryKey() const { return MakePrimaryKey({"IdTipo", IdTipo}); }

// ---------------------------------------------------------------------------
// TModeloObjetoOS

void TModeloObjetoOS::Initialize() {
    // The brand and type must exist before anything else is called: AssignTo, Load, Save and the
    // accessors dereference both pointers without a check.
    FMarca = TMarcaObjetoOS::Create();
    FTipoObjeto = TTipoObjetoOS::Create();
}

void TModeloObjetoOS::AssignTo(TActiveRecord& dest) const {
    auto* outro = dynamic_cast<TModeloObjetoOS*>(&dest);
    if (outro == nullptr) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    outro->IdModelo = IdModelo;
    outro->Descricao = Descricao;
    outro->State = State;
    // The contents are copied into the brand and type the destination already owns, so the two
    // models never share a child record.
    outro->FMarca->Assign(*FMarca);
    outro->FTipoObjeto->Assign(*FTipoObjeto);
}

void TModeloObjetoOS::Load(int id) {
    if (id == 0) {
        return;
    }
    // The left joins keep a model whose brand or type row is gone; with inner joins such a model
    // would be reported as not registered.
    if (!abrePorId(*this,
                   "SELECT mo.IdModelo AS Modelo_Id, mo.Descricao AS Modelo_Descricao, ti.IdTipo AS Tipo_Id, "
                   "ti.Descricao AS Tipo_Nome, ti.IdCategoria AS Tipo_Categoria, ma.IdMarca AS Marca_Id, "
                   "ma.Descricao AS Marca_Descricao FROM TOrdemModelo mo "
                   "LEFT JOIN TOrdemObjetoTipo ti ON ti.IdTipo=mo.IdTipo "
                   "LEFT JOIN TOrdemMarca ma ON ma.IdMarca = mo.IdMarca WHERE mo.IdModelo=:Id",
                   id)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Modelo %d não cadastrado!", {id}));
    }
    TSQLQuery& q = Query();
    IdModelo = q.FieldByName("Modelo_Id").AsInteger();
    Descricao = q.FieldByName("Modelo_Descricao").AsString();
    FMarca->IdMarca = q.FieldByName("Marca_Id").AsInteger();
    FMarca->Descricao = q.FieldByName("Marca_Descricao").AsString();
    FTipoObjeto->IdTipo = q.FieldByName("Tipo_Id").AsInteger();
    FTipoObjeto->Descricao = q.FieldByName("Tipo_Nome").AsString();
    FTipoObjeto->IdCategoria = uint8_t(q.FieldByName("Tipo_Categoria").AsInteger());
    State = rsEditing;
    // The joined query fills the children without calling their own Load, so their states are set
    // here from the ids: brand 7 is a stored row to update, brand 0 is one still to be inserted.
    FMarca->State = FMarca->IdMarca != 0 ? rsEditing : rsInserting;
    FTipoObjeto->State = FTipoObjeto->IdTipo != 0 ? rsEditing : rsInserting;
    ReleaseQuery();
}

// Looks for a stored model with the same description, type and brand. A match hands over its id
// and turns State to rsEditing, which sends Save down its update branch; without one, both stay as
// they were. If several rows match, the first one returned is used, and the query sets no order.
void TModeloObjetoOS::procuraIgual() {
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(
        "SELECT IdModelo FROM TOrdemModelo WHERE Descricao = :Descricao AND IdTipo = :IdTipo AND IdMarca = :IdMarca");
    q.ParamByName("Descricao").SetAsString(Descricao);
    q.ParamByName("IdTipo").SetAsInteger(FTipoObjeto->IdTipo);
    q.ParamByName("IdMarca").SetAsInteger(FMarca->IdMarca);
    if (OpenDataSet(q)) {
        IdModelo = q.FieldByName("IdModelo").AsInteger();
        State = rsEditing;
    }
    q.Close();
}

bool TModeloObjetoOS::Save() {
    // The answer of the validation does not stop the write.
    TActiveRecord::Save();
    if (State == rsInserting) {
        // Runs before a missing brand or type is inserted, so the search uses the ids held at this
        // point, 0 for a child not stored yet.
        procuraIgual();
    }
    // Only a child without an id is written here. A changed description of a stored brand or type
    // is not saved with the model and needs that record's own Save.
    if (FMarca->IdMarca == 0) {
        FMarca->State = rsInserting;
        FMarca->Save();
    }
    if (FTipoObjeto->IdTipo == 0) {
        FTipoObjeto->State = rsInserting;
        FTipoObjeto->Save();
    }
    TQueryBuilder& b = Builder();
    // Shared by insert and update so that both write the same columns. It reads the child ids when
    // it is called, not when it is defined, so it must run after the children are saved.
    const auto colunas = [&] {
        b.AddField("IdTipo", FTipoObjeto->IdTipo);
        b.AddField("IdMarca", FMarca->IdMarca);
        b.AddField("Descricao", Descricao);
    };
    // Also taken by a new model that procuraIgual has just matched: if row 12 matches, IdModelo is
    // 12 and that row is updated.
    if (State != rsInserting) {
        b.Start(qkUpdate, "TOrdemModelo");
        colunas();
        b.AddWhere("IdModelo", IdModelo);
        b.Execute();
    } else {
        DovKeys::ComNovaChave([&] {
            IdModelo = NextId("TOrdemModelo", "IdModelo", 0);
            b.Start(qkInsert, "TOrdemModelo");
            b.AddField("IdModelo", IdModelo);
            b.AddField("IdUsuario", idUsuario());
            colunas();
            b.Execute();
        });
        State = rsEditing;
    }
    ReleaseQuery();
    return true;
}

TPrimaryKey TModeloObjetoOS::GetPrimaryKey() const { return MakePrimaryKey({"IdModelo", IdModelo}); }

// ---------------------------------------------------------------------------
// TObjetoOS

void TObjetoOS::TApagaCliente::operator()(TCliente* cliente) const { delete cliente; }

// The header only forward-declares TCliente, so the owner is deleted through TApagaCliente, whose
// body stands above where the class is complete; deleting an incomplete type would not reliably
// run its destructor.
TObjetoOS::~TObjetoOS() = default;

// The model must be there before the object is loaded, copied or saved, since those methods
// dereference FModelo unchecked.
void TObjetoOS::Initialize() { FModelo = TModeloObjetoOS::Create(); }

void TObjetoOS::AssignTo(TActiveRecord& dest) const {
    auto* outro = dynamic_cast<TObjetoOS*>(&dest);
    if (outro == nullptr) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    outro->IdObjeto = IdObjeto;
    outro->Generico = Generico;
    outro->Tipo = Tipo;
    outro->Descricao = Descricao;
    outro->Obs = Obs;
    outro->Combustivel = Combustivel;
    outro->CapPotCil = CapPotCil;
    outro->NumSerie = NumSerie;
    outro->Capacidade = Capacidade;
    outro->AnoFabr = AnoFabr;
    outro->AnoMode = AnoMode;
    outro->ED = ED;
    outro->NumInMetro = NumInMetro;
    outro->Cor = Cor;
    outro->Chassi = Chassi;
    outro->Placa = Placa;
    outro->IdCliente = IdCliente;
    outro->NumPatrimonio = NumPatrimonio;
    outro->State = State;
    // The model is copied in depth, while the cached FCliente is not copied; the destination reads
    // its owner from IdCliente when GetCliente is called.
    outro->FModelo->Assign(*FModelo);
}

void TObjetoOS::Load(int id) {
    if (id == 0) {
        return;
    }
    IdObjeto = id;
    if (!abrePorId(*this, "SELECT * FROM TOrdemObjeto WHERE IdObjeto = :Id", id)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Objeto %d não encontrado", {id}));
    }
    // State is not touched on this path. Set it to rsEditing before saving a loaded object: while
    // it is rsInserting, Save adds a second row under a new id.
    LoadFromDataSet(Query().DataSet());
    ReleaseQuery();
}

void TObjetoOS::LoadFromDataSet(TMemDataSet& ds) {
    IdObjeto = ds.FieldByName("IdObjeto").AsInteger();
    // Only "S" counts as true; "N", an empty text or anything else reads as false.
    Generico = ds.FieldByName("Generico").AsString() == "S";
    Tipo = ds.FieldByName("Tipo").AsString();
    Descricao = ds.FieldByName("Descricao").AsString();
    Obs = ds.FieldByName("Obs").AsString();
    Combustivel = ds.FieldByName("Combustivel").AsInteger();
    CapPotCil = ds.FieldByName("CapPotCil").AsString();
    NumSerie = ds.FieldByName("NumSerie").AsString();
    Capacidade = ds.FieldByName("Capacidade").AsString();
    AnoFabr = ds.FieldByName("AnoFabr").AsString();
    AnoMode = ds.FieldByName("AnoMode").AsString();
    ED = ds.FieldByName("ED").AsString();
    NumInMetro = ds.FieldByName("NumInMetro").AsString();
    Cor = ds.FieldByName("Cor").AsString();
    Chassi = ds.FieldByName("Chassi").AsString();
    Placa = ds.FieldByName("Placa").AsString();
    IdCliente = ds.FieldByName("IdCliente").AsInteger();
    NumPatrimonio = ds.FieldByName("NumPatrimonio").AsInteger();
    // Comes last and runs a query of its own. An id of 0 leaves the model as it was, and an id
    // without a row raises ERecordNotFound after the object's own fields have been filled.
    FModelo->Load(ds.FieldByName("IdModelo").AsInteger());
}

bool TObjetoOS::Validate() {
    TErrorList& erros = ErrorList();
    // Messages of an earlier attempt must go first, because the answer is simply whether the list
    // is empty.
    erros.Clear();
    // An object without a plate (equipment) takes no other's plate: only a
    // plate that is there can be taken.
    if (IdObjeto == 0 && !Placa.empty()) {
        TSQLQuery& q = Query();
        q.Close();
        q.SQL().SetText("SELECT COUNT(*) FROM TOrdemObjeto WHERE Placa = :Placa");
        q.ParamByName("Placa").SetAsString(Placa);
        q.Open();
        // Any stored row with the plate refuses it. The check is limited to IdObjeto 0 because a
        // stored object would otherwise count its own row and could not be saved again.
        const bool existe = q.Fields(0).AsInteger() > 0;
        q.Close();
        if (existe) {
            erros.Add(SysUtils::Format("Já existe um veículo cadastrado com a placa \"%s\"", {Placa}));
        }
    }
    return erros.Count() == 0;
}

bool TObjetoOS::Save() {
    if (!Validate()) {
        throw EValidationError(ErrorList());
    }
    // A model that has an id is always updated. Left in rsInserting, it would go through the
    // search for an equal model and could be inserted again under another id.
    if (FModelo->IdModelo != 0) {
        FModelo->State = rsEditing;
    }
    // Must precede the object's row: a new model gets its IdModelo only here, and the columns
    // below store it.
    FModelo->Save();
    TQueryBuilder& b = Builder();
    const auto colunas = [&] {
        b.AddField("IdModelo", FModelo->IdModelo);
        b.AddField("IdCliente", IdCliente);
        b.AddField("Descricao", Descricao);
        b.AddField("Generico", BoolToSN(Generico));
        b.AddField("AnoFabr", AnoFabr);
        b.AddField("AnoMode", AnoMode);
        b.AddField("NumSerie", NumSerie);
        b.AddField("Cor", Cor);
        b.AddField("CapPotCil", CapPotCil);
        b.AddField("Obs", Obs);
        b.AddField("Tipo", Tipo);
        b.AddField("Placa", Placa);
        b.AddField("Combustivel", Combustivel);
        b.AddField("Chassi", Chassi);
        b.AddField("NumInMetro", NumInMetro);
        b.AddField("ED", ED);
        b.AddField("Capacidade", Capacidade);
        b.AddField("NumPatrimonio", NumPatrimonio);
    };
    // Every state other than rsInserting ends in the update, which finds its row by IdObjeto.
    if (State == rsInserting) {
        DovKeys::ComNovaChave([&] {
            IdObjeto = NextId("TOrdemObjeto", "IdObjeto", 0);
            b.Start(qkInsert, "TOrdemObjeto");
            b.AddField("IdObjeto", IdObjeto);
            b.AddField("IdUsuario", idUsuario());
            colunas();
            b.Execute();
        });
        State = rsEditing;
    } else {
        b.Start(qkUpdate, "TOrdemObjeto");
        colunas();
        b.AddWhere("IdObjeto", IdObjeto);
        b.Execute();
    }
    ReleaseQuery();
    return true;
}

TPrimaryKey TObjetoOS::GetPrimaryKey() const { return MakePrimaryKey({"IdObjeto", IdObjeto}); }

// A null pointer or a record of another class compares as different. Only the id counts, so two
// objects not yet stored, both with id 0, compare equal.
bool TObjetoOS::Equals(const TActiveRecord* other) const {
    const auto* outro = dynamic_cast<const TObjetoOS*>(other);
    return outro != nullptr && outro->IdObjeto == IdObjeto;
}

TCliente& TObjetoOS::GetCliente() {
    if (!FCliente) {
        // FCliente has a deleter type of its own, so the pointer is released from what Create
        // returns and ownership passes to FCliente.
        FCliente.reset(TCliente::Create().release());
    }
    // The same client record is refilled each time, so a reference kept from an earlier call shows
    // the newly read owner.
    FCliente->Load(IdCliente);
    return *FCliente;
}
