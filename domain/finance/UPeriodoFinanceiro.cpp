/*
 * Finds, loads and opens cash periods of a register. The lookups and Load fill the object through
 * LoadFromDataSet, which maps the columns by Schema and then adds the opening user's name from the
 * joined table. Opening runs the other way: Abre stamps the moment and the user, ValidaAbertura
 * judges those fields, and the base record's Save inserts the row under a key drawn by
 * AssignNewKey. The methods share one query object, so each reads what it needs from it and
 * releases it before another takes it. The register is a separate record, fetched on demand.
 */
#include "domain/finance/UPeriodoFinanceiro.h"

#include "domain/finance/URegistradora.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovDataSetCopy.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

// Defined here because the header only forward-declares TRegistradora, and the unique_ptr needs
// the complete type to destroy it.
TPeriodoFinanceiro::~TPeriodoFinanceiro() = default;

const TRecordSchema<TPeriodoFinanceiro>& TPeriodoFinanceiro::Schema() {
    using P = TPeriodoFinanceiro;
    static const TRecordSchema<P> schema{
        "TRegPeriodo",
        {Col("Empresa", &P::Empresa, Key), Col("IdPeriodo", &P::IdPeriodo, Key),
         Col("IdPeriodoPDV", &P::IdPeriodoPDV), Col("IdRegistradora", &P::IdRegistradora),
         Col("IdAtendente", &P::IdAtendente),
         // The opening moment is kept as a date and a time of day.
         ColFn<P>(
             "AberturaData", [](P& p) { return p.Abertura.Data; },
             [](P& p, const Variant& v) { p.Abertura.Data = SysUtils::DateOf(DovTableRecord::Traits<TDateTime>::FromVariant(v)); }),
         ColFn<P>(
             "AberturaHora", [](P& p) { return p.Abertura.Data; },
             [](P& p, const Variant& v) {
                 // Adds the time of day to the date already held, so AberturaData has to be set
                 // first: its setter cuts the value to a whole day and would wipe the time. With a
                 // date of 45000 and a time of 18:00 the result is 45000 + 0.75 = 45000.75.
                 p.Abertura.Data = TDateTime(SysUtils::DateOf(p.Abertura.Data).Value() +
                                             SysUtils::TimeOf(DovTableRecord::Traits<TDateTime>::FromVariant(v)).Value());
             }),
         Col("AberturaIdUsuario", &P::Abertura, &TInfoPeriodo::IdUsuario),
         Col("FechamentoData", &P::Fechamento, &TInfoPeriodo::Data, ReadOnly),
         Col("FechamentoIdUsuario", &P::Fechamento, &TInfoPeriodo::IdUsuario, ReadOnly),
         Col("IdUsuarioPeriodo", &P::IdUsuarioPeriodo),
         Col("DinheiroInicial", &P::DinheiroInicial, ReadOnly), Col("DinheiroApurado", &P::DinheiroApurado, ReadOnly),
         Col("DinheiroExistente", &P::DinheiroExistente, ReadOnly),
         Col("DinheiroProximoDia", &P::DinheiroProximoDia, ReadOnly),
         Col("ChequeApurado", &P::ChequeApurado, ReadOnly), Col("ChequeInformado", &P::ChequeInformado, ReadOnly),
         Col("Status", &P::Status)},
        {.Form = TWriteForm::Insert}};
    return schema;
}

void TPeriodoFinanceiro::Initialize() {
    Empresa = CodigoEmpresaAtual();
    Status = 0;
    Abertura.Data = SysUtils::Now();
}

