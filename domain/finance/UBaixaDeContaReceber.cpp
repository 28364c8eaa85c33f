/*
 * Settles receivable instalments: loads them with their settlement values, totals them, and writes
 * or reverses the rows that record the payment. Instalments enter through AdicionaParcela, which
 * ties them to the settlement, and CalculaTotais rebuilds the sums that the writing steps later
 * store. Save works in a fixed order, because each step needs ids set by the one before: old rows
 * deleted, financial record, settlement, instalments, receipt, then the event. Reversal is
 * separate and works from ids alone, without a loaded settlement.
 */
#include "domain/finance/UBaixaDeContaReceber.h"

#include "domain/finance/URegistradoraAtiva.h"
#include "domain/finance/URegistroFinanceiro.h"
#include "domain/finance/UTransacaoFinanceira.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UModuloSistema.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovMath.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <cmath>

namespace {

// Empty when there is no current user.
std::string usuarioAtual() { return UsuarioAtual ? UsuarioAtual->Nome : std::string(); }
Currency arredonda2(double valor) { return Currency(RoundDecimals(valor, 2)); }

}  // namespace

// ---------------------------------------------------------------------------
// TBaixaDeParcela

void TBaixaDeParcela::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    // The base part is copied to whatever destination is given, these fields just to another
    // settled instalment. Owner and OnAlterado are left out, so a copy is not tied to the source's
    // settlement and does not recalculate its totals.
    if (auto* o = dynamic_cast<TBaixaDeParcela*>(&dest)) {
        o->IdBaixa = IdBaixa;
        o->Data = Data;
        o->Baixa = Baixa;
        o->DespesaCobranca = DespesaCobranca;
        o->OrigemPendente = OrigemPendente;
        o->OrigemJuros = OrigemJuros;
        o->OrigemMulta = OrigemMulta;
        o->OrigemDesconto = OrigemDesconto;
        o->ResiduoIndice = ResiduoIndice;
        o->Incluida = Incluida;
        o->NaoGravar = NaoGravar;
    }
}

void TBaixaDeParcela::Carrega(int idParcela) { Carrega(idParcela, 0); }

void TBaixaDeParcela::Carrega(int idParcela, int idBaixa) {
    // An instalment already held is not read again. With idBaixa 0 whatever settlement row is held
    // will do; with a number, it must be that very settlement.
    if (idParcela == IdParcela && (idBaixa == 0 || idBaixa == IdBaixa)) {
        return;
    }
    inherited::Carrega(idParcela);
    TSQLQuery& query = Query();
    if (idBaixa > 0) {
        query.SQL().SetText(
            "SELECT * FROM TRecBaixaParcela WHERE Empresa = :Empresa AND IdParcela = :IdParcela AND IdBaixa = :IdBaixa");
        query.ParamByName("IdBaixa").SetAsInteger(idBaixa);
    } else {
        // Without a settlement number the query may match several rows; the fields are then taken
        // from the row the dataset stands on after opening.
        query.SQL().SetText("SELECT * FROM TRecBaixaParcela WHERE Empresa = :Empresa AND IdParcela = :IdParcela");
    }
    query.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query.ParamByName("IdParcela").SetAsInteger(idParcela);
    if (!OpenDataSet(query)) {
        // The query is released on this path too, before the throw. The base instalment has
        // already been loaded by then, so a caller that catches the error holds a partly filled
        // object; Localiza discards it.
        ReleaseQuery();
        throw ERecordNotFound(
            SysUtils::Format("Dados para título baixado de código igual a %d não encontrado", {idParcela}));
    }
    TMemDataSet& ds = query.DataSet();
    IdBaixa = ds.FieldByName("IdBaixa").AsInteger();
    // A null date is held as 0.
    Data = ds.FieldByName("Data").IsNull() ? TDateTime(0) : ds.FieldByName("Data").AsDateTime();
    Baixa.ValorBaixado = ds.FieldByName("ValorBaixado").AsCurrency();
    Baixa.ValorRecebido = ds.FieldByName("ValorRecebido").AsCurrency();
    Baixa.Juros = ds.FieldByName("Juros").AsCurrency();
    Baixa.Multa = ds.FieldByName("Multa").AsCurrency();
    Baixa.Desconto = ds.FieldByName("Desconto").AsCurrency();
    Baixa.JurosAcumulado = ds.FieldByName("JurosAcumulado").AsCurrency();
    DespesaCobranca = ds.FieldByName("DespesaCobranca").AsCurrency();
    OrigemPendente = ds.FieldByName("OrigemPendente").AsCurrency();
    OrigemJuros = ds.FieldByName("OrigemJuros").AsCurrency();
    OrigemMulta = ds.FieldByName("OrigemMulta").AsCurrency();
    OrigemDesconto = ds.FieldByName("OrigemDesconto").AsCurrency();
    ReleaseQuery();
}

