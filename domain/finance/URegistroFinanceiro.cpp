/*
 * Writes a financial record with its payment forms and reads it back. Save first deletes the rows
 * that hang on the present id, then inserts the record under a newly drawn one, hands that id to
 * the forms, writes them, and finally posts a database event. An id noted before Save is therefore
 * out of date afterwards. Reading is split: Load fills the record's own fields, and the forms are
 * fetched when GetFormas is first asked for them.
 */
#include "domain/finance/URegistroFinanceiro.h"

#include "domain/finance/URegistradora.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovConditional.h"
#include "foundation/DovDatabaseEvents.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

using namespace URegistroFinanceiro;

namespace {

constexpr const char* Gerador = "TRegRegistro_Gen";

// The kinds whose record belongs to an order: IdPedido is written and is
// the record's identifier.
bool TipoDePedido(uint8_t tipo) { return tipo == trPedido || tipo == trPedidoCredito || tipo == trPedidoDevolucao; }

}  // namespace

std::unique_ptr<TRegistroFinanceiro> TRegistroFinanceiro::Create(uint8_t tipoRegistro) {
    auto registro = Create();
    registro->TipoRegistro = tipoRegistro;
    return registro;
}

TRegistroFinanceiro::~TRegistroFinanceiro() = default;

void TRegistroFinanceiro::Initialize() {
    inherited::Initialize();
    Empresa = CodigoEmpresaAtual();
    FFormas = std::make_unique<TFormasRegistro>();
}

bool TRegistroFinanceiro::Save() {
    ExcluiDependentes();
    GravaRegistro();
    // The id can be handed over only now, since GravaRegistro has just drawn it.
    FFormas->IdRegistro = IdRegistro;
    FFormas->Grava();
    AvisaAtualizacao();
    return true;
}

void TRegistroFinanceiro::ExcluiDependentes() {
    // A record never saved has no id yet, and so no rows to remove.
    if (IdRegistro <= 0) {
        return;
    }
    // Cheque movements name a cheque and a payment form by id, so they are deleted before the rows
    // they point to.
    for (const char* tabela : {"TRecChequeMovimento", "TRecCheque", "TRegRegistroForma", "TCtaLancamento"}) {
        TQueryBuilder& b = Builder();
        b.Start(qkDelete, tabela);
        b.AddWhere("Empresa", Empresa);
        b.AddWhere("IdRegistro", IdRegistro);
        b.Execute();
    }
}

void TRegistroFinanceiro::GravaRegistro() {
    // Drawn outside Retry, so repeated attempts insert the same id and do not use up a new one
    // each.
    IdRegistro = GenIdAutoCreate(Gerador);
    Retry(3, [this] {
        // The statement is built from the start on every attempt, as the lambda runs again as a
        // whole.
        TQueryBuilder& b = Builder();
        b.Start(qkInsert, "TRegRegistro");
        b.AddField("Empresa", Empresa);
        b.AddField("IdPeriodo", IdPeriodo);
        b.AddField("IdRegistro", IdRegistro);
        b.AddField("TipoRegistro", int(TipoRegistro));
        b.AddField("Valido", 1);
        b.AddField("Valor", Valor);
        b.AddField("Descricao", Descricao);
        if (TipoDePedido(TipoRegistro)) {
            b.AddField("IdPedido", IdPedido);
            b.AddField("Identificador", IdPedido);
        } else {
            b.AddField("Identificador", Identificador);
        }
        b.Execute();
    });
}

void TRegistroFinanceiro::AvisaAtualizacao() { PostDatabaseEvent(EventoRegistroAtualizado, Connection()); }

void TRegistroFinanceiro::Load(int idRegistro) {
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TRegRegistro WHERE Empresa = :Empresa AND IdRegistro = :IdRegistro");
    query.ParamByName("Empresa").SetAsInteger(Empresa);
    query.ParamByName("IdRegistro").SetAsInteger(idRegistro);
    if (!OpenDataSet(query)) {
        // The query is released on this path too, since the throw skips the release further down.
        ReleaseQuery();
        throw ERecordNotFound::CreateWithId("Registro Financeiro não existe!", idRegistro);
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
    State = rsEditing;
}

void TRegistroFinanceiro::LoadFromDataSet(TMemDataSet& dataSet) {
    // Date and time come from two columns and are joined by day and fraction: a Data of 45000 and
    // an Hora of 2.75 give 45000.75, which is 18:00 on that day. Whatever day the time column
    // carries is dropped.
    const TDateTime data = dataSet.FieldByName("Data").AsDateTime();
    const TDateTime hora = dataSet.FieldByName("Hora").AsDateTime();
    // The date's day and the time's fraction of a day.
    Data = TDateTime(double(int64_t(double(data))) + (double(hora) - double(int64_t(double(hora)))));
    IdRegistro = dataSet.FieldByName("IdRegistro").AsInteger();
    IdPeriodo = dataSet.FieldByName("IdPeriodo").AsInteger();
    // Not a column of its own: a record counts as made through the register when it has a period.
    PelaRegistradora = IdPeriodo > 0;
    IdPedido = dataSet.FieldByName("IdPedido").AsInteger();
    IdBaixa = dataSet.FieldByName("IdBaixa").AsInteger();
    Valor = Currency(dataSet.FieldByName("Valor").AsFloat());
    Descricao = dataSet.FieldByName("Descricao").AsString();
    TipoRegistro = uint8_t(dataSet.FieldByName("TipoRegistro").AsInteger());
    Valido = dataSet.FieldByName("Valido").AsInteger() == 1;
    Identificador = 0;
    // An order's id takes precedence: with IdPedido 812 the identifier is 812 whatever the column
    // holds. Without an order the column is read for trIdentificado alone, and other kinds keep 0.
    if (IdPedido > 0) {
        Identificador = IdPedido;
    } else if (TipoRegistro == trIdentificado) {
        Identificador = dataSet.FieldByName("Identificador").AsInteger();
    }
    MarkLoaded();
}

std::string TRegistroFinanceiro::ToString() const {
    switch (TipoRegistro) {
        case trSangria:
            return "Sangria";
        case trSuprimento:
            return "Suprimento";
        default:
            return "Registro Financeiro";
    }
}

std::unique_ptr<TRegistroFinanceiro> TRegistroFinanceiro::Localiza(int idRegistro) {
    // The kind given here is provisional; Load replaces it with the stored one.
    auto registro = Create(trIndefinido);
    try {
        // Only a missing record turns into nullptr, which callers must test for; other errors,
        // such as a failed query, still reach them.
        registro->Load(idRegistro);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return registro;
}

TFormasRegistro& TRegistroFinanceiro::GetFormas() {
    // An empty list is taken as not read yet, so a record without forms is queried again on every
    // call, while forms already added in memory keep the stored ones from being read.
    if (FFormas->GetCount() == 0) {
        FFormas->Carrega(IdRegistro);
    }
    return *FFormas;
}
