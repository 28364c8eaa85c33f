#include "converter/engine/UImportProdutos.h"

#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/UProdutoVorn.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A product named after the row's ID, without a sub-group; it overrides no
// stock hook.
class TProdutoSimples : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoSimples, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        UProdutoVorn::TProduto::CarregaOrigem(ds);
        SetDescricao("PRODUTO " + std::to_string(ds.FieldByName("ID").AsInteger()));
        IdSubGrupo = 0;
    }
};

// Gives every product the same barcode.
class TProdutoComBarras : public TProdutoSimples {
    DOV_ACTIVE_RECORD(TProdutoComBarras, TProdutoSimples)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        TProdutoSimples::CarregaOrigem(ds);
        SetCodBarras("7891234567895");
    }
};

// Names a supplier the target lacks, and a sub-group the target lacks when
// the row's ID is 2.
class TProdutoSemFornecedor : public TProdutoSimples {
    DOV_ACTIVE_RECORD(TProdutoSemFornecedor, TProdutoSimples)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        TProdutoSimples::CarregaOrigem(ds);
        IdFornecedor = 999;
        if (ds.FieldByName("ID").AsInteger() == 2) {
            IdSubGrupo = 777;
        }
    }
};

// The target's reference of a product to its supplier, under the name the
// import looks for (other records' tests write products of suppliers the
// fixture does not hold, so the fixture leaves it out).
const char* const kDdl =
    "ALTER TABLE TEstProduto ADD CONSTRAINT TESTPRODUTO_PK12 FOREIGN KEY (IdFornecedor) "
    "REFERENCES TPagFornecedor (IdFornecedor);";

// After each product, a failure while the product still names a supplier:
// the routine is told what it raises, and notes the supplier of every
// attempt.
class TImportFalhaComFornecedor : public TImportProdutos {
    ROTINA_IMPORTACAO(TImportFalhaComFornecedor)
public:
    using TImportProdutos::TImportProdutos;
    static std::string Descricao() { return "Produtos"; }
    void DepoisDeGravar(UProdutoVorn::TProduto& produto, TMemDataSet&) override {
        Fornecedores.push_back(produto.IdFornecedor);
        if (produto.IdFornecedor != 0) {
            // This attempt's rows stay (no savepoint here): a further
            // attempt draws an id of its own.
            produto.SetIdProduto(0);
            Falha();
        }
    }
    static inline std::function<void()> Falha;
    static inline std::vector<int32_t> Fornecedores;
};

// Names a supplier; the target holds none, and without the key to
// suppliers it takes the product anyway.
class TProdutoComFornecedor : public TProdutoSimples {
    DOV_ACTIVE_RECORD(TProdutoComFornecedor, TProdutoSimples)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        TProdutoSimples::CarregaOrigem(ds);
        IdFornecedor = 999;
    }
};

class ImportProdutosTest : public ::testing::Test {
protected:
    explicit ImportProdutosTest(const std::string& ddl = kDdl) : Db(ddl) {}
    void SetUp() override {
        std::vector<TFieldDef> defs(1);
        defs[0].Name = "ID";
        defs[0].DataType = TFieldType::ftInteger;
        Linha.SetFieldDefs(defs);
        UParametrosVdr::Reinicia();
    }
    void TearDown() override { UParametrosVdr::Reinicia(); }
    // Whether the row was written (not passed over).
    bool Importa(TClasseLeitor leitor, int id, TClasseRotina rotina = TImportProdutos::ClassInfo()) {
        Linha.EmptyDataSet();
        Linha.AppendRow({Variant(id)});
        Linha.Open();
        auto r = rotina->Cria(nullptr, leitor, &Db.Connection());
        r->Iniciar();
        return r->ImportaLinha(Linha);
    }
    int Conta(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }

    TestSupport::TargetDatabase Db{kDdl};
    TestSupport::StartupServices Servicos;
    TMemDataSet Linha;
};

// A target without the key from products to suppliers.
class ImportProdutosSemChaveTest : public ImportProdutosTest {
protected:
    ImportProdutosSemChaveTest() : ImportProdutosTest("") {}
};

}  // namespace

