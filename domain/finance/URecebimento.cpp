/*
 * Turns the means of payment held by a receipt into stored rows and gives back the change. The
 * amounts and lists are filled first; Save then walks them in a fixed order, each step skipping
 * itself when its amount is not above zero, and hands over to the change object last. The receipt
 * owns that change object, which keeps a plain pointer back and writes its own forms on the same
 * receipt with negative values, so the forms add up to the net amount. CarregaFormas goes the
 * other way and rebuilds means from stored forms. The purchase return reuses this path and adds
 * supplier amounts after it. The record, period, settlement and order ids are copied into the rows
 * as they are written, so they must be set before Save.
 */
#include "domain/finance/URecebimento.h"

#include "domain/finance/UCheque.h"
#include "domain/finance/UContaReceber.h"
#include "domain/finance/UCreditoFornecedor.h"
#include "domain/finance/UCreditoPessoa.h"
#include "domain/finance/UFormaRegistro.h"
#include "domain/finance/URecebimentosCartao.h"
#include "domain/finance/URegistradora.h"
#include "domain/finance/UTransacaoCartao.h"
#include "domain/finance/UTransacaoFinanceira.h"
#include "domain/finance/UTransacaoPix.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovActiveCollection.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

namespace {

int ParametroInteiro(TParametroEnum parametro) { return ValorParametro(parametro).AsInteger(); }

// Pads to at least five digits: 42 becomes "00042", while an id with six digits keeps all of them.
std::string Cinco(int id) { return SysUtils::Format("%.5d", {id}); }

// Copies the contents of the three lists and the movement data into a destination that already has
// its own lists, so the two objects share no list afterwards.
void CopiaCheques(const TChequesUtilizados& origem, TChequesUtilizados& destino) {
    destino.ChequesLocalizacao0->Assign(origem.ChequesLocalizacao0.get());
    destino.ChequesLocalizacao1->Assign(origem.ChequesLocalizacao1.get());
    destino.ChequesLocalizacao2->Assign(origem.ChequesLocalizacao2.get());
    destino.IdMovimentoTipo = origem.IdMovimentoTipo;
    destino.IdRegistro = origem.IdRegistro;
    destino.IdPeriodo = origem.IdPeriodo;
    destino.DataMovimento = origem.DataMovimento;
    destino.Historico = origem.Historico;
    destino.DescricaoForma = origem.DescricaoForma;
}

}  // namespace

// ---------------------------------------------------------------------------
// TTrocoRecebimento

TTrocoRecebimento::~TTrocoRecebimento() = default;

// Recebimento and Financeiro both point at the same receipt and have to be changed together. Only
// the address is kept, so the receipt must outlive its change.
std::unique_ptr<TTrocoRecebimento> TTrocoRecebimento::Create(TRecebimento& recebimento) {
    auto troco = Create();
    troco->Recebimento = &recebimento;
    troco->Financeiro = &recebimento;
    return troco;
}

void TTrocoRecebimento::Initialize() {
    inherited::Initialize();
    Tipo = UTroco::TipoRecebimento;
    // GetValorTotal, Limpa and AssignTo use this pointer without a check, so it has to exist
    // before any of them runs.
    FChequesUtilizados = std::make_unique<TChequesUtilizados>();
}

void TTrocoRecebimento::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    if (auto* destino = dynamic_cast<TTrocoRecebimento*>(&dest)) {
        // The copy still points at the source's receipt here. TRecebimento::AssignTo redirects it
        // afterwards; code that copies a change by itself has to do the same.
        destino->Recebimento = Recebimento;
        destino->Historico = Historico;
        CopiaCheques(*FChequesUtilizados, *destino->FChequesUtilizados);
    }
}

// The return value carries no information, since it is true on every normal return; a failing step
// shows itself only by an exception. Each step checks its own amount, so a receipt without change
// writes nothing here.
bool TTrocoRecebimento::Save() {
    LancaDinheiro();
    LancaCheques();
    LancaContaFinanceira();
    LancaCredito();
    return true;
}

std::string TTrocoRecebimento::GetHistorico() const {
    return "TROCO CONCEDIDO AO CLIENTE: " + Cinco(Recebimento->Cliente.Id) + "-" + Recebimento->Cliente.Nome;
}

