/*
 * Checks the medicine side of a product: the arithmetic between cost, margin and price, the
 * one-character list codes, and the rows that hold medicine particulars and active ingredients.
 * The first tests work on values alone; the others use a fixture that seeds groups, products and
 * ingredients before each test. Most of these build a product in memory, put a TMedicamento on it,
 * call a load or write method and compare the fields or the tables with fixed values. The
 * particulars point back to their product, so the product is created first and has to outlive
 * them. Ids in the tests must agree with the seeded ones, because the product object is not read
 * from its row.
 */
#include "domain/purchasing/UMedicamento.h"

#include "domain/masterdata/UProduto.h"
#include "foundation/DovFirebird.h"
#include "platform/NFeImposto.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Values are bound by position, so their order must follow the "?" marks in the text. The text is
// set first because the parameters belong to it.
void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// Keeps only the first column, which is why the queries below join several columns with "||". A
// NULL in such a join makes the whole text NULL, so an unexpected NULL also fails the comparison.
// Without rows the list is empty.
std::vector<std::string> Linhas(const std::string& sql) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    std::vector<std::string> linhas;
    if (OpenQuery(q)) {
        for (; !q->Eof(); q->Next()) {
            linhas.push_back(q->Fields(0).AsString());
        }
    }
    return linhas;
}

}  // namespace

// ---------------------------------------------------------------------------
// Drug-price-table values

TEST(ABCFarma, MarginAndPriceFollowTheLastSetterFromTheCost) {
    // Steps are replayed in order because the result depends on which setter came last, not just
    // on the values given.
    enum TPasso { Custo, Margem, Preco };
    struct Passo {
        TPasso qual;
        double valor;
    };
    // Cost 10 and margin 25 give 10 + 10 * 25 / 100 = 12.5; a price of 15 then turns the margin
    // into (15 - 10) / 10 * 100 = 50. A cost of zero or less can't be divided by, so a price set
    // on it gives the margin -100. A price that was set is read back as given: 11.99 over cost 8
    // has the margin 49.875.
    struct Caso {
        const char* nome;
        std::vector<Passo> passos;
        double custo, margem, preco;
    } casos[] = {
        {"a margin over the cost", {{Custo, 10}, {Margem, 25}}, 10, 25, 12.5},
        {"a price gives back its margin", {{Custo, 10}, {Margem, 25}, {Preco, 15}}, 10, 50, 15},
        {"a new cost keeps the margin and moves the price", {{Custo, 10}, {Margem, 25}, {Custo, 20}}, 20, 25, 25},
        {"a price below the cost", {{Custo, 20}, {Preco, 15}}, 20, -25, 15},
        {"no cost: a price gives the margin -100", {{Preco, 15}}, 0, -100, 15},
        {"no cost: a margin gives the price 0", {{Margem, 30}}, 0, 30, 0},
        {"a negative cost divides by nothing", {{Custo, -5}, {Preco, 15}}, -5, -100, 15},
        {"a stored item: its price survives exactly", {{Custo, 8}, {Margem, 40}, {Preco, 11.99}}, 8, 49.875, 11.99},
        {"fractions of a cent are kept", {{Custo, 3.33333}, {Margem, 33.33}}, 3.33333, 33.33,
         3.33333 + 3.33333 * 33.33 / 100},
    };
    for (const auto& c : casos) {
        // A fresh object for each case, so no cost or margin carries over from the one before.
        TABCFarma abc;
        for (const Passo& p : c.passos) {
            switch (p.qual) {
                case Custo:
                    abc.SetCusto(p.valor);
                    break;
                case Margem:
                    abc.SetMargem(p.valor);
                    break;
                case Preco:
                    abc.SetPreco(p.valor);
                    break;
            }
        }
        EXPECT_DOUBLE_EQ(abc.GetCusto(), c.custo) << c.nome;
        // The margin may come out of a division, so it is compared within a tolerance, while cost
        // and price must match to floating-point precision.
        EXPECT_NEAR(abc.GetMargem(), c.margem, 1e-9) << c.nome;
        EXPECT_DOUBLE_EQ(abc.GetPreco(), c.preco) << c.nome;
    }
}

