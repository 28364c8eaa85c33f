/*
 * Stores the payment forms of an order's receipt as rows of TVdaPedidoForma and rebuilds the
 * receipt from them. Saving replaces the order's rows: GravaFormas removes the old ones, then
 * turns the receipt's amounts, cards, Pix charges, cheques and instalments into TLinhaForma rows,
 * which grava inserts through one shared schema. Loading goes the other way: CarregaFormas clears
 * the receipt and hands each row to the part its TipoForma names. Both directions filter by the
 * current company as well as the order id, so IdPedido must be set before saving.
 */
#include "domain/orders/URecebimentoPedido.h"

#include "domain/finance/URegistradora.h"
#include "domain/finance/UTransacaoCartao.h"
#include "domain/finance/UTransacaoPix.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/orders/UPedidoIntf.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGenerators.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/NFeBandeiraCartao.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <utility>

namespace URecebimentoPedido {

// One row to insert. Callers fill what describes the form, while grava sets Empresa and IdPedido
// just before the write.
struct TLinhaForma {
    int32_t Empresa = 0;
    int32_t IdPedido = 0;
    std::string TipoForma;
    std::string Descricao;
    Currency Valor;
    // Today for agreement, cash, card and Pix rows; cheques and instalments carry their own due
    // date.
    TDateTime Vencimento;
    // NULL unless the form has them.
    Variant CartaoTipo;
    Variant CartaoBandeira;
    // Shared by several forms: the authorisation number of a card, the TxId of a Pix charge or the
    // NossoNumero of an instalment. Read it together with TipoForma.
    Variant Lote;
    Variant QtdeParcela;
    // The link back to the Pix transaction, which CarregaFormas uses to find it again.
    Variant IdTransacaoPix;
};

}  // namespace URecebimentoPedido

using URecebimentoPedido::TLinhaForma;

namespace {

constexpr const char* Gerador = "TVdaPedidoForma_Gen";

// A column written as the row holds it, NULL included.
TColumn<TLinhaForma> Opcional(std::string nome, Variant TLinhaForma::*membro) {
    TColumn<TLinhaForma> c;
    c.Name = std::move(nome);
    c.Flags = WriteOnly;
    // The schema passes the record as an untyped pointer, so this column works only on a
    // TLinhaForma.
    c.Get = [membro](void* o) { return static_cast<TLinhaForma*>(o)->*membro; };
    return c;
}

// "001/003".
std::string NumeroDaParcela(int i, int n) { return SysUtils::Format("%.3d/%.3d", {i, n}); }

}  // namespace

const TTableSchema& TRecebimentoPedido::SchemaForma() {
    using L = TLinhaForma;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. IdPedidoForma yields a constant 0 here because the real key comes from the
    // generator that grava adds to the insert.
    static const TRecordSchema<L> schema{
        "TVdaPedidoForma",
        {Col("Empresa", &L::Empresa, WriteOnly),
         ColFn<L>("IdPedidoForma", [](L&) { return 0; }),
         Col("IdPedido", &L::IdPedido, WriteOnly),
         Col("TipoForma", &L::TipoForma, WriteOnly),
         Col("Descricao", &L::Descricao, WriteOnly),
         Col("Valor", &L::Valor, WriteOnly),
         Col("Vencimento", &L::Vencimento, WriteOnly),
         Opcional("cartao_tipo", &L::CartaoTipo),
         Opcional("cartao_bandeira", &L::CartaoBandeira),
         Opcional("Lote", &L::Lote),
         Opcional("QtdeParcela", &L::QtdeParcela),
         Opcional("IdTransacaoPix", &L::IdTransacaoPix)},
        TWriteOptions{.Form = TWriteForm::Insert}};
    return schema;
}

void TRecebimentoPedido::Initialize() {
    inherited::Initialize();
    // Set after the inherited call, so that the base class's initial values cannot replace these.
    Tipo = 1;
    TipoCredito = 2;
}

// The order id is padded to seven digits: order 123 of client Ana gives the type name followed by
// ": 0000123 [Ana]".
std::string TRecebimentoPedido::GetHistorico() {
    return GetNomeTipo() + SysUtils::Format(": %.7d [%s]", {IdPedido, Cliente.Nome});
}

std::string TRecebimentoPedido::GetDocumento() { return SysUtils::Format("%.7d", {IdPedido}); }

uint8_t TRecebimentoPedido::GetTipoMovimentoCheque() { return 3; }

void TRecebimentoPedido::grava(TLinhaForma& linha) {
    linha.Empresa = CodigoEmpresaAtual();
    linha.IdPedido = IdPedido;
    WriteCreatingGenerator(Gerador, [&] {
        DovTableRecord::Write(Builder(), SchemaForma(), qkInsert, &linha,
                              [](TQueryBuilder& b) { b.AddGeneratedKey("IdPedidoForma", Gerador); });
    });
}

// For forms that need no more than a description, a due date and an amount. The card, Lote and Pix
// members stay unset, so those columns are written as NULL.
void TRecebimentoPedido::GravaForma(const std::string& tipoForma, const std::string& descricao,
                                    TDateTime vencimento, Currency valor) {
    TLinhaForma linha;
    linha.TipoForma = tipoForma;
    linha.Descricao = descricao;
    linha.Vencimento = vencimento;
    linha.Valor = valor;
    grava(linha);
}