Currency TTrocoRecebimento::GetValorTotal() const {
    return TTroco::GetValorTotal() + FChequesUtilizados->GetTotal();
}

// Writes forms only. The cash posting for change out of ValorDinheiroCaixa is not made here
// because TRecebimento::LancaDinheiroCaixaPadrao has already netted it; adding one would count
// that change twice.
void TTrocoRecebimento::LancaDinheiro() {
    if (ValorDinheiroCaixa > Currency(0)) {
        Recebimento->AdicionaForma(12, 18, -ValorDinheiroCaixa.ToDouble(), "Troco em dinheiro (Caixa Padrão)");
    }
    if (ValorDinheiroRegistradora > Currency(0)) {
        Recebimento->AdicionaForma(1, 1, -ValorDinheiroRegistradora.ToDouble(), "Troco em dinheiro (Registradora)");
    }
}

void TTrocoRecebimento::LancaCheques() {
    if (FChequesUtilizados->GetTotal() <= Currency(0)) {
        return;
    }
    // The period and record ids are taken from the receipt at this moment, not when the cheques
    // were picked, because the receipt may get its ids only shortly before saving.
    FChequesUtilizados->IdPeriodo = Recebimento->IdPeriodo;
    FChequesUtilizados->IdRegistro = Recebimento->IdRegistro;
    FChequesUtilizados->IdMovimentoTipo = 2;
    FChequesUtilizados->DescricaoForma = Recebimento->GetNomeTipo();
    FChequesUtilizados->Historico = "Cheque(s) utilizado(s) como troco, " + Recebimento->GetHistorico();
    FChequesUtilizados->Grava();
}

void TTrocoRecebimento::LancaContaFinanceira() {
    TTransacoesFinanceiras& transacoes = Transacoes();
    if (transacoes.GetTotal() <= 0) {
        return;
    }
    // Each posting gets its own negative form and then the receipt's ids. The ids are set before
    // Save so that the stored posting can be traced to its record and settlement.
    for (int i = 0; i < transacoes.Count(); ++i) {
        TTransacaoFinanceira& lancamento = transacoes.GetTransacao(i);
        Recebimento->AdicionaForma(12, 18, -lancamento.Valor(), "Troco do cliente com conta financeira");
        lancamento.IdPeriodo = Recebimento->IdPeriodo;
        lancamento.IdRegistro = Recebimento->IdRegistro;
        lancamento.IdRecBaixa = Recebimento->IdBaixa;
        lancamento.IdQuitacao = Recebimento->IdQuitacao;
        lancamento.Origem = Recebimento->GetCodigoTipo();
        lancamento.Save();
    }
}

// The form and the credit movement carry opposite signs: change of 10.00 left as credit gives a
// form of -10.00, which lowers what the receipt took in, and a movement of +10.00 in the
// customer's favour. LancaCreditoCliente is the mirror image.
void TTrocoRecebimento::LancaCredito() {
    if (ValorCredito <= Currency(0)) {
        return;
    }
    Recebimento->AdicionaForma(5, 11, -ValorCredito.ToDouble(), "Troco deixado como crédito");
    auto credito = TCreditoPessoa::Create(Recebimento->TipoCredito);
    credito->IdCliente = Recebimento->Cliente.Id;
    credito->Valor = ValorCredito.ToDouble();
    credito->IdRegistro = Recebimento->IdRegistro;
    credito->IdBaixa = Recebimento->IdBaixa;
    credito->IdPedido = Recebimento->IdPedido;
    credito->Descricao = "Troco deixado como crédito, " + Recebimento->GetHistorico();
    credito->Save();
}

void TTrocoRecebimento::Limpa() {
    TTroco::Limpa();
    FChequesUtilizados->Limpa();
}

// ---------------------------------------------------------------------------
// TRecebimento

TRecebimento::~TRecebimento() = default;

std::unique_ptr<TRecebimento> TRecebimento::Create(uint8_t tipo) {
    auto recebimento = Create();
    recebimento->Tipo = tipo;
    return recebimento;
}

