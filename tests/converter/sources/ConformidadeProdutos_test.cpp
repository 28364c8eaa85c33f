// The products routine (with each product's opening stock) and the
// composition routine run by a driver of the test's own through the
// conformance suite, over literal source rows.
#include "converter/engine/UDriver.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UProdutoVorn.h"
#include "domain/masterdata/UComposicaoProduto.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/converter/sources/ConformidadeDrivers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A product reader with both stock hooks.
class TProdutoTeste : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoTeste, UProdutoVorn::TProduto)
public:
    // Runs the base reader first, so that the values taken from this test's own columns are the
    // ones that remain.
    void CarregaOrigem(TMemDataSet& ds) override {
        UProdutoVorn::TProduto::CarregaOrigem(ds);
        // An id of 0 asks for the next free one: the first, second and fourth rows become products
        // 1, 2 and 3. The row passed over for its barcode uses up no number, so the refused one is
        // reported as product 4. FIXO brings its own id, 50, and keeps it.
        SetIdProduto(ds.FieldByName("ID").AsInteger());
        SetDescricao(ds.FieldByName("NOME").AsString());
        // An empty barcode is replaced by one built on the product's id. For product 2 that is
        // 110010000002 plus its EAN-13 check digit: 1 + 3 + 1 + 2 * 3 = 11, and 9 more reach 20,
        // giving 1100100000029. A barcode that is present is kept, even a short one such as 12345.
        SetCodBarras(ds.FieldByName("BARRAS").AsString());
        SetPrecoVenda(ds.FieldByName("PRECO").AsFloat());
        // Zero means no sub-group, which the expected content shows as -1. The 777 of SUBGRUPO
        // RUIM does not exist in the target and gets the row refused.
        IdSubGrupo = ds.FieldByName("SUBGRUPO").AsInteger();
        IdFornecedor = ds.FieldByName("FORNECEDOR").AsInteger();
        GetNCM().Codigo = ds.FieldByName("NCM").AsString();
    }
    // Opening stock for store 1. It is read from the source row again and not from a field, so it
    // must be called while DataSetOrigem still stands on this product. A zero gives no movement,
    // as for SABÃO, which has no row among the expected movements.
    Currency GetEstoque() override { return Currency(DataSetOrigem->FieldByName("ESTOQUE").AsFloat()); }
    // Fiscal stock goes to store 99 as a movement of its own: CERVEJA, with 10 and 2, gets two
    // movements, while FIXO, with 0 and 0.5, gets just the one in store 99.
    Currency GetEstoqueFiscal() override { return Currency(DataSetOrigem->FieldByName("FISCAL").AsFloat()); }
};

// A component reader that names the composed product.
class TComponenteTeste : public TProdutoComponente {
    DOV_ACTIVE_RECORD(TComponenteTeste, TProdutoComponente)
public:
    // The base reader takes the component's own columns; the product it belongs to is added
    // afterwards, from the column of the composed product.
    void LoadFromDataSet(TMemDataSet& ds) override {
        TProdutoComponente::LoadFromDataSet(ds);
        IdProdutoPrincipal = ds.FieldByName("CodigoProdutoEngenharia").AsInteger();
    }
};

// The row order is part of the test, since ids are handed out as the rows are read and DUPLICADO
// must come after CERVEJA, whose barcode it repeats between blanks. The price of 10000000 tries an
// extreme: it is expected as 0 on the product itself, but in full on its stock movement.
const std::string SQLProdutos = Conformidade::Linhas(
    {{"ID", "INTEGER"}, {"NOME", "VARCHAR(60)"}, {"BARRAS", "VARCHAR(20)"}, {"PRECO", "DOUBLE PRECISION"},
     {"SUBGRUPO", "INTEGER"}, {"FORNECEDOR", "INTEGER"}, {"ESTOQUE", "DOUBLE PRECISION"},
     {"FISCAL", "DOUBLE PRECISION"}, {"NCM", "VARCHAR(10)"}},
    {{"0", "'CERVEJA'", "'7891234567895'", "5.5", "0", "0", "10", "2", "'2203.00.00'"},
     {"0", "'SABÃO'", "''", "3", "0", "0", "0", "0", "''"},
     {"0", "'DUPLICADO'", "' 7891234567895 '", "1", "0", "0", "1", "0", "''"},
     {"0", "'SEM FORNECEDOR'", "''", "2", "0", "0", "1", "0", "''"},
     {"0", "'SUBGRUPO RUIM'", "''", "2", "777", "0", "1", "0", "''"},
     {"50", "'FIXO'", "'12345'", "10000000", "0", "0", "0", "0.5", "''"}});