TEST(ABCFarma, AssignCopiesTheFourValues) {
    TABCFarma origem;
    origem.SetCusto(8);
    origem.SetPreco(12);
    origem.Mensagem = "PRECO DA TABELA";
    TABCFarma destino;
    // The target starts with other values, so anything Assign left out would show. The margin it
    // must receive is (12 - 8) / 8 * 100 = 50, which the source worked out from its price.
    destino.SetCusto(1);
    destino.SetMargem(10);
    destino.Assign(origem);
    EXPECT_DOUBLE_EQ(destino.GetCusto(), 8);
    EXPECT_DOUBLE_EQ(destino.GetMargem(), 50);
    EXPECT_DOUBLE_EQ(destino.GetPreco(), 12);
    EXPECT_EQ(destino.Mensagem, "PRECO DA TABELA");
}

// The whole text has to match: "NN" is not cut to its first letter and " N" is not trimmed, so
// both fall back to lmO like the empty text.
TEST(ListaMedicamento, CodesReadWithoutRegardToCaseAndAnythingElseIsO) {
    struct Caso {
        const char* texto;
        TListaMedicamento lista;
    } casos[] = {
        {"O", lmO}, {"o", lmO}, {"+", lmMais}, {"-", lmMenos}, {"N", lmN}, {"n", lmN},
        {"", lmO},  {"X", lmO}, {"NN", lmO},   {" N", lmO},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(StrToListaMedicamento(c.texto), c.lista) << c.texto;
    }
    EXPECT_EQ(ListaMedicamentoToStr(lmO), "O");
    EXPECT_EQ(ListaMedicamentoToStr(lmMais), "+");
    EXPECT_EQ(ListaMedicamentoToStr(lmMenos), "-");
    EXPECT_EQ(ListaMedicamentoToStr(lmN), "N");
    // A number outside the four codes gives empty text, not the "O" that the reading direction
    // falls back to.
    EXPECT_EQ(ListaMedicamentoToStr(4), "");
}

// ---------------------------------------------------------------------------
// Records

