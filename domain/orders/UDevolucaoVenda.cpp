/*
 * Writes, registers and cancels a return of sold goods, keeping the returned sale, the client's
 * credit and the bank slips in step with it. The return reads the sale named by IdPedidoOrigem on
 * demand and takes the movement flags from it before its items are written, because the item rows
 * copy those flags. The payment holds the amounts paid back: saving it writes them as forms, and
 * registering the return settles the instalments. A rollback does not touch objects in memory, so
 * the catch blocks put the id, state, status or note back by hand.
 */
#include "domain/orders/UDevolucaoVenda.h"

#include "domain/finance/UBaixaDeContaReceber.h"
#include "domain/finance/UBoleto.h"
#include "domain/finance/UContaReceber.h"
#include "domain/finance/UCreditoPessoa.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UModuloSistema.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/orders/UItemPedido.h"
#include "domain/orders/UPedidoVenda.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovLog.h"
#include "foundation/DovMath.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/NFeTipos.h"
#include "platform/SqlExpr.h"

#include <utility>

namespace {

constexpr int ModuloEntregaFutura = 29;
// Matched against the form's TipoForma in ParcelasDoPedido, so that Cancela renews slips only for
// instalments that stem from such a form.
constexpr uint8_t FormaCrediario = 4;

// Money to cents, a half to the even neighbour.
Currency centavos(Currency valor) { return Currency(RoundDecimals(valor.ToDouble(), 2)); }

// RenovaBoletoParcela replaces a slip only in one of these three situations; a situation added
// here becomes open to being cancelled and issued again.
bool boletoEmAberto(uint8_t situacao) {
    return situacao == UBoleto::SituacaoRemessaPendente || situacao == UBoleto::SituacaoRegistrado ||
           situacao == UBoleto::SituacaoRemessaGerada;
}

}  // namespace

namespace UDevolucaoVenda {

// Two flags are enough whatever the order of the items: 2 of 2 delivered plus 0 of 3 raises both
// and gives "PARCIALMENTE". An item with both quantities 0 raises neither, so it does not hold
// back "CONCLUIDA" when another item was delivered in full.
std::string SituacaoExpedicao(const std::vector<TEntregaDoItem>& itens) {
    bool algumEntregue = false;
    bool algumFalta = false;
    for (const TEntregaDoItem& item : itens) {
        if (item.QtdeEntregue > 0) {
            algumEntregue = true;
        }
        if (item.QtdeEntregue < item.Qtde) {
            algumFalta = true;
        }
    }
    if (!algumEntregue) {
        return "PENDENTE";
    }
    return algumFalta ? "PARCIALMENTE" : "CONCLUIDA";
}

}  // namespace UDevolucaoVenda

using UPedido::EmUmaUnidade;

// ---------------------------------------------------------------------------
// Bank slips

void RenovaBoletoParcela(int32_t idParcela) {
    // The instalment is read afresh by its id, so a caller that changes its pending value has to
    // write that first. An unknown id or nothing left to pay ends the call without touching a
    // slip.
    std::unique_ptr<TParcelaReceber> parcela = TParcelaReceber::Localiza(idParcela);
    if (!parcela) {
        return;
    }
    const Currency pendente = centavos(parcela->ValorPendente);
    if (pendente <= Currency(0)) {
        return;
    }
    std::unique_ptr<TBoleto> boleto =
        TBoleto::LocalizaDaParcela(CodigoEmpresaAtual(), parcela->IdParcela, parcela->IdTipoDocumento);
    // Both values are compared in cents: a slip of 100.00 against a pending 100.004 counts as
    // equal and is kept, while a pending 60.00 has it replaced.
    if (!boleto || !boletoEmAberto(boleto->Situacao) || centavos(boleto->Valor) == pendente) {
        return;
    }
    // The old slip is cancelled before the new one is issued. No unit of writes is opened here;
    // SetStatus and Cancela call this from inside theirs, so a failure between the two steps
    // undoes both.
    boleto->Cancela();
    TBoleto::GeraBoleto(parcela->IdParcela, parcela->IdTipoDocumento);
}

