// Purchase orders against the target: how one is made, kept and read back,
// closed, received and un-received, cancelled and copied; the requests a
// save serves and opens for what an invoice fell short of; the order's
// payment and its payable; and the list of differences itself.
#include "domain/orders/UPedidoCompra.h"

#include "domain/finance/UContaPagar.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/masterdata/UProduto.h"
#include "domain/orders/USolicitacaoCompra.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TestSupport::Executa;

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// The rows of a query, each as its columns joined by "|" (NULL as "-").
std::vector<std::string> Linhas(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        // Values are bound by position, so they must come in the order of the question marks in
        // the statement.
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->Open();
    std::vector<std::string> linhas;
    for (; !q->Eof(); q->Next()) {
        std::string linha;
        for (int c = 0; c < q->FieldCount(); ++c) {
            if (c > 0) {
                linha += "|";
            }
            // NULL is tested before the text is read, so that an empty text and a NULL give
            // different lines.
            linha += q->Fields(c).IsNull() ? std::string("-") : q->Fields(c).AsString();
        }
        linhas.push_back(linha);
    }
    return linhas;
}

// Operations: 11 a purchase moving stock, no finance; 14 a purchase moving
// finance; 12 an input purchase moving finance, 13 one that does not.
// Supplier 3 (trade name ATACADÃO) holds 25.50 of credit.
const char* const Cadastros =
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (11, 'COMPRA', 11, 1, 'N', 'N', 'S');\n"
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (14, 'COMPRA A PRAZO', 11, 1, 'S', 'N', 'S');\n"
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (12, 'INSUMO A PRAZO', 13, 1, 'S', 'N', 'S');\n"
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (13, 'INSUMO', 13, 1, 'N', 'N', 'S');\n"
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (1, 'REVENDA', 0, 1, 'REV');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (10, 1, 'GERAL');\n"
    "INSERT INTO TVdaCondicao (IdCondicao, Descricao, Ativa, Tipo) VALUES (1, 'A VISTA', 'S', 0);\n"
    "INSERT INTO TPagFornecedor (IdFornecedor, Nome, Fantasia, CreditoSaldo) "
    "VALUES (3, 'ATACADÃO LTDA', 'ATACADÃO', 25.5);\n";

class PedidoCompraTest : public ::testing::Test {
protected:
    // The condition and the operation named here are rows that Cadastros inserts; changing an id
    // in one place means changing it in the other.
    void SetUp() override {
        GravaParametro(TParametroEnum::VdaCondicaoPadrao, 1);
        GravaParametro(TParametroEnum::VdaClienteConsumidor, 1);
        GravaParametro(TParametroEnum::VdaNaturezaPadrao, 11);
    }

    // A purchase item of a new product of that price and quantity, added.
    TItemPedidoCompra& Item(TPedido& pedido, double qtde, double preco = 10) {
        auto produto = TProduto::Create();
        // Products are numbered from 101 up within a test, so the first item made is product 101.
        // The receiving test relies on this when it writes a row of that product for company 2.
        produto->IdProduto = ++UltimoProduto;
        produto->Descricao = "PRODUTO " + std::to_string(UltimoProduto);
        produto->VarejoPreco = preco;
        produto->IdSubGrupo = 10;
        produto->UnidadeMedida.Fator = 1;
        // The product is stored as well as built in memory, because the tests go on to save orders
        // and requests that refer to it by its id.
        Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, VarejoPreco, IdSubGrupo) "
                "VALUES (?, ?, ?, ?, 10)",
                {produto->IdProduto, produto->IdProduto, produto->Descricao, preco});
        // The product passes to the item and the item to the order. The totals are calculated
        // after the item is in, so that they include it.
        pedido.AdicionaItem(TItemPedidoCompra::CreateProduto(std::move(produto), qtde));
        pedido.CalculaTotais();
        // The new item is the last in the list. The returned reference belongs to the order and
        // must not be used after the order is gone; the cast throws if the order built some other
        // kind of item.
        return dynamic_cast<TItemPedidoCompra&>(*pedido.Itens().GetItem(pedido.Itens().Count() - 1));
    }
    // A stored request of company 1 (or another) for the product. (Ids of 0
