/*
 * Checks a product's packaging list in two halves. The first builds lists in memory and pins down
 * the placeholder, the numbering, the choice of main packaging and what a copy takes over. The
 * second works on a test database: the fixture writes product rows with plain SQL, the list loads
 * them, and the results are compared with values worked out from those inserts. The last cases
 * save single packagings, so writing, deleting and a refused key are seen through the same table.
 */
#include "domain/masterdata/UEmbalagem.h"

#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Values are bound by position, so their order must follow the question marks in the statement.
// With no values given the loop does nothing and the text runs as it stands.
void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

// One price feeds four columns: 55 gives a retail and a sale price of 55, a previous sale price of
// 54 and a wholesale price of 49.5. Bar code and complement come from the id, so 11 gives "78911"
// and "C11". The figures fixed in the text are the two adjustments (1 and 2), the wholesale
// quantity (10) and the margin (30); the load test expects exactly these.
void InsereEmbalagem(int id, int principal, const std::string& unidade, int qtde, double preco,
                     const std::string& ativo = "S") {
    Executa("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Embalagem, QtdeEmbalagem, Ativo, CodBarras, "
            "Complemento, VarejoAjuste, VarejoPreco, PrecoVendaAnterior, PrecoVenda, AtacadoAjuste, AtacadoPreco, "
            "AtacadoQtde, MargemLucro) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, 2, ?, 10, 30)",
            {id, principal, unidade, qtde, ativo, "789" + std::to_string(id), "C" + std::to_string(id), preco,
             preco - 1, preco, preco * 0.9});
}

// Sets just the id and the unit and leaves the other fields at their defaults. The caller owns the
// result and can move it straight into a list.
std::unique_ptr<TEmbalagem> Embalagem(int id, const std::string& unidade = "CX") {
    auto embalagem = TEmbalagem::Create();
    embalagem->IdProduto = id;
    embalagem->Embalagem = unidade;
    return embalagem;
}

// The loop is bounded by Count because asking an empty list for item 0 would add a placeholder; an
// empty list therefore stays empty here.
std::vector<int> Ids(TEmbalagens& lista) {
    std::vector<int> ids;
    for (int i = 0; i < lista.Count(); ++i) {
        ids.push_back(lista.GetItem(i)->IdProduto);
    }
    return ids;
}

}  // namespace

TEST(TEmbalagens, ANewListHoldsTheMainPlaceholder) {
    auto lista = TEmbalagens::Create();
    ASSERT_EQ(lista->Count(), 1);
    TEmbalagem* principal = lista->GetItem(0);
    EXPECT_TRUE(principal->Principal);
    EXPECT_EQ(principal->Embalagem, "UN");
    EXPECT_EQ(principal->QtdeEmbalagem, 1);
    EXPECT_EQ(principal->Sequencia, 1);
    EXPECT_TRUE(principal->Ativo);
    EXPECT_FALSE(principal->Excluido);
    EXPECT_EQ(principal->IdProduto, 0);
    // Pointers are compared, so the main packaging must be the very item in the list and not an
    // equal copy.
    EXPECT_EQ(lista->GetPrincipal(), principal);
    EXPECT_EQ(lista->IdProdutoPrincipal, 0);

    // Emptied, the list still answers index 0 with a new placeholder.
    lista->IdProdutoPrincipal = 5;
    lista->Clear();
    EXPECT_EQ(lista->IdProdutoPrincipal, 0);
    // Count and GetPrincipal have to be checked before GetItem(0), since that call creates the
    // placeholder and brings the count back to 1.
    EXPECT_EQ(lista->Count(), 0);
    EXPECT_EQ(lista->GetPrincipal(), nullptr);
    EXPECT_TRUE(lista->GetItem(0)->Principal);
    EXPECT_EQ(lista->Count(), 1);
}

TEST(TEmbalagens, AddingPackagings) {
    struct Caso {
        const char* Nome;
        std::vector<int> Adicionados;  // ids added in order to a new list
        std::vector<int> Ids;          // the list's ids afterwards
        int IdProdutoPrincipal;
        std::vector<bool> Principais;
        std::vector<int> Sequencias;
    } casos[] = {
        {"the main id replaces the placeholder", {10}, {10}, 10, {true}, {1}},
        {"an unwritten packaging is appended", {0}, {0, 0}, 0, {true, false}, {1, 2}},
        {"the main row, then another packaging", {10, 11}, {10, 11}, 10, {true, false}, {1, 2}},
        // The main one takes the first item's place, whatever is there; the
        // sequence goes on from the count before it was appended.
        {"the main row after an unwritten one", {0, 10}, {0, 10}, 10, {false, true}, {2, 2}},
    };
    for (const Caso& c : casos) {
        auto lista = TEmbalagens::Create();
        // Traced for {0, 10}: adding 0 leaves the placeholder with sequence 1 and the new item
        // with 2. Adding 10 then drops the placeholder, which leaves one item, and 10 is numbered
        // 1 + 1 = 2. Both remaining items so carry sequence 2, and the main one stands last.
        for (int id : c.Adicionados) {
            lista->Adiciona(Embalagem(id));
        }
        EXPECT_EQ(Ids(*lista), c.Ids) << c.Nome;
        EXPECT_EQ(lista->IdProdutoPrincipal, c.IdProdutoPrincipal) << c.Nome;
        for (int i = 0; i < lista->Count(); ++i) {
            EXPECT_EQ(lista->GetItem(i)->Principal, c.Principais[size_t(i)]) << c.Nome << " " << i;
            EXPECT_EQ(lista->GetItem(i)->Sequencia, c.Sequencias[size_t(i)]) << c.Nome << " " << i;
        }
    }
}