void TRecebimento::Initialize() {
    inherited::Initialize();
    // Assigned to the field directly because SetDataMovimento also writes to FTransacoes, which
    // does not exist until the next line.
    FDataMovimento = UFinanceiro::DataMovimentoSessao();
    FTransacoes = TTransacoesFinanceiras::Create();
    // The handlers capture this, which holds because the receipt owns both lists. The card and
    // crediário lists get no such handler here, so code that adds to them must call MarcaAlterado
    // itself if a notification is wanted.
    FTransacoes->OnAdd = [this](TActiveRecord&) { MarcaAlterado(); };
    FChequesRecebidos = TChequesRecebidos::Create();
    FChequesRecebidos->OnAdd = [this](TActiveRecord&) { MarcaAlterado(); };
    FCartoes = TRecebimentosCartao::Create();
    FCrediario = TCrediario::Create();
    FTroco = TTrocoRecebimento::Create(*this);
}

// The destination must already be initialized, since its lists are filled in place and not
// created. A destination of another class receives only what the base copies.
void TRecebimento::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    auto* destino = dynamic_cast<TRecebimento*>(&dest);
    if (destino == nullptr) {
        return;
    }
    destino->FDataMovimento = FDataMovimento;
    destino->ValorDinheiroRegistradora = ValorDinheiroRegistradora;
    destino->ValorDinheiroCaixa = ValorDinheiroCaixa;
    destino->ValorCreditoCliente = ValorCreditoCliente;
    destino->ValorValeTroco = ValorValeTroco;
    destino->ValorTicket = ValorTicket;
    destino->ValorConvenio = ValorConvenio;
    destino->IdFornecedor = IdFornecedor;
    destino->IdBaixa = IdBaixa;
    destino->IdPedido = IdPedido;
    destino->IdQuitacao = IdQuitacao;
    destino->Cliente = Cliente;
    destino->FormasPermitidas = FormasPermitidas;
    destino->TipoCredito = TipoCredito;
    destino->FTransacoes->Assign(FTransacoes.get());
    destino->FChequesRecebidos->Assign(FChequesRecebidos.get());
    destino->FCartoes->Assign(FCartoes.get());
    destino->FCrediario->Assign(FCrediario.get());
    FTroco->AssignTo(*destino->FTroco);
    // Has to follow the change's AssignTo, which has just copied the source's pointer. Without
    // these two lines, saving the copy would write its change forms on the original receipt.
    destino->FTroco->Recebimento = destino;
    destino->FTroco->Financeiro = destino;
}

void TRecebimento::SetDataMovimento(TDateTime data) {
    FDataMovimento = data;
    FTransacoes->DataMovimento = data;
}

Currency TRecebimento::GetOutrosValores() const {
    return ValorCreditoCliente + ValorValeTroco + ValorTicket + ValorSemFinanceiro;
}

// Change is subtracted, so the result is what the receipt really brings in: cash 100.00 plus card
// 50.00 with change 30.00 gives 120.00. It can be zero or negative when the change reaches or
// exceeds the means.
Currency TRecebimento::GetTotalInformado() {
    return Currency(FTransacoes->GetTotal()) + ValorDinheiroCaixa + ValorDinheiroRegistradora +
           FChequesRecebidos->Total + FCartoes->Total + Currency(FCrediario->GetTotal()) + GetOutrosValores() +
           ValorConvenio - FTroco->GetValorTotal();
}

Currency TRecebimento::GetSaldo() { return inherited::GetSaldo(); }

std::string TRecebimento::GetHistorico() { return GetHistoricoPadrao(); }

std::string TRecebimento::GetHistoricoPadrao() {
    return GetNomeTipo() + " CLIENTE: " + Cinco(Cliente.Id) + "-" + Cliente.Nome;
}

std::string TRecebimento::GetDocumento() { return {}; }

// LancaCheques asks for this only after finding a cheque total above zero, so a class without an
// override works until it receives its first cheque.
uint8_t TRecebimento::GetTipoMovimentoCheque() {
    throw DovException("Tipo de movimento de cheque não definido para " + std::string(ClassType()->ClassName()));
}

// AdicionaFormaPix builds its form by hand and sets IdPedido itself, so a field added here must be
// considered there too.
void TRecebimento::PreparaForma(TFormaRegistro& forma) { forma.IdPedido = IdPedido; }

void TRecebimento::PreparaLancamento(TTransacaoFinanceira&) {}