// are written as NULL.)
    int32_t Solicitacao(int32_t idProduto, const std::string& status = "A", int32_t idPedido = 0,
                        int empresa = 1) {
        // Numbers start at 301 when the table is empty. The maximum is taken over all companies,
        // so requests of two companies made in one test still have different ids.
        const int32_t id = Valor("SELECT COALESCE(MAX(IdSolicitacao), 300) + 1 FROM TEstSolicitacao").AsInteger();
        Executa("INSERT INTO TEstSolicitacao (Empresa, IdSolicitacao, IdProduto, IdVendedor, Quantidade, "
                "Descricao, Status, IdPedido) VALUES (?, ?, ?, 4, 2, 'PEDIDO DO BALCÃO', ?, ?)",
                {empresa, id, idProduto, status, idPedido});
        return id;
    }
    // Needs operation 11 in the target, since making an order fails without it. Supplier 3 is the
    // one in Cadastros. The caller owns the order.
    std::unique_ptr<TPedidoCompra> Novo() {
        auto pedido = TPedidoCompra::Create();
        pedido->SetIdFornecedor(3);
        return pedido;
    }
    // Reads the stored status, which can differ from the one in the order object: receiving an
    // order changes the row and leaves the object as it was.
    int Status(int32_t idPedido, int empresa = 1) {
        return Valor("SELECT Status FROM TVdaPedido WHERE Empresa = ? AND IdPedido = ?", {empresa, idPedido})
            .AsInteger();
    }
    std::vector<std::string> EstPedido(int32_t idPedido, int empresa = 1) {
        return Linhas("SELECT EstPedido FROM TEstProdutoMovimento WHERE Empresa = ? AND IdPedido = ? "
                      "ORDER BY IdMovimento",
                      {empresa, idPedido});
    }

    // Has to stay the first member: members are constructed in this order, so the target with its
    // seed rows exists before the services and before SetUp, and it is destroyed after them.
    TestSupport::TargetDatabase Db{Cadastros};
    TestSupport::StartupServices Servicos;
    int32_t UltimoProduto = 100;
};

}  // namespace

// --- the list of differences -------------------------------------------------

TEST(ProdutosComDiferenca, KeepsFindsCopiesAndFreesItsEntries) {
    TProdutosComDiferenca lista;
    auto entrada = [](int32_t produto, double nota, double pedido) {
        auto e = std::make_unique<TProdutoComDiferenca>();
        e->IdProduto = produto;
        e->Descricao = "P" + std::to_string(produto);
        e->QtdeNota = nota;
        e->QtdePedido = pedido;
        return e;
    };
    // Adding returns the index of the new entry. A second entry for product 7 is accepted, not
    // merged with the first.
    EXPECT_EQ(lista.Adiciona(entrada(7, 6, 10)), 0);
    EXPECT_EQ(lista.Adiciona(entrada(8, 0, 3)), 1);
    EXPECT_EQ(lista.Adiciona(entrada(7, 1, 2)), 2);
    TProdutoComDiferenca* achada = nullptr;
    ASSERT_TRUE(lista.Localiza(7, achada));
    // The pointer leads to the entry inside the list, not to a copy, so it must not be used once
    // Limpa has run.
    EXPECT_EQ(achada, &lista.GetItem(0));  // the first of the product
    // The difference is the invoice less the order, 6 - 10 = -4, so a negative figure means that
    // goods fell short.
    EXPECT_DOUBLE_EQ(achada->GetDiferenca(), -4);
    EXPECT_FALSE(achada->Ignorar);
    EXPECT_FALSE(lista.Localiza(9, achada));

    // The flag is switched from its default before copying; otherwise a copy that forgot it would
    // still pass.
    lista.GetItem(1).Ignorar = true;
    auto copia = TProdutoComDiferenca::CreateCopia(lista.GetItem(1));
    EXPECT_EQ(copia->IdProduto, 8);
    EXPECT_EQ(copia->Descricao, "P8");
    EXPECT_DOUBLE_EQ(copia->QtdeNota, 0);
    EXPECT_DOUBLE_EQ(copia->QtdePedido, 3);
    EXPECT_TRUE(copia->Ignorar);

    lista.Limpa();
    EXPECT_EQ(lista.GetCount(), 0);
    EXPECT_THROW(lista.GetItem(0), std::out_of_range);
}

