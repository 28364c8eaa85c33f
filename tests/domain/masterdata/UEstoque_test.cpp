/*
 * Runs TEstoque, its list TEstoques and the function EstoqueNegativo against a test database. Rows
 * are put in as raw SQL in base units, the object loads or saves them, and the assertions look at
 * its fields or query the table again. The keys have to agree for a row to be found: Saldo builds
 * a balance of main product 10 and product 11, and InsereEstoque has to be given the same ids plus
 * the company and location in use. Rows with other keys are there to show that the filters hold.
 */
#include "domain/masterdata/UEstoque.h"

#include "foundation/DovFirebird.h"
#include "foundation/UParametros.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Runs a statement for its effect. Values bind to the question marks by position, so their order
// has to follow the SQL text.
void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

// Asks the table directly, so a check on Save does not depend on CarregaSaldo being right.
Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// A stock row in base units.
void InsereEstoque(int empresa, int principal, int produto, int almox, double disponivel, double reservado = 0,
                   double condicional = 0, const std::string& endereco = {}) {
    // The quantities 1, 2 and 3 for EstARetirar, EstEntregar and EstPedido are constants that
    // differ, so a load that mixed up these columns would be noticed.
    Executa("INSERT INTO TEstProdutoEstoque (Empresa, IdProdutoPrincipal, IdProduto, IdAlmox, EstDisponivel, "
            "EstReservado, EstCondicional, EstARetirar, EstEntregar, EstPedido, Endereco) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 2, 3, ?)",
            {empresa, principal, produto, almox, disponivel, reservado, condicional, endereco});
}

// A product face with an id, a main id and a sale unit; nothing else of it
// is asked for.
class TProdutoDeTeste : public IProduto {
public:
    // The factor is reachable only through GetUnidadeVenda, so a balance whose Fator is 12 must
    // have read the sale unit.
    TProdutoDeTeste(int id, int principal, double fator) : FId(id), FPrincipal(principal), FFator(fator) {}
    HRESULT QueryInterface(const TGUID& iid, void** obj) override {
        return DovInterfaces::QueryInterfaceOf<IProduto>(this, iid, obj);
    }
    // No references are counted: the object lives on the test's stack, and a release through the
    // interface must not delete it.
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
    int32_t GetIdProduto() override { return FId; }
    int32_t GetIdProdutoPrincipal() override { return FPrincipal; }
    TUndMedidaRec GetUnidadeVenda() override { return {"CX", FFator}; }
    // From here on the getters throw, so a balance that began to ask for another product property
    // would fail the test instead of getting a made-up value.
    std::string GetDescricao() override { nao(); }
    TUndMedidaRec GetUnidadeTributavel() override { nao(); }
    std::string GetCodBarras() override { nao(); }
    TNCM& GetNCM() override { nao(); }
    TCEST& GetCEST() override { nao(); }
    std::string GetCClassTribIBSCBS() override { nao(); }
    uint8_t FinalidadeGrupo() override { nao(); }
    int32_t GetIdTributacao() override { nao(); }
    bool GetAtivo() override { nao(); }
    double GetPrecoVenda() override { nao(); }
    bool GetFracionado() override { nao(); }
    bool GetControlaLote() override { nao(); }
    bool GetControlaFabricacao() override { nao(); }
    bool GetControlaNumSerie() override { nao(); }
    int32_t GetDecimais() override { nao(); }
    TPesoProduto GetPeso() override { nao(); }
    IEstoqueProduto* GetEstoque() override { nao(); }
    TParticularidadesProduto* CriaParticularidades(TParticularidadesProdutoClass) override { nao(); }
    uint8_t TipoProduto() override { nao(); }

private:
    // The noreturn mark lets the getters above, even those that return references, end without a
    // return statement.
    [[noreturn]] static void nao() { throw std::logic_error("not asked of a balance"); }
    int FId;
    int FPrincipal;
    double FFator;
};