void TRecebimentoPedido::GravaFormas() {
    // Inside an import, an order id above every one the forms held has none
    // to delete.
    if (!DovKeys::NoneStoredUnder(Connection(), "TVdaPedidoForma", "IdPedido", IdPedido)) {
        // Without this delete, saving an order a second time would add its forms again beside the
        // old rows.
        ExcluiFormas();
    }
    const TDateTime hoje = SysUtils::Date();
    // Agreement and cash are single totals, so each gives at most one row, and none when the
    // amount is zero or negative.
    if (ValorConvenio > Currency(0)) {
        GravaForma(FormaPagamentoParaTexto(fpConvenio), "Convenio", hoje, ValorConvenio);
    }
    if (GetValorDinheiro() > Currency(0)) {
        GravaForma(FormaPagamentoParaTexto(fpDinheiro), "Dinheiro", hoje, GetValorDinheiro());
    }
    TRecebimentosCartao& cartoes = Cartoes();
    for (int i = 0; i < cartoes.Count(); ++i) {
        const TTransacaoCartao& cartao = *cartoes.GetItem(i);
        // A fresh row for each card, so that no value is carried over from the one before.
        TLinhaForma linha;
        linha.TipoForma = FormaPagamentoParaTexto(fpCartao);
        linha.Descricao = cartao.GetDescricao();
        linha.Valor = cartao.Valor;
        linha.Vencimento = hoje;
        // Builds a one-character string, so the column receives the letter as text and not as a
        // character code.
        linha.CartaoTipo = std::string(1, UTransacaoCartao::LetraTipoCartao(cartao.Tipo));
        linha.CartaoBandeira = int(cartao.Bandeira);
        linha.Lote = cartao.NumeroAutorizacao;
        linha.QtdeParcela = cartao.GetQtdeParcela();
        grava(linha);
    }
    TTransacoesFinanceiras& transacoes = Transacoes();
    if (transacoes.TotalPix != 0) {
        for (int i = 0; i < transacoes.Count(); ++i) {
            const TTransacaoPix& pix = transacoes.GetTransacao(i).TransacaoPix();
            if (!pix.CobrancaCriada()) {
                break;
            }
            TLinhaForma linha;
            linha.TipoForma = FormaPagamentoParaTexto(fpPix);
            linha.Descricao = "Pix";
            linha.IdTransacaoPix = pix.Id;
            linha.Valor = pix.Valor;
            linha.Lote = pix.TxId;
            linha.Vencimento = hoje;
            grava(linha);
        }
    }
    TChequesRecebidos& cheques = ChequesRecebidos();
    for (int i = 0; i < cheques.Count(); ++i) {
        const TCheque& cheque = cheques.GetCheque(i);
        // Tipo affects only the description: "V" is at sight and any other value is deferred. The
        // due date is the cheque's own in both cases.
        GravaForma(FormaPagamentoParaTexto(fpCheque), cheque.Tipo == "V" ? "CHEQUE A VISTA" : "CHEQUE A PRAZO",
                   cheque.Vencimento, Currency(cheque.Valor));
    }
    TCrediario& crediario = Crediario();
    for (int i = 0; i < crediario.Count(); ++i) {
        const TParcelaReceber& parcela = *crediario.GetParcela(i);
        TLinhaForma linha;
        linha.TipoForma = FormaPagamentoParaTexto(fpCrediario);
        // The index starts at 0 and the label at 1: with three instalments, the first is "001/003"
        // and the last "003/003".
        linha.Descricao = NumeroDaParcela(i + 1, crediario.Count());
        linha.Valor = parcela.Valor;
        linha.Vencimento = parcela.Vencimento;
        linha.Lote = parcela.NossoNumero;
        grava(linha);
    }
}

// Reads the order given as argument, not the IdPedido member that GravaFormas and ExcluiFormas
// use.
void TRecebimentoPedido::CarregaFormas(int32_t idPedido) {
    // Must come first: the rows are added to what the receipt holds, so loading twice without
    // clearing would count them twice.
    Limpa();
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText("SELECT * FROM TVdaPedidoForma WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
    q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q->ParamByName("IdPedido").SetAsInteger(idPedido);
    OpenQuery(q);
    for (; !q->Eof(); q->Next()) {
        TMemDataSet& linha = q->DataSet();
        // Turns the stored text back into the form that FormaPagamentoParaTexto wrote it from, so
        // the two conversions must stay in step.
        switch (FormaPagamentoDeTexto(q->FieldByName("TipoForma").AsString())) {
            case fpDinheiro:
                AdicionaDinheiro(linha);
                break;
            case fpCrediario:
                Crediario().Adiciona(TParcelaReceber::CreateDataSet(linha, false));
                break;
            case fpCartao:
                Cartoes().Adiciona(TTransacaoCartao::CreateDataSet(linha));
                break;
            case fpCheque:
                break;
            case fpConvenio:
                // Adds instead of assigning, so rows of 10.00 and 15.00 load as 25.00.
                ValorConvenio += q->FieldByName("Valor").AsCurrency();
                break;
            case fpPix: {
                std::unique_ptr<TTransacaoPix> pix =
                    TTransacaoPix::LocalizaAtiva(q->FieldByName("IdTransacaoPix").AsString());
                // A row whose Pix transaction is not found as active adds nothing to the receipt.
                // Otherwise ownership passes to the new financial transaction, and that one to the
                // list.
                if (pix) {
                    auto lancamento = TTransacaoFinanceira::Create();
                    lancamento->SetTransacaoPix(std::move(pix));
                    Transacoes().Adiciona(std::move(lancamento));
                }
                break;
            }
        }
    }
}

// Deletes the rows of every form of this order in the current company; an order without rows is
// left as it is.
void TRecebimentoPedido::ExcluiFormas() {
    IQueryPtr q = NewQuery(Connection());
    q->SQL().SetText("DELETE FROM TVdaPedidoForma WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
    q->ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q->ParamByName("IdPedido").SetAsInteger(IdPedido);
    q->ExecSQL();
}