TEST(ImportProdutos, DescriptionsAsTheButtonsShowThem) {
    EXPECT_EQ(TImportProdutos::Descricao(), "Produtos");
    EXPECT_EQ(TImportComposicaoProdutos::Descricao(), "Composição de Produtos");
}

TEST_F(ImportProdutosTest, WithGravarEstoqueAReaderWithoutAStockHookGivesOneInPlaceOneOnly) {
    for (bool gravar : {false, true}) {
        GravarEstoque = gravar;
        Importa(TProdutoSimples::ClassInfo(), gravar ? 2 : 1);
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto"), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdProduto = 2 AND IdAlmox = 1 AND Qtde = 1 "
                    "AND IdTipoMovimento = 6 AND EstDisponivel = 1 AND Descricao = 'PRODUTO 2'"),
              1);
}

TEST_F(ImportProdutosTest, AMissingSupplierIsDroppedAndASecondFailureIsReportedWithTheProductsId) {
    Importa(TProdutoSemFornecedor::ClassInfo(), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto WHERE IdProduto = 1 AND IdFornecedor IS NULL"), 1);
    try {
        Importa(TProdutoSemFornecedor::ClassInfo(), 2);
        FAIL() << "no failure";
    } catch (const ERegistroRecusado& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Produto: 2 Mensagem: ", 0), 0u) << e.what();
    }
}

TEST_F(ImportProdutosTest, ReimportingSkipsAProductWhoseBarcodeExistsAndWritesOneWithoutAgain) {
    GravarEstoque = false;
    Importa(TProdutoSimples::ClassInfo(), 1);
    // The first product's internal barcode now exists; a reader giving no
    // barcode writes a new product.
    Importa(TProdutoSimples::ClassInfo(), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto"), 2);
}

// The supplier is dropped when the supplier key refused the row, as the
// error's codes name it, whatever its text says; a text that only mentions
// the key's name, or another key, is refused at once with the supplier kept.
TEST_F(ImportProdutosSemChaveTest, TheSupplierIsDroppedOnlyWhenTheSupplierKeyRefusedTheRow) {
    struct Caso {
        const char* Nome;
        std::function<void()> Falha;
        std::vector<int32_t> Fornecedores;  // of each attempt
        bool Recusado;
    };
    const Caso casos[] = {
        {"the key, named by the codes only",
         [] { throw EDatabaseError("o servidor recusou a linha", TDatabaseErrorKind::Constraint, "testproduto_pk12"); },
         {999, 0}, false},
        {"a text naming the key", [] { throw DovException("regra TESTPRODUTO_PK12 violada"); }, {999}, true},
        {"another key, the text naming this one",
         [] {
             throw EDatabaseError("TESTPRODUTO_PK12", TDatabaseErrorKind::Constraint, "TESTPRODUTO_PK");
         },
         {999}, true},
        {"not a constraint",
         [] { throw EDatabaseError("TESTPRODUTO_PK12", TDatabaseErrorKind::Other, "TESTPRODUTO_PK12"); }, {999},
         true},
    };
    int id = 0;
    for (const Caso& caso : casos) {
        TImportFalhaComFornecedor::Falha = caso.Falha;
        TImportFalhaComFornecedor::Fornecedores.clear();
        ++id;
        bool recusado = false;
        try {
            Importa(TProdutoComFornecedor::ClassInfo(), id, TImportFalhaComFornecedor::ClassInfo());
        } catch (const ERegistroRecusado& e) {
            recusado = true;
            EXPECT_EQ(std::string(e.what()).rfind("Produto: ", 0), 0u) << caso.Nome << ": " << e.what();
        }
        EXPECT_EQ(recusado, caso.Recusado) << caso.Nome;
        EXPECT_EQ(TImportFalhaComFornecedor::Fornecedores, caso.Fornecedores) << caso.Nome;
    }
}

TEST_F(ImportProdutosTest, AProductWhoseBarcodeTheTargetHoldsIsPassedOverNotWritten) {
    GravarEstoque = false;
    EXPECT_TRUE(Importa(TProdutoComBarras::ClassInfo(), 1));
    EXPECT_FALSE(Importa(TProdutoComBarras::ClassInfo(), 2));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstProduto"), 1);
}
