// Sales saved inside an import (keys counted and master data read once for
// the whole import) against sales saved outside one: the same rows and
// values, rows replaced when a sale is saved again, a kit's components tied to
// it, the operation read for the import following its own saves, the
// items of one order sharing their sub-group, and a movement generator made
// on first use.
#include "domain/masterdata/UProduto.h"
#include "domain/masterdata/USubGrupoProduto.h"
#include "domain/orders/UItemPedido.h"
#include "domain/orders/UPedidoVenda.h"
#include "domain/orders/URecebimentoPedido.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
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

// Operation 1 a sale moving stock and finance; terms 1 in cash; client 5;
// products 1 to 3 of sub-group 10 (resale), 40 and 41 of sub-group 20 (an
// inactive sub-group of services), 50 a kit of products 1 and 2.
const char* const Cadastros =
    "INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
    "MovimentaEstatistica, MovimentaEstoque) VALUES (1, 'VENDA', 1, 1, 'S', 'S', 'S');\n"
    "INSERT INTO TVdaCondicao (IdCondicao, Descricao, Ativa, Tipo) VALUES (1, 'A VISTA', 'S', 0);\n"
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (1, 'REVENDA', 0, 1, 'REV');\n"
    "INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (2, 'SERVICOS', 1, 1, 'REV');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (10, 1, 'GERAL');\n"
    "INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao, Ativo) VALUES (20, 2, 'MAO DE OBRA', 'N');\n"
    "INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, IdSubGrupo, VarejoPreco) "
    "VALUES (1, 1, 'PRODUTO 1', 10, 10);\n"
    "INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, IdSubGrupo, VarejoPreco) "
    "VALUES (2, 2, 'PRODUTO 2', 10, 10);\n"
    "INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, IdSubGrupo, VarejoPreco) "
    "VALUES (3, 3, 'PRODUTO 3', 10, 10);\n"
    "INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, IdSubGrupo, VarejoPreco, TipoComposicao) "
    "VALUES (50, 50, 'KIT', 10, 20, 5);\n"
    "INSERT INTO TEstProdutoComposicao (IdProdutoPrincipal, IdProduto, Qtde) VALUES (50, 1, 1);\n"
    "INSERT INTO TEstProdutoComposicao (IdProdutoPrincipal, IdProduto, Qtde) VALUES (50, 2, 1);\n"
    "INSERT INTO TGerPessoa (IdPessoa, Nome, Ativo) VALUES (5, 'CLIENTE', 'S');\n";

std::unique_ptr<TProduto> Produto(int id, int subGrupo = 10, double preco = 10) {
    auto produto = TProduto::Create();
    produto->IdProduto = id;
    produto->IdProdutoPrincipal = id;
    produto->Descricao = "PRODUTO " + std::to_string(id);
    produto->IdSubGrupo = subGrupo;
    produto->VarejoPreco = preco;
    produto->UnidadeMedida.Fator = 1;
    return produto;
}

// The rows of one table for a column and value, each as "COLUMN=value;"
// in column order, without the keys drawn from generators and the times
// of day (they differ from save to save).
std::vector<std::string> Linhas(const std::string& tabela, const std::string& coluna, int32_t id) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText("SELECT * FROM " + tabela + " WHERE " + coluna + " = :Id ORDER BY 1, 2, 3");
    q->ParamByName("Id").SetAsInteger(id);
    q->Open();
    std::vector<std::string> linhas;
    for (; !q->Eof(); q->Next()) {
        std::string linha;
        for (int i = 0; i < q->FieldCount(); ++i) {
            TField& campo = q->Fields(i);
            const std::string nome = campo.FieldName();
            if (nome == "IDPEDIDO" || nome == "IDMOVIMENTO" || nome == "IDPEDIDOFORMA" ||
                nome.find("HORA") != std::string::npos || nome == "IDMOVIMENTOORIGEM") {
                continue;
            }
            linha += nome + "=" + (campo.IsNull() ? std::string("NULL") : campo.AsString()) + ";";
        }
        linhas.push_back(linha);
    }
    return linhas;
}

class PedidoVendaImportacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        GravaParametro(TParametroEnum::VdaNaturezaPadrao, 1);
        GravaParametro(TParametroEnum::VdaCondicaoPadrao, 1);
        GravaParametro(TParametroEnum::VdaClienteConsumidor, 1);
    }

    // A sale of the client, prepared, paid in cash, closed and saved, as
    // the sales screen does.
    std::unique_ptr<TPedidoVenda> Vende(const std::vector<int>& produtos = {1, 2, 3}) {
        auto venda = TPedidoVenda::Create();
        venda->SetIdCliente(5);
        for (size_t p = 0; p < produtos.size(); ++p) {
            auto item = TItemPedido::CreateProduto(Produto(produtos[p]), double(p + 1));
            item->SetValorUnitario(10.00005 + double(p));
            venda->AdicionaItem(std::move(item));
        }
        venda->PreparaFechamento();
        venda->GetRecebimento()->SetValorDinheiro(venda->GetTotalLiquido());
        venda->Finaliza();
        venda->Save();
        return venda;
    }

    // Every row the sale wrote, but its keys and times of day.
    std::vector<std::string> Gravado(int32_t idPedido) {
        std::vector<std::string> tudo;
        for (const char* tabela : {"TVdaPedido", "TEstProdutoMovimento", "TVdaPedidoForma"}) {
            for (const std::string& linha : Linhas(tabela, "IdPedido", idPedido)) {
                tudo.push_back(std::string(tabela) + ": " + linha);
            }
        }
        return tudo;
    }

    int Conta(const std::string& sql, const std::vector<Variant>& valores = {}) {
        return Valor(sql, valores).AsInteger();
    }

    TestSupport::TargetDatabase Db{Cadastros};
    TestSupport::StartupServices Servicos;
};

}  // namespace

