// A purchase invoice linked to purchase orders of the target: the orders
// and their items read with it, the quantities it fell short of, and the
// requests the orders open for them once handed over.
#include "converter/engine/UNotaFiscalEntradaVorn.h"

#include "converter/engine/UItemNFEntradaVorn.h"
#include "domain/masterdata/UCEST.h"
#include "domain/masterdata/UCFOP.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UContribuinte.h"
#include "domain/masterdata/UCustos.h"
#include "domain/masterdata/UEstoque.h"
#include "domain/masterdata/UFornecedor.h"
#include "domain/masterdata/UICMS.h"
#include "domain/masterdata/ULoteProduto.h"
#include "domain/masterdata/UNCM.h"
#include "domain/masterdata/UPISCOFINS.h"
#include "domain/masterdata/UProduto.h"
#include "domain/masterdata/UTributacao.h"
#include "domain/masterdata/UTributacaoItem.h"
#include "domain/orders/UItemPedido.h"
#include "domain/orders/UPedidoCompra.h"
#include "domain/orders/UPedidoVenda.h"
#include "domain/purchasing/UFreteNota.h"
#include "domain/purchasing/UMedicamento.h"
#include "domain/purchasing/UNotaAquisicaoServico.h"
#include "domain/purchasing/UOperacaoNotaEntrada.h"
#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::Executa;

class NotaEntradaPedidosTest : public ::testing::Test {
protected:
    void SetUp() override {
        Executa("INSERT INTO TNFNOperacao (IdOperacao, Descricao, MovimentaEstoque, MovimentaEstoqueContabil, "
                "AtualizaCusto, AtualizaEstatistica, AjustarPisCofinsPeloGrupo) VALUES (1, 'COMPRA', 'S', 'S', "
                "'S', 'S', 'N')");
        Executa("INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
                "MovimentaEstatistica, MovimentaEstoque) VALUES (11, 'COMPRA', 11, 1, 'N', 'N', 'S')");
        Executa("INSERT INTO TVdaCondicao (IdCondicao, Descricao, Ativa, Tipo) VALUES (1, 'A VISTA', 'S', 0)");
        Executa("INSERT INTO TPagFornecedor (IdFornecedor, Nome, CPFCNPJ, IdCidade) "
                "VALUES (3, 'DISTRIBUIDORA', '11444777000161', 3998)");
        GravaParametro(TParametroEnum::VdaCondicaoPadrao, 1);
        GravaParametro(TParametroEnum::VdaClienteConsumidor, 1);
        const char* nomes[] = {"PARAFUSO", "PORCA", "ARRUELA", "REBITE"};
        for (int i = 0; i < 4; ++i) {
            Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Embalagem, QtdeEmbalagem, "
                    "IdFornecedor, Ativo) VALUES (?, ?, ?, 'UN', 1, 3, 'S')",
                    {10 + i, 10 + i, nomes[i]});
        }
    }

    // A stored purchase order of the supplier with an item per product and
    // quantity, stored as the kind given.
    int32_t Pedido(uint8_t tipo, const std::vector<std::pair<int32_t, double>>& itens) {
        auto pedido = TPedidoCompra::Create();
        pedido->SetIdFornecedor(3);
        pedido->TipoVenda = tipo;
        for (const auto& [idProduto, qtde] : itens) {
            auto produto = TProduto::Create();
            produto->Load(idProduto);
            pedido->AdicionaItem(TItemPedidoCompra::CreateProduto(std::move(produto), qtde));
        }
        pedido->Save();
        return pedido->IdPedido;
    }
    // A stored invoice with an item per product and quantity, linked to
    // the orders.
    int32_t Nota(const std::vector<std::pair<int32_t, double>>& itens, const std::vector<int32_t>& pedidos) {
        auto nota = TNotaFiscalEntradaVorn::Create(mne55);
        nota->SetIdFornecedor(3);
        nota->Nota = ++NumeroNota;
        nota->ChaveAcesso = "5120121144477700016155001000001234100" + std::to_string(10000000 + NumeroNota).substr(1);
        nota->Situacao = snConcluida;
        for (const auto& [idProduto, qtde] : itens) {
            auto item = TItemNFEntrada::CreateComDescricao("", qtde);
            item->Load(idProduto);
            item->ProdutoIdentificado = true;
            item->Valor = 2;
            item->TotalBruto = qtde * 2;
            nota->AdicionaItem(std::move(item));
        }
        nota->Save();
        for (int32_t idPedido : pedidos) {
            Executa("INSERT INTO TNFNPedidoDeCompra (Empresa, IdNota, IdPedido) VALUES (1, ?, ?)",
                    {nota->IdNota, idPedido});
        }
        return nota->IdNota;
    }
    // Each difference as product|description|invoiced|ordered.
    static std::vector<std::string> Diferencas(const TNotaFiscalEntradaVorn& nota) {
        std::vector<std::string> linhas;
        for (int i = 0; i < nota.ProdutosComDiferenca().GetCount(); ++i) {
            const TProdutoComDiferenca& d = nota.ProdutosComDiferenca().GetItem(i);
            linhas.push_back(std::to_string(d.IdProduto) + "|" + d.Descricao + "|" + std::to_string(int(d.QtdeNota)) +
                             "|" + std::to_string(int(d.QtdePedido)));
        }
        return linhas;
    }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    int32_t NumeroNota = 1000;
};

}  // namespace