std::unique_ptr<TBaixaDeParcela> TBaixaDeParcela::Localiza(int idParcela) { return Localiza(idParcela, 0); }

// Turns "not found" into a null pointer, which callers must test. Other exceptions, such as
// database errors, still pass through.
std::unique_ptr<TBaixaDeParcela> TBaixaDeParcela::Localiza(int idParcela, int idBaixa) {
    auto parcela = Create();
    try {
        parcela->Carrega(idParcela, idBaixa);
    } catch (const ERecordNotFound&) {
        return nullptr;
    }
    return parcela;
}

double TBaixaDeParcela::GetQtdIndiceNaBaixa() const {
    // The test also keeps the division from running on a zero quotation. A settled value of 100.00
    // at a quotation of 2.50 gives 40 index units.
    return CotacaoAtual.Valor > 0 ? Baixa.ValorBaixado.ToDouble() / CotacaoAtual.Valor : 0;
}

// Reprices the settled index units at PrecoReferencia and stores the remainder in ResiduoIndice as
// a side effect, so it is not a plain getter. With 100.00 settled, a quotation of 2.50 and a
// reference price of 2.00, it gets 40 units and 80.00. If 85.00 is pending, 80.00 is returned and
// 5.00 remains; if 80.30 is pending, the 0.30 is dropped and 80.30 is returned.
Currency TBaixaDeParcela::GetValorBaixadoIndice() {
    if (!TemIndice()) {
        return Currency();
    }
    Currency v = arredonda2(GetQtdIndiceNaBaixa() * PrecoReferencia);
    ResiduoIndice = arredonda2((ValorPendente - v).ToDouble());
    // The absolute value makes the rule work both ways: a result up to 0.49 above the pending
    // value is also brought back to it. Exactly 0.50 stays as a remainder.
    if (ResiduoIndice != Currency() && std::fabs(ResiduoIndice.ToDouble()) < 0.50) {
        // A remainder under half a unit is settled with the instalment.
        ResiduoIndice = Currency();
        return ValorPendente;
    }
    return v;
}

void TParcelasBaixadas::Initialize() { ItemClass = TBaixaDeParcela::ClassInfo(); }

// ---------------------------------------------------------------------------
// TBaixaDeContaReceber

const TRecordSchema<TBaixaDeContaReceber>& TBaixaDeContaReceber::Schema() {
    using T = TBaixaDeContaReceber;
    // The Valido column is the inverse of the Invalida field: "N" reads as invalid, and other
    // texts read as valid. Estorna is what writes the "N", with its own SQL.
    static const TRecordSchema<T> schema{
        "TRecBaixa",
        {Col("Empresa", &T::Empresa, Key), Col("IdBaixa", &T::IdBaixa, Key), Col("IdRegistro", &T::IdRegistro),
         Col("DataMovimento", &T::DataMovimento), Col("Origem", &T::Origem),
         Col(
             "Valido", &T::Invalida, [](bool invalida) { return std::string(invalida ? "N" : "S"); },
             [](const std::string& valido) { return valido == "N"; }, uint32_t(ReadOnly))}};
    return schema;
}

TBaixaDeContaReceber::~TBaixaDeContaReceber() = default;