// ---------------------------------------------------------------------------
// TPagamentoDevolucao

TPagamentoDevolucao::~TPagamentoDevolucao() = default;

std::unique_ptr<TPagamentoDevolucao> TPagamentoDevolucao::Create(uint8_t tipo) {
    auto pagamento = Create();
    pagamento->Tipo = tipo;
    return pagamento;
}

// Each run replaces the settlement by an empty one, so instalments added before are gone and a
// reference taken from Baixa() must not be kept across it.
void TPagamentoDevolucao::Initialize() {
    inherited::Initialize();
    FBaixa = TBaixaDeContaReceber::Create();
    FBaixa->Origem = "DEVOLUCAO";
}

// Only the three amounts travel; the settlement with its instalments is not copied, and the
// destination keeps the one it has.
void TPagamentoDevolucao::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    if (auto* destino = dynamic_cast<TPagamentoDevolucao*>(&dest)) {
        destino->ValorCreditoConcedido = ValorCreditoConcedido;
        destino->ValorParcelasAbatidas = ValorParcelasAbatidas;
        destino->ValorSemMovimento = ValorSemMovimento;
    }
}

// PodeSerRegistrado compares this sum with the return's net total. With 30 in the payment's own
// means, 50 as credit and 20 in settled instalments it gives 100.
Currency TPagamentoDevolucao::GetTotalInformado() {
    return inherited::GetTotalInformado() + ValorCreditoConcedido + ValorParcelasAbatidas + ValorSemMovimento;
}

bool TPagamentoDevolucao::Save() {
    inherited::Save();
    if (ValorSemMovimento != Currency(0)) {
        AdicionaForma(11, 17, -ValorSemMovimento.ToDouble(), "Sem Movimento financeiro");
    }
    if (ValorParcelasAbatidas != Currency(0)) {
        AdicionaForma(8, 14, -ValorParcelasAbatidas.ToDouble(), "Parcelas abatidas");
    }
    return true;
}

// The credit goes to IdFornecedor, which on a return holds the client. The form is negative and
// the credit movement positive: 50 granted writes a form of -50 and a credit of 50, tied to the
// same IdRegistro that ValidaCancelamentoRegistro later sums by.
void TPagamentoDevolucao::LancaCreditoFornecedor() {
    if (ValorCreditoConcedido <= Currency(0)) {
        return;
    }
    AdicionaForma(5, 11, -ValorCreditoConcedido.ToDouble(), "Crédito concedido ao cliente");
    auto credito = TCreditoPessoa::Create(TCreditoPessoa::ctDevolucaoVenda);
    credito->IdCliente = IdFornecedor;
    credito->Valor = ValorCreditoConcedido.ToDouble();
    credito->IdRegistro = IdRegistro;
    credito->IdPedido = IdPedido;
    credito->Descricao = "Crédito concedido, " + GetHistorico();
    credito->Save();
}

// The settlement is written first because RenovaBoletoParcela reads the instalments again and must
// find their pending values already reduced. Instalments not included, or settled by less than a
// cent after rounding, keep their slips.
void TPagamentoDevolucao::AbateParcelas() {
    LogInfo("Devolução de Venda\r\nAbatendo parcelas...");
    FBaixa->IdRegistro = IdRegistro;
    FBaixa->GravaSomenteBaixa();
    TParcelasBaixadas& parcelas = FBaixa->Parcelas();
    for (int i = 0; i < parcelas.Count(); ++i) {
        TBaixaDeParcela& parcela = *parcelas.GetParcela(i);
        if (parcela.Incluida && centavos(parcela.Baixa.ValorBaixado) > Currency(0)) {
            RenovaBoletoParcela(parcela.IdParcela);
        }
    }
}