void TRecebimento::PreparaLancamentoTroco(TTransacaoFinanceira&) {}

// Empties the amounts and lists but keeps the objects, so references handed out by Transacoes,
// Cartoes and the like stay valid. The client, the movement date and the ids declared in this
// class are not reset, which lets CarregaFormas call this on a receipt that is already identified.
void TRecebimento::Limpa() {
    ValorDinheiroCaixa = Currency();
    ValorDinheiroRegistradora = Currency();
    ValorCreditoCliente = Currency();
    ValorValeTroco = Currency();
    ValorTicket = Currency();
    ValorConvenio = Currency();
    ValorSemFinanceiro = Currency();
    FChequesRecebidos->Clear();
    FCartoes->Clear();
    FTransacoes->Clear();
    FCrediario->Clear();
    FTroco->Limpa();
    inherited::Limpa();
}

Currency TRecebimento::GetValorDinheiro() const {
    return PelaRegistradora ? ValorDinheiroRegistradora : ValorDinheiroCaixa;
}

// Replaces the selected amount and leaves the other cash field alone. Callers that accumulate,
// such as AdicionaDinheiro and CarregaFormas, read the current value and pass the sum.
void TRecebimento::SetValorDinheiro(Currency valor) {
    if (PelaRegistradora) {
        ValorDinheiroRegistradora = valor;
    } else {
        ValorDinheiroCaixa = valor;
    }
    NotifyChange();
}

// Assigning Cliente directly would leave the crediário with the former id until LancaCrediario
// sets it again at save time.
void TRecebimento::SetCliente(const TClienteRec& cliente) {
    Cliente = cliente;
    FCrediario->IdCliente = cliente.Id;
}

// Adds to the cash already entered: a row of 20.00 on top of 50.00 gives 70.00. Zero and negative
// rows are ignored and fire no notification.
void TRecebimento::AdicionaDinheiro(TMemDataSet& linha) {
    const Currency valor = linha.FieldByName("Valor").AsCurrency();
    if (valor > Currency(0)) {
        SetValorDinheiro(GetValorDinheiro() + valor);
    }
}

// Negative when more cash is handed back than was received, for instance when a cheque is paid and
// the change is cash. LancaDinheiroCaixaPadrao relies on that sign.
Currency TRecebimento::GetDinheiroCaixaLiquido() const { return ValorDinheiroCaixa - FTroco->ValorDinheiroCaixa; }

// Bypasses AdicionaForma because the form has to carry the PIX transaction, so the record id,
// order id and description are filled here.
void TRecebimento::AdicionaFormaPix(const std::string& descricao, const TTransacaoPix& transacao) {
    auto forma = TFormaRegistro::Create();
    forma->IdRegistro = IdRegistro;
    forma->IdPedido = IdPedido;
    forma->Descricao = descricao;
    forma->SetTransacaoPix(transacao);
    forma->Save();
}

// Clears first, so loading twice does not double the amounts. The case numbers match the form
// kinds written on saving; kinds without a case are skipped.
void TRecebimento::CarregaFormas(int idRegistro) {
    Limpa();
    IObjectEnumeratorPtr formas = TFormasRegistro::Enumera(CodigoEmpresaAtual(), idRegistro);
    while (formas->MoveNext()) {
        auto& forma = *static_cast<TFormaRegistro*>(formas->GetCurrent());
        switch (forma.TipoForma) {
            case 1:
                // Change from the register is stored under this same kind with a negative value,
                // so only positive forms count as cash received: forms of 100.00 and -30.00
                // restore 100.00. Both cash fields are saved as kind 1, so PelaRegistradora
                // decides which one receives the sum.
                if (forma.Valor > Currency(0)) {
                    SetValorDinheiro(GetValorDinheiro() + forma.Valor);
                }
                break;
            case 2: {
                auto cheque = TCheque::Create();
                cheque->Load(forma.IdCheque);
                FChequesRecebidos->Adiciona(std::move(cheque));
                break;
            }
            case 3:
                FCartoes->Adiciona(TTransacaoCartao::CreateRegistro(forma.TransacaoCartao));
                break;
            case 4:
                FCrediario->Adiciona(TParcelaReceber::CreateVencimentoValor(forma.Vencimento, forma.Valor));
                break;
            case 5:
                // Added as stored: a change credit form holds the amount
                // negated, as written by the change.
                if (forma.TipoValor == 11) {
                    FTroco->ValorCredito += forma.Valor;
                } else {
                    ValorCreditoCliente += forma.Valor;
                }
                break;
            case 10:
                ValorConvenio += forma.Valor;
                break;
            default:
                break;
        }
    }
}