class EstoqueTest : public ::testing::Test {
protected:
    // A balance of product 11 (main product 10) at location 1.
    std::unique_ptr<TEstoque> Saldo(double fator = 1, int idProduto = 11) {
        // With no product given, the ids and the factor have to be set by hand. Empresa and
        // IdAlmox stay as Create filled them.
        auto estoque = TEstoque::Create(nullptr);
        estoque->IdProdutoPrincipal = 10;
        estoque->IdProduto = idProduto;
        estoque->Fator = fator;
        return estoque;
    }

    // Members are built in the order they are declared, so the database exists before the startup
    // services and outlives them.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(EstoqueTest, ABalanceStartsAtTheDefaultLocationOfTheCurrentCompany) {
    // The parameter has to be stored before Create, because that is when IdAlmox takes the default
    // location.
    GravaParametro(TParametroEnum::EstAlmoxPadrao, 4);
    TProdutoDeTeste produto(11, 10, 12);
    auto estoque = TEstoque::Create(&produto);
    EXPECT_EQ(estoque->Empresa, 1);
    EXPECT_EQ(estoque->IdAlmox, 4);
    EXPECT_EQ(estoque->IdProduto, 11);
    EXPECT_EQ(estoque->IdProdutoPrincipal, 10);
    EXPECT_EQ(estoque->Fator, 12);
    EXPECT_EQ(estoque->Produto, &produto);

    // Without a product the ids and the factor start at 0, and a factor of 0 makes quantities read
    // as 0. A caller must set Fator before loading.
    auto semProduto = TEstoque::Create(nullptr);
    EXPECT_EQ(semProduto->IdProduto, 0);
    EXPECT_EQ(semProduto->Fator, 0);
    // What a product hands out as its stock face.
    EXPECT_TRUE(Supports<IEstoqueProduto>(estoque.get()));
}

TEST_F(EstoqueTest, CarregaSaldoReadsTheRowInPackagingUnits) {
    // With a factor of 12 the base quantities 24, 12 and 6 become 2, 1 and 0.5.
    InsereEstoque(1, 10, 11, 1, 24, 12, 6, "A-01");
    // Had the location or company filter been missed, this 99 could show up as 99 / 12 = 8.25.
    InsereEstoque(1, 10, 11, 2, 99);   // another location
    InsereEstoque(2, 10, 11, 1, 99);   // another company
    auto estoque = Saldo(12);
    ASSERT_TRUE(estoque->CarregaSaldo());
    EXPECT_EQ(estoque->EstDisponivel, 2);
    EXPECT_EQ(estoque->EstReservado, 1);
    EXPECT_EQ(estoque->EstCondicional, 0.5);
    EXPECT_DOUBLE_EQ(estoque->EstARetirar, 1.0 / 12);  // unrounded
    EXPECT_DOUBLE_EQ(estoque->EstEntregar, 2.0 / 12);
    // 3 / 12 is exact in binary, so plain equality works here; 1 / 12 and 2 / 12 are not and need
    // the tolerant comparison.
    EXPECT_EQ(estoque->EstPedido, 0.25);
    EXPECT_EQ(estoque->Endereco, "A-01");
    // The total is available plus reserved plus conditional: 2 + 1 + 0.5 = 3.5. Adding the other
    // three quantities as well would give 4.
    EXPECT_EQ(estoque->EstoqueTotal(), 3.5);
    IEstoqueProduto& face = *estoque;
    EXPECT_EQ(face.GetEstDisponivel(), 2);
    EXPECT_EQ(face.GetEstPedido(), 0.25);

    // Without a row the balance is cleared.
    estoque->IdAlmox = 5;
    // The object still holds the figures of the first load, so this shows that a failed load
    // resets the fields as well as returning false.
    EXPECT_FALSE(estoque->CarregaSaldo());
    EXPECT_EQ(estoque->EstDisponivel, 0);
    EXPECT_EQ(estoque->Endereco, "");
}

