/*
 * Turns the means of a payment into database rows and can rebuild most of them from a saved
 * record. Save runs one step per kind of means, each skipping amounts that are not positive, and
 * the change is saved last. Payment forms are written with negative amounts because money leaves,
 * while account postings hold positive amounts and give the direction in Tipo. Carrega goes the
 * other way, sorting rows into means or change by account, letter and sign. The record id, period
 * and date are shared by the steps and must be set before saving.
 */
#include "domain/finance/UPagamento.h"

#include "domain/finance/UCheque.h"
#include "domain/finance/UCreditoFornecedor.h"
#include "domain/finance/URegistradora.h"
#include "domain/finance/UTransacaoFinanceira.h"
#include "domain/finance/UTrocoPagamento.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <cmath>

namespace {

int ParametroInteiro(TParametroEnum parametro) { return ValorParametro(parametro).AsInteger(); }

// Opens sql with the current company and the record id bound.
IQueryPtr AbreDoRegistro(const std::string& sql, int idRegistro) {
    // The text passed in must contain both :Empresa and :IdRegistro, since both are bound here.
    // The query comes back already open, on its first row if there is one.
    IQueryPtr query = NewQuery();
    query->SQL().SetText(sql);
    query->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query->ParamByName("IdRegistro").SetAsInteger(idRegistro);
    query->Open();
    return query;
}

}  // namespace

TPagamento::~TPagamento() = default;

std::unique_ptr<TPagamento> TPagamento::Create(uint8_t tipo) {
    auto pagamento = Create();
    pagamento->Tipo = tipo;
    return pagamento;
}

// The three owned objects are made here, before any use: the accessors and the methods below
// dereference them without a test. The change receives this payment as the operation it belongs
// to.
void TPagamento::Initialize() {
    inherited::Initialize();
    FChequesUtilizados = std::make_unique<TChequesUtilizados>();
    FTransacoes = TTransacoesFinanceiras::Create();
    FTroco = TTrocoPagamento::Create(*this);
    IdFilial = CodigoEmpresaAtual();
}

void TPagamento::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    auto* destino = dynamic_cast<TPagamento*>(&dest);
    if (destino == nullptr) {
        return;
    }
    destino->HistoricoFixo = HistoricoFixo;
    destino->ValorCreditoFornecedor = ValorCreditoFornecedor;
    destino->IdFornecedor = IdFornecedor;
    destino->NomeFornecedor = NomeFornecedor;
    destino->ValorDinheiroCaixa = ValorDinheiroCaixa;
    destino->ValorDinheiroRegistradora = ValorDinheiroRegistradora;
    destino->IdDocumento = IdDocumento;
    destino->IdBaixa = IdBaixa;
    destino->IdPedido = IdPedido;
    destino->IdDistrato = IdDistrato;
    destino->IdRepasse = IdRepasse;
    destino->IdTipoDespesa = IdTipoDespesa;
    destino->IdFilial = IdFilial;
    // The contents are copied list by list into the objects the destination already owns, so the
    // two payments share no list.
    destino->FChequesUtilizados->ChequesLocalizacao0->Assign(FChequesUtilizados->ChequesLocalizacao0.get());
    destino->FChequesUtilizados->ChequesLocalizacao1->Assign(FChequesUtilizados->ChequesLocalizacao1.get());
    destino->FChequesUtilizados->ChequesLocalizacao2->Assign(FChequesUtilizados->ChequesLocalizacao2.get());
    destino->FTransacoes->Assign(FTransacoes.get());
    FTroco->AssignTo(*destino->FTroco);
    // Ties the copied change to the payment that now holds it, so that it does not refer to the
    // source.
    destino->FTroco->Financeiro = destino;
}

// Sums the means and takes off the change. Cheques of 100 and cash of 50 from the default account,
// with 20 of change and nothing else, give 130.
Currency TPagamento::GetTotalInformado() {
    return FChequesUtilizados->GetTotal() + ValorDinheiroRegistradora + ValorDinheiroCaixa +
           Currency(FTransacoes->GetTotal()) + ValorCreditoFornecedor - FTroco->GetValorTotal();
}

