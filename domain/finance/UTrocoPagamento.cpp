/*
 * Records the change a supplier gives back on a payment. Save runs four steps, for cash, cheques,
 * account postings and credit, and each takes its ids and descriptions from the owning TPagamento.
 * Cash, postings and credit are added to the payment as forms, while the cheque list writes
 * itself. The payment must therefore have its ids filled before Save is called.
 */
#include "domain/finance/UTrocoPagamento.h"

#include "domain/finance/UCheque.h"
#include "domain/finance/UCreditoFornecedor.h"
#include "domain/finance/UPagamento.h"
#include "domain/finance/UTransacaoFinanceira.h"
#include "platform/SysUtils.h"

TTrocoPagamento::~TTrocoPagamento() = default;

std::unique_ptr<TTrocoPagamento> TTrocoPagamento::Create(TFinanceiro& financeiro) {
    // This check is what makes the unchecked cast in GetPagamento valid, so instances should be
    // made through this overload, which also sets the owner.
    if (dynamic_cast<TPagamento*>(&financeiro) == nullptr) {
        throw DovException("Esperado financeiro do tipo pagamento");
    }
    auto troco = Create();
    troco->Financeiro = &financeiro;
    return troco;
}

void TTrocoPagamento::Initialize() {
    inherited::Initialize();
    FChequesRecebidos = TChequesRecebidos::Create();
    Tipo = UTroco::TipoPagamento;
}

TPagamento& TTrocoPagamento::GetPagamento() const { return *static_cast<TPagamento*>(Financeiro); }

void TTrocoPagamento::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    if (auto* destino = dynamic_cast<TTrocoPagamento*>(&dest)) {
        destino->FChequesRecebidos->Assign(FChequesRecebidos.get());
    }
}

bool TTrocoPagamento::Save() {
    // Nothing is cleared or marked as written, so a second call would add the same forms to the
    // payment again.
    LancaDinheiro();
    LancaCheques();
    LancaContaFinanceira();
    LancaCredito();
    return true;
}

std::string TTrocoPagamento::GetHistorico() const {
    const TPagamento& pagamento = GetPagamento();
    // The supplier id is padded to five digits: 42 gives "TROCO FORNECEDOR: 00042-" and then the
    // name.
    return "TROCO FORNECEDOR: " + SysUtils::Format("%.5d", {pagamento.IdFornecedor}) + "-" + pagamento.NomeFornecedor;
}

// With 45.00 from the base and cheques of 20.00 the total is 65.00.
Currency TTrocoPagamento::GetValorTotal() const { return TTroco::GetValorTotal() + FChequesRecebidos->Total; }

uint8_t TTrocoPagamento::GetTipoMovimentoCheque() const { return GetPagamento().PelaRegistradora ? 1 : 25; }

void TTrocoPagamento::LancaDinheiro() {
    TPagamento& pagamento = GetPagamento();
    // The two cash sources are independent: either, both or neither may be recorded, and zero adds
    // no form.
    if (ValorDinheiroRegistradora > Currency(0)) {
        pagamento.AdicionaForma(1, 1, ValorDinheiroRegistradora.ToDouble(), "Dinheiro recebido como troco (registradora)");
    }
    if (ValorDinheiroCaixa > Currency(0)) {
        pagamento.AdicionaForma(12, 18, ValorDinheiroCaixa.ToDouble(), "Dinheiro recebido como troco (caixa padrão)");
    }
}

void TTrocoPagamento::LancaCheques() {
    TPagamento& pagamento = GetPagamento();
    // The list takes these values as fields, so they must be set before GravaCheques.
    FChequesRecebidos->IdPeriodo = pagamento.IdPeriodo;
    FChequesRecebidos->IdRegistro = pagamento.IdRegistro;
    FChequesRecebidos->IdMovimentoTipo = GetTipoMovimentoCheque();
    FChequesRecebidos->Origem = pagamento.GetCodigoTipo();
    FChequesRecebidos->DescricaoForma = "Troco recebido";
    FChequesRecebidos->Historico = SysUtils::Format("Cheque(s) recebido(s) como troco, %s [%s]",
                                                    {pagamento.GetHistorico(), pagamento.NomeFornecedor});
    if (FChequesRecebidos->Count() > 0) {
        FChequesRecebidos->GravaCheques();
    }
}

void TTrocoPagamento::LancaContaFinanceira() {
    TPagamento& pagamento = GetPagamento();
    TTransacoesFinanceiras& transacoes = Transacoes();
    for (int i = 0; i < transacoes.Count(); ++i) {
        TTransacaoFinanceira& lancamento = transacoes.GetTransacao(i);
        pagamento.AdicionaForma(12, 18, lancamento.Valor(), "Troco do fornecedor com conta financeira");
        // The payment's ids go in before Save so that the stored posting is tied to this payment
        // and its document.
        lancamento.IdPeriodo = pagamento.IdPeriodo;
        lancamento.IdRegistro = pagamento.IdRegistro;
        lancamento.IdPagBaixa = pagamento.IdBaixa;
        lancamento.PagDocumento = pagamento.IdDocumento;
        lancamento.Save();
    }
}

void TTrocoPagamento::LancaCredito() {
    if (ValorCredito <= Currency(0)) {
        return;
    }
    TPagamento& pagamento = GetPagamento();
    pagamento.AdicionaForma(5, 10, ValorCredito.ToDouble(), "Troco deixado como crédito");
    // The form above enters the amount in the payment; this movement enters the same amount in the
    // supplier's credit, so the two must stay equal.
    auto movimento = TCreditoFornecedorMovimento::Create();
    movimento->IdFornecedor = pagamento.IdFornecedor;
    movimento->Valor = ValorCredito.ToDouble();
    movimento->IdBaixa = pagamento.IdBaixa;
    movimento->IdDocumento = pagamento.IdDocumento;
    movimento->IdRegistro = pagamento.IdRegistro;
    movimento->Descricao = SysUtils::Format("Troco deixado como crédito, %s [%s]",
                                            {pagamento.GetHistorico(), pagamento.NomeFornecedor});
    movimento->TipoMovimento = 1;
    movimento->Save();
}

void TTrocoPagamento::Limpa() {
    TTroco::Limpa();
    FChequesRecebidos->Clear();
}

void TTrocoPagamento::Carrega() {
    TPagamento& pagamento = GetPagamento();
    FChequesRecebidos->IdPeriodo = pagamento.IdPeriodo;
    FChequesRecebidos->IdRegistro = pagamento.IdRegistro;
    FChequesRecebidos->Origem = "PAG";
    // Only the cheques are read back here, by the payment's record id; the amounts and postings
    // keep their current values.
    FChequesRecebidos->Carrega(pagamento.IdRegistro);
}