void TPeriodoFinanceiro::AssignTo(TActiveRecord& dest) const {
    auto* other = dynamic_cast<TPeriodoFinanceiro*>(&dest);
    if (!other) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    inherited::AssignTo(dest);
    other->Abertura = Abertura;
    other->Fechamento = Fechamento;
    // Abertura and Fechamento are copied whole because the schema does not cover them fully:
    // NomeUsuario has no column, and AoAlterar is not a column at all.
    other->AoAlterar = AoAlterar;
    // The registers of both periods, fetched as needed.
    TRegistradora& origem = const_cast<TPeriodoFinanceiro*>(this)->GetRegistradora();
    // Comes after the inherited copy, which has given the other period its IdRegistradora;
    // GetRegistradora compares against that id. Either call may create and load a register, so
    // copying a period can read the database, and this is also why the const is cast away above.
    other->GetRegistradora().Assign(origem);
}

void TPeriodoFinanceiro::Load(int id) {
    if (id == 0) {
        IdPeriodo = 0;
        IdPeriodoPDV.clear();
        return;
    }
    TSQLQuery& query = Query();
    // The inner join makes a period whose opening user has no row count as not found;
    // LocalizaAberto uses a left join for that case.
    query.SQL().SetText(
        "SELECT p.*, u.nome AS AberturaNomeUsuario FROM TRegPeriodo p "
        "JOIN TGerUsuario u ON u.IdUsuario=p.AberturaIdUsuario WHERE p.Empresa=:Empresa AND p.IdPeriodo=:IdPeriodo");
    query.ParamByName("Empresa").SetAsInteger(Empresa);
    query.ParamByName("IdPeriodo").SetAsInteger(id);
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw EPeriodoNaoEncontrado(SysUtils::Format("Período %d não encontrado!", {id}));
    }
    // The data set belongs to the query, so the fields are copied out before the query is
    // released.
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

void TPeriodoFinanceiro::LoadFromDataSet(TMemDataSet& dataSet) {
    inherited::LoadFromDataSet(dataSet);
    Abertura.NomeUsuario = VarToStr(FieldValueDef(dataSet, "AberturaNomeUsuario", ""));
}

void TPeriodoFinanceiro::AssignNewKey() { IdPeriodo = NextId("TRegPeriodo", "IdPeriodo", Empresa); }

// On a period without an id this is Load(0), which clears the two ids and reads nothing.
void TPeriodoFinanceiro::Recarrega() { Load(IdPeriodo); }

bool TPeriodoFinanceiro::LocalizaDoDia(int idRegistradora) {
    TSQLQuery& query = Query();
    query.SQL().SetText(
        "SELECT IdPeriodo FROM TRegPeriodo WHERE Empresa = :Empresa AND IdRegistradora = :IdRegistradora "
        "AND AberturaData = :Data");
    query.ParamByName("Empresa").SetAsInteger(Empresa);
    query.ParamByName("IdRegistradora").SetAsInteger(idRegistradora);
    query.ParamByName("Data").SetAsDate(SysUtils::Date());
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        return false;
    }
    // The id is taken out and the query released first, because Load puts its own text into the
    // same query.
    int id = query.FieldByName("IdPeriodo").AsInteger();
    ReleaseQuery();
    Load(id);
    return true;
}

bool TPeriodoFinanceiro::LocalizaAberto(int idRegistradora, TDateTime data) {
    // Read here rather than through Load: a period its opening user no
    // longer names (the built-in administrator has no row) is still the
    // register's.
    TSQLQuery& query = Query();
    query.SQL().SetText(
        "SELECT p.*, u.nome AS AberturaNomeUsuario FROM TRegPeriodo p LEFT JOIN TGerUsuario u ON "
        "u.IdUsuario=p.AberturaIdUsuario WHERE p.Empresa = :Empresa AND p.IdRegistradora = :IdRegistradora "
        "AND p.AberturaData = :Data AND p.Status = 1 ORDER BY p.IdPeriodo ROWS 1");
    query.ParamByName("Empresa").SetAsInteger(Empresa);
    query.ParamByName("IdRegistradora").SetAsInteger(idRegistradora);
    // AberturaData holds whole days, so the time of day is cut off; otherwise the equality in the
    // query would miss.
    query.ParamByName("Data").SetAsDate(SysUtils::DateOf(data));
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        return false;
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
    return true;
}