TEST(SolicitacaoCompraStatus, LettersOfTheOrderStatuses) {
    // A code without a letter, -1 included, gives an empty text and not an error. B is the letter
    // a request carries once an order serves it, and A the one it has while open.
    const std::pair<int, const char*> casos[] = {{0, "A"}, {1, "P"}, {2, ""}, {3, ""},
                                                 {4, "C"}, {5, "B"}, {6, ""}, {-1, ""}};
    for (const auto& [status, letra] : casos) {
        EXPECT_EQ(StatusSolicitacaoParaTexto(status), letra) << status;
    }
}

// --- making, keeping and reading back ----------------------------------------

TEST_F(PedidoCompraTest, ANewOrderIsAPendingPurchaseOfOperation11WithPurchaseItems) {
    auto pedido = Novo();
    EXPECT_EQ(pedido->TipoVenda, tvCompra);
    EXPECT_EQ(pedido->Status, spPendente);
    EXPECT_EQ(pedido->IdNatureza, 11);
    EXPECT_EQ(pedido->GetNaturezaOperacao()->IdNatureza, 11);
    EXPECT_EQ(pedido->Forma_Pagamento, "");
    EXPECT_EQ(pedido->ProdutosComDiferenca().GetCount(), 0);
    EXPECT_EQ(pedido->Itens().ItemClass, TItemPedidoCompra::ClassInfo());
    // The order hands out its payment by a general type, so the cast checks that a purchase
    // payment was made. The check after it is fatal because the lines below use the pointer.
    auto* pagamento = dynamic_cast<TPagamentoCompra*>(pedido->GetFinanceiro());
    ASSERT_NE(pagamento, nullptr);
    EXPECT_EQ(pagamento->Tipo, 9);
    EXPECT_EQ(pagamento->Dono, pedido.get());
    // This has to be asked before anything calls GetContaPagar, since that call gives the payment
    // a payable.
    EXPECT_FALSE(pagamento->PossuiContaPagar());
}

TEST_F(PedidoCompraTest, WithoutOperation11NoOrderIsMade) {
    // The row is removed while the default-operation parameter still names 11. Making the order
    // must then throw, and not return an order without an operation.
    Executa("DELETE FROM TEstNatureza WHERE IdNatureza = 11");
    EXPECT_THROW(TPedidoCompra::Create(), DovException);
}

// The order and its payment form are stored and read back; each item's row
// keeps the request it came from, and that request is now served by the
// order.
TEST_F(PedidoCompraTest, ASavedOrderServesItsRequestsAndReadsBack) {
    auto pedido = Novo();
    pedido->Forma_Pagamento = "BOLETO 30/60";
    // The reference is used again after a second item has been added and the order saved, so items
    // must keep their address while the list grows.
    TItemPedidoCompra& pedida = Item(*pedido, 5);
    const int32_t idSolicitacao = Solicitacao(pedida.IdProduto);
    auto solicitacao = TSolicitacaoCompra::Create();
    solicitacao->Load(idSolicitacao);
    // The item takes ownership of the loaded request, and the local pointer is empty afterwards;
    // the request is reached through the item from here on.
    pedida.SetSolicitacao(std::move(solicitacao));
    Item(*pedido, 8);  // from no request
    pedido->Save();
    ASSERT_GT(pedido->IdPedido, 0);

    // The first row carries the request id with quantity 5. The second item came from no request,
    // so its column is NULL and shows as a dash.
    EXPECT_EQ(Linhas("SELECT IdSolicitacao, Qtde FROM TEstProdutoMovimento WHERE Empresa = 1 AND IdPedido = ? "
                     "ORDER BY IdMovimento",
                     {pedido->IdPedido}),
              (std::vector<std::string>{std::to_string(idSolicitacao) + "|5", "-|8"}));
    EXPECT_EQ(Linhas("SELECT Status, IdPedido FROM TEstSolicitacao WHERE IdSolicitacao = ?", {idSolicitacao}),
              (std::vector<std::string>{"B|" + std::to_string(pedido->IdPedido)}));
    EXPECT_EQ(pedida.Solicitacao().Status, "B");
    // No difference was handed over: no request was opened.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstSolicitacao").AsInteger(), 1);

    // A second object is loaded so that the checks below see what was stored and not what the
    // first object still had in memory.
    auto lido = TPedidoCompra::Create();
    lido->Load(pedido->IdPedido);
    EXPECT_EQ(lido->Forma_Pagamento, "BOLETO 30/60");
    EXPECT_EQ(lido->TipoVenda, tvCompra);
    EXPECT_EQ(lido->IdFornecedor, 3);
    ASSERT_EQ(lido->Itens().Count(), 2);
    EXPECT_NE(dynamic_cast<TItemPedidoCompra*>(lido->Itens().GetItem(0)), nullptr);
    // An order that moves no finance: its payment holds the net total as the
    // amount without finance.
    EXPECT_EQ(lido->GetFinanceiro()->ValorSemFinanceiro, Currency(130));
    // Read back with its request, an item keeps it through another save.
    auto& lida = dynamic_cast<TItemPedidoCompra&>(*lido->Itens().GetItem(0));
    EXPECT_EQ(lida.Solicitacao().IdSolicitacao, idSolicitacao);
    EXPECT_EQ(lida.Solicitacao().Descricao, "PEDIDO DO BALCÃO");
    // If loading had lost the link to the request, this save would write the first row without it
    // and the line below would begin with a dash.
    lido->Save();
    EXPECT_EQ(Linhas("SELECT IdSolicitacao FROM TEstProdutoMovimento WHERE Empresa = 1 AND IdPedido = ? "
                     "ORDER BY IdMovimento",
                     {pedido->IdPedido}),
              (std::vector<std::string>{std::to_string(idSolicitacao), "-"}));
}