Currency TPagamento::GetSaldo() { return inherited::GetSaldo(); }

std::string TPagamento::GetHistorico() {
    if (!HistoricoFixo.empty()) {
        return HistoricoFixo;
    }
    // Each kind prints its own id, padded to six digits: a payable settled with IdBaixa 42 for
    // "Ferragens" reads "Pagamento Nr: 000042 [Ferragens]". The caller must therefore have filled
    // the id that matches Tipo.
    switch (Tipo) {
        case UFinanceiro::tfiDevolucaoVenda:
            return SysUtils::Format("Devolução de venda nr: %.6d [%s]", {IdPedido, NomeFornecedor});
        case UFinanceiro::tfiBaixaContaPagar:
            return SysUtils::Format("Pagamento Nr: %.6d [%s]", {IdBaixa, NomeFornecedor});
        case UFinanceiro::tfiDespesa:
            return SysUtils::Format("Lançamento de despesa conforme documento Nr: %.6d [%s]", {IdDocumento, NomeFornecedor});
        case UFinanceiro::tfiRequisicaoCompra:
            return SysUtils::Format("Requisição de compra de mercadorias conforme documento Nr: %.6d [%s]",
                                    {IdDocumento, NomeFornecedor});
        case UFinanceiro::tfiDistratoImovel:
            return SysUtils::Format("Pagto distrato de venda nr: %.6d [%s]", {IdDistrato, NomeFornecedor});
        case UFinanceiro::tfiRepasseMedico:
            return SysUtils::Format("Repasse médico nr: %.6d [%s]", {IdRepasse, NomeFornecedor});
        default:
            return {};
    }
}

std::string TPagamento::GetDescricaoFornecedor() {
    // Supplier 7 named "Ferragens" gives "PGTO FORNECEDOR: 00007-Ferragens".
    return "PGTO FORNECEDOR: " + SysUtils::Format("%.5d", {IdFornecedor}) + "-" + NomeFornecedor;
}

int TPagamento::GetOperacaoPadrao() const { return ParametroInteiro(TParametroEnum::PagOperacaoPadrao); }

int TPagamento::GetOperacaoPadraoTroco() const { return ParametroInteiro(TParametroEnum::PagOperacaoPadraoTroco); }

// Returns true once every step has run; a step that throws stops those after it, and undoing the
// earlier ones is left to the caller's transaction.
bool TPagamento::Save() {
    LancaDinheiro();
    LancaCheques();
    LancaTransacoes();
    LancaCreditoFornecedor();
    FTroco->Save();
    return true;
}