// Gathers all the reasons instead of stopping at the first, so the user sees them together. It
// reads IdRegistradora and Abertura, which must be set before the call.
bool TPeriodoFinanceiro::ValidaAbertura() {
    ErrorList().Clear();
    if (IdRegistradora == 0) {
        ErrorList().Add("É necessário informar uma Registradora para o Período");
    }
    TDateTime hoje = SysUtils::Date();
    // Compares whole days: an opening later today passes, while one at 00:00 tomorrow is refused.
    if (SysUtils::DateOf(Abertura.Data) > hoje) {
        ErrorList().Add(SysUtils::Format(
            "Não é permitido abrir períodos com data posterior a atual! Data do período: %s Data atual: %s",
            {SysUtils::DateToStr(Abertura.Data), SysUtils::DateToStr(hoje)}));
    }
    // Registers numbered 100 and above skip the check for later closed periods.
    if (IdRegistradora < 100) {
        TSQLQuery& query = Query();
        query.SQL().SetText(
            "SELECT IdPeriodo, AberturaData FROM TRegPeriodo WHERE Empresa = :Empresa AND "
            "IdRegistradora = :IdRegistradora AND AberturaData > :Data AND Status = 2");
        query.ParamByName("Empresa").SetAsInteger(Empresa);
        query.ParamByName("IdRegistradora").SetAsInteger(IdRegistradora);
        // Strictly later days count: opening on the 10th is refused if a period of the 11th is
        // closed, but not because of a closed one of the 10th or one still open on the 11th. The
        // message names the first row found.
        query.ParamByName("Data").SetAsDate(SysUtils::DateOf(Abertura.Data));
        if (OpenDataSet(query)) {
            ErrorList().Add(SysUtils::Format(
                "Não foi possível abrir o período !!!\r\nExiste(m) período(s) fechado com data posterior à este. "
                "\r\nPeríodo: %d \r\nData: %s ",
                {query.FieldByName("IdPeriodo").AsInteger(),
                 SysUtils::FormatDateTime("dd/mm/yyyy", query.FieldByName("AberturaData").AsDateTime())}));
        }
        ReleaseQuery();
    }
    return ErrorList().Count() == 0;
}

bool TPeriodoFinanceiro::Abre(int idUsuario, TDateTime data) {
    // Moment and user are set before the validation, which reads them, so they stay changed even
    // when the opening is refused.
    Abertura.Data = data.Value() == 0 ? SysUtils::Now() : data;
    Abertura.IdUsuario = idUsuario != 0 ? idUsuario : (UsuarioAtual ? UsuarioAtual->IdUsuario : 0);
    if (!ValidaAbertura()) {
        return false;
    }
    // Status is a mapped column and has to be 1 before the insert for the row to be stored as
    // open.
    Status = 1;
    TRecordState estado = State;
    State = rsInserting;
    // Calls the base Save, since this class's own Save only validates. The state is forced to
    // inserting, whatever it was, so that a new row and key result, and is put back afterwards.
    DovKeys::ComNovaChave([this] { return inherited::Save(); });
    State = estado;
    return true;
}

void TPeriodoFinanceiro::SetIdRegistradora(int id) {
    IdRegistradora = id;
    // A register not fetched yet is left alone; GetRegistradora will load it by the new id when it
    // is first asked for.
    if (FRegistradora) {
        GetRegistradora().Empresa = Empresa;
    }
}

TRegistradora& TPeriodoFinanceiro::GetRegistradora() {
    if (!FRegistradora) {
        FRegistradora = TRegistradora::Create();
    }
    // The ids alone decide on a reload, and the same object is refilled, so a reference obtained
    // earlier shows the new register after the id changes.
    if (FRegistradora->IdRegistradora != IdRegistradora) {
        FRegistradora->Load(IdRegistradora);
    }
    return *FRegistradora;
}