TEST_F(EstoqueTest, AFactorOfZeroReadsEveryQuantityAsZero) {
    InsereEstoque(1, 10, 11, 1, 24, 12, 6, "A-01");
    auto estoque = Saldo(0);
    // The row is there, so the load succeeds and the address is read; the quantities become 0
    // rather than the result of a division by zero.
    ASSERT_TRUE(estoque->CarregaSaldo());
    EXPECT_EQ(estoque->EstDisponivel, 0);
    EXPECT_EQ(estoque->EstReservado, 0);
    EXPECT_EQ(estoque->EstCondicional, 0);
    EXPECT_EQ(estoque->EstARetirar, 0);
    EXPECT_EQ(estoque->EstEntregar, 0);
    EXPECT_EQ(estoque->EstPedido, 0);
    EXPECT_EQ(estoque->Endereco, "A-01");
}

// An IdProduto of 0 makes the lookup use the main id 10 as the product id. The quantities 7 and 3
// tell which of the two rows was read.
TEST_F(EstoqueTest, ProductZeroReadsTheMainProductsRow) {
    InsereEstoque(1, 10, 10, 1, 7);
    InsereEstoque(1, 10, 11, 1, 3);
    auto estoque = Saldo(1, 0);
    ASSERT_TRUE(estoque->CarregaSaldo());
    EXPECT_EQ(estoque->EstDisponivel, 7);
}

TEST_F(EstoqueTest, SavingWritesOnlyTheAddressAndCreatesARowOnlyForOne) {
    auto estoque = Saldo(1);
    estoque->EstDisponivel = 5;
    // There is neither a row nor an address, so Save inserts nothing even though a quantity is
    // set.
    estoque->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoEstoque").AsInteger(), 0);

    // With an address the row is made, with the available quantity as it stands.
    estoque->Endereco = "B-07";
    estoque->Save();
    EXPECT_EQ(Valor("SELECT Endereco FROM TEstProdutoEstoque WHERE Empresa = 1 AND IdProdutoPrincipal = 10 AND "
                    "IdProduto = 11 AND IdAlmox = 1")
                  .AsString(),
              "B-07");
    // A factor of 1 makes packaging and base units equal, so 5 is expected in either unit.
    EXPECT_EQ(Valor("SELECT EstDisponivel FROM TEstProdutoEstoque").AsDouble(), 5);

    // An existing row takes the address; its quantities stay the database's.
    Executa("UPDATE TEstProdutoEstoque SET EstDisponivel = 40, EstReservado = 2");
    auto outro = Saldo(4);
    outro->EstDisponivel = 1;
    outro->Endereco = "C-01";
    outro->Save();
    auto lido = Saldo(4);
    ASSERT_TRUE(lido->CarregaSaldo());
    EXPECT_EQ(lido->Endereco, "C-01");
    EXPECT_EQ(lido->EstDisponivel, 10);
    EXPECT_EQ(lido->EstReservado, 0.5);

    // Clearing the address of an existing row writes the empty address.
    lido->Endereco.clear();
    // An empty address only prevents an insert; on a row that exists it is written like any other.
    lido->Save();
    EXPECT_TRUE(Valor("SELECT Endereco FROM TEstProdutoEstoque").AsString().empty());

    lido->Delete();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProdutoEstoque").AsInteger(), 0);
}

TEST_F(EstoqueTest, ABalanceOfProductZeroIsSavedUnderTheMainProductsRow) {
    auto estoque = Saldo(1, 0);
    estoque->Endereco = "D-02";
    estoque->Save();
    // Save maps product 0 to the main id 10 just as the load does, so a balance saved this way can
    // be found again with product 0.
    EXPECT_EQ(Valor("SELECT IdProduto FROM TEstProdutoEstoque").AsInteger(), 10);
    auto lido = Saldo(1, 0);
    ASSERT_TRUE(lido->CarregaSaldo());
    EXPECT_EQ(lido->Endereco, "D-02");
}