// ---------------------------------------------------------------------------
// TDevolucaoVenda

TDevolucaoVenda::~TDevolucaoVenda() = default;

void TDevolucaoVenda::Initialize() {
    TPedido::Initialize();
    // An existing sale object is kept when the return is cleared. While IdPedidoOrigem equals the
    // id of the empty sale made here, GetPedidoOrigem hands that one out without a read.
    if (!FPedidoOrigem) {
        FPedidoOrigem = TPedidoVenda::Create();
    }
    // Clearing starts from the order's Initialize again: only a new return
    // is cleared here.
    if (!FLimpando) {
        Limpa();
    }
}

// FLimpando is lowered on both ways out, since a flag left up would make later calls of Initialize
// skip the defaults. They are set after the order's own clearing, which would otherwise overwrite
// them.
void TDevolucaoVenda::Limpa() {
    FLimpando = true;
    try {
        TPedido::Limpa();
    } catch (...) {
        FLimpando = false;
        throw;
    }
    FLimpando = false;
    SetStatus(spAguardandoRegistro);
    SetIdCondicao(Parametro(TParametroEnum::VdaDevCondicaoPadrao).AsInteger());
    SetIdNatureza(Parametro(TParametroEnum::VdaDevNaturezaPadrao).AsInteger());
    TipoVenda = tvDevolucaoVenda;
}

// The held sale is replaced only once the new one has loaded, so a failed read leaves it as it
// was. A reference returned earlier dies when IdPedidoOrigem changes and this is called again.
TPedidoVenda& TDevolucaoVenda::GetPedidoOrigem() {
    if (!FPedidoOrigem || FPedidoOrigem->IdPedido != IdPedidoOrigem) {
        // Read afresh: loading over the last sale would keep what another
        // sale had for a sale that lacks it.
        auto venda = TPedidoVenda::Create();
        venda->Load(IdPedidoOrigem);
        FPedidoOrigem = std::move(venda);
    }
    return *FPedidoOrigem;
}

// Gives null when the order has no finance object or one of another class; callers test for it
// before they use the amounts.
TPagamentoDevolucao* TDevolucaoVenda::GetPagamento() const {
    return dynamic_cast<TPagamentoDevolucao*>(GetFinanceiro());
}

bool TDevolucaoVenda::MovimentaFinanceiro() { return GetPedidoOrigem().MovimentaFinanceiro(); }

std::unique_ptr<TFinanceiro> TDevolucaoVenda::CriaFinanceiro() {
    auto pagamento = TPagamentoDevolucao::Create(UFinanceiro::tfiDevolucaoVenda);
    pagamento->Dono = this;
    return pagamento;
}

// The order's own Save is passed over: only the base record's runs, then the steps below. The
// sale's flags must reach the fiscal operation before Itens().Grava(), as each item row takes its
// stock, finance and statistics flags from that operation.
bool TDevolucaoVenda::Save() {
    // The answer of the checks does not stop the save; the return tells its
    // problems through its error list.
    TActiveRecord::Save();
    TPedidoVenda& venda = GetPedidoOrigem();
    TNaturezaOperacao* operacao = GetNaturezaOperacao();
    operacao->MovimentaEstoque = venda.GetNaturezaOperacao()->MovimentaEstoque;
    operacao->MovimentaFinanceiro = venda.MovimentaFinanceiro();
    operacao->MovimentaEstatistica = venda.MovimentaEstatistica;
    // In other statuses only the header is written and the stored item rows stay as they are.
    const bool comItens = Status == spAguardandoRegistro || Status == spRegistrada;
    const int32_t idAnterior = IdPedido;
    try {
        // The items are deleted and written again: a failure in between
        // must not leave the return without them.
        EmUmaUnidade(Connection(), [&] {
            if (comItens) {
                ExcluiDetalhes();
            }
            // The header goes before the items because an item refuses to be written while its
            // order has no id.
            GravaCabecalho();
            if (comItens) {
                Itens().Grava();
            }
        });
    } catch (...) {
        // The header may have drawn an id that was rolled back with its row. A return that was new
        // goes back to its old id and to inserting, so that a second try writes it as new.
        IdPedido = idAnterior;
        if (idAnterior == 0) {
            State = rsInserting;
        }
        throw;
    }
    return true;
}