TEST(TEmbalagens, CopyingRenumbersAndLeavesTheStoredPriceBehind) {
    auto origem = TEmbalagens::Create();
    // Added first, 10 becomes the main packaging, so 11 goes after it at index 1.
    origem->Adiciona(Embalagem(10, "UN"));
    auto caixa = Embalagem(11, "CX");
    caixa->QtdeEmbalagem = 12;
    caixa->CodBarras = "17891000315504";
    // The three prices differ from one another, so a price copied into the wrong field would show.
    caixa->VarejoPreco = 30;
    caixa->PrecoVenda = 28;
    caixa->PrecoVendaAnterior = 27;
    caixa->AtacadoQtde = 5;
    caixa->MargemLucro = 40;
    caixa->Complemento = "C/12";
    caixa->Ativo = false;
    caixa->Excluido = true;
    origem->Adiciona(std::move(caixa));
    // Set after Adiciona, because that call numbers the item itself. The 7 tells a number carried
    // over from one counted afresh, which is 2.
    origem->GetItem(1)->Sequencia = 7;

    auto copia = TEmbalagens::Create();
    copia->Assign(origem.get());
    ASSERT_EQ(Ids(*copia), (std::vector<int>{10, 11}));
    EXPECT_EQ(copia->IdProdutoPrincipal, 10);
    TEmbalagem* c = copia->GetItem(1);
    // The copy has its own packaging objects, so changing one list leaves the other as it was.
    EXPECT_NE(c, origem->GetItem(1));
    EXPECT_EQ(c->Sequencia, 2);  // its position in the new list
    EXPECT_EQ(c->Embalagem, "CX");
    EXPECT_EQ(c->QtdeEmbalagem, 12);
    EXPECT_EQ(c->CodBarras, "17891000315504");
    EXPECT_EQ(c->VarejoPreco, 30);
    EXPECT_EQ(c->AtacadoQtde, 5);
    EXPECT_EQ(c->MargemLucro, 40);
    EXPECT_EQ(c->Complemento, "C/12");
    EXPECT_FALSE(c->Ativo);
    EXPECT_TRUE(c->Excluido);
    EXPECT_FALSE(c->Principal);
    // The source held 28 and 27 here. The retail price of 30 is copied, but these two start again
    // at zero.
    EXPECT_EQ(c->PrecoVenda, 0);
    EXPECT_EQ(c->PrecoVendaAnterior, 0);
    EXPECT_TRUE(copia->GetItem(0)->Principal);
}

namespace {

// Every test of this fixture starts with the same four rows, written after the database member has
// been constructed.
class EmbalagensTest : public ::testing::Test {
protected:
    void SetUp() override {
        InsereEmbalagem(10, 10, "UN", 1, 5);
        InsereEmbalagem(11, 10, "CX", 12, 55, "N");
        InsereEmbalagem(12, 10, "UN", 1, 6);  // a grid variant of 10
        InsereEmbalagem(20, 20, "UN", 1, 9);  // another product
        // Row 12 names 10 as its main product just as 11 does; this grid row is what records it as
        // a variant.
        Executa("INSERT INTO TEstProdutoGrade (IdProdutoGrade, IdProdutoPrincipal, IdProdutoVariacao) VALUES (1, 10, 12)");
    }

    TestSupport::TargetDatabase Db;
};

}  // namespace