TEST_F(EstoqueTest, EstoqueFiscalIsLocation99OfTheCurrentCompany) {
    InsereEstoque(1, 10, 11, 99, 36);
    InsereEstoque(1, 10, 11, 1, 500);
    InsereEstoque(2, 10, 11, 99, 500);
    TProdutoDeTeste produto(11, 10, 12);
    auto comProduto = TEstoque::Create(&produto);
    comProduto->Fator = 6;  // the product's own unit decides
    // 36 / 12 = 3. Using the Fator of 6 set above would have given 6.
    EXPECT_EQ(comProduto->EstoqueFiscal(), 3);

    // Without a product the balance's own factor counts: 36 / 4 = 9. IdAlmox plays no part, or the
    // 500 at location 1 would have been read.
    EXPECT_EQ(Saldo(4)->EstoqueFiscal(), 9);
    EXPECT_EQ(Saldo(0)->EstoqueFiscal(), 0);
    EXPECT_EQ(Saldo(4, 12)->EstoqueFiscal(), 0);  // no row
}

TEST_F(EstoqueTest, EveryActiveLocationGetsABalanceZeroWhereThereIsNoRow) {
    Executa("INSERT INTO TEstAlmoxarifado (Empresa, IdAlmox, Descricao, Ativo) VALUES (2, 1, 'OUTRA', 'S')");
    auto estoques = TEstoques::Create();
    estoques->Carrega(10, 11, 2);
    ASSERT_EQ(estoques->Count(), 2);  // location 2 is out of use, company 2's are not ours
    for (int i = 0; i < estoques->Count(); ++i) {
        TEstoque& e = *estoques->GetItem(i);
        EXPECT_EQ(e.EstDisponivel, 0);
        EXPECT_EQ(e.EstReservado, 0);
        EXPECT_EQ(e.EstPedido, 0);
        EXPECT_EQ(e.Endereco, "");
        EXPECT_EQ(e.IdProdutoPrincipal, 10);
        EXPECT_EQ(e.IdProduto, 11);
        EXPECT_EQ(e.Fator, 2);
        EXPECT_EQ(e.Produto, nullptr);
    }

    InsereEstoque(1, 10, 11, 99, 8, 0, 0, "F-1");
    // A stock row at location 2 does not bring that location back into the list.
    InsereEstoque(1, 10, 11, 2, 50);
    // Loading again replaces the items, so the count stays at 2 instead of growing to 4.
    estoques->Carrega(10, 11, 2);
    ASSERT_EQ(estoques->Count(), 2);
    for (int i = 0; i < estoques->Count(); ++i) {
        TEstoque& e = *estoques->GetItem(i);
        // The branch on IdAlmox keeps the test free of any assumption about the order of the
        // items.
        if (e.IdAlmox == 99) {
            EXPECT_EQ(e.Descricao, "ESTOQUE FISCAL");
            EXPECT_EQ(e.EstDisponivel, 4);
            EXPECT_EQ(e.Endereco, "F-1");
        } else {
            EXPECT_EQ(e.IdAlmox, 1);
            EXPECT_EQ(e.Descricao, "LOJA");
            EXPECT_EQ(e.EstDisponivel, 0);
        }
    }

    // Grava saves each balance: an address makes the row of location 1.
    for (int i = 0; i < estoques->Count(); ++i) {
        estoques->GetItem(i)->Endereco = "G-" + std::to_string(estoques->GetItem(i)->IdAlmox);
    }
    // Both ways of saving are used here: location 99 already has a row and is updated, while
    // location 1 gets a new one.
    estoques->Grava();
    EXPECT_EQ(Valor("SELECT Endereco FROM TEstProdutoEstoque WHERE Empresa = 1 AND IdAlmox = 1").AsString(), "G-1");
    EXPECT_EQ(Valor("SELECT Endereco FROM TEstProdutoEstoque WHERE Empresa = 1 AND IdAlmox = 99").AsString(), "G-99");
}