// A return without a payment object is valid. Any balance other than 0 is an error, whether too
// much or too little was informed.
bool TDevolucaoVenda::Validate() {
    ErrorList().Clear();
    TPagamentoDevolucao* pagamento = GetPagamento();
    if (pagamento == nullptr) {
        return true;
    }
    if (ClienteConsumidor() && pagamento->ValorCreditoConcedido > Currency(0)) {
        ErrorList().Add("É necessário informar um cliente diferente de CONSUMIDOR");
    }
    if (pagamento->GetSaldo() != Currency(0)) {
        ErrorList().Add("O total informado não confere com total a devolver");
    }
    return ErrorList().Count() == 0;
}

bool TDevolucaoVenda::PodeSerRegistrado(std::string& mensagem) {
    if (!TPedido::PodeSerRegistrado(mensagem)) {
        return false;
    }
    TPagamentoDevolucao* pagamento = GetPagamento();
    if (pagamento == nullptr || !MovimentaFinanceiro()) {
        return true;
    }
    // An informed total of 0 is let through here: against a net total of 100.00, an informed 99.99
    // is refused, 100.00 and 0 are not.
    const Currency informado = pagamento->GetTotalInformado();
    if (informado > Currency(0) &&
        RoundABNT(GetTotalLiquido().ToDouble(), 2) != RoundABNT(informado.ToDouble(), 2)) {
        mensagem = "Existe erro no total financeiro do pedido. Verifique !!!";
        return false;
    }
    return true;
}

void TDevolucaoVenda::SetCliente(const TCliente& cliente) {
    // Copied into the order's own client object.
    TCliente* proprio = GetCliente();
    if (proprio != &cliente) {
        proprio->Assign(cliente);
    }
    // The id and name are read from the order's own copy, and the notice goes out last so that
    // listeners find the new client in place.
    IdCliente = proprio->IdCliente;
    ClienteNome = proprio->Nome;
    NotificaCliente();
}

void TDevolucaoVenda::SetIdCondicao(int32_t idCondicao) { (void)idCondicao; }

// Only a registration with instalments to settle needs the unit of writes; each other change goes
// straight to the order.
void TDevolucaoVenda::SetStatus(uint8_t status) {
    TPagamentoDevolucao* pagamento = GetPagamento();
    if (status != spRegistrada || pagamento == nullptr || pagamento->ValorParcelasAbatidas <= Currency(0)) {
        TPedido::SetStatus(status);
        return;
    }
    const uint8_t anterior = Status;
    try {
        // The registration and the settlement stand or fall together.
        EmUmaUnidade(Connection(), [&] {
            TPedido::SetStatus(status);
            pagamento->AbateParcelas();
        });
    } catch (...) {
        // The rollback undoes the rows, not the object, which would otherwise go on showing the
        // return as registered.
        Status = anterior;
        throw;
    }
}

// The client's remaining balance must still cover the credit left under this registration: with 50
// granted, a balance of 30 refuses the cancelling and one of 50 allows it.
void TDevolucaoVenda::ValidaCancelamentoRegistro() {
    TPedido::ValidaCancelamentoRegistro();
    const double credito =
        SelectValueParams("SELECT Sum(Valor) AS Valor FROM TRecCreditoMovimento WHERE Empresa = ? AND "
                          "IdRegistro = ? AND Valido = 'S'",
                          {CodigoEmpresaAtual(), IdRegistro})
            .AsDouble();
    if (credito <= 0) {
        return;
    }
    TCliente* cliente = GetCliente();
    if (cliente != nullptr && cliente->CreditoSaldo < credito) {
        throw DovException(
            "Não é possível cancelar o registro!\r\nO crédito deixado no registro desta devolução ja foi utilizado.");
    }
}