// Order A asks for 10 screws and 4 nuts, order B (an input purchase) for 3
// washers and 2 more screws. The invoice brings the screws on two items (4
// and 2), all the nuts, no washers and a rivet nobody ordered.
TEST_F(NotaEntradaPedidosTest, TheLinkedOrdersAndWhatTheInvoiceFellShortOf) {
    const int32_t a = Pedido(tvCompra, {{10, 10}, {11, 4}});
    const int32_t b = Pedido(tvCompraInsumo, {{12, 3}, {10, 2}});
    const int32_t idNota = Nota({{10, 4}, {11, 4}, {10, 2}, {13, 1}}, {a, b});

    auto nota = TNotaFiscalEntradaVorn::Create();
    nota->Load(idNota);
    ASSERT_EQ(nota->Pedidos().GetCount(), 2);
    EXPECT_EQ(nota->IdsPedidos, (std::vector<int32_t>{a, b}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(nota->Pedidos().GetPedido(i).ClassType()->ClassName(), "TPedidoCompra");
    }
    EXPECT_EQ(nota->Pedidos().GetPedido(0).IdPedido, a);
    EXPECT_EQ(nota->Pedidos().GetPedido(1).TipoVenda, tvCompraInsumo);
    std::vector<int32_t> produtos;
    for (TItemPedido* item : nota->ItensPedidos()) {
        produtos.push_back(item->IdProduto);
    }
    EXPECT_EQ(produtos, (std::vector<int32_t>{10, 11, 12, 10}));
    // Screws: 6 received of 12 ordered; washers: none of 3. The nuts came
    // in full and the rivet was not ordered.
    EXPECT_EQ(Diferencas(*nota), (std::vector<std::string>{"10|PARAFUSO|6|12", "12|ARRUELA|0|3"}));
    EXPECT_FALSE(nota->ProdutosComDiferenca().GetItem(0).Ignorar);
}

// Handed to an order and saved, the differences open requests for what is
// missing, but not for one to be ignored.
TEST_F(NotaEntradaPedidosTest, HandedToAnOrderTheyOpenRequestsForWhatIsMissing) {
    const int32_t a = Pedido(tvCompra, {{10, 10}, {12, 3}});
    const int32_t idNota = Nota({{10, 6}}, {a});
    auto nota = TNotaFiscalEntradaVorn::Create();
    nota->Load(idNota);
    ASSERT_EQ(nota->ProdutosComDiferenca().GetCount(), 2);
    nota->ProdutosComDiferenca().GetItem(1).Ignorar = true;  // the washers

    auto* pedido = dynamic_cast<TPedidoCompra*>(&nota->Pedidos().GetPedido(0));
    ASSERT_NE(pedido, nullptr);
    for (int i = 0; i < nota->ProdutosComDiferenca().GetCount(); ++i) {
        pedido->ProdutosComDiferenca().Adiciona(TProdutoComDiferenca::CreateCopia(nota->ProdutosComDiferenca().GetItem(i)));
    }
    pedido->Save();
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TEstSolicitacao", {}).AsInteger(), 1);
    EXPECT_EQ(VarToStr(SelectValueParams("SELECT IdProduto || '|' || CAST(Quantidade AS INTEGER) || '|' || Observacao "
                                         "FROM TEstSolicitacao",
                                         {})),
              "10|4|Restante que faltou no Pedido de Compra " + std::to_string(a));
}

// The same invoice object read again for another invoice holds that one's
// orders and differences only; an invoice without orders holds none.
TEST_F(NotaEntradaPedidosTest, ReadingAnotherInvoiceDropsTheOrdersAndDifferencesOfTheFirst) {
    const int32_t a = Pedido(tvCompra, {{10, 10}});
    const int32_t b = Pedido(tvCompra, {{11, 5}});
    const int32_t primeira = Nota({{10, 1}}, {a});
    const int32_t segunda = Nota({{11, 2}}, {b});
    const int32_t semPedidos = Nota({{12, 1}}, {});

    auto nota = TNotaFiscalEntradaVorn::Create();
    nota->Load(primeira);
    EXPECT_EQ(Diferencas(*nota), (std::vector<std::string>{"10|PARAFUSO|1|10"}));
    nota->Load(segunda);
    ASSERT_EQ(nota->Pedidos().GetCount(), 1);
    EXPECT_EQ(nota->Pedidos().GetPedido(0).IdPedido, b);
    EXPECT_EQ(nota->ItensPedidos().size(), 1u);
    EXPECT_EQ(Diferencas(*nota), (std::vector<std::string>{"11|PORCA|2|5"}));
    nota->Load(semPedidos);
    EXPECT_EQ(nota->Pedidos().GetCount(), 0);
    EXPECT_TRUE(nota->IdsPedidos.empty());
    EXPECT_TRUE(nota->ItensPedidos().empty());
    EXPECT_TRUE(Diferencas(*nota).empty());
}