namespace {

// A medicine group (kind 5) and a plain one, with product 10 of the medicine
// group (main product 10, packaging 11, grid variant 12) and product 20 of
// the plain one.
class MedicamentoTest : public ::testing::Test {
protected:
    // A product reaches its kind in two steps, from subgroup to group, so groups and subgroups are
    // seeded before the products that refer to them.
    void SetUp() override {
        Executa("INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (5, 'FARMA', 5, 1, 'REV')");
        Executa("INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) VALUES (6, 'GERAL', 0, 1, 'REV')");
        Executa("INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (5, 5, 'FARMA')");
        Executa("INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (6, 6, 'GERAL')");
        // The three rows share main product 10 and start at price 1, so a later test can tell
        // which rows a price update reached.
        for (int id : {10, 11, 12}) {
            Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, IdSubGrupo, PrecoVenda, "
                    "VarejoPreco) VALUES (?, 10, 'DIPIRONA', 5, 1, 1)",
                    {id});
        }
        Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, IdSubGrupo, PrecoVenda, "
                "VarejoPreco) VALUES (20, 20, 'SABONETE', 6, 2, 2)");
        // Ingredient ids 3 and 4 make 5 the next key, which the tests that create an ingredient
        // rely on.
        Executa("INSERT INTO TEstPrincipioAtivo (IdPrincipioAtivo, Descricao, CodigoDCB, Portaria, CAS) VALUES "
                "(3, 'DIPIRONA SODICA', '03121', 'C1', '5907-38-0')");
        Executa("INSERT INTO TEstPrincipioAtivo (IdPrincipioAtivo, Descricao, CodigoDCB, Portaria, CAS) VALUES "
                "(4, 'CAFEINA', '01621', '', '58-08-2')");
    }

    // Builds the object without reading the table, so the caller must pass ids that match the
    // seeded rows. The 9.9 becomes VarejoPreco, which the invoice-item test expects to find
    // unchanged.
    std::unique_ptr<TProduto> Produto(int32_t id, int32_t principal, int32_t subGrupo) {
        auto produto = TProduto::CreateCompleto("DIPIRONA", "", "30049099", 9.9);
        produto->IdProduto = id;
        produto->IdProdutoPrincipal = principal;
        produto->IdSubGrupo = subGrupo;
        return produto;
    }

    // Just the list, class and monitored flag vary; the rest is fixed and checked by the tests. A
    // presentation of 20 at 0.125 a unit is what makes the programme value 2.5.
    void InsereMedicamento(int id, const char* lista, const char* classe, const char* monitorado) {
        Executa("INSERT INTO TEstProdutoMedicamento (IdProduto, Lista, ClasseTerapeutica, AbcFarmaCusto, "
                "AbcFarmaMargem, Monitorado, Continuo, CodMSaude, CodAbcFarma, CodPortaria, FPopular_EAN13, "
                "FPopular_ValorUF, Apresentacao, ApresentacaoMedida, AbcFarmaPMC) VALUES (?, ?, ?, 4.5, 30, ?, 'S', "
                "'1234567890123', 'ABC1', 'C1', '7891234567895', 0.125, 20, 'CP', 19.9)",
                {id, lista, classe, monitorado});
    }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(MedicamentoTest, OnlyAProductOfTheMedicineKindHasMedicineParticulars) {
    auto remedio = Produto(10, 10, 5);
    auto sabonete = Produto(20, 20, 6);
    // Product 10 leads through subgroup 5 to group 5 of kind 5, while product 20 ends at kind 0.
    // Null counts as no medicine, so callers may ask without checking first, but must expect a
    // null result from MedicamentoDoProduto.
    EXPECT_TRUE(EhMedicamento(remedio.get()));
    EXPECT_FALSE(EhMedicamento(sabonete.get()));
    EXPECT_FALSE(EhMedicamento(nullptr));
    EXPECT_EQ(MedicamentoDoProduto(sabonete.get()), nullptr);
    EXPECT_EQ(MedicamentoDoProduto(nullptr), nullptr);

    // The row must exist before the first request for the particulars, because that request is
    // what loads them.
    InsereMedicamento(10, "+", "12", "S");
    TMedicamento* medicamento = MedicamentoDoProduto(remedio.get());
    ASSERT_NE(medicamento, nullptr);
    EXPECT_EQ(medicamento->Lista, lmMais);  // loaded as it was made
    EXPECT_EQ(medicamento->Produto(), static_cast<IProduto*>(remedio.get()));
    // An edit that is not saved: finding it again after the second call shows that the particulars
    // are neither reloaded nor rebuilt.
    medicamento->CodMSaude = "EDITADO";
    EXPECT_EQ(MedicamentoDoProduto(remedio.get()), medicamento);  // the one the product holds
    EXPECT_EQ(medicamento->CodMSaude, "EDITADO");
}

TEST_F(MedicamentoTest, LoadingReadsTheRowAndComputesTheProgrammeValue) {
    // Each column is read by its own rule. The list ignores case and falls back to lmO, the class
    // is trimmed (" 7 " gives 7) and becomes 0 when it is not a number, and the monitored flag
    // counts only as a capital S, so "s" reads as false.
    struct Caso {
        const char* lista;
        const char* classe;
        const char* monitorado;
        TListaMedicamento listaLida;
        int classeLida;
        bool monitoradoLido;
    } casos[] = {
        {"+", "12", "S", lmMais, 12, true},
        {"n", " 7 ", "N", lmN, 7, false},
        {"", "ANALGESICO", "s", lmO, 0, false},
        {"Z", "", "", lmO, 0, false},
    };
    for (const auto& c : casos) {
        // Every case inserts product 11 again, so the row of the previous case is removed first.
        Executa("DELETE FROM TEstProdutoMedicamento");
        InsereMedicamento(11, c.lista, c.classe, c.monitorado);
        // Product 11 has a row here and its main product 10 has none, so the particulars must be
        // looked up by the product's own id.
        auto produto = Produto(11, 10, 5);
        TMedicamento medicamento(produto.get());
        medicamento.Carrega();
        EXPECT_EQ(medicamento.Lista, c.listaLida) << c.lista;
        EXPECT_EQ(medicamento.ClasseTerapeutica, c.classeLida) << c.classe;
        EXPECT_EQ(medicamento.Monitorado, c.monitoradoLido) << c.monitorado;
        EXPECT_TRUE(medicamento.Continuo);
        EXPECT_DOUBLE_EQ(medicamento.AbcFarmaCusto, 4.5);
        EXPECT_DOUBLE_EQ(medicamento.AbcFarmaMargem, 30);
        EXPECT_EQ(medicamento.CodMSaude, "1234567890123");
        EXPECT_EQ(medicamento.CodAbcFarma, "ABC1");
        EXPECT_EQ(medicamento.CodPortaria, "C1");
        EXPECT_EQ(medicamento.FPopular_EAN13, "7891234567895");
        EXPECT_EQ(medicamento.Apresentacao, 20);
        EXPECT_EQ(medicamento.ApresentacaoMedida, "CP");
        EXPECT_DOUBLE_EQ(medicamento.ValorFPopular, 2.5);  // 20 units x 0.125
        EXPECT_DOUBLE_EQ(medicamento.AbcFarmaPMC, 19.9);
        EXPECT_DOUBLE_EQ(medicamento.GetPrecoMaximoConsumidor(), 19.9);
    }
}