// A form without an instalment id is matched by value alone, so two forms of 100 and two
// instalments of 100 give four pairs; DISTINCT brings them back to two ids.
std::vector<int32_t> TDevolucaoVenda::ParcelasDoPedido(int32_t idPedido) const {
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText(
        "SELECT DISTINCT P.IdParcela FROM TRecDocumento D "
        "JOIN TRecParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento "
        "JOIN TRegRegistroForma F ON F.Empresa = D.Empresa AND F.IdRegistro = D.IdRegistro "
        "WHERE D.Empresa = :Empresa AND D.IdPedido = :IdPedido AND D.Valido = 'S' AND P.Valido = 'S' "
        "AND F.TipoForma = :TipoForma AND F.Valor = P.Valor AND (F.IdParcela IS NULL OR F.IdParcela = P.IdParcela) "
        "ORDER BY P.IdParcela");
    q->ParamByName("Empresa").SetAsInteger(Empresa);
    q->ParamByName("IdPedido").SetAsInteger(idPedido);
    q->ParamByName("TipoForma").SetAsInteger(FormaCrediario);
    q->Open();
    std::vector<int32_t> parcelas;
    for (; !q->Eof(); q->Next()) {
        parcelas.push_back(q->FieldByName("IdParcela").AsInteger());
    }
    return parcelas;
}

void TDevolucaoVenda::Cancela(const std::string& motivo) {
    if (Status == spRegistrada) {
        throw DovException(
            "Para cancelar esta devolução é necessário primeiro cancelar o Registro da mesma na Registradora.");
    }
    const uint8_t statusAnterior = Status;
    const std::string observacaoAnterior = Observacao;
    try {
        // The return, the sale it gave back and the sale's slips change
        // together or not at all.
        EmUmaUnidade(Connection(), [&] {
            TPedido::Cancela(motivo);
            auto venda = TPedidoVenda::Create();
            venda->Load(IdPedidoOrigem);
            // Leaving the lambda here ends the unit normally: the return stays cancelled and there
            // is no sale to put back.
            if (venda->IdPedido == 0) {
                return;
            }
            // The order's cancel has worked the sale out again as a
            // consignment, which leaves a sale with items pending: it gets
            // its registration back, dated now.
            if (TPedido::LeStatus(venda->Empresa, venda->IdPedido) == spPendente) {
                venda->SetStatus(spRegistrada);
            }
            // Only a sale marked as wholly returned has its dispatch state worked out again, from
            // its items that are not cancelled; another state is left as it stands.
            if (ModuloAtivo(ModuloEntregaFutura) && venda->Expedicao_Situacao == "DEVOLUCAOTOTAL") {
                std::vector<UDevolucaoVenda::TEntregaDoItem> entregas;
                for (int i = 0; i < venda->Itens().Count(); ++i) {
                    const TItemPedido& item = *venda->Itens().GetItem(i);
                    if (!item.EstaCancelado()) {
                        entregas.push_back({item.Qtde, item.QtdeEntregue});
                    }
                }
                TQueryBuilder& b = Builder();
                b.Start(qkUpdate, "TVdaPedido");
                b.AddField("Expedicao_Situacao", UDevolucaoVenda::SituacaoExpedicao(entregas));
                b.AddWhere("Empresa", Empresa);
                b.AddWhere("IdPedido", IdPedidoOrigem);
                b.Execute();
            }
            for (int32_t idParcela : ParcelasDoPedido(venda->IdPedido)) {
                RenovaBoletoParcela(idParcela);
            }
        });
    } catch (...) {
        // Status and note may already have changed in memory when a later step fails, so both go
        // back to what the rolled back rows still hold.
        Status = statusAnterior;
        Observacao = observacaoAnterior;
        throw;
    }
}