TEST_F(EstoqueTest, ACopyTakesIdsLimitsQuantitiesAndAddress) {
    auto origem = Saldo(3);
    origem->IdAlmox = 7;
    origem->EstoqueMaximo = 100;
    origem->EstoqueMinimo = 10;
    origem->EstoqueCritico = 5;
    origem->EstDisponivel = 1.5;
    origem->EstReservado = 2;
    origem->EstCondicional = 3;
    origem->EstARetirar = 4;
    origem->EstEntregar = 5;
    origem->EstPedido = 6;
    origem->Descricao = "LOJA";
    origem->Endereco = "H-3";
    // The target starts with ids and factor at 0, so the values expected below must have come from
    // Assign.
    auto copia = TEstoque::Create(nullptr);
    copia->Assign(*origem);
    EXPECT_EQ(copia->IdProduto, 11);
    EXPECT_EQ(copia->IdProdutoPrincipal, 10);
    EXPECT_EQ(copia->IdAlmox, 7);
    EXPECT_EQ(copia->EstoqueMaximo, 100);
    EXPECT_EQ(copia->EstoqueMinimo, 10);
    EXPECT_EQ(copia->EstoqueCritico, 5);
    EXPECT_EQ(copia->EstDisponivel, 1.5);
    EXPECT_EQ(copia->EstReservado, 2);
    EXPECT_EQ(copia->EstCondicional, 3);
    EXPECT_EQ(copia->EstARetirar, 4);
    EXPECT_EQ(copia->EstEntregar, 5);
    EXPECT_EQ(copia->EstPedido, 6);
    EXPECT_EQ(copia->Fator, 3);
    EXPECT_EQ(copia->Descricao, "LOJA");
    EXPECT_EQ(copia->Endereco, "H-3");
}

TEST_F(EstoqueTest, EstoqueNegativoAsksOnlyWhereNegativeStockIsRefused) {
    InsereEstoque(1, 10, 11, 1, -6);
    InsereEstoque(1, 10, 11, 99, -6);
    InsereEstoque(1, 10, 12, 1, 6);
    // One row of the decision table. Saldo is what the out parameter must hold afterwards: the
    // balance divided by the factor 2 when it is negative, so -6 / 2 = -3, and otherwise 0. For
    // product 12 that means 0 and not 6 / 2 = 3.
    struct Caso {
        bool Permite;        // GerEstoqueNegativo
        bool ContabilAParte;  // GerControlaEstContabil
        int Produto;
        int Almox;
        bool Negativo;
        double Saldo;
    };
    const Caso casos[] = {
        {true, false, 11, 1, false, 0},   {true, true, 11, 99, false, 0},   // allowed: never
        {false, false, 11, 1, true, -3},  {false, false, 12, 1, false, 0},  // refused: the balance decides
        {false, false, 11, 99, false, 0}, {false, true, 11, 99, true, -3},  // 99 only when kept apart
        {false, false, 13, 1, false, 0},                                    // no row
    };
    for (const Caso& c : casos) {
        // Both parameters are written in every round, because a stored value would otherwise carry
        // over into the next case.
        GravaParametro(TParametroEnum::GerEstoqueNegativo, c.Permite);
        GravaParametro(TParametroEnum::GerControlaEstContabil, c.ContabilAParte);
        double saldo = 0;
        EXPECT_EQ(EstoqueNegativo(10, c.Produto, c.Almox, saldo, 2), c.Negativo)
            << c.Permite << c.ContabilAParte << " " << c.Produto << "@" << c.Almox;
        EXPECT_EQ(saldo, c.Saldo) << c.Produto << "@" << c.Almox;
    }
}