TEST_F(MedicamentoTest, AProductWithoutARowIsClearedAndStillGetsItsIngredients) {
    Executa("INSERT INTO TEstProdutoPAtivo (IdProduto, IdPrincipioAtivo) VALUES (10, 3)");
    Executa("INSERT INTO TEstProdutoPAtivo (IdProduto, IdPrincipioAtivo) VALUES (10, 4)");
    // Belongs to another product: a load that did not filter by main product would count three
    // ingredients instead of two.
    Executa("INSERT INTO TEstProdutoPAtivo (IdProduto, IdPrincipioAtivo) VALUES (20, 4)");
    auto produto = Produto(12, 10, 5);  // a variant: the ingredients hang on the main product
    TMedicamento medicamento(produto.get());
    // Set beforehand so that the load has something to clear, and so that the fields it leaves
    // alone can be told apart from cleared ones.
    medicamento.Lista = lmMais;
    medicamento.CodMSaude = "ANTES";
    medicamento.AbcFarmaCusto = 3;
    medicamento.Apresentacao = 10;
    medicamento.Carrega();
    // A missing row gives lmN, unlike an unreadable code in an existing row, which gives lmO.
    EXPECT_EQ(medicamento.Lista, lmN);
    EXPECT_EQ(medicamento.CodMSaude, "");
    // Cost and presentation are not cleared.
    EXPECT_DOUBLE_EQ(medicamento.AbcFarmaCusto, 3);
    EXPECT_EQ(medicamento.Apresentacao, 10);

    TPrincipiosAtivos& principios = medicamento.PrincipiosAtivos();
    ASSERT_EQ(principios.Count(), 2);
    // The test does not depend on the order in which ingredients are loaded, so the names are
    // sorted before comparing and ingredient 3 is looked for in both places.
    std::vector<std::string> nomes{principios.Items(0).Descricao, principios.Items(1).Descricao};
    std::sort(nomes.begin(), nomes.end());
    EXPECT_EQ(nomes, (std::vector<std::string>{"CAFEINA", "DIPIRONA SODICA"}));
    const TPrincipioAtivo& dipirona =
        principios.Items(0).IdPrincipioAtivo == 3 ? principios.Items(0) : principios.Items(1);
    EXPECT_EQ(dipirona.CodigoDCB, "03121");
    EXPECT_EQ(dipirona.Portaria, "C1");
    EXPECT_EQ(dipirona.CAS, "5907-38-0");
    // Loaded ingredients are marked as being edited, since they stand for rows that already exist.
    EXPECT_EQ(dipirona.State, rsEditing);
    // Count is 2, so index 2 is the first one past the end; access is checked and raises.
    EXPECT_THROW(principios.Items(2), std::out_of_range);
}

