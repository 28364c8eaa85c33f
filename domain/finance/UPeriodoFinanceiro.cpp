#include "domain/finance/UPeriodoFinanceiro.h"

#include "domain/finance/URegistradora.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

TPeriodoFinanceiro::~TPeriodoFinanceiro() = default;

void TPeriodoFinanceiro::Initialize() {
    Empresa = URegistradora::EmpresaAtualCodigo();
    Status = 0;
    Abertura.Data = SysUtils::Now();
}

void TPeriodoFinanceiro::AssignTo(TActiveRecord& dest) const {
    auto* other = dynamic_cast<TPeriodoFinanceiro*>(&dest);
    if (!other) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    other->Empresa = Empresa;
    other->IdPeriodo = IdPeriodo;
    other->IdPeriodoPDV = IdPeriodoPDV;
    other->IdRegistradora = IdRegistradora;
    other->Status = Status;
    other->Abertura = Abertura;
    other->Fechamento = Fechamento;
    other->IdUsuarioPeriodo = IdUsuarioPeriodo;
    other->IdAtendente = IdAtendente;
    other->DinheiroInicial = DinheiroInicial;
    other->DinheiroApurado = DinheiroApurado;
    other->DinheiroExistente = DinheiroExistente;
    other->DinheiroProximoDia = DinheiroProximoDia;
    other->ChequeApurado = ChequeApurado;
    other->ChequeInformado = ChequeInformado;
    other->AoAlterar = AoAlterar;
    // The registers of both periods, fetched as needed.
    TRegistradora& origem = const_cast<TPeriodoFinanceiro*>(this)->GetRegistradora();
    other->GetRegistradora().Assign(origem);
}

void TPeriodoFinanceiro::Load(int id) {
    if (id == 0) {
        IdPeriodo = 0;
        IdPeriodoPDV.clear();
        return;
    }
    TSQLQuery& query = Query();
    query.SQL().SetText(
        "SELECT p.*, u.nome AS AberturaNomeUsuario FROM TRegPeriodo p "
        "JOIN TGerUsuario u ON u.IdUsuario=p.AberturaIdUsuario WHERE p.Empresa=:Empresa AND p.IdPeriodo=:IdPeriodo");
    query.ParamByName("Empresa").SetAsInteger(Empresa);
    query.ParamByName("IdPeriodo").SetAsInteger(id);
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw EPeriodoNaoEncontrado(SysUtils::Format("Período %d não encontrado!", {id}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

void TPeriodoFinanceiro::LoadFromDataSet(TMemDataSet& dataSet) {
    Empresa = dataSet.FieldByName("Empresa").AsInteger();
    IdPeriodo = dataSet.FieldByName("IdPeriodo").AsInteger();
    IdPeriodoPDV = dataSet.FieldByName("IdPeriodoPDV").AsString();
    IdRegistradora = dataSet.FieldByName("IdRegistradora").AsInteger();
    IdAtendente = dataSet.FieldByName("IdAtendente").AsInteger();
    Abertura.Data = TDateTime(SysUtils::DateOf(dataSet.FieldByName("AberturaData").AsDateTime()) +
                              SysUtils::TimeOf(dataSet.FieldByName("AberturaHora").AsDateTime()));
    Abertura.IdUsuario = dataSet.FieldByName("AberturaIdUsuario").AsInteger();
    Abertura.NomeUsuario = dataSet.FieldByName("AberturaNomeUsuario").AsString();
    Fechamento.Data = dataSet.FieldByName("FechamentoData").AsDateTime();
    Fechamento.IdUsuario = dataSet.FieldByName("FechamentoIdUsuario").AsInteger();
    IdUsuarioPeriodo = dataSet.FieldByName("IdUsuarioPeriodo").AsInteger();
    DinheiroInicial = dataSet.FieldByName("DinheiroInicial").AsCurrency();
    DinheiroApurado = dataSet.FieldByName("DinheiroApurado").AsCurrency();
    DinheiroExistente = dataSet.FieldByName("DinheiroExistente").AsCurrency();
    DinheiroProximoDia = dataSet.FieldByName("DinheiroProximoDia").AsCurrency();
    ChequeApurado = dataSet.FieldByName("ChequeApurado").AsCurrency();
    ChequeInformado = dataSet.FieldByName("ChequeInformado").AsCurrency();
    Status = uint8_t(dataSet.FieldByName("Status").AsInteger());
    MarkLoaded();
}

TPrimaryKey TPeriodoFinanceiro::GetPrimaryKey() const {
    return MakePrimaryKey({"Empresa", Empresa, "IdPeriodo", IdPeriodo});
}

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
    int id = query.FieldByName("IdPeriodo").AsInteger();
    ReleaseQuery();
    Load(id);
    return true;
}

bool TPeriodoFinanceiro::ValidaAbertura() {
    ErrorList().Clear();
    if (IdRegistradora == 0) {
        ErrorList().Add("É necessário informar uma Registradora para o Período");
    }
    TDateTime hoje = SysUtils::Date();
    if (SysUtils::DateOf(Abertura.Data) > hoje) {
        ErrorList().Add(SysUtils::Format(
            "Não é permitido abrir períodos com data posterior a atual! Data do período: %s Data atual: %s",
            {SysUtils::DateToStr(Abertura.Data), SysUtils::DateToStr(hoje)}));
    }
    if (IdRegistradora < 100) {
        TSQLQuery& query = Query();
        query.SQL().SetText(
            "SELECT IdPeriodo, AberturaData FROM TRegPeriodo WHERE Empresa = :Empresa AND "
            "IdRegistradora = :IdRegistradora AND AberturaData > :Data AND Status = 2");
        query.ParamByName("Empresa").SetAsInteger(Empresa);
        query.ParamByName("IdRegistradora").SetAsInteger(IdRegistradora);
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
    Abertura.Data = data.Value() == 0 ? SysUtils::Now() : data;
    Abertura.IdUsuario = idUsuario != 0 ? idUsuario : (UsuarioAtual ? UsuarioAtual->IdUsuario : 0);
    if (!ValidaAbertura()) {
        return false;
    }
    IdPeriodo = NextId("TRegPeriodo", "IdPeriodo", Empresa);
    Status = 1;
    TQueryBuilder& builder = Builder();
    builder.Start(qkInsert, "TRegPeriodo");
    builder.AddField("Empresa", Empresa);
    builder.AddField("IdPeriodo", IdPeriodo);
    builder.AddField("IdPeriodoPDV", IdPeriodoPDV);
    builder.AddField("IdRegistradora", IdRegistradora);
    builder.AddField("IdAtendente", IdAtendente);
    builder.AddField("AberturaData", Abertura.Data);
    builder.AddField("AberturaHora", Abertura.Data);
    builder.AddField("AberturaIdUsuario", Abertura.IdUsuario);
    builder.AddField("IdUsuarioPeriodo", IdUsuarioPeriodo);
    builder.AddField("Status", int(Status));
    builder.Execute();
    return true;
}

void TPeriodoFinanceiro::SetIdRegistradora(int id) {
    IdRegistradora = id;
    if (FRegistradora) {
        GetRegistradora().Empresa = Empresa;
    }
}

TRegistradora& TPeriodoFinanceiro::GetRegistradora() {
    if (!FRegistradora) {
        FRegistradora = TRegistradora::Create();
    }
    if (FRegistradora->IdRegistradora != IdRegistradora) {
        FRegistradora->Load(IdRegistradora);
    }
    return *FRegistradora;
}