// A save or a cancellation whose last write fails leaves the target as it
// was: no order, no movement, the request still open; the order not
// cancelled.
TEST_F(PedidoCompraTest, AFailedSaveOrCancellationLeavesTheTargetAsItWas) {
    auto pedido = Novo();
    TItemPedidoCompra& item = Item(*pedido, 10);
    const int32_t idSolicitacao = Solicitacao(item.IdProduto);
    // This has to run before the trigger exists: the request is still open, with status A, and the
    // trigger would refuse the update itself. It also has to precede the load, so that the item's
    // request carries the refused description.
    Executa("UPDATE TEstSolicitacao SET Descricao = 'RECUSAR' WHERE IdSolicitacao = ?", {idSolicitacao});
    // A request of that description can be neither opened nor reopened.
    Executa("CREATE EXCEPTION E_RECUSA 'recusado'");
    // The trigger lets an update to status B through, so a save can still mark the request as
    // served. It refuses an insert, which is how a shortage opens a new request, and an update to
    // A, which is how a cancellation reopens one.
    Executa("CREATE TRIGGER TESTSOLICITACAO_RECUSA FOR TEstSolicitacao BEFORE INSERT OR UPDATE AS "
            "BEGIN IF (NEW.Descricao = 'RECUSAR' AND (INSERTING OR NEW.Status = 'A')) THEN EXCEPTION E_RECUSA; END");
    auto solicitacao = TSolicitacaoCompra::Create();
    solicitacao->Load(idSolicitacao);
    item.SetSolicitacao(std::move(solicitacao));
    // A shortage of 10 - 6 = 4 makes the save open a request. That request takes its description
    // from the item's own request, so the insert hits the trigger after the order's other writes.
    auto diferenca = std::make_unique<TProdutoComDiferenca>();
    diferenca->IdProduto = item.IdProduto;
    diferenca->QtdeNota = 6;
    diferenca->QtdePedido = 10;
    pedido->ProdutosComDiferenca().Adiciona(std::move(diferenca));

    EXPECT_THROW(pedido->Save(), EDatabaseError);
    // The object has to go back too, not just the tables: with no id and still in the inserting
    // state, the same order can be saved again below.
    EXPECT_EQ(pedido->IdPedido, 0);
    EXPECT_EQ(pedido->State, rsInserting);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaPedido").AsInteger(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoMovimento").AsInteger(), 0);
    EXPECT_EQ(Linhas("SELECT Status, IdPedido FROM TEstSolicitacao"), (std::vector<std::string>{"A|0"}));

    // Without a difference the save opens no request. What remains is the update to status B,
    // which the trigger allows.
    pedido->ProdutosComDiferenca().Limpa();
    pedido->Save();
    ASSERT_GT(pedido->IdPedido, 0);
    // Cancelling sets the request back to A, which the trigger refuses. The stored status, the
    // cancellation record and the request must then all read as before the call.
    EXPECT_THROW(pedido->Cancela("DESISTIMOS"), EDatabaseError);
    EXPECT_EQ(Status(pedido->IdPedido), spPendente);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaPedidoCancelado").AsInteger(), 0);
    EXPECT_EQ(Linhas("SELECT Status, IdPedido FROM TEstSolicitacao"),
              (std::vector<std::string>{"B|" + std::to_string(pedido->IdPedido)}));
}