TEST_F(MedicamentoTest, SavingWritesEveryRowOfTheMainProductAndTheIngredientsOnce) {
    // Product 11 already has particulars with a maximum consumer price that
    // a save does not write.
    InsereMedicamento(11, "+", "12", "S");
    Executa("INSERT INTO TEstProdutoPAtivo (IdProduto, IdPrincipioAtivo) VALUES (10, 4)");
    auto produto = Produto(10, 10, 5);
    TMedicamento medicamento(produto.get());
    // Product 10 has no row yet, so this clears the particulars and brings in the link to
    // ingredient 4, which the save must later remove.
    medicamento.Carrega();
    medicamento.Lista = lmMenos;
    medicamento.ClasseTerapeutica = 33;
    medicamento.AbcFarmaCusto = 6.25;
    medicamento.AbcFarmaMargem = 42.5;
    medicamento.Monitorado = true;
    medicamento.CodMSaude = "1000000000001";
    medicamento.FPopular_ValorUF = 0.33;
    medicamento.Apresentacao = 30;
    medicamento.ApresentacaoMedida = "CP";
    medicamento.AbcFarmaPMC = 99;
    // Empties the list in memory; the stored link goes only when Grava writes the new list.
    medicamento.PrincipiosAtivos().Clear();
    auto dipirona = TPrincipioAtivo::Create();
    dipirona->Load(3);
    // Ownership passes to the list, and the local pointer is empty afterwards.
    medicamento.PrincipiosAtivos().Add(std::move(dipirona));
    // Has no id yet. It must be saved before its link can be written, and it then gets 5, one
    // above the highest seeded id.
    auto novo = TPrincipioAtivo::Create();
    novo->Descricao = "ESCOPOLAMINA";
    medicamento.PrincipiosAtivos().Add(std::move(novo));
    medicamento.Grava();

    // In "10:-33:..." the minus is the list code followed by class 33, not a negative number. "SN"
    // is monitored yes and continuous no, the latter because nothing set it after the load.
    // Product 11 was updated, while 10 and 12 had no row and received one.
    EXPECT_EQ(Linhas("SELECT IdProduto || ':' || Lista || ClasseTerapeutica || ':' || CAST(AbcFarmaCusto AS NUMERIC(9, 2)) || "
                     "':' || CAST(AbcFarmaMargem AS NUMERIC(9, 2)) || ':' || Monitorado || Continuo || ':' || CodMSaude || ':' || Apresentacao || "
                     "ApresentacaoMedida FROM TEstProdutoMedicamento ORDER BY IdProduto"),
              (std::vector<std::string>{"10:-33:6.25:42.50:SN:1000000000001:30CP", "11:-33:6.25:42.50:SN:1000000000001:30CP",
                                        "12:-33:6.25:42.50:SN:1000000000001:30CP"}));
    // The 99 set on the object reaches no row: 11 keeps its 19.9, and the two inserted rows have
    // NULL there.
    EXPECT_DOUBLE_EQ(Valor("SELECT AbcFarmaPMC FROM TEstProdutoMedicamento WHERE IdProduto = 11").AsDouble(), 19.9);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoMedicamento WHERE AbcFarmaPMC IS NULL").AsInteger(), 2);
    EXPECT_DOUBLE_EQ(Valor("SELECT FPopular_ValorUF FROM TEstProdutoMedicamento WHERE IdProduto = 12").AsDouble(), 0.33);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoMedicamento WHERE IdProduto = 20").AsInteger(), 0);

    // The new ingredient got a row of its own; the old link went.
    EXPECT_EQ(Valor("SELECT IdPrincipioAtivo FROM TEstPrincipioAtivo WHERE Descricao = 'ESCOPOLAMINA'").AsInteger(), 5);
    // Particulars are repeated for each product of the group, but the links are written once,
    // under main product 10. The link to ingredient 4 is gone, and the user comes out as
    // IMPORTACAO although the test sets none.
    EXPECT_EQ(Linhas("SELECT IdProduto || ':' || IdPrincipioAtivo || ':' || Usuario FROM TEstProdutoPAtivo ORDER BY "
                     "IdPrincipioAtivo"),
              (std::vector<std::string>{"10:3:IMPORTACAO", "10:5:IMPORTACAO"}));
}