void TBaixaDeContaReceber::Initialize() {
    Empresa = CodigoEmpresaAtual();
    DataMovimento = SysUtils::Date();
    Origem = "BAIXA";
    FCliente = TCliente::Create();
    FParcelas = TParcelasBaixadas::Create();
    FRecebimento = TRecebimentoBaixa::Create();
    // Without the cash-register module the parameter is not consulted and the flag keeps its
    // default, false.
    if (ModuloAtivo(TModulo::Registradora)) {
        PelaRegistradora = ValorParametro(TParametroEnum::RecPelaRegistradora).AsInteger() != 0;
    }
}

void TBaixaDeContaReceber::Load(int idBaixa) {
    // Zero and the number already held return without touching the database, so this can't be used
    // to refresh a loaded settlement.
    if (idBaixa == 0 || idBaixa == IdBaixa) {
        return;
    }
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TRecBaixa WHERE Empresa = :Empresa AND IdBaixa = :IdBaixa");
    query.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query.ParamByName("IdBaixa").SetAsInteger(idBaixa);
    if (!OpenDataSet(query)) {
        // Thrown before a field is assigned, which is what leaves the state as it was.
        ReleaseQuery();
        throw ERecordNotFound(
            SysUtils::Format("Baixa de contas a receber não encontrada !!! (IdBaixa: %d)", {idBaixa}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

void TBaixaDeContaReceber::LoadFromDataSet(TMemDataSet& dataSet) {
    // The base must run first: it fills IdRegistro and IdBaixa, by which the next two steps look
    // up the financial record and the instalments.
    inherited::LoadFromDataSet(dataSet);
    PelaRegistradora = CarregaPelaRegistradora();
    CarregaParcelas();
}

void TBaixaDeContaReceber::CarregaParcelas() {
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText("SELECT IdParcela FROM TRecBaixaParcela WHERE Empresa = :Empresa AND IdBaixa = :IdBaixa");
    q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q->ParamByName("IdBaixa").SetAsInteger(IdBaixa);
    q->Open();
    bool suspenso = SuspendeCalculo;
    // AdicionaParcela recalculates on each call; suspending that makes the totals run once, after
    // the loop. The earlier value is put back instead of false, so a caller that had suspended the
    // calculation keeps it suspended and the final CalculaTotais returns at once.
    SuspendeCalculo = true;
    for (; !q->Eof(); q->DataSet().Next()) {
        // IdBaixa is passed along so that an instalment settled several times yields this
        // settlement's row and not another's.
        if (auto parcela = TBaixaDeParcela::Localiza(q->DataSet().FieldByName("IdParcela").AsInteger(), IdBaixa)) {
            AdicionaParcela(std::move(parcela));
        }
    }
    SuspendeCalculo = suspenso;
    CalculaTotais();
}

// The collection takes ownership. The instalment keeps a raw pointer to this settlement, and its
// callback captures it, so the instalment must not be used after the settlement is gone.
void TBaixaDeContaReceber::AdicionaParcela(std::unique_ptr<TBaixaDeParcela> parcela) {
    parcela->Incluida = true;
    parcela->Owner = this;
    parcela->OnAlterado = [this] { CalculaTotais(); };
    FParcelas->Add(std::unique_ptr<TActiveRecord>(parcela.release()));
    CalculaTotais();
}

// Rebuilds every sum from zero, so it can be repeated without counting anything twice. The fields
// ending in Total cover all instalments in the collection, while Totais covers those that take
// part, and Totais is what gets stored.
void TBaixaDeContaReceber::CalculaTotais() {
    if (SuspendeCalculo) {
        return;
    }
    ValorBaixadoTotal = ValorPendenteTotal = SaldoCliente = Currency();
    OrigemJurosTotal = OrigemMultaTotal = CorrecaoIndiceTotal = TotalDescontos = Currency();
    Totais = TTotaisDaBaixa{};
    bool editaJurosMulta = ValorParametro(TParametroEnum::RecEditaJurosMulta).AsBoolean();
    for (int i = 0; i < FParcelas->Count(); ++i) {
        TBaixaDeParcela& p = *FParcelas->GetParcela(i);
        ValorBaixadoTotal += p.Baixa.ValorBaixado;
        ValorPendenteTotal += p.ValorPendente;
        OrigemJurosTotal += p.OrigemJuros;
        OrigemMultaTotal += p.OrigemMulta;
        CorrecaoIndiceTotal += p.GetCorrecaoIndice();
        // Taking part means included, with a real id and not invalid. GravaParcelasBaixadas
        // applies the same test, plus NaoGravar, so the two must be changed together.
        if (p.Incluida && p.IdParcela > 0 && !p.Invalida) {
            Totais.Quantidade += 1;
            Totais.ValorPendente += p.ValorPendente;
            Totais.ValorBaixado += p.Baixa.ValorBaixado;
            Totais.Juros += p.Baixa.Juros;
            Totais.Multa += p.Baixa.Multa;
            Totais.Desconto += p.Baixa.Desconto;
            Totais.OrigemJuros += p.OrigemJuros;
            Totais.OrigemMulta += p.OrigemMulta;
            Totais.OrigemDesconto += p.OrigemDesconto;
            Totais.JurosAcumulado += p.Baixa.JurosAcumulado;
            Totais.ValorRecebido += p.Baixa.ValorRecebido;
            Totais.ResiduoIndice += p.ResiduoIndice;
            // Each participating instalment goes to one side, so overdue and not yet due add up to
            // Totais.ValorPendente.
            if (p.Vencida) {
                Totais.PendenteVencido += p.ValorPendente;
            } else {
                Totais.PendenteAVencer += p.ValorPendente;
            }
            // A participating instalment leaves the client owing its index remainder and
            // accumulated interest; one left out counts at its full updated value below. A
            // remainder of 5.00 with 2.00 of accumulated interest, beside an unselected instalment
            // of 100.00, gives 107.00.
            SaldoCliente += p.ResiduoIndice + p.Baixa.JurosAcumulado;
            if (editaJurosMulta) {
                TotalDescontos += p.Baixa.Desconto;
            } else {
                TotalDescontos += (p.Baixa.Juros - p.OrigemJuros) + (p.Baixa.Multa - p.OrigemMulta) + p.Baixa.Desconto;
            }
        } else {
            SaldoCliente += p.GetValorAtualizado();
            if (!editaJurosMulta) {
                TotalDescontos += (p.Juros - p.OrigemJuros) + (p.Multa - p.OrigemMulta);
            }
        }
    }
    // Called last, so the handler sees finished totals. A handler that triggers CalculaTotais
    // again would re-enter it, unless SuspendeCalculo is set.
    if (OnTotaisAlterados) {
        OnTotaisAlterados(*this);
    }
}

// Runs before GravaRegistroFinanceiro, while IdRegistro still names the earlier financial record;
// afterwards the old number would be lost and its row left behind. Detail rows go before the
// settlement, and the settlement before the financial record it refers to.
void TBaixaDeContaReceber::ExcluiAnterior() {
    static const char* const comandos[] = {
        "DELETE FROM TVdaComissaoLiberada WHERE Empresa = :Empresa AND IdBaixa = :IdBaixa ",
        "DELETE FROM TCtaLancamento WHERE Empresa = :Empresa AND IdRecBaixa = :IdBaixa ",
        "DELETE FROM TRecBaixaParcela WHERE Empresa = :Empresa AND IdBaixa = :IdBaixa ",
        "DELETE FROM TRecBaixa WHERE Empresa = :Empresa AND IdBaixa = :IdBaixa ",
        "DELETE FROM TRegRegistro WHERE Empresa = :Empresa AND IdRegistro = :IdRegistro ",
    };
    IQueryPtr q = NewQuery(Connection());
    for (const char* comando : comandos) {
        q->SQL().SetText(comando);
        q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
        // Each text uses one id parameter besides the company, and the text itself decides which
        // is bound. A new command naming both ids would leave one unbound.
        if (std::string_view(comando).find(":IdRegistro") != std::string_view::npos) {
            q->ParamByName("IdRegistro").SetAsInteger(IdRegistro);
        } else {
            q->ParamByName("IdBaixa").SetAsInteger(IdBaixa);
        }
        q->ExecSQL();
    }
}

void TBaixaDeContaReceber::GravaBaixa() {
    // A number is drawn just for a new settlement. An edited one keeps its number, so its rows are
    // rewritten under the same key.
    if (IdBaixa == 0) {
        IdBaixa = NextId("TRecBaixa", "IdBaixa", CodigoEmpresaAtual());
    }
    TQueryBuilder& b = Builder();
    b.Start(qkUpdateOrInsert, "TRecBaixa", "Empresa, IdBaixa");
    b.AddField("IdBaixa", IdBaixa);
    b.AddField("Empresa", CodigoEmpresaAtual());
    // Needs the financial record saved first in a full Save, as its id is assigned there.
    b.AddField("IdRegistro", IdRegistro);
    b.AddField("IdCliente", FCliente->IdCliente);
    b.AddField("IdTipoDocumento", IdTipoDocumento);
    b.AddField("IdRenegociacao", IdRenegociacao);
    b.AddField("ValorBaixado", Totais.ValorBaixado);
    b.AddField("Juros", Totais.Juros);
    b.AddField("Multa", Totais.Multa);
    b.AddField("Desconto", Totais.Desconto);
    b.AddField("ValorRecebido", Totais.ValorRecebido);
    b.AddField("JurosAcumulado", Totais.JurosAcumulado);
    b.AddField("Observacao", Observacao);
    b.AddField("SaldoCliente", SaldoCliente);
    b.AddField("Usuario", usuarioAtual());
    b.AddField("Origem", Origem);
    b.AddField("DataMovimento", DataMovimento);
    b.Execute();
}

void TBaixaDeContaReceber::GravaParcelasBaixadas() {
    // In other states nothing is inserted. The rows below are plain inserts, so Save depends on
    // ExcluiAnterior having removed the earlier ones.
    if (State != rsInserting && State != rsEditing) {
        return;
    }
    for (int i = 0; i < FParcelas->Count(); ++i) {
        TBaixaDeParcela& p = *FParcelas->GetParcela(i);
        // An instalment marked NaoGravar gets no row here, though CalculaTotais still counts it in
        // the totals.
        if (!p.Incluida || p.Invalida || p.IdParcela <= 0 || p.NaoGravar) {
            continue;
        }
        TQueryBuilder& b = Builder();
        b.Start(qkInsert, "TRecBaixaParcela");
        b.AddField("Empresa", CodigoEmpresaAtual());
        b.AddField("IdBaixa", IdBaixa);
        b.AddField("IdParcela", p.IdParcela);
        b.AddField("OrigemPendente", p.ValorPendente);
        b.AddField("OrigemJuros", p.OrigemJuros);
        b.AddField("OrigemMulta", p.OrigemMulta);
        b.AddField("OrigemDesconto", p.OrigemDesconto);
        b.AddField("Data", p.Data);
        if (p.TemIndice()) {
            b.AddField("IdIndice", p.IdIndice);
            b.AddField("QtdIndice", p.GetQtdIndiceNaBaixa());
            b.AddField("PrecoCotacao", p.CotacaoAtual.Valor);
            // Indexed instalments store the value repriced at the reference price, together with
            // the units and quotation it came from; others store the settled value as held.
            b.AddField("ValorBaixado", p.GetValorBaixadoIndice());
        } else {
            b.AddField("ValorBaixado", p.Baixa.ValorBaixado);
        }
        b.AddField("Juros", p.Baixa.Juros);
        b.AddField("Multa", p.Baixa.Multa);
        b.AddField("Desconto", p.Baixa.Desconto);
        b.AddField("ValorRecebido", p.Baixa.ValorRecebido);
        b.AddField("JurosAcumulado", p.Baixa.JurosAcumulado);
        b.AddField("DespesaCobranca", p.DespesaCobranca);
        b.AddField("IdRenegociacao", IdRenegociacao);
        b.Execute();
        // A renegotiation also marks the original instalment with its number and the pending
        // amount it took over.
        if (IdRenegociacao >= 1) {
            TQueryBuilder& u = Builder();
            u.Start(qkUpdate, "TRecParcela");
            u.AddField("IdRenegociacao", IdRenegociacao);
            u.AddField("BaixadoPorRenegociacao", p.ValorPendente);
            u.AddWhere("Empresa", CodigoEmpresaAtual());
            u.AddWhere("IdParcela", p.IdParcela);
            u.Execute();
        }
    }
}

// Leaves out the deletion of earlier rows, the financial record, the receipt and the discount
// procedure. IdRegistro is stored as it stands, and listeners get the same event as after Save.
void TBaixaDeContaReceber::GravaSomenteBaixa() {
    GravaBaixa();
    GravaParcelasBaixadas();
    EventBus().Publish(std::make_unique<TEventoBaixaRecebimento>(*this));
}

void TBaixaDeContaReceber::Estorna(int idBaixa, int idRegistro) {
    struct RComando {
        const char* Texto;
        bool Baixa;
        bool Registro;
        bool Usuario;
    };
    // The flags state which parameters each text contains and must match it. Cheques, postings and
    // released commissions are deleted, whereas the settlement and its financial record stay,
    // marked invalid; note that one Valido column takes the text 'N' and the other the number 0.
    // Rows of TRecBaixaParcela are not touched.
    static const RComando comandos[] = {
        {"DELETE FROM TVdaComissaoLiberada WHERE Empresa = :Empresa AND IdBaixa = :IdBaixa ", true, false, false},
        {"DELETE FROM TRecChequeMovimento WHERE Empresa = :Empresa AND IdRegistro = :IdRegistro ", false, true, false},
        {"DELETE FROM TRecCheque WHERE Empresa = :Empresa AND IdRegistro = :IdRegistro ", false, true, false},
        {"DELETE FROM TCtaLancamento WHERE Empresa = :Empresa AND IdRecBaixa = :IdBaixa ", true, false, false},
        {"UPDATE TRecBaixa Set Valido = 'N', CancelamentoUsuario = :Usuario WHERE Empresa = :Empresa AND IdBaixa = "
         ":IdBaixa ",
         true, false, true},
        {"UPDATE TRegRegistro Set Valido = 0 WHERE Empresa = :Empresa AND IdRegistro = :IdRegistro ", false, true,
         false},
    };
    IQueryPtr q = NewQuery();
    for (const RComando& c : comandos) {
        q->SQL().SetText(c.Texto);
        q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
        if (c.Baixa) {
            q->ParamByName("IdBaixa").SetAsInteger(idBaixa);
        }
        if (c.Registro) {
            q->ParamByName("IdRegistro").SetAsInteger(idRegistro);
        }
        if (c.Usuario) {
            q->ParamByName("Usuario").SetAsString(usuarioAtual());
        }
        q->ExecSQL();
    }
}

// Creates an empty record on first use. The reference is good until the record is replaced, which
// loading and saving the settlement both do.
TRegistroFinanceiro& TBaixaDeContaReceber::RegistroFinanceiro() {
    if (!FRegistro) {
        FRegistro = TRegistroFinanceiro::Create(URegistroFinanceiro::trBaixaContaReceber);
    }
    return *FRegistro;
}

bool TBaixaDeContaReceber::CarregaPelaRegistradora() {
    try {
        auto registro = TRegistroFinanceiro::Create(URegistroFinanceiro::trBaixaContaReceber);
        // Loaded into a local first, so that a failure leaves FRegistro as it was.
        registro->Load(IdRegistro);
        bool pela = registro->PelaRegistradora;
        FRegistro = std::move(registro);
        return pela;
    } catch (const std::exception&) {
        return false;
    }
}

void TBaixaDeContaReceber::GravaRegistroFinanceiro() {
    // Always a new financial record: the earlier one was deleted with the
    // earlier version of the settlement.
    FRegistro = TRegistroFinanceiro::Create(URegistroFinanceiro::trBaixaContaReceber);
    TRegistroFinanceiro& registro = *FRegistro;
    registro.PelaRegistradora = PelaRegistradora;
    // A period applies just when the money goes through the register and one is active; otherwise
    // it is 0.
    registro.IdPeriodo = PelaRegistradora && RegistradoraAtiva ? RegistradoraAtiva->GetIdPeriodo() : 0;
    registro.Valor = Totais.ValorRecebido;
    registro.TipoRegistro = URegistroFinanceiro::trBaixaContaReceber;
    registro.Descricao = Observacao;
    // The id is read after saving, and GravaBaixa and GravaFinanceiro then pass it on.
    registro.Save();
    IdRegistro = registro.IdRegistro;
}

bool TBaixaDeContaReceber::Save() {
    bool valido = TActiveRecord::Save();
    ExcluiAnterior();
    GravaRegistroFinanceiro();
    GravaBaixa();
    GravaParcelasBaixadas();
    GravaFinanceiro();
    // The procedure reads by settlement number, so it comes after the rows are written.
    // Settlements with this origin skip it.
    if (Origem != "BAIXA CONCILIACAO CARTAO") {
        IQueryPtr q = NewQuery(Connection());
        q->SQL().SetText("EXECUTE PROCEDURE Distribui_Descontos_Por_Baixa01 (:Empresa, :IdBaixa)");
        q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
        q->ParamByName("IdBaixa").SetAsInteger(IdBaixa);
        q->ExecSQL();
    }
    // The event holds a reference to this settlement, not a copy, so it is usable just while the
    // object lives.
    EventBus().Publish(std::make_unique<TEventoBaixaRecebimento>(*this));
    return valido;
}

TRecebimentoBaixa& TBaixaDeContaReceber::Recebimento() { return *FRecebimento; }

// Copies the settlement's ids, client, date and register flag into the receipt before saving it,
// since the receipt's texts, cheque movement kind and postings are built from them.
void TBaixaDeContaReceber::GravaFinanceiro() {
    TRecebimentoBaixa& recebimento = *FRecebimento;
    recebimento.IdBaixa = IdBaixa;
    recebimento.IdPeriodo = RegistroFinanceiro().IdPeriodo;
    recebimento.IdRegistro = RegistroFinanceiro().IdRegistro;
    TClienteRec cliente;
    FCliente->ToClienteRec(cliente);
    recebimento.SetCliente(cliente);
    recebimento.PelaRegistradora = PelaRegistradora;
    recebimento.SetDataMovimento(DataMovimento);
    recebimento.Save();
}

// ---------------------------------------------------------------------------
// TRecebimentoBaixa

void TRecebimentoBaixa::Initialize() {
    // The base goes first so that the values set here prevail over its own.
    inherited::Initialize();
    Tipo = 3;
    TipoCredito = 3;
    FormasPermitidas.erase(4);
}

std::string TRecebimentoBaixa::GetHistorico() {
    return SysUtils::Format("Recebimento Nr: %.6d [%s]", {IdBaixa, Cliente.Nome});
}

// Six digits is a minimum, not a limit: 123 gives "BXR000123" and 1234567 gives "BXR1234567".
std::string TRecebimentoBaixa::GetDocumento() { return "BXR" + SysUtils::Format("%.6d", {IdBaixa}); }

uint8_t TRecebimentoBaixa::GetTipoMovimentoCheque() { return PelaRegistradora ? 1 : 38; }

// This mark is how ExcluiAnterior and Estorna find the postings to delete; a posting without it
// would outlive its settlement.
void TRecebimentoBaixa::PreparaLancamento(TTransacaoFinanceira& lancamento) { lancamento.IdRecBaixa = IdBaixa; }

void TRecebimentoBaixa::PreparaLancamentoTroco(TTransacaoFinanceira& lancamento) {
    // Change given back carries the same mark, so it is removed along with the payment's postings.
    lancamento.IdRecBaixa = IdBaixa;
    // The whole text is upper-cased after formatting, client name included, so "Nr" is stored as
    // "NR".
    lancamento.SetComplemento(SysUtils::AnsiUpperCase(SysUtils::Format(
        "TROCO CONCEDIDO AO CLIENTE: [%s] CONF. BAIXA Nr: %.6d", {Cliente.Nome, IdBaixa})));
}
