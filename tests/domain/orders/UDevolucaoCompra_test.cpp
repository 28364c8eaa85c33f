// Purchase returns against the target: the receipt made from the payable,
// the save's rows with and without finance, the closing status, and the
// cancel that undoes the financial record, refused as a whole, or held
// back by an electronic note that cannot be resolved.
#include "domain/orders/UDevolucaoCompra.h"

#include "domain/finance/UContaPagar.h"
#include "domain/finance/URecebimento.h"
#include "domain/finance/URegistroFinanceiro.h"
#include "domain/masterdata/UProduto.h"
#include "domain/orders/UItemPedido.h"
#include "domain/orders/UResolucaoNotaPedido.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::Executa;

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// Operation 8 a purchase return moving stock and finance, 28 one moving
// stock only; supplier 3.
const char* const Cadastros =
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (8, 'DEVOLUCAO COMPRA', 8, 1, 'S', 'N', 'S');\n"
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (28, 'DEVOLUCAO SEM FINANCEIRO', 8, 1, 'N', 'N', 'S');\n"
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (1, 'REVENDA', 0, 1, 'REV');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (10, 1, 'GERAL');\n"
    "INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, VarejoPreco, IdSubGrupo) "
    "VALUES (101, 101, 'CAMISA', 80, 10);\n"
    "INSERT INTO TVdaCondicao (IdCondicao, Descricao, Ativa, Tipo) VALUES (1, 'A VISTA', 'S', 0);\n"
    "INSERT INTO TGerPessoa (IdPessoa, Nome, Ativo) VALUES (1, 'CONSUMIDOR', 'S');\n"
    "INSERT INTO TPagFornecedor (IdFornecedor, Nome) VALUES (3, 'DISTRIBUIDORA');\n"
    "INSERT INTO TPagParcela (Empresa, IdParcela, IdDocumento, Parcela, Valor, ValorPendente) "
    "VALUES (1, 60, 1, 1, 20, 20);\n";

// Answers what it is told and keeps the orders it was asked about.
class TResolucaoDeTeste : public IResolucaoNotaPedido {
public:
    explicit TResolucaoDeTeste(bool resposta) : Resposta(resposta) { UResolucaoNotaPedido::SetResolucao(this); }
    ~TResolucaoDeTeste() override { UResolucaoNotaPedido::SetResolucao(nullptr); }
    bool ResolveNotaDoPedido(TPedido& pedido) override {
        Perguntados.push_back(pedido.IdPedido);
        return Resposta;
    }
    bool Resposta;
    std::vector<int32_t> Perguntados;
};

class DevolucaoCompraTest : public ::testing::Test {
protected:
    void SetUp() override {
        GravaParametro(TParametroEnum::VdaNaturezaPadrao, 8);
        GravaParametro(TParametroEnum::VdaCondicaoPadrao, 1);
        GravaParametro(TParametroEnum::VdaClienteConsumidor, 1);
    }