// The order matters at its ends: the first step already nets cash change against cash received,
// and the change writes its own forms last. Validate is not called here, so the caller has to run
// it beforehand. An exception from any step leaves the remaining ones undone.
bool TRecebimento::Save() {
    LancaDinheiroCaixaPadrao();
    LancaDinheiroRegistradora();
    LancaCheques();
    LancaCartoes();
    LancaCrediario();
    LancaConvenio();
    LancaValeTroco();
    LancaTicket();
    LancaSemFinanceiro();
    LancaTransacoes();
    LancaCreditoCliente();
    GravaTroco();
    return true;
}

void TRecebimento::LancaDinheiroCaixaPadrao() {
    if (ValorDinheiroCaixa > Currency(0)) {
        AdicionaForma(1, 1, ValorDinheiroCaixa.ToDouble(), "Dinheiro (Caixa Padrão)");
    }
    // The form shows the gross cash while the posting shows the net. Cash 100.00 with change 30.00
    // gives a form of 100.00 and one credit of 70.00; no cash with change 20.00 gives no form here
    // and one debit of 20.00; equal amounts give no posting. The two calls exclude each other by
    // sign.
    const Currency liquido = GetDinheiroCaixaLiquido();
    LancaDinheiroCaixa(liquido);
    LancaTrocoCaixa(liquido);
}

void TRecebimento::LancaDinheiroCaixa(Currency valor) {
    if (valor <= Currency(0)) {
        return;
    }
    auto lancamento = TTransacaoFinanceira::Create();
    lancamento->SetIdConta(ParametroInteiro(TParametroEnum::GerCaixaPadrao));
    lancamento->SetIdOperacao(ParametroInteiro(TParametroEnum::RecOperacaoPadrao));
    lancamento->IdPeriodo = IdPeriodo;
    lancamento->IdRegistro = IdRegistro;
    lancamento->SetIdFornecedor(IdFornecedor);
    lancamento->Tipo = "C";
    lancamento->Origem = GetCodigoTipo();
    lancamento->Data = FDataMovimento;
    lancamento->SetComplemento(GetHistorico());
    lancamento->SetDinheiro(valor.ToDouble());
    lancamento->SetCheque(0);
    // Called after the defaults are set and just before Save, so whatever an override assigns
    // wins. TRecebimentoDevolucao uses this to replace the operation.
    PreparaLancamento(*lancamento);
    lancamento->Save();
}

// Expects the net cash and acts only when it is negative. The sign is turned before storing, so a
// net of -20.00 becomes a debit of 20.00.
void TRecebimento::LancaTrocoCaixa(Currency valor) {
    if (valor >= Currency(0)) {
        return;
    }
    auto lancamento = TTransacaoFinanceira::Create();
    lancamento->SetIdConta(ParametroInteiro(TParametroEnum::GerCaixaPadrao));
    lancamento->SetIdOperacao(ParametroInteiro(TParametroEnum::RecOperacaoPadraoTroco));
    lancamento->IdPeriodo = IdPeriodo;
    lancamento->IdRegistro = IdRegistro;
    lancamento->Tipo = "D";
    lancamento->Origem = GetCodigoTipo();
    lancamento->Data = FDataMovimento;
    lancamento->SetComplemento(SysUtils::Format("TROCO CONCEDIDO AO CLIENTE: [%s]", {Cliente.Nome}));
    lancamento->SetDinheiro((-valor).ToDouble());
    lancamento->SetCheque(0);
    PreparaLancamentoTroco(*lancamento);
    lancamento->Save();
}

void TRecebimento::LancaDinheiroRegistradora() {
    if (ValorDinheiroRegistradora > Currency(0)) {
        AdicionaForma(1, 1, ValorDinheiroRegistradora.ToDouble(), "Dinheiro (Registradora)");
    }
}