TEST_F(MedicamentoTest, PricesOfTheProductReachTheParticulars) {
    auto produto = Produto(10, 10, 5);
    TMedicamento medicamento(produto.get());
    medicamento.AbcFarmaCusto = 8;
    // The new price is turned into a margin over the stored cost: (12 - 8) / 8 * 100 = 50.
    medicamento.PrecoAlterado(12);
    EXPECT_DOUBLE_EQ(medicamento.AbcFarmaMargem, 50);
    // The margin comes back through the argument and the return value tells whether there is one.
    // Starting at 0 makes sure that the 50 was written by the call.
    double margem = 0;
    EXPECT_TRUE(medicamento.CalculaMargem(margem));
    EXPECT_DOUBLE_EQ(margem, 50);
    medicamento.AbcFarmaCusto = 0;
    medicamento.PrecoAlterado(12);
    // A cost of zero gives -100 here too, the same rule as in the price-table values.
    EXPECT_DOUBLE_EQ(medicamento.AbcFarmaMargem, -100);

    medicamento.AbcFarmaCusto = 7.5;
    medicamento.AbcFarmaMargem = 20;
    medicamento.PrecosGravados();  // inserts the main product's row
    medicamento.AbcFarmaMargem = 25;
    medicamento.PrecosGravados();  // then updates it
    // One row after two calls shows that the second found the first one's row and changed only the
    // margin, from 20 to 25. Products 11 and 12 get no row this way, unlike with Grava.
    EXPECT_EQ(Linhas("SELECT IdProduto || ':' || CAST(AbcFarmaCusto AS NUMERIC(9, 2)) || ':' || CAST(AbcFarmaMargem AS "
                     "NUMERIC(9, 2)) FROM TEstProdutoMedicamento"),
              (std::vector<std::string>{"10:7.50:25.00"}));
}

TEST_F(MedicamentoTest, AnNFeItemGivesTheAnvisaCodeAndTheMaximumPriceOfItsFirstMedicineGroup) {
    auto produto = Produto(10, 10, 5);
    TMedicamento medicamento(produto.get());
    medicamento.CodMSaude = "ANTES";
    // An item without a medicine group must change neither the code nor the product's price of
    // 9.9.
    TDetItem semGrupo;
    medicamento.PreencheDoItemNota(semGrupo);
    EXPECT_EQ(medicamento.CodMSaude, "ANTES");
    EXPECT_DOUBLE_EQ(produto->VarejoPreco, 9.9);

    TDetItem item;
    // Currency keeps four decimals, so the scaled 234500 is 23.45. The second group has a
    // different code and price, which would show if the last group won instead of the first.
    item.Prod.med.push_back({"1057300310017", "", Currency::FromScaled(234500)});
    item.Prod.med.push_back({"9999999999999", "", Currency::FromScaled(10000)});
    medicamento.PreencheDoItemNota(item);
    EXPECT_EQ(medicamento.CodMSaude, "1057300310017");
    // The maximum price lands on the product itself, reached through the pointer that the
    // particulars hold.
    EXPECT_DOUBLE_EQ(produto->VarejoPreco, 23.45);
}

TEST_F(MedicamentoTest, UpdatedVariantsTakeThePriceTheListAndANonEmptyAnvisaCode) {
    // All four products need a row, because the query below joins on it. Product 20 belongs to no
    // variant of 10 and must keep its price of 2.00 and its list N.
    for (int id : {10, 11, 12, 20}) {
        InsereMedicamento(id, "N", "1", "N");
    }
    auto produto = Produto(10, 10, 5);
    produto->VarejoPreco = 14.9;
    TMedicamento medicamento(produto.get());
    medicamento.Lista = lmMais;
    // The particulars were not loaded, so their code is empty and the stored codes survive. The
    // product's VarejoPreco of 14.9 goes into both price columns of every variant, the main
    // product included.
    medicamento.VariacoesAtualizadas();
    EXPECT_EQ(Linhas("SELECT p.IdProduto || ':' || CAST(p.PrecoVenda AS NUMERIC(9, 2)) || ':' || "
                     "CAST(p.VarejoPreco AS NUMERIC(9, 2)) || ':' || m.Lista || ':' || "
                     "m.CodMSaude FROM TEstProduto p JOIN TEstProdutoMedicamento m ON m.IdProduto = p.IdProduto ORDER BY "
                     "p.IdProduto"),
              (std::vector<std::string>{"10:14.90:14.90:+:1234567890123", "11:14.90:14.90:+:1234567890123",
                                        "12:14.90:14.90:+:1234567890123", "20:2.00:2.00:N:1234567890123"}));

    // With a code present, the same call now replaces it on the three variants, while product 20
    // keeps its own.
    medicamento.CodMSaude = "5550000000001";
    medicamento.VariacoesAtualizadas();
    EXPECT_EQ(Linhas("SELECT CodMSaude FROM TEstProdutoMedicamento ORDER BY IdProduto"),
              (std::vector<std::string>{"5550000000001", "5550000000001", "5550000000001", "1234567890123"}));
}

