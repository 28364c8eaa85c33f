/*
 * Checks against a test database that editing a product's list of serial numbers and saving it
 * changes only the intended rows. The fixture gives products 10 and 11 a number in common; the
 * test removes and adds numbers for product 10, saves with Grava, then looks at the table by
 * direct counts and through a second list built from the same id object.
 */
#include "domain/masterdata/UNumerosSerieProduto.h"

#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class TIdDeTeste : public IProdutoId {
public:
    explicit TIdDeTeste(int id) : FId(id) {}
    HRESULT QueryInterface(const TGUID& iid, void** obj) override {
        return DovInterfaces::QueryInterfaceOf<IProdutoId>(this, iid, obj);
    }
    // Neither call counts or frees anything, so the object lives exactly as long as the fixture
    // that holds it as a member.
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
    int32_t GetIdProduto() override { return FId; }

private:
    int FId;
};

int Conta(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }

class NumerosSerieProdutoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The apostrophe in the third number goes in as a bound parameter, so it needs no
        // escaping.
        for (const char* numero : {"A-1", "A-2", "O'BRIEN-3"}) {
            IQueryPtr q = NewQuery();
            q->SQL().SetText("INSERT INTO TEstProdutoNumSerie (IdProduto, NumeroSerie) VALUES (10, :Numero)");
            q->ParamByName("Numero").SetAsString(numero);
            q->ExecSQL();
        }
        // A delete that matched on the number alone would also take this row.
        ExecSQL("INSERT INTO TEstProdutoNumSerie (IdProduto, NumeroSerie) VALUES (11, 'A-2')");
    }
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    TIdDeTeste Produto{10};
};

}  // namespace

TEST_F(NumerosSerieProdutoTest, RemovingANumberDeletesExactlyThatNumberOfThatProduct) {
    TNumerosSerieProduto numeros(&Produto);
    ASSERT_EQ(numeros.Count(), 3);
    // The position is searched for, so the test doesn't depend on load order; -1 means not found
    // and stops the test before Delete.
    int indice = -1;
    for (int i = 0; i < numeros.Count(); ++i) {
        if (numeros[i] == "A-2") {
            indice = i;
        }
    }
    ASSERT_GE(indice, 0);
    numeros.Delete(indice);
    EXPECT_EQ(numeros.Removidos, std::vector<std::string>{"A-2"});
    numeros.Add("B-9");
    numeros.Grava();
    // Three seeded, one removed, one added: 3 - 1 + 1 = 3.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoNumSerie WHERE IdProduto = 10"), 3);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoNumSerie WHERE IdProduto = 10 AND NumeroSerie = 'A-2'"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoNumSerie WHERE IdProduto = 11 AND NumeroSerie = 'A-2'"), 1);

    TNumerosSerieProduto lidos(&Produto);
    std::vector<std::string> linhas = lidos.Lines();
    std::sort(linhas.begin(), linhas.end());
    EXPECT_EQ(linhas, (std::vector<std::string>{"A-1", "B-9", "O'BRIEN-3"}));
}