void TRecebimento::LancaCheques() {
    if (FChequesRecebidos->Total <= Currency(0)) {
        return;
    }
    FChequesRecebidos->IdPeriodo = IdPeriodo;
    FChequesRecebidos->IdRegistro = IdRegistro;
    // Sits below the total check on purpose: the base version raises, and a receipt without
    // cheques must not reach it.
    FChequesRecebidos->IdMovimentoTipo = GetTipoMovimentoCheque();
    FChequesRecebidos->DescricaoForma = GetNomeTipo();
    FChequesRecebidos->IdCliente = Cliente.Id;
    FChequesRecebidos->Origem = GetCodigoTipo();
    FChequesRecebidos->Historico = "Cheque recebido, " + GetHistorico();
    FChequesRecebidos->DataMovimento = Data;
    FChequesRecebidos->GravaCheques();
}

// Depends on the list's running Total, so cards must be added through Adiciona. Grava can raise a
// validation error, which stops the rest of Save.
void TRecebimento::LancaCartoes() {
    if (FCartoes->Total <= Currency(0)) {
        return;
    }
    FCartoes->IdRegistro = IdRegistro;
    FCartoes->IdPedido = IdPedido;
    FCartoes->Documento = GetDocumento();
    FCartoes->Historico = "Cartão recebido, " + GetHistorico();
    FCartoes->Origem = GetCodigoTipo();
    FCartoes->Grava();
}

// The client id is set again here, which covers a Cliente that was assigned without SetCliente.
void TRecebimento::LancaCrediario() {
    if (FCrediario->GetTotal() <= 0) {
        return;
    }
    FCrediario->IdPedido = IdPedido;
    FCrediario->IdRegistro = IdRegistro;
    FCrediario->IdCliente = Cliente.Id;
    FCrediario->Documento = GetDocumento();
    FCrediario->Complemento = GetHistorico();
    FCrediario->Origem = GetCodigoTipo();
    FCrediario->Grava();
}

// Like the vale troco and the ticket below, this leaves a payment form and makes no cash posting
// of its own.
void TRecebimento::LancaConvenio() {
    if (ValorConvenio > Currency(0)) {
        AdicionaForma(10, 16, ValorConvenio.ToDouble(), "Convênio");
    }
}

void TRecebimento::LancaValeTroco() {
    if (ValorValeTroco > Currency(0)) {
        AdicionaForma(7, 13, ValorValeTroco.ToDouble(), "Vale Troco");
    }
}

void TRecebimento::LancaTicket() {
    if (ValorTicket > Currency(0)) {
        AdicionaForma(13, 19, ValorTicket.ToDouble(), "Ticket");
    }
}

void TRecebimento::LancaTransacoes() {
    if (FTransacoes->GetTotal() <= 0) {
        return;
    }
    for (int i = 0; i < FTransacoes->Count(); ++i) {
        TTransacaoFinanceira& lancamento = FTransacoes->GetTransacao(i);
        // A PIX posting gets a form holding its transaction, any other a plain one; never both, or
        // the amount would appear twice among the forms. The posting itself is saved in either
        // case.
        if (lancamento.Pix) {
            AdicionaFormaPix(lancamento.ToString(), lancamento.TransacaoPix());
        } else {
            AdicionaForma(12, 18, lancamento.Valor(), lancamento.ToString());
        }
        lancamento.IdPeriodo = IdPeriodo;
        lancamento.IdRegistro = IdRegistro;
        lancamento.IdRecBaixa = IdBaixa;
        lancamento.IdQuitacao = IdQuitacao;
        lancamento.Origem = GetCodigoTipo();
        lancamento.Save();
    }
}

// Using credit reduces the customer's balance, so the movement is negative while the form is
// positive: 25.00 used gives a form of 25.00 and a movement of -25.00.
void TRecebimento::LancaCreditoCliente() {
    if (ValorCreditoCliente <= Currency(0)) {
        return;
    }
    AdicionaForma(5, 10, ValorCreditoCliente.ToDouble(), "Crédito do cliente utilizado");
    auto credito = TCreditoPessoa::Create(TipoCredito);
    credito->IdCliente = Cliente.Id;
    credito->Valor = -ValorCreditoCliente.ToDouble();
    credito->IdRegistro = IdRegistro;
    credito->IdBaixa = IdBaixa;
    credito->IdPedido = IdPedido;
    credito->Descricao = "Crédito utilizado, " + GetHistorico();
    credito->Save();
}