// Products 1, 2 and 3 are the ids that the products routine hands out, so these rows depend on the
// order of SQLProdutos. Product 999 is in no list and tries a component whose composed product is
// missing.
const std::string SQLComposicao = Conformidade::Linhas(
    {{"CodigoProdutoEngenharia", "INTEGER"}, {"IdProduto", "INTEGER"}, {"Qtde", "DOUBLE PRECISION"},
     {"PercDePerca", "DOUBLE PRECISION"}, {"Medida", "DOUBLE PRECISION"}, {"Rateio", "DOUBLE PRECISION"}},
    {{"1", "2", "3", "0", "0", "50"},
     {"1", "3", "1.5", "10", "0", "50"},
     {"999", "2", "1", "0", "0", "0"}});

class TDriverProdutosTeste : public Conformidade::TDriverDeLinhas {
protected:
    // Products are registered before the compositions, which refer to them by the ids given on
    // import.
    void AdicionaImportacoes() override {
        AdicionaImplementacao(TImportProdutos::ClassInfo(), TProdutoTeste::ClassInfo(), nullptr, SQLProdutos);
        AdicionaImplementacao(TImportComposicaoProdutos::ClassInfo(), TComponenteTeste::ClassInfo(), nullptr,
                              SQLComposicao);
    }
};