// Works in two parts: a payment form for each kind of cash, at its gross amount, then the postings
// on the default cash account, where cash paid and change received are netted.
void TPagamento::LancaDinheiro() {
    if (ValorDinheiroRegistradora > Currency(0)) {
        AdicionaForma(1, 1, -ValorDinheiroRegistradora.ToDouble(), GetNomeTipo() + " em dinheiro (registradora)");
    }
    if (ValorDinheiroCaixa > Currency(0)) {
        AdicionaForma(12, 18, -ValorDinheiroCaixa.ToDouble(), GetNomeTipo() + " em dinheiro (caixa padrao)");
    }
    // Cash of 100 with 30 of change leaves 70, posted as one debit. Cash of 20 with 50 of change
    // leaves -30, posted as a credit of 30. At exactly zero no cash is posted.
    const Currency liquido = ValorDinheiroCaixa - FTroco->ValorDinheiroCaixa;
    const Currency chequesDoCaixa = FChequesUtilizados->ChequesLocalizacao1->Total;
    // Fills what the debit and the credit have in common; letter, complement and amounts are set
    // by each branch.
    auto preenche = [&](TTransacaoFinanceira& lancamento, int operacao) {
        lancamento.SetIdConta(ParametroInteiro(TParametroEnum::GerCaixaPadrao));
        lancamento.SetIdOperacao(operacao);
        lancamento.IdPagBaixa = IdBaixa;
        lancamento.SetIdFornecedor(IdFornecedor);
        lancamento.IdFilial = IdFilial;
        lancamento.SetIdTipoDespesa(IdTipoDespesa);
        lancamento.PagDocumento = IdDocumento;
        lancamento.IdPeriodo = IdPeriodo;
        lancamento.IdRegistro = IdRegistro;
        lancamento.Origem = GetCodigoTipo();
        lancamento.Data = Data;
    };
    // Cheques alone are enough for a debit. With cheques of 80 and a net of -30, this branch posts
    // cash 0 and cheque 80, and the next one posts the credit of 30, which is why the two tests
    // are independent and not an else.
    if (liquido > Currency(0) || chequesDoCaixa > Currency(0)) {
        auto lancamento = TTransacaoFinanceira::Create();
        preenche(*lancamento, GetOperacaoPadrao());
        lancamento->Tipo = "D";
        lancamento->SetComplemento(SysUtils::AnsiUpperCase(GetHistorico()));
        // A negative net must not reduce the debit; it has its own posting below.
        lancamento->SetDinheiro(liquido > Currency(0) ? liquido.ToDouble() : 0.0);
        lancamento->SetCheque(chequesDoCaixa.ToDouble());
        lancamento->Save();
    }
    if (liquido < Currency(0)) {
        auto lancamento = TTransacaoFinanceira::Create();
        preenche(*lancamento, GetOperacaoPadraoTroco());
        lancamento->Tipo = "C";
        lancamento->SetComplemento(SysUtils::AnsiUpperCase("TROCO RECEBIDO, " + GetHistorico()));
        // The sign is turned because the letter "C" already carries the direction.
        lancamento->SetDinheiro((-liquido).ToDouble());
        lancamento->SetCheque(0);
        lancamento->Save();
    }
}

void TPagamento::LancaCheques() {
    if (FChequesUtilizados->GetTotal() <= Currency(0)) {
        return;
    }
    // The list is stamped with this payment's data before Grava writes it; set any later, the
    // values would miss the write.
    FChequesUtilizados->IdMovimentoTipo = 22;
    FChequesUtilizados->DescricaoForma = GetNomeTipo();
    FChequesUtilizados->Historico = "Cheque utilizado, " + GetHistorico();
    FChequesUtilizados->IdPeriodo = IdPeriodo;
    FChequesUtilizados->IdRegistro = IdRegistro;
    FChequesUtilizados->DataMovimento = Data;
    FChequesUtilizados->Grava();
}

void TPagamento::LancaTransacoes() {
    // The test is on the total of the list, not on each posting; past it, every posting is
    // written.
    if (FTransacoes->GetTotal() <= 0) {
        return;
    }
    for (int i = 0; i < FTransacoes->Count(); ++i) {
        TTransacaoFinanceira& lancamento = FTransacoes->GetTransacao(i);
        // PIX postings differ from other account postings in the form codes and the text; the rest
        // of the loop treats them alike.
        if (lancamento.Pix) {
            AdicionaForma(15, 21, -lancamento.Valor(), GetHistorico() + " transferência com PIX");
        } else {
            AdicionaForma(12, 18, -lancamento.Valor(), GetHistorico() + " com conta financeira");
        }
        // Overwrites origin, period and ids with those of the payment, whatever the caller had put
        // there. Account, amount and complement are not touched, so they must be filled
        // beforehand.
        lancamento.Origem = GetCodigoTipo();
        lancamento.IdPeriodo = IdPeriodo;
        lancamento.IdRegistro = IdRegistro;
        lancamento.PagDocumento = IdDocumento;
        lancamento.IdPagBaixa = IdBaixa;
        lancamento.SetIdFornecedor(IdFornecedor);
        lancamento.IdFilial = IdFilial;
        lancamento.SetIdTipoDespesa(IdTipoDespesa);
        lancamento.Data = Data;
        lancamento.Save();
    }
}