void TRecebimento::GravaTroco() {
    FTroco->Historico = GetHistorico();
    FTroco->Save();
}

// ---------------------------------------------------------------------------
// TRecebimentoDevolucao

std::unique_ptr<TRecebimentoDevolucao> TRecebimentoDevolucao::Create(uint8_t tipo) {
    auto recebimento = Create();
    recebimento->Tipo = tipo;
    return recebimento;
}

// The base copies the shared part first. A destination that is a plain receipt keeps that part and
// skips the supplier fields.
void TRecebimentoDevolucao::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    if (auto* destino = dynamic_cast<TRecebimentoDevolucao*>(&dest)) {
        destino->ValorSemMovimento = ValorSemMovimento;
        destino->ValorParcelasAbatidas = ValorParcelasAbatidas;
        destino->ValorCreditoConcedido = ValorCreditoConcedido;
        destino->IdNotaEntrada = IdNotaEntrada;
        destino->NomeFornecedor = NomeFornecedor;
    }
}

// The inherited steps run first and reach the overrides of this class through virtual calls. The
// first two amounts are tested against zero only, so negative values are written as well, whereas
// the granted credit has to be positive.
bool TRecebimentoDevolucao::Save() {
    inherited::Save();
    if (ValorSemMovimento != Currency(0)) {
        AdicionaForma(11, 17, ValorSemMovimento.ToDouble(), "Sem Movimento financeiro");
    }
    if (ValorParcelasAbatidas != Currency(0)) {
        AdicionaForma(8, 14, ValorParcelasAbatidas.ToDouble(), "Parcelas abatidas");
    }
    if (ValorCreditoConcedido > Currency(0)) {
        AdicionaForma(5, 11, ValorCreditoConcedido.ToDouble(), "Crédito concedido");
        // The form alone does not credit the supplier; this movement does, with the same positive
        // value, so a credit of 200.00 yields both rows with 200.00.
        auto movimento = TCreditoFornecedorMovimento::Create();
        movimento->IdFornecedor = IdFornecedor;
        movimento->Valor = ValorCreditoConcedido.ToDouble();
        movimento->IdBaixa = IdBaixa;
        movimento->IdRegistro = IdRegistro;
        movimento->Descricao = GetHistorico();
        movimento->TipoMovimento = 5;
        movimento->Save();
    }
    return true;
}

bool TRecebimentoDevolucao::Validate() {
    // Cleared first so that repeated calls do not pile up the same message. The total tested is
    // net of change: 50.00 in cash with 50.00 in change fails.
    ErrorList().Clear();
    if (GetTotalInformado() <= Currency(0)) {
        ErrorList().Add("Nenhum valor foi informado!");
    }
    return ErrorList().Count() == 0;
}

Currency TRecebimentoDevolucao::GetTotalInformado() {
    return inherited::GetTotalInformado() + ValorParcelasAbatidas + ValorSemMovimento + ValorCreditoConcedido;
}

// Numbers are padded to six digits: order 42 from note 7 reads "000042" and "000007". The text
// also becomes the complement of the cash posting and the description of the supplier credit.
std::string TRecebimentoDevolucao::GetHistorico() {
    return SysUtils::Format("Devolução de compra nr: %.6d da Nota de entrada nr: %.6d [%s]",
                            {IdPedido, IdNotaEntrada, NomeFornecedor});
}

// Replaces the customer with the supplier, since a return identifies its other party by
// IdFornecedor and NomeFornecedor.
std::string TRecebimentoDevolucao::GetHistoricoPadrao() {
    return GetNomeTipo() + " FORNECEDOR: " + Cinco(IdFornecedor) + "-" + NomeFornecedor;
}

// Runs after LancaDinheiroCaixa has set RecOperacaoPadrao and overwrites it. The posting stays a
// credit; only its operation changes.
void TRecebimentoDevolucao::PreparaLancamento(TTransacaoFinanceira& lancamento) {
    lancamento.SetIdOperacao(ParametroInteiro(TParametroEnum::RecOperacaoPadraoTroco));
}