class TContextoProdutos : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "ProdutosTeste"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverProdutosTeste>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = Conformidade::CriaOrigemVazia(pasta);
    }
    // Of the 6 product rows, 4 are kept, one is refused with a message and one is passed over in
    // silence. Amounts are multiplied and cast to whole numbers, so 5.5 reads 550 and no
    // floating-point text has to match. COALESCE turns nulls into a visible -1, and today's date
    // is replaced by HOJE so that the result does not depend on the day of the run.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            // The duplicate barcode (blanks around it) is passed over, the
            // missing sub-group refused.
            {"Produtos", 6, 4, {"Produto: 4 Mensagem: "},
             {{"TESTPRODUTO", 4}, {"TESTPRODUTOEMPRESA", 4}, {"TESTPRODUTOMOVIMENTO", 4}, {"TESTPRODUTOESTOQUE", 4}},
             {{"SELECT IdProduto, IdProdutoPrincipal, Descricao, DescComum, CodBarras, COALESCE(IdFornecedor, -1), "
               "COALESCE(IdSubGrupo, -1), CAST(VarejoPreco * 100 AS INTEGER), CAST(PrecoVenda * 100 AS INTEGER), "
               "CAST(PrecoVendaAnterior * 100 AS INTEGER), "
               "CASE WHEN DataPrecoAtual = CURRENT_DATE THEN 'HOJE' ELSE COALESCE(DataPrecoAtual, '') END, "
               "COALESCE(CodNCM, ''), Embalagem, QtdeEmbalagem, CodReferencia, Ativo, Nacional, Usuario, EstoqueMaximo "
               "FROM TEstProduto ORDER BY IdProduto",
               {{"1", "1", "CERVEJA", "CERVEJA", "7891234567895", "-1", "-1", "550", "550", "0", "HOJE", "22030000", "UN", "1",
                 "0", "S", "S", "IMPLANTACAO", "0"},
                {"2", "2", "SABÃO", "SABÃO", "1100100000029", "-1", "-1", "300", "300", "0", "HOJE", "", "UN", "1", "0",
                 "S", "S", "IMPLANTACAO", "0"},
                {"3", "3", "SEM FORNECEDOR", "SEM FORNECEDOR", "1100100000036", "-1", "-1", "200", "200", "0", "HOJE",
                 "", "UN", "1", "0", "S", "S", "IMPLANTACAO", "0"},
                {"50", "50", "FIXO", "FIXO", "12345", "-1", "-1", "0", "0", "", "", "", "UN", "1", "0", "S", "S",
                 "IMPLANTACAO", "0"}}},
              {"SELECT Empresa, IdProduto, IdGrupoPisCofins FROM TEstProdutoEmpresa ORDER BY IdProduto",
               {{"1", "1", "1"}, {"1", "2", "1"}, {"1", "3", "1"}, {"1", "50", "1"}}},
              // Movement ids come from a generator no clean-up resets.
              {"SELECT Empresa, IdProduto, IdProdutoPrincipal, IdAlmox, IdTipoMovimento, CAST(Qtde * 100 AS INTEGER), "
               "CAST(EstDisponivel * 100 AS INTEGER), COALESCE(EstReservado, -1), COALESCE(EstCondicional, -1), "
               "Descricao, CAST(QtdeEmbalagem AS INTEGER), CAST(PrVenda * 100 AS INTEGER), "
               "CAST(Valor * 100 AS INTEGER), COALESCE(IdInventario, -1), MovimentaEstoque "
               "FROM TEstProdutoMovimento ORDER BY IdProduto, IdAlmox",
               {{"1", "1", "1", "1", "6", "1000", "1000", "-1", "-1", "CERVEJA", "1", "550", "550", "-1", "1"},
                {"1", "1", "1", "99", "6", "200", "200", "-1", "-1", "CERVEJA", "1", "550", "550", "-1", "1"},
                {"1", "3", "3", "1", "6", "100", "100", "-1", "-1", "SEM FORNECEDOR", "1", "200", "200", "-1", "1"},
                {"1", "50", "50", "99", "6", "50", "50", "-1", "-1", "FIXO", "1", "1000000000", "1000000000", "-1",
                 "1"}}},
              {"SELECT IdProduto, IdAlmox, CAST(EstDisponivel * 100 AS INTEGER) FROM TEstProdutoEstoque "
               "ORDER BY IdProduto, IdAlmox",
               {{"1", "1", "1000"}, {"1", "99", "200"}, {"3", "1", "100"}, {"50", "99", "50"}}}}},
            // Product 999 is missing: it is not marked, its component goes in.
            {"Composição de Produtos", 3, 3, {}, {{"TESTPRODUTOCOMPOSICAO", 3}},
             {{"SELECT IdProdutoPrincipal, IdProduto, CAST(Qtde * 10 AS INTEGER), CAST(PercDePerca AS INTEGER), "
               "CAST(Rateio AS INTEGER) FROM TEstProdutoComposicao ORDER BY IdProdutoPrincipal, IdProduto",
               {{"1", "2", "30", "0", "50"}, {"1", "3", "15", "10", "50"}, {"999", "2", "10", "0", "0"}}},
              {"SELECT IdProduto, TipoComposicao FROM TEstProduto WHERE TipoComposicao <> 0 ORDER BY IdProduto",
               {{"1", "1"}}}}},
        };
    }
    // Accounts for the one product row that is neither kept nor refused. Compositions get no such
    // allowance: their three rows must all be written.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        return {};
    }
    // A product without a barcode gets one made from its new id, so a second run finds nothing in
    // the target to match it with. CERVEJA, in contrast, is recognised by its barcode.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product without a barcode is written again under the next free id"};
        }
        // Reached for the compositions, the other routine of this driver; there is no case without
        // an exception here.
        return {true, "components are only ever inserted"};
    }
    // Goes by the table alone, whichever routine is being cleaned up. Tables not named here are
    // expected to lose the imported rows.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        return {};
    }
};

const TContextoProdutos Contexto;

}  // namespace

// Runs the whole suite once, with this context as its single parameter. Its address is passed, not
// a copy, so the object must outlive the tests.
INSTANTIATE_TEST_SUITE_P(ProdutosTeste, ConformidadeDriver, ::testing::Values(&Contexto),
                         Conformidade::NomeDoContexto);