    // A return to supplier 3 of one item of 80.00 by that operation, note
    // 4455, paid back by 50.00 of instalments settled and a credit of 30.00
    // on a payable of 80.00 whose stored instalment 60 is marked to cancel.
    std::unique_ptr<TDevolucaoCompra> Devolucao(int32_t natureza) {
        auto devolucao = TDevolucaoCompra::Create();
        devolucao->SetIdNatureza(natureza);
        devolucao->SetIdFornecedor(3);
        devolucao->Nota = 4455;
        auto item = TItemPedido::Create();
        item->Load(101);
        item->CopiaDoProduto(item->Produto());
        item->Qtde = 1;
        devolucao->Itens().Adiciona(std::move(item));
        TContaPagar& conta = devolucao->GetContaPagar();
        conta.Valor = Currency(80);
        conta.IdFornecedor = 3;
        auto parcela = TParcelaAPagar::CreateVencimentoValor(SysUtils::Date(), Currency(20));
        parcela->IdParcela = 60;
        parcela->ValorPendente = Currency(20);
        parcela->Marcada = true;
        conta.Parcelas().Adiciona(std::move(parcela));
        TRecebimentoDevolucao& recebimento = devolucao->GetRecebimentoDevolucao();
        recebimento.ValorParcelasAbatidas = Currency(50);
        recebimento.ValorCreditoConcedido = Currency(30);
        return devolucao;
    }
    // Each row of sql, its columns joined by "|", with :Id bound to id.
    std::vector<std::string> Linhas(const std::string& sql, int32_t id) {
        IQueryPtr q = NewQuery();
        q->SQL().SetText(sql);
        q->ParamByName("Id").SetAsInteger(id);
        q->Open();
        std::vector<std::string> linhas;
        for (; !q->Eof(); q->Next()) {
            std::string linha;
            for (int i = 0; i < q->DataSet().FieldCount(); ++i) {
                linha += (i > 0 ? "|" : "") + q->DataSet().Fields(i).AsString();
            }
            linhas.push_back(linha);
        }
        return linhas;
    }
    // What a cancel could change of the return, as rows.
    std::vector<std::string> Alvo(int32_t idPedido, int32_t idRegistro) {
        std::vector<std::string> alvo;
        for (const char* sql :
             {"SELECT Status, Observacao, IdRegistro FROM TVdaPedido WHERE Empresa = 1 AND IdPedido = :Id",
              "SELECT IdPedido FROM TVdaPedidoCancelado WHERE Empresa = 1 AND IdPedido = :Id",
              "SELECT IdMovimento, Valido FROM TEstProdutoMovimento WHERE Empresa = 1 AND IdPedido = :Id "
              "ORDER BY IdMovimento"}) {
            for (const std::string& linha : Linhas(sql, idPedido)) {
                alvo.push_back(linha);
            }
        }
        for (const char* sql :
             {"SELECT IdFornecedor, Valor FROM TPagCreditoMovimento WHERE Empresa = 1 AND IdRegistro = :Id",
              "SELECT TipoForma, Valor FROM TRegRegistroForma WHERE Empresa = 1 AND IdRegistro = :Id "
              "ORDER BY IdRegistroForma"}) {
            for (const std::string& linha : Linhas(sql, idRegistro)) {
                alvo.push_back(linha);
            }
        }
        return alvo;
    }
    int Contagem(const std::string& sql, const std::vector<Variant>& valores = {}) {
        return Valor(sql, valores).AsInteger();
    }

    TestSupport::TargetDatabase Db{Cadastros};
    TestSupport::StartupServices Servicos;
};

}  // namespace

// The receipt is made from the payable on first use: its total and
// supplier, the return's registration, never through a cash register.
TEST_F(DevolucaoCompraTest, TheReceiptIsMadeFromThePayable) {
    auto devolucao = TDevolucaoCompra::Create();
    EXPECT_EQ(devolucao->GetContaPagar().Origem, UContaPagar::TOrigemContaPagar::Pagar);
    EXPECT_EQ(devolucao->GetRegistroFinanceiro().TipoRegistro, 3);
    devolucao->GetContaPagar().Valor = Currency(80.12345);
    devolucao->GetContaPagar().IdFornecedor = 3;
    devolucao->IdRegistro = 17;
    TRecebimentoDevolucao& recebimento = devolucao->GetRecebimentoDevolucao();
    EXPECT_EQ(recebimento.Tipo, UFinanceiro::tfiDevolucaoCompra);
    EXPECT_EQ(recebimento.Valor, devolucao->GetContaPagar().Valor);
    EXPECT_EQ(recebimento.IdFornecedor, 3);
    EXPECT_EQ(recebimento.NomeFornecedor, "DISTRIBUIDORA");
    EXPECT_EQ(recebimento.IdRegistro, 17);
    EXPECT_FALSE(recebimento.PelaRegistradora);
    EXPECT_EQ(&devolucao->GetRecebimentoDevolucao(), &recebimento);

    // A copy takes the receipt and the payable with its instalments.
    recebimento.ValorCreditoConcedido = Currency(30);
    devolucao->GetContaPagar().Parcelas().Adiciona(
        TParcelaAPagar::CreateVencimentoValor(SysUtils::Date(), Currency(20.5)));
    auto copia = TDevolucaoCompra::Create();
    copia->Assign(*devolucao);
    EXPECT_EQ(copia->GetRecebimentoDevolucao().ValorCreditoConcedido, Currency(30));
    EXPECT_EQ(copia->GetContaPagar().Valor, devolucao->GetContaPagar().Valor);
    EXPECT_EQ(copia->GetContaPagar().IdFornecedor, 3);
    ASSERT_EQ(copia->GetContaPagar().Parcelas().Count(), 1);
    EXPECT_EQ(copia->GetContaPagar().Parcelas().GetParcela(0).Valor, Currency(20.5));

    // Cleared, the return holds a fresh payable and makes its receipt again.
    devolucao->Limpa();
    EXPECT_EQ(devolucao->GetContaPagar().Valor, Currency(0));
    EXPECT_EQ(devolucao->GetRecebimentoDevolucao().ValorCreditoConcedido, Currency(0));
    EXPECT_EQ(devolucao->GetRecebimentoDevolucao().Valor, Currency(0));
}