TEST_F(MedicamentoTest, ACopyTakesEveryParticularButTheIngredients) {
    Executa("INSERT INTO TEstProdutoPAtivo (IdProduto, IdPrincipioAtivo) VALUES (10, 3)");
    InsereMedicamento(10, "-", "12", "S");
    auto produto = Produto(10, 10, 5);
    auto outro = Produto(20, 20, 6);
    TMedicamento origem(produto.get());
    origem.Carrega();
    // Makes sure the source really has an ingredient; otherwise the zero expected on the target
    // would prove nothing.
    ASSERT_EQ(origem.PrincipiosAtivos().Count(), 1);
    TMedicamento destino(outro.get());
    // The source is the object called and the target is the argument, the reverse of Assign on the
    // price-table values.
    origem.AssignTo(destino);
    EXPECT_EQ(destino.Lista, lmMenos);
    EXPECT_EQ(destino.ClasseTerapeutica, 12);
    EXPECT_TRUE(destino.Monitorado);
    EXPECT_TRUE(destino.Continuo);
    EXPECT_DOUBLE_EQ(destino.AbcFarmaCusto, 4.5);
    EXPECT_DOUBLE_EQ(destino.AbcFarmaMargem, 30);
    EXPECT_EQ(destino.CodMSaude, "1234567890123");
    EXPECT_EQ(destino.CodAbcFarma, "ABC1");
    EXPECT_EQ(destino.CodPortaria, "C1");
    EXPECT_EQ(destino.FPopular_EAN13, "7891234567895");
    EXPECT_DOUBLE_EQ(destino.FPopular_ValorUF, 0.125);
    EXPECT_DOUBLE_EQ(destino.ValorFPopular, 2.5);
    EXPECT_EQ(destino.Apresentacao, 20);
    EXPECT_EQ(destino.ApresentacaoMedida, "CP");
    EXPECT_DOUBLE_EQ(destino.AbcFarmaPMC, 19.9);
    EXPECT_EQ(destino.PrincipiosAtivos().Count(), 0);
    // The copy does not take over the source's product: the target stays tied to the one it was
    // made with.
    EXPECT_EQ(destino.Produto(), static_cast<IProduto*>(outro.get()));
}

TEST_F(MedicamentoTest, ActiveIngredientsAreKeyedHighestPlusOneAndAnUnknownOneRaises) {
    auto principio = TPrincipioAtivo::Create();
    principio->Descricao = "LORATADINA";
    principio->CodigoDCB = "05468";
    principio->Save();
    // Ids 3 and 4 are seeded, so the highest plus one is 5, and Save puts it on the object.
    EXPECT_EQ(principio->IdPrincipioAtivo, 5);

    auto lido = TPrincipioAtivo::Create();
    lido->Load(5);
    EXPECT_EQ(lido->Descricao, "LORATADINA");
    lido->CAS = "79794-75-5";
    // Saving a loaded ingredient updates its row: the count below stays at 3, the two seeded ones
    // and this one.
    lido->Save();
    EXPECT_EQ(Valor("SELECT CAS FROM TEstPrincipioAtivo WHERE IdPrincipioAtivo = 5").AsString(), "79794-75-5");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstPrincipioAtivo").AsInteger(), 3);

    try {
        lido->Load(40);
        FAIL() << "no exception";
    } catch (const ERecordNotFound& e) {
        // Looks for the text inside the message, so anything added around it does not matter.
        EXPECT_NE(std::string(e.what()).find("Princípio ativo não encontrado !!!"), std::string::npos) << e.what();
    }
    EXPECT_EQ(lido->IdPrincipioAtivo, 5);  // kept as it was
    EXPECT_EQ(lido->Descricao, "LORATADINA");
    // Id 0 means nothing to load: it neither raises, as the unknown 40 does, nor changes what the
    // object holds.
    lido->Load(0);
    EXPECT_EQ(lido->IdPrincipioAtivo, 5);

    // As with purchase requests, the state asks for the deletion and Save carries it out.
    lido->State = rsDeleting;
    lido->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstPrincipioAtivo WHERE IdPrincipioAtivo = 5").AsInteger(), 0);
}