// Inside an import a sale skips the readings and deletes it cannot need;
// what it writes is what the same sale writes outside one.
TEST_F(PedidoVendaImportacaoTest, ASaleSavedInsideAnImportWritesWhatItWritesOutsideOne) {
    const std::vector<std::string> fora = Gravado(Vende()->IdPedido);
    ASSERT_EQ(fora.size(), 5u);  // the order, three movements, one payment form
    std::vector<int32_t> dentro;
    {
        DovKeys::TImportacao importacao(Db.Connection());
        dentro.push_back(Vende()->IdPedido);
        dentro.push_back(Vende()->IdPedido);
    }
    for (int32_t id : dentro) {
        EXPECT_EQ(Gravado(id), fora) << "sale " << id;
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TVDAPEDIDORELACIONADO"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(DISTINCT IdMovimento) FROM TEstProdutoMovimento"), 9);
}

// A sale saved again inside the import has an id the import wrote rows
// for: they are replaced, not doubled.
TEST_F(PedidoVendaImportacaoTest, ASaleSavedAgainInsideAnImportReplacesItsRows) {
    DovKeys::TImportacao importacao(Db.Connection());
    auto venda = Vende();
    const std::vector<std::string> antes = Gravado(venda->IdPedido);
    venda->Save();
    EXPECT_EQ(Gravado(venda->IdPedido), antes);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TVdaPedidoForma"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento"), 3);
    // The receipt on its own replaces the forms it wrote in the import.
    venda->GetRecebimento()->GravaFormas();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TVdaPedidoForma"), 1);
}

// A kit's components name the kit's movement as their origin: the sale is
// related to itself through them, inside an import as outside one, and the
// stored composition is read although the product is new to the sale.
TEST_F(PedidoVendaImportacaoTest, AKitSoldInsideAnImportKeepsItsPartsTiedToIt) {
    const int32_t fora = Vende({50})->IdPedido;
    int32_t dentro = 0;
    {
        DovKeys::TImportacao importacao(Db.Connection());
        dentro = Vende({50})->IdPedido;
    }
    for (int32_t id : {fora, dentro}) {
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = ?", {id}), 3) << id;
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = ? AND IdMovimentoOrigem IS NOT NULL",
                        {id}),
                  2)
            << id;
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TVDAPEDIDORELACIONADO WHERE IDPEDIDO_FILHO = ? AND IDPEDIDO_PAI = ?",
                        {id, id}),
                  1)
            << id;
    }
    EXPECT_EQ(Gravado(dentro), Gravado(fora));
}

// A kit's components name the kit's movement: saving the sale again
// replaces the kit and its components, whose rows must go before the row
// they name.
TEST_F(PedidoVendaImportacaoTest, ASaleWithAKitSavedAgainReplacesItsRows) {
    auto venda = Vende({50, 3});
    const std::vector<std::string> antes = Gravado(venda->IdPedido);
    ASSERT_NO_THROW(venda->Save());
    EXPECT_EQ(Gravado(venda->IdPedido), antes);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido = ?", {venda->IdPedido}), 4);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento filho JOIN TEstProdutoMovimento pai "
                    "ON pai.IdMovimento = filho.IdMovimentoOrigem WHERE filho.IdPedido = ? AND pai.IdPedido = ?",
                    {venda->IdPedido, venda->IdPedido}),
              2);
}

// Items of one sub-group share the reading made for the first of them,
// whole: its group's kind and its own state.
TEST_F(PedidoVendaImportacaoTest, TheItemsOfOneOrderShareTheirSubGroupWhole) {
    auto venda = TPedidoVenda::Create();
    venda->AdicionaItem(TItemPedido::CreateProduto(Produto(40, 20), 1));
    venda->AdicionaItem(TItemPedido::CreateProduto(Produto(41, 20), 1));
    ASSERT_EQ(venda->Itens().Count(), 2);
    for (int i = 0; i < 2; ++i) {
        TItemPedido& item = *venda->Itens().GetItem(i);
        EXPECT_EQ(item.GetTipoSubGrupo(), 1) << i;
        const TSubGrupoProduto* subGrupo = item.Produto().SubGrupoLido();
        ASSERT_NE(subGrupo, nullptr) << i;
        EXPECT_EQ(subGrupo->Descricao, "MAO DE OBRA") << i;
        EXPECT_FALSE(subGrupo->Ativo) << i;
    }
}

// A target without the movements' generator gets it on the first movement,
// which takes id 1.
TEST_F(PedidoVendaImportacaoTest, TheFirstMovementMakesAMissingGeneratorAndTakesOne) {
    Db.Connection().ExecuteDirect("DROP SEQUENCE TEstProdutoMovimento_Gen");
    const int32_t id = Vende()->IdPedido;
    EXPECT_EQ(Conta("SELECT MIN(IdMovimento) FROM TEstProdutoMovimento WHERE IdPedido = ?", {id}), 1);
    EXPECT_EQ(Conta("SELECT MAX(IdMovimento) FROM TEstProdutoMovimento WHERE IdPedido = ?", {id}), 3);
}