// Saved, the return writes its header and items; only an operation that
// moves finance writes the financial record with the receipt's total, the
// receipt's forms and supplier credit under it, and cancels the payable's
// marked instalments. The stored header knows its record.
TEST_F(DevolucaoCompraTest, TheSaveWritesFinanceOnlyWhenTheOperationMovesIt) {
    struct Caso {
        int32_t Natureza;
        bool Financeiro;
    } casos[] = {{8, true}, {28, false}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Natureza);
        Executa("UPDATE TPagParcela SET Cancelado = 'N' WHERE IdParcela = 60");
        auto devolucao = Devolucao(caso.Natureza);
        devolucao->Save();
        ASSERT_GT(devolucao->IdPedido, 0);
        EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE Empresa = 1 AND IdPedido = ?",
                           {devolucao->IdPedido}),
                  1);
        EXPECT_EQ(Valor("SELECT Cancelado FROM TPagParcela WHERE IdParcela = 60").AsString(),
                  caso.Financeiro ? "S" : "N");
        const int32_t registro = devolucao->IdRegistro;
        EXPECT_EQ(Valor("SELECT COALESCE(IdRegistro, 0) FROM TVdaPedido WHERE Empresa = 1 AND IdPedido = ?",
                        {devolucao->IdPedido})
                      .AsInteger(),
                  registro);
        if (!caso.Financeiro) {
            EXPECT_EQ(registro, 0);
            continue;
        }
        ASSERT_GT(registro, 0);
        EXPECT_EQ(Linhas("SELECT TipoRegistro, Valor FROM TRegRegistro WHERE Empresa = 1 AND IdRegistro = :Id",
                         registro),
                  (std::vector<std::string>{"3|80"}));
        EXPECT_EQ(Linhas("SELECT TipoForma, TipoValor, Valor, Descricao FROM TRegRegistroForma WHERE Empresa = 1 "
                         "AND IdRegistro = :Id ORDER BY IdRegistroForma",
                         registro),
                  (std::vector<std::string>{"8|14|50|Parcelas abatidas", "5|11|30|Crédito concedido"}));
        EXPECT_EQ(Linhas("SELECT IdFornecedor, Valor, Descricao FROM TPagCreditoMovimento WHERE Empresa = 1 AND "
                         "IdRegistro = :Id",
                         registro),
                  (std::vector<std::string>{"3|30|Devolução de compra nr: " +
                                            SysUtils::Format("%.6d", {devolucao->IdPedido}) +
                                            " da Nota de entrada nr: 004455 [DISTRIBUIDORA]"}));
    }
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TRegRegistro"), 1);
}

// A purchase return closes registered, whatever it was and whatever its
// operation.
TEST_F(DevolucaoCompraTest, APurchaseReturnAlwaysClosesRegistered) {
    for (int32_t natureza : {8, 28}) {
        for (uint8_t status : {spPendente, spAguardandoRegistro, spCancelada}) {
            auto devolucao = TDevolucaoCompra::Create();
            devolucao->SetIdNatureza(natureza);
            devolucao->Status = status;
            devolucao->Finaliza();
            EXPECT_EQ(devolucao->Status, spRegistrada) << natureza << " " << int(status);
        }
    }
}