void TPagamento::LancaCreditoFornecedor() {
    if (ValorCreditoFornecedor <= Currency(0)) {
        return;
    }
    AdicionaForma(5, 10, -ValorCreditoFornecedor.ToDouble(), "Pagamento utilizando crédito do fornecedor");
    auto movimento = TCreditoFornecedorMovimento::Create();
    movimento->IdFornecedor = IdFornecedor;
    // Negative because credit is used up; CarregaCreditos relies on this sign to tell credit spent
    // from credit given as change.
    movimento->Valor = -ValorCreditoFornecedor.ToDouble();
    movimento->IdDocumento = IdDocumento;
    movimento->IdRegistro = IdRegistro;
    movimento->Descricao = GetHistorico();
    movimento->TipoMovimento = 2;
    movimento->Save();
}

// Needs IdRegistro set, since the reads go by it. The posting and credit readers also fill parts
// of the change.
void TPagamento::Carrega() {
    CarregaLancamentos();
    FChequesUtilizados->Carrega(IdRegistro);
    CarregaCreditos();
    FTroco->Carrega();
}

void TPagamento::CarregaLancamentos() {
    // The totals below are accumulated, so they start from zero and the list from empty; otherwise
    // a second call would double them.
    ValorDinheiroCaixa = Currency();
    FTroco->ValorDinheiroCaixa = Currency();
    FTransacoes->Clear();
    const int caixa = ParametroInteiro(TParametroEnum::GerCaixaPadrao);
    IQueryPtr query = AbreDoRegistro(
        "SELECT * FROM TCtaLancamento Lct WHERE Lct.Empresa = :Empresa AND Lct.IdRegistro = :IdRegistro", IdRegistro);
    for (; !query->Eof(); query->Next()) {
        const std::string tipo = query->FieldByName("Tipo").AsString();
        const double dinheiro = query->FieldByName("Dinheiro").AsFloat();
        if (query->FieldByName("IdConta").AsInteger() == caixa) {
            // On the default account the letter separates cash paid from change. The row holds the
            // net: a payment of 100 with 30 of change was posted as a debit of 70, and 70 is what
            // that row adds here.
            if (dinheiro > 0 && tipo == "D") {
                ValorDinheiroCaixa += Currency(dinheiro);
            } else if (dinheiro > 0 && tipo == "C") {
                FTroco->ValorDinheiroCaixa += Currency(dinheiro);
            }
        } else if (tipo == "D" && dinheiro > 0) {
            // A cash debit on another account is an account posting. It is loaded whole by its own
            // id and then handed over to the list, which owns it from there. Credits on other
            // accounts are passed over.
            auto lancamento = TTransacaoFinanceira::Create();
            lancamento->Load(query->FieldByName("IdLancamento").AsInteger());
            FTransacoes->Adiciona(std::move(lancamento));
        }
    }
}

void TPagamento::CarregaCreditos() {
    ValorCreditoFornecedor = Currency();
    FTroco->ValorCredito = Currency();
    IQueryPtr query = AbreDoRegistro(
        "SELECT * FROM TPagCreditoMovimento Mvt WHERE Mvt.Empresa = :Empresa AND Mvt.IdRegistro = :IdRegistro AND "
        "Mvt.Valido = 'S'",
        IdRegistro);
    for (; !query->Eof(); query->Next()) {
        const Currency valor = query->FieldByName("Valor").AsCurrency();
        // The sign decides the side: -50 adds 50 to the supplier credit used, 20 adds 20 to the
        // credit part of the change, and zero counts for neither.
        if (valor < Currency(0)) {
            ValorCreditoFornecedor += -valor;
        } else if (valor > Currency(0)) {
            FTroco->ValorCredito += valor;
        }
    }
}