TEST_F(EmbalagensTest, LoadingAProductsPackagings) {
    struct Caso {
        int IdProduto;
        std::vector<int> Ids;
        int IdProdutoPrincipal;
        std::vector<bool> Principais;
    } casos[] = {
        {10, {10, 11}, 10, {true, false}},  // the grid variant left out
        {11, {10, 11}, 10, {true, false}},  // from any packaging of the product
        {12, {12}, 12, {true}},             // a grid variant: itself alone
        {20, {20}, 20, {true}},
    };
    // One list serves all cases, so each load must also replace what the previous one left behind.
    auto lista = TEmbalagens::Create();
    for (const Caso& c : casos) {
        lista->Carrega(c.IdProduto);
        EXPECT_EQ(Ids(*lista), c.Ids) << c.IdProduto;
        EXPECT_EQ(lista->IdProdutoPrincipal, c.IdProdutoPrincipal) << c.IdProduto;
        for (int i = 0; i < lista->Count(); ++i) {
            EXPECT_EQ(lista->GetItem(i)->Principal, c.Principais[size_t(i)]) << c.IdProduto << " " << i;
            EXPECT_EQ(lista->GetItem(i)->Sequencia, i + 1);
        }
    }

    lista->Carrega(10);
    TEmbalagem* caixa = lista->GetItem(1);
    EXPECT_EQ(caixa->Embalagem, "CX");
    EXPECT_EQ(caixa->QtdeEmbalagem, 12);
    EXPECT_FALSE(caixa->Ativo);
    EXPECT_EQ(caixa->CodBarras, "78911");
    EXPECT_EQ(caixa->Complemento, "C11");
    EXPECT_EQ(caixa->VarejoPreco, 55);
    // A load does fill the sale prices, unlike a copy: 55 and 55 - 1 = 54 from the insert.
    EXPECT_EQ(caixa->PrecoVenda, 55);
    EXPECT_EQ(caixa->PrecoVendaAnterior, 54);
    EXPECT_EQ(caixa->VarejoAjuste, 1);
    EXPECT_EQ(caixa->AtacadoAjuste, 2);
    // 55 * 0.9 = 49.5, compared as double with the small tolerance of EXPECT_DOUBLE_EQ because the
    // stored value was computed in floating point.
    EXPECT_DOUBLE_EQ(double(caixa->AtacadoPreco), 49.5);
    EXPECT_EQ(caixa->AtacadoQtde, 10);
    EXPECT_EQ(caixa->MargemLucro, 30);
    EXPECT_EQ(lista->GetPrincipal()->IdProduto, 10);
}

TEST_F(EmbalagensTest, AProductWithoutRowsRaises) {
    auto lista = TEmbalagens::Create();
    try {
        lista->Carrega(99);
        FAIL() << "no exception";
    } catch (const DovException& e) {
        EXPECT_STREQ(e.what(), "Embalagem não encontrada !!!");
    }
    // The failed load must not leave 99 behind as the list's main product.
    EXPECT_EQ(lista->IdProdutoPrincipal, 0);
}

TEST_F(EmbalagensTest, APackagingsDeclaredColumnsRoundTrip) {
    // The product save writes packaging rows with the product's columns
    // besides; the packaging's own columns alone make a row that loads back.
    auto fardo = Embalagem(13, "FD");
    fardo->QtdeEmbalagem = 6;
    fardo->VarejoPreco = 29.9L;
    fardo->PrecoVenda = 1;  // stored by the product save, not by the packaging
    fardo->Ativo = false;
    fardo->Save();
    // Ties the saved row to product 10, so that loading 10 brings it in as the third item.
    Executa("UPDATE TEstProduto SET IdProdutoPrincipal = 10 WHERE IdProduto = 13");

    auto lista = TEmbalagens::Create();
    lista->Carrega(10);
    // An assertion that stops the test, since item 2 is read next and must be there.
    ASSERT_EQ(Ids(*lista), (std::vector<int>{10, 11, 13}));
    TEmbalagem* lido = lista->GetItem(2);
    EXPECT_EQ(lido->Embalagem, "FD");
    EXPECT_EQ(lido->QtdeEmbalagem, 6);
    EXPECT_DOUBLE_EQ(double(lido->VarejoPreco), 29.9);
    // The 1 set before saving did not reach the row, so the column loads as zero.
    EXPECT_EQ(lido->PrecoVenda, 0);
    EXPECT_FALSE(lido->Ativo);

    // The state decides what Save does: with rsDeleting it removes the row, and the next load
    // finds just 10 and 11.
    lido->State = rsDeleting;
    lido->Save();
    lista->Carrega(10);
    EXPECT_EQ(Ids(*lista), (std::vector<int>{10, 11}));
}

TEST_F(EmbalagensTest, ATakenIdIsRefusedByTheDatabaseNamingTheProductKey) {
    // The product save retries a new packaging's id when the refusal names
    // TESTPRODUTO_PK (a concurrent writer took it).
    auto repetida = Embalagem(11, "CX");
    try {
        repetida->Save();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // Only the key's name is looked for, because the rest of the message is worded by the
        // database.
        EXPECT_NE(std::string(e.what()).find("TESTPRODUTO_PK"), std::string::npos) << e.what();
    }
}
