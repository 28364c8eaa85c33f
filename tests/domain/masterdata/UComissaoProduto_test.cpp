#include "domain/masterdata/UComissaoProduto.h"

#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// A product face with an id and a main id; nothing else of it is asked for.
class TProdutoDeTeste : public IProduto {
public:
    TProdutoDeTeste(int id, int principal) : FId(id), FPrincipal(principal) {}
    HRESULT QueryInterface(const TGUID& iid, void** obj) override {
        return DovInterfaces::QueryInterfaceOf<IProduto>(this, iid, obj);
    }
    // Reference counting is switched off: releasing an interface never deletes the object, which
    // belongs to the fixture as a plain member.
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
    int32_t GetIdProduto() override { return FId; }
    int32_t GetIdProdutoPrincipal() override { return FPrincipal; }
    // This and the methods below throw, so a test fails at once if the settings start to depend on
    // more than the two ids.
    TUndMedidaRec GetUnidadeVenda() override { nao(); }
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
    // Marked noreturn so that the methods calling it need no return value, even those that return
    // a reference.
    [[noreturn]] static void nao() { throw std::logic_error("not asked of the commission settings"); }
    int FId;
    int FPrincipal;
};

class ComissaoProdutoTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    // The id and the main id differ on purpose; with equal ones the grid test could not tell which
    // was used as the key.
    TProdutoDeTeste Produto{31, 30};
};

}  // namespace

TEST(TComissaoProduto, PaysOrdinaryCommissionUnlessSet) {
    // No product is needed for the defaults or for Limpa.
    TComissaoProduto comissao(nullptr);
    EXPECT_TRUE(comissao.PagaComissao);
    EXPECT_FALSE(comissao.ComissaoEspecial);
    comissao.PagaComissao = false;
    comissao.ComissaoEspecial = true;
    comissao.ComissaoVista = 3;
    comissao.Limpa();
    EXPECT_TRUE(comissao.PagaComissao);
    EXPECT_FALSE(comissao.ComissaoEspecial);
    // Limpa resets the two flags but leaves the rates alone, so the 3 set above survives.
    EXPECT_DOUBLE_EQ(comissao.ComissaoVista, 3);
}

TEST_F(ComissaoProdutoTest, AddsItsFourColumnsToAProductRow) {
    // The settings only add columns to an update, so the row has to exist first.
    ExecSQL("INSERT INTO TEstProduto (IdProduto, Descricao) VALUES (31, 'CAMISA')");
    TComissaoProduto comissao(&Produto);
    comissao.PagaComissao = false;
    comissao.ComissaoEspecial = true;
    comissao.ComissaoVista = 1.5;
    comissao.ComissaoPrazo = 2.25;
    TQueryBuilder builder;
    builder.Start(qkUpdate, "TEstProduto");
    // Adds the columns to a statement that the caller starts, restricts by id and executes; the
    // flags are stored as "S" and "N".
    comissao.AdicionaCampos(builder);
    builder.AddWhere("IdProduto", 31);
    builder.Execute();
    IQueryPtr q = QueryFmt("SELECT PagaComissao, ComissaoEspecial, ComissaoVista, ComissaoPrazo FROM TEstProduto");
    EXPECT_EQ(q->FieldByName("PagaComissao").AsString(), "N");
    EXPECT_EQ(q->FieldByName("ComissaoEspecial").AsString(), "S");
    EXPECT_DOUBLE_EQ(q->FieldByName("ComissaoVista").AsFloat(), 1.5);
    EXPECT_DOUBLE_EQ(q->FieldByName("ComissaoPrazo").AsFloat(), 2.25);
}

TEST_F(ComissaoProdutoTest, TheGridIsSavedUnderTheMainProduct) {
    TComissaoProduto comissao(&Produto);
    comissao.Grade().Adiciona(4, 1, 2);
    // Product 31 saves its grid under 30, its main product, which is the value the query expects
    // for commission receiver 4.
    comissao.GravaGrade();
    EXPECT_EQ(SelectValueParams("SELECT IdProdutoPrincipal FROM TEstProdutoGradeComissao WHERE Empresa = 1 "
                                "AND IdComissionado = 4",
                                {})
                  .AsInteger(),
              30);
}