// Cancelling a stored return, read again, undoes its financial record (its
// supplier credit goes, its forms stay) and cancels the order.
TEST_F(DevolucaoCompraTest, CancellingUndoesTheFinancialRecord) {
    auto devolucao = Devolucao(8);
    devolucao->Save();
    const int32_t registro = devolucao->IdRegistro;
    std::unique_ptr<TPedido> lida = TPedidoFactory::CarregaPedido(devolucao->IdPedido);
    ASSERT_NE(dynamic_cast<TDevolucaoCompra*>(lida.get()), nullptr);
    EXPECT_EQ(lida->IdRegistro, registro);
    lida->Cancela("DEVOLVIDA POR ENGANO");
    EXPECT_EQ(lida->Status, spCancelada);
    EXPECT_EQ(Contagem("SELECT Status FROM TVdaPedido WHERE Empresa = 1 AND IdPedido = ?", {lida->IdPedido}),
              spCancelada);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TVdaPedidoCancelado WHERE IdPedido = ?", {lida->IdPedido}), 1);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TPagCreditoMovimento WHERE IdRegistro = ?", {registro}), 0);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TRegRegistroForma WHERE IdRegistro = ?", {registro}), 2);

    // Without finance there is no record to undo.
    auto semFinanceiro = Devolucao(28);
    semFinanceiro->Save();
    semFinanceiro->Cancela("");
    EXPECT_EQ(Contagem("SELECT Status FROM TVdaPedido WHERE Empresa = 1 AND IdPedido = ?", {semFinanceiro->IdPedido}),
              spCancelada);
}

// A cancel the order refuses (a settled order) leaves the financial record
// as it was.
TEST_F(DevolucaoCompraTest, ARefusedCancelKeepsTheFinancialRecord) {
    auto devolucao = Devolucao(8);
    devolucao->Save();
    const std::vector<std::string> antes = Alvo(devolucao->IdPedido, devolucao->IdRegistro);
    devolucao->Status = spBaixada;
    EXPECT_THROW(devolucao->Cancela("ERRO"), DovException);
    EXPECT_EQ(devolucao->Status, spBaixada);
    EXPECT_EQ(Alvo(devolucao->IdPedido, devolucao->IdRegistro), antes);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TPagCreditoMovimento WHERE IdRegistro = ?", {devolucao->IdRegistro}), 1);
}

// While the electronic note the return issued cannot be resolved, cancelling
// changes nothing; once it can, the return is cancelled. A return without a
// note does not ask.
TEST_F(DevolucaoCompraTest, AnUnresolvedNoteCancelsNothing) {
    auto devolucao = Devolucao(8);
    devolucao->Save();
    devolucao->VinculaNotaEletronica(77);
    const std::vector<std::string> antes = Alvo(devolucao->IdPedido, devolucao->IdRegistro);
    ASSERT_FALSE(antes.empty());
    {
        TResolucaoDeTeste resolucao(false);
        devolucao->Cancela("ERRO");
        EXPECT_EQ(resolucao.Perguntados, (std::vector<int32_t>{devolucao->IdPedido}));
        EXPECT_EQ(Alvo(devolucao->IdPedido, devolucao->IdRegistro), antes);
        EXPECT_EQ(devolucao->Status, spRegistrada);

        auto semNota = Devolucao(28);
        semNota->Save();
        semNota->Cancela("");
        EXPECT_EQ(resolucao.Perguntados.size(), 1u);
        EXPECT_EQ(Contagem("SELECT Status FROM TVdaPedido WHERE Empresa = 1 AND IdPedido = ?", {semNota->IdPedido}),
                  spCancelada);
    }
    // The default answer lets the cancel through.
    devolucao->Cancela("ERRO");
    EXPECT_EQ(Contagem("SELECT Status FROM TVdaPedido WHERE Empresa = 1 AND IdPedido = ?", {devolucao->IdPedido}),
              spCancelada);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TPagCreditoMovimento WHERE IdRegistro = ?", {devolucao->IdRegistro}), 0);
}
