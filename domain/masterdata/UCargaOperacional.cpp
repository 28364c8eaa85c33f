/*
 * Stores operational loads, their expenses and the links between them for the current company.
 * Loading a load reads its own row first and then its expenses through the link table; saving
 * writes the row first and then the links, except on a delete, where the links go first. The list
 * of expenses held in memory drives both the total percentage and the link writes, with flags on
 * each expense choosing between insert, update, delete and nothing.
 */
#include "domain/masterdata/UCargaOperacional.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

// Without a user logged in the rows are stamped with 0.
int32_t idUsuarioAtual() { return UsuarioAtual != nullptr ? UsuarioAtual->IdUsuario : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// TDespesaOperacional

const TRecordSchema<TDespesaOperacional>& TDespesaOperacional::Schema() {
    using D = TDespesaOperacional;
    // Empresa and IdUsuario have no field in the record: their values are computed from the
    // current company and user, so a record is tied to whichever company is current when it is
    // used.
    static const TRecordSchema<D> schema{
        "TEstDespesa",
        {ColFn<D>("Empresa", [](D&) { return CodigoEmpresaAtual(); }, uint32_t(Key)),
         Col("IdDespesa", &D::IdDespesa, Key), Col("Descricao", &D::Descricao), Col("Percentual", &D::Percentual),
         ColFn<D>("IdUsuario", [](D&) { return idUsuarioAtual(); })}};
    return schema;
}

std::unique_ptr<TDespesaOperacional> TDespesaOperacional::CreateDoDataSet(TMemDataSet& dataSet) {
    auto despesa = Create();
    // Identificador belongs to the link row and is no column of this schema, so the base load
    // would not fill it.
    despesa->Identificador = dataSet.FieldByName("Identificador").AsInteger();
    despesa->LoadFromDataSet(dataSet);
    return despesa;
}

void TDespesaOperacional::Limpa() {
    IdDespesa = 0;
    Descricao.clear();
    Percentual = 0;
}

void TDespesaOperacional::Load(int idDespesa) {
    LoadByKey({CodigoEmpresaAtual(), idDespesa});
    ReleaseQuery();
}

bool TDespesaOperacional::Save() {
    // The check comes before any write. The join also brings the load's description, and the first
    // load found is enough to refuse the delete and be named in the message.
    if (State == rsDeleting) {
        IQueryPtr query = NewQuery(Connection());
        query->SQL().SetText(
            "SELECT Car.IdCarga, Car.Descricao FROM TEstCargaDespesas Des JOIN TEstCarga Car USING (Empresa, IdCarga) "
            "WHERE Des.Empresa = :Empresa AND Des.IdDespesa = :IdDespesa");
        query->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
        query->ParamByName("IdDespesa").SetAsInteger(IdDespesa);
        if (OpenQuery(query)) {
            throw DovException(SysUtils::Format(
                "Não foi possível excluir !!!\r\nMotivo: Despesa utilizada na composição de carga operacional\r\n"
                "Carga.: %.3d - %s",
                {query->FieldByName("IdCarga").AsInteger(), query->FieldByName("Descricao").AsString()}));
        }
    }
    // The save is passed as a function so that the whole write can be repeated with a newly drawn
    // id when another writer took the first one.
    return DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
}

void TDespesaOperacional::AssignNewKey() { IdDespesa = NextId(GetTableName(), "IdDespesa", CodigoEmpresaAtual()); }

// ---------------------------------------------------------------------------
// TDespesasOperacional

void TDespesasOperacional::Initialize() {
    inherited::Initialize();
    ItemClass = TDespesaOperacional::ClassInfo();
}

TDespesaOperacional& TDespesasOperacional::Adiciona(std::unique_ptr<TDespesaOperacional> despesa) {
    // The reference is taken before the move, which leaves the pointer empty; the object itself
    // stays where it is.
    TDespesaOperacional& feita = *despesa;
    Add(std::move(despesa));
    feita.Sequencia = Count();
    return feita;
}

// ---------------------------------------------------------------------------
// TLinhaCargaDespesa

const TRecordSchema<TLinhaCargaDespesa>& TLinhaCargaDespesa::Schema() {
    using L = TLinhaCargaDespesa;
    // Here Empresa and IdUsuario are plain fields, filled by gravaDespesas when it builds the row.
    static const TRecordSchema<L> schema{
        "TEstCargaDespesas",
        {Col("Empresa", &L::Empresa, Key), Col("Identificador", &L::Identificador, Key), Col("IdCarga", &L::IdCarga),
         Col("IdDespesa", &L::IdDespesa), Col("IdUsuario", &L::IdUsuario)}};
    return schema;
}

// ---------------------------------------------------------------------------
// TCargaOperacional

TCargaOperacional::~TCargaOperacional() = default;

const TRecordSchema<TCargaOperacional>& TCargaOperacional::Schema() {
    using C = TCargaOperacional;
    static const TRecordSchema<C> schema{
        "TEstCarga",
        {ColFn<C>("Empresa", [](C&) { return CodigoEmpresaAtual(); }, uint32_t(Key)), Col("IdCarga", &C::IdCarga, Key),
         Col("Descricao", &C::Descricao), Col("Percentual", &C::Percentual),
         ColFn<C>("IdUsuario", [](C&) { return idUsuarioAtual(); })}};
    return schema;
}

void TCargaOperacional::Initialize() {
    inherited::Initialize();
    // The list is created once here and then only cleared; the other methods use it without a null
    // check.
    FDespesas = TDespesasOperacional::Create();
}

void TCargaOperacional::Limpa() {
    FDespesas->Clear();
    IdCarga = 0;
    Descricao.clear();
    Percentual = 0;
}

void TCargaOperacional::Load(int idCarga) {
    // Clearing comes before the test for 0, so loading id 0 leaves an empty load and not the
    // previous one.
    Limpa();
    if (idCarga == 0) {
        return;
    }
    State = rsEditing;
    LoadByKey({CodigoEmpresaAtual(), idCarga});
    ReleaseQuery();
}

void TCargaOperacional::LoadFromDataSet(TMemDataSet& dataSet) {
    inherited::LoadFromDataSet(dataSet);
    // Must follow the base load, since the expense query needs the IdCarga it has just read. The
    // expenses are appended, so a caller other than Load has to clear the list first.
    carregaDespesas();
}

void TCargaOperacional::carregaDespesas() {
    IQueryPtr query = NewQuery(Connection());
    // The link's id is selected beside the expense's own columns because CreateDoDataSet reads
    // both from the same row. Description and percentage therefore come from the expense as it is
    // now, not from a copy in the link.
    query->SQL().SetText(
        "SELECT Dsp.Identificador, Des.* FROM TEstCargaDespesas Dsp "
        "JOIN TEstDespesa Des ON (Des.Empresa = Dsp.Empresa) AND (Des.IdDespesa = Dsp.IdDespesa) "
        "WHERE Dsp.Empresa = :Empresa AND Dsp.IdCarga = :IdCarga");
    query->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query->ParamByName("IdCarga").SetAsInteger(IdCarga);
    if (!OpenQuery(query)) {
        return;
    }
    for (; !query->Eof(); query->Next()) {
        FDespesas->Adiciona(TDespesaOperacional::CreateDoDataSet(query->DataSet()));
    }
}

double TCargaOperacional::PercentualTotal() const {
    double total = 0;
    for (int i = 0; i < FDespesas->Count(); ++i) {
        const TDespesaOperacional& despesa = *FDespesas->GetItem(i);
        // An expense marked for deletion stops counting before the save: 2.5, 1.0 marked Excluido
        // and 3.0 give 5.5.
        if (!despesa.Excluido) {
            total += despesa.Percentual;
        }
    }
    return total;
}

void TCargaOperacional::VerificaUso() {
    IQueryPtr query = NewQuery(Connection());
    query->SQL().SetText("SELECT * FROM TEstProduto WHERE IdCarga = :IdCarga");
    query->ParamByName("IdCarga").SetAsInteger(IdCarga);
    if (OpenQuery(query)) {
        throw DovException(SysUtils::Format(
            "Não foi possível excluir !!!\r\nMotivo..: Existe produto vinculado à esta Carga Operacional\r\n"
            "Produto.: %.6d - %s",
            {query->FieldByName("IdProduto").AsInteger(), query->FieldByName("Descricao").AsString()}));
    }
}

bool TCargaOperacional::Save() {
    if (State == rsDeleting) {
        // Throws when a product names the load, before the links or the row are touched.
        VerificaUso();
        gravaDespesas();
        return inherited::Save();
    }
    // The row goes first because an insert draws IdCarga during this save and the links need it.
    // gravaDespesas then tests State again, so it relies on the base save leaving the state as it
    // was.
    bool valido = DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
    gravaDespesas();
    return valido;
}

// The stored percentage is computed again here, so a value assigned to Percentual by hand does not
// survive a save.
void TCargaOperacional::PrepareWrite() { Percentual = PercentualTotal(); }

void TCargaOperacional::AssignNewKey() { IdCarga = NextId(GetTableName(), "IdCarga", CodigoEmpresaAtual()); }

// Brings the link table in line with the list. A delete removes the load's links in one statement,
// whatever the list holds; an insert or edit goes expense by expense; a load in another state
// writes nothing.
void TCargaOperacional::gravaDespesas() {
    int32_t empresa = CodigoEmpresaAtual();
    TQueryBuilder& builder = Builder();
    if (State == rsDeleting) {
        builder.DeleteFmt("TEstCargaDespesas", "Empresa=%d AND IdCarga=%d", {empresa, IdCarga});
        return;
    }
    if (State != rsInserting && State != rsEditing) {
        return;
    }
    for (int i = 0; i < FDespesas->Count(); ++i) {
        TDespesaOperacional& despesa = *FDespesas->GetItem(i);
        // Tested before Alterado, so that a link marked for deletion goes even when nothing else
        // about it changed.
        if (despesa.Excluido) {
            builder.DeleteFmt("TEstCargaDespesas", "Empresa=%d AND Identificador=%d", {empresa, despesa.Identificador});
            continue;
        }
        // A stored link is written only when marked as altered. An expense with Identificador 0
        // has no link row yet and is inserted whatever the flag says.
        if (despesa.Identificador != 0 && !despesa.Alterado) {
            continue;
        }
        // Decided before the write, because the function below sets Identificador. Testing it
        // inside would turn a repeated insert into an update of a row that was never written.
        bool nova = despesa.Identificador == 0;
        DovKeys::ComNovaChave(nova, [&] {
            if (nova) {
                despesa.Identificador = NextId("TEstCargaDespesas", "Identificador", empresa);
            }
            // The values follow the order in which TLinhaCargaDespesa declares its fields;
            // reordering the fields would silently swap these integers.
            TLinhaCargaDespesa linha{empresa, despesa.Identificador, IdCarga, despesa.IdDespesa, idUsuarioAtual()};
            DovTableRecord::Write(builder, TLinhaCargaDespesa::Schema(), nova ? qkInsert : qkUpdate, &linha);
            return true;
        });
    }
}

std::unique_ptr<TCargaOperacional> TCargaOperacional::Localiza(int idCarga) {
    auto carga = Create();
    try {
        // Id 0 is not looked up, so it gives an empty load and not nullptr.
        carga->Load(idCarga);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return carga;
}