// What the invoice fell short of in an item's product opens a request for
// the missing quantity, unless it is to be ignored; a product without a
// difference opens none.
TEST_F(PedidoCompraTest, DifferencesOpenRequestsForWhatFellShort) {
    struct Caso {
        const char* Nome;
        bool ComDiferenca;
        bool Ignorar;
        bool DeSolicitacao;  // the item comes from a stored request
        std::vector<std::string> Abertas;  // IdProduto|IdVendedor|...|Status; "P" the item's, "-" none
    } casos[] = {
        {"short by 4", true, false, true, {"P|4|4|PEDIDO DO BALCÃO|A"}},
        {"ignored", true, true, true, {}},
        {"no difference", false, false, true, {}},
        {"item from no request", true, false, false, {"P|-|4|ITEM|A"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        auto pedido = Novo();
        TItemPedidoCompra& item = Item(*pedido, 10);
        item.Descricao = "ITEM";
        int32_t idSolicitacao = 0;
        if (caso.DeSolicitacao) {
            idSolicitacao = Solicitacao(item.IdProduto);
            auto solicitacao = TSolicitacaoCompra::Create();
            solicitacao->Load(idSolicitacao);
            item.SetSolicitacao(std::move(solicitacao));
        }
        if (caso.ComDiferenca) {
            auto diferenca = std::make_unique<TProdutoComDiferenca>();
            diferenca->IdProduto = item.IdProduto;
            diferenca->QtdeNota = 6;
            diferenca->QtdePedido = 10;
            diferenca->Ignorar = caso.Ignorar;
            pedido->ProdutosComDiferenca().Adiciona(std::move(diferenca));
        }
        pedido->Save();

        std::vector<std::string> esperadas;
        for (std::string linha : caso.Abertas) {
            linha.replace(0, 1, std::to_string(item.IdProduto));
            esperadas.push_back(linha);
        }
        EXPECT_EQ(Linhas("SELECT IdProduto, IdVendedor, Quantidade, Descricao, Status FROM TEstSolicitacao "
                         "WHERE Empresa = 1 AND IdProduto = ? AND IdSolicitacao <> ? ORDER BY IdSolicitacao",
                         {item.IdProduto, idSolicitacao}),
                  esperadas);
        if (!esperadas.empty()) {
            EXPECT_EQ(Valor("SELECT Observacao FROM TEstSolicitacao WHERE IdProduto = ? AND IdSolicitacao <> ?",
                            {item.IdProduto, idSolicitacao})
                          .AsString(),
                      "Restante que faltou no Pedido de Compra " + std::to_string(pedido->IdPedido));
        }
    }
}

// --- closing -----------------------------------------------------------------

TEST_F(PedidoCompraTest, ClosingByKindAndFinance) {
    struct Caso {
        int32_t Natureza;
        uint8_t Esperado;
    } casos[] = {
        {11, spPendente},            // purchase, no finance
        {14, spPendente},            // purchase moving finance
        {12, spAguardandoRegistro},  // input purchase moving finance
        {13, spRegistrada},          // input purchase, no finance
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Natureza);
        auto pedido = Novo();
        pedido->SetIdNatureza(caso.Natureza);
        pedido->Status = spCancelada;
        pedido->Finaliza();
        EXPECT_EQ(pedido->Status, caso.Esperado);
    }
}

// --- receiving and un-receiving ----------------------------------------------

// The receipt takes the ordered quantity off every row of the order and
// settles it; undoing it gives each item's row back its own quantity and
// reopens the order. Order N of company 2 is left as it was by both.
TEST_F(PedidoCompraTest, UndoingTheReceiptRestoresWhatTheReceiptChanged) {
    auto pedido = Novo();
    Item(*pedido, 5);
    Item(*pedido, 8);
    pedido->Save();
    const int32_t id = pedido->IdPedido;
    // An open purchase order of the ERP keeps its ordered quantity on its
    // rows.
    Executa("UPDATE TEstProdutoMovimento SET EstPedido = Qtde WHERE Empresa = 1 AND IdPedido = ?", {id});
    Executa("INSERT INTO TVdaPedido (Empresa, IdPedido, TipoVenda, Status) VALUES (2, ?, 11, 1)", {id});
    Executa("INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdPedido, IdProduto, Qtde, EstPedido) "
            "VALUES (2, 9001, ?, 101, 3, 3)",
            {id});
    const std::vector<std::string> antes = EstPedido(id);
    ASSERT_EQ(antes, (std::vector<std::string>{"5", "8"}));
    const int statusAntes = Status(id);

    pedido->Baixa();
    EXPECT_EQ(EstPedido(id), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(Status(id), spBaixada);
    EXPECT_EQ(pedido->Status, spPendente);  // the object's own status stays
    EXPECT_EQ(EstPedido(id, 2), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Status(id, 2), spPendente);

    pedido->EstornaBaixa();
    EXPECT_EQ(EstPedido(id), antes);
    EXPECT_EQ(Status(id), statusAntes);
    EXPECT_EQ(EstPedido(id, 2), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Status(id, 2), spPendente);
}

// --- cancelling --------------------------------------------------------------

TEST_F(PedidoCompraTest, CancellingReopensTheOrdersRequestsOnly) {
    auto pedido = Novo();
    TItemPedidoCompra& item = Item(*pedido, 2);
    const int32_t idSolicitacao = Solicitacao(item.IdProduto);
    auto solicitacao = TSolicitacaoCompra::Create();
    solicitacao->Load(idSolicitacao);
    item.SetSolicitacao(std::move(solicitacao));
    pedido->Save();
    const int32_t id = pedido->IdPedido;
    const int32_t outroPedido = Solicitacao(item.IdProduto, "B", id + 1);
    const int32_t outraEmpresa = Solicitacao(item.IdProduto, "B", id, 2);

    pedido->Cancela("DESISTIMOS");
    EXPECT_EQ(Status(id), spCancelada);
    EXPECT_EQ(Linhas("SELECT IdSolicitacao, Status, IdPedido FROM TEstSolicitacao ORDER BY Empresa, IdSolicitacao"),
              (std::vector<std::string>{
                  std::to_string(idSolicitacao) + "|A|-",
                  std::to_string(outroPedido) + "|B|" + std::to_string(id + 1),
                  std::to_string(outraEmpresa) + "|B|" + std::to_string(id),
              }));
}

// --- copying -----------------------------------------------------------------

TEST_F(PedidoCompraTest, ACopyTakesEqualDifferencesAndLeavesTheSourcesAlone) {
    auto origem = Novo();
    origem->Forma_Pagamento = "A VISTA";
    for (int i = 1; i <= 3; ++i) {
        auto d = std::make_unique<TProdutoComDiferenca>();
        d->IdProduto = 200 + i;
        d->Descricao = "P" + std::to_string(i);
        d->QtdeNota = i;
        d->QtdePedido = 10 * i;
        d->Ignorar = i == 2;
        origem->ProdutosComDiferenca().Adiciona(std::move(d));
    }
    auto destino = Novo();
    destino->ProdutosComDiferenca().Adiciona(std::make_unique<TProdutoComDiferenca>());
    destino->Assign(*origem);

    EXPECT_EQ(destino->Forma_Pagamento, "A VISTA");
    ASSERT_EQ(destino->ProdutosComDiferenca().GetCount(), 3);
    ASSERT_EQ(origem->ProdutosComDiferenca().GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const TProdutoComDiferenca& a = origem->ProdutosComDiferenca().GetItem(i);
        const TProdutoComDiferenca& b = destino->ProdutosComDiferenca().GetItem(i);
        EXPECT_NE(&a, &b);
        EXPECT_EQ(b.IdProduto, a.IdProduto);
        EXPECT_EQ(b.Descricao, a.Descricao);
        EXPECT_DOUBLE_EQ(b.QtdeNota, a.QtdeNota);
        EXPECT_DOUBLE_EQ(b.QtdePedido, a.QtdePedido);
        EXPECT_EQ(b.Ignorar, a.Ignorar);
    }
    destino->ProdutosComDiferenca().GetItem(0).QtdeNota = 99;
    EXPECT_DOUBLE_EQ(origem->ProdutosComDiferenca().GetItem(0).QtdeNota, 1);
}

// --- the payment -------------------------------------------------------------

TEST_F(PedidoCompraTest, ThePaymentIsPreparedFromTheOrderAndItsSupplier) {
    auto pedido = Novo();
    pedido->SetIdNatureza(14);
    Item(*pedido, 3, 33.33);
    pedido->Save();
    TPagamentoCompra* pagamento = pedido->GetPagamento();
    ASSERT_NE(pagamento, nullptr);
    EXPECT_EQ(pagamento->Valor, Currency(99.99));
    EXPECT_EQ(pagamento->IdPedido, pedido->IdPedido);
    EXPECT_EQ(pagamento->IdFornecedor, 3);
    EXPECT_EQ(pagamento->NomeFornecedor, "ATACADÃO");
    EXPECT_EQ(pagamento->ValorCreditoFornecedor, Currency(25.5));
    char esperado[80];
    std::snprintf(esperado, sizeof esperado, "Compra de Mercadoria Pedido nr: %.6d [ATACADÃO]", pedido->IdPedido);
    EXPECT_EQ(pagamento->GetHistorico(), esperado);
}

// The payable counts as informed; its save writes the form of minus its
// total (a total that came with a fifth decimal, stored to four) and the
// payable with the payment's period and record.
TEST_F(PedidoCompraTest, SavingThePaymentWritesThePayableAndItsForm) {
    auto pedido = Novo();
    auto pagamento = TPagamentoCompra::Create(*pedido);
    pagamento->IdRegistro = 41;
    pagamento->IdPeriodo = 6;
    pagamento->ValorDinheiroCaixa = Currency(0);
    EXPECT_EQ(pagamento->GetTotalInformado(), Currency(0));
    TContaPagar& conta = pagamento->GetContaPagar();
    EXPECT_EQ(conta.Origem, UContaPagar::TOrigemContaPagar::Compra);
    conta.IdFornecedor = 3;
    conta.Documento = "PC 1";
    conta.Valor = Currency(1234.56785);
    EXPECT_EQ(pagamento->GetTotalInformado(), conta.Valor);
    pagamento->Save();

    const std::vector<std::string> contas =
        Linhas("SELECT Valor, Origem, IdPeriodo, IdRegistro FROM TPagDocumento WHERE Empresa = 1");
    ASSERT_EQ(contas.size(), 1u);
    EXPECT_EQ(contas[0].substr(contas[0].find('|')), "|COM|6|41");
    const double gravado = Valor("SELECT Valor FROM TPagDocumento WHERE Empresa = 1").AsDouble();
    EXPECT_EQ(Linhas("SELECT TipoForma, TipoValor, Descricao FROM TRegRegistroForma WHERE IdRegistro = 41"),
              (std::vector<std::string>{"14|20|Lançamento no contas a pagar"}));
    EXPECT_EQ(Currency(Valor("SELECT Valor FROM TRegRegistroForma WHERE IdRegistro = 41").AsDouble()),
              -Currency(gravado));
    EXPECT_EQ(Currency(gravado), conta.Valor);
}

TEST_F(PedidoCompraTest, APaymentWithoutAPayableWritesNoForm) {
    auto pedido = Novo();
    auto pagamento = TPagamentoCompra::Create(*pedido);
    pagamento->IdRegistro = 42;
    pagamento->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRegRegistroForma WHERE IdRegistro = 42").AsInteger(), 0);
    pagamento->GetContaPagar();  // a payable of 0
    pagamento->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TRegRegistroForma WHERE IdRegistro = 42").AsInteger(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TPagDocumento").AsInteger(), 0);
}
