/*
 * Saves suppliers and their product-code links through the engine's record classes, then checks
 * what reached the database with plain SQL, so a record is not judged by its own memory. Suppliers
 * go through Create, field assignment and Save; Load, CarregaPorCPFCNPJ and IdFornecedorPorNome
 * bring them back. Links are filled from an in-memory row by LoadFromDataSet before Save. The last
 * test fills the related tables by hand and runs LimpaFornecedores over them.
 */
#include "converter/engine/UFornecedorVorn.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace UFornecedorVorn;

namespace {

// GoogleTest builds a new fixture object for each test. Db is declared before Servicos, so it is
// constructed first and destroyed last.
class FornecedorVornTest : public ::testing::Test {
protected:
    // A column name cannot be a bound parameter, so it is joined into the text and must be a
    // literal from the test; the id is bound. Values come back as text, whatever the column's
    // type.
    std::string Coluna(const std::string& coluna, int id) {
        return SelectValueParams("SELECT " + coluna + " FROM TPagFornecedor WHERE IdFornecedor = ?", {id}).AsString();
    }
    int Conta(const std::string& tabela) {
        return SelectValueParams("SELECT COUNT(*) FROM " + tabela, {}).AsInteger();
    }
    void Executa(const std::string& sql) { Db.Connection().ExecuteDirect(sql); }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(FornecedorVornTest, KindStatusAndTheNextFreeIdAreWrittenAsTheTableKeepsThem) {
    struct TCaso {
        uint8_t Pessoa;
        bool Ativo;
        const char* Tipo;
        const char* Status;
    };
    // Pessoa 0 gives "J", while both 1 and 7 give "F", so a value beyond 1 is still stored as a
    // natural person.
    const TCaso casos[] = {{0, true, "J", "A"}, {1, false, "F", "I"}, {7, true, "F", "A"}};
    // No id is assigned in the loop, so Save has to number the suppliers 1, 2 and 3. This relies
    // on the table starting empty.
    int esperado = 1;
    for (const TCaso& caso : casos) {
        auto f = TFornecedorBase::Create();
        f->Nome = "FORNECEDOR " + std::to_string(esperado);
        f->Pessoa = caso.Pessoa;
        f->Ativo = caso.Ativo;
        f->Save();
        EXPECT_EQ(f->IdFornecedor, esperado);
        EXPECT_EQ(Coluna("Tipo", esperado), caso.Tipo);
        EXPECT_EQ(Coluna("Status", esperado), caso.Status);
        // Numero is never set here; "S/N" is what a supplier without a number gets.
        EXPECT_EQ(Coluna("Numero", esperado), "S/N");
        ++esperado;
    }
}

// A document longer than its column (20 characters) is not cut to another
// supplier's: the save refuses it naming the column, and a look-up by it
// finds nothing instead of failing.
TEST_F(FornecedorVornTest, ADocumentLongerThanItsColumnIsRefusedNamingTheColumn) {
    struct TCaso {
        const char* Documento;
        const char* Recusa;  // nullptr: saved
    };
    // The 20-character document is the limit that still fits. Both refused ones begin with those
    // same 20 digits, so if they were cut they would match the supplier saved just before. The
    // order of the cases therefore matters.
    const TCaso casos[] = {
        {"11222333000181", nullptr},
        {"12345678901234567890", nullptr},
        {"1234567890123456789012", "coluna CPFCNPJ com 22 caracteres, mais que os 20 que ela guarda"},
        {"123456789012345678901234567890123456789012345678901234567890",
         "coluna CPFCNPJ com 60 caracteres, mais que os 20 que ela guarda"},
    };
    for (const TCaso& caso : casos) {
        // The cases share one table, so the count is compared with the one before the save: 2 when
        // the first refusal is reached.
        const int antes = Conta("TPagFornecedor");
        auto f = TFornecedorBase::Create();
        f->Nome = "FORNECEDOR";
        f->CPFCNPJ = caso.Documento;
        if (caso.Recusa == nullptr) {
            EXPECT_NO_THROW(f->Save()) << caso.Documento;
            EXPECT_TRUE(TFornecedorBase::Create()->CarregaPorCPFCNPJ(caso.Documento)) << caso.Documento;
            continue;
        }
        // A try block is used because the exact message is compared. ADD_FAILURE marks the test
        // failed when nothing is thrown, and lets the checks below still run.
        try {
            f->Save();
            ADD_FAILURE() << caso.Documento << " was saved";
        } catch (const DovException& e) {
            EXPECT_EQ(std::string(e.what()), caso.Recusa);
        }
        EXPECT_EQ(Conta("TPagFornecedor"), antes) << caso.Documento;
        EXPECT_FALSE(TFornecedorBase::Create()->CarregaPorCPFCNPJ(caso.Documento)) << caso.Documento;
    }
}

TEST_F(FornecedorVornTest, ASecondRowWithTheSameIdOverwritesTheFirstAndLoadReadsItBack) {
    // Both passes save a new object under id 40. The second save must replace the row, leaving one
    // supplier named SEGUNDO and no duplicate-key error.
    for (const char* nome : {"PRIMEIRO", "SEGUNDO"}) {
        auto f = TFornecedorBase::Create();
        f->IdFornecedor = 40;
        f->Nome = nome;
        // The outer spaces are deliberate: the name is expected back as "LOJA".
        f->Fantasia = "  LOJA  ";
        f->CPFCNPJ = "12345678000195";
        f->Colaborador = true;
        f->Obs = {"linha 1", "linha 2"};
        f->Endereco->Telefone = "6533221100";
        f->CNAE = "4711302";
        f->Save();
    }
    EXPECT_EQ(Conta("TPagFornecedor"), 1);
    EXPECT_EQ(Coluna("Nome", 40), "SEGUNDO");
    EXPECT_EQ(Coluna("Colaborador", 40), "S");

    auto lido = TFornecedorBase::Create();
    lido->Load(40);
    // Load leaves State at rsInserting, so State does not tell a loaded supplier from a new one.
    EXPECT_EQ(lido->State, rsInserting);
    EXPECT_EQ(lido->Nome, "SEGUNDO");
    EXPECT_EQ(lido->Fantasia, "LOJA");
    // UF was not assigned above, so "MT" is supplied by the code under test.
    EXPECT_EQ(lido->UF, "MT");
    // The notes come back as two separate lines, not joined into one text.
    EXPECT_EQ(lido->Obs, (std::vector<std::string>{"linha 1", "linha 2"}));
    EXPECT_EQ(lido->Endereco->Telefone, "6533221100");
    EXPECT_EQ(lido->CNAE, "");  // written, not read
    // The answer follows the current CPFCNPJ: 14 digits give false, and assigning 11 digits turns
    // it to true without a save or a reload.
    EXPECT_FALSE(lido->EhPessoaFisica());
    lido->CPFCNPJ = "52998224725";
    EXPECT_TRUE(lido->EhPessoaFisica());

    auto porDocumento = TFornecedorBase::Create();
    EXPECT_TRUE(porDocumento->CarregaPorCPFCNPJ("12345678000195"));
    EXPECT_EQ(porDocumento->IdFornecedor, 40);
    // An unknown document and an empty one both return false, without an exception.
    EXPECT_FALSE(porDocumento->CarregaPorCPFCNPJ("00000000000000"));
    EXPECT_FALSE(porDocumento->CarregaPorCPFCNPJ(""));

    auto nenhum = TFornecedorBase::Create();
    try {
        // Unlike the look-up by document, Load throws when the id is not there.
        nenhum->Load(41);
        ADD_FAILURE() << "loaded";
    } catch (const DovException& e) {
        EXPECT_EQ(e.Message(), "Fornecedor não encontrado !!!");
    }
}

TEST_F(FornecedorVornTest, ASupplierIsDeletedOnlyWhenNothingRefersToIt) {
    auto f = TFornecedorBase::Create();
    f->IdFornecedor = 5;
    f->Nome = "DISTRIBUIDORA";
    f->Save();
    // Payables as collaborator keep it, and so do the kinds looked at first.
    Executa("INSERT INTO TPagDocumento (Empresa, IdDocumento, IdColaborador) VALUES (1, 1, 5)");
    // Two rows now hold supplier 5, the document through IdColaborador and the payment through
    // IdFornecedor. The expected message names a single kind, Contas a Pagar.
    Executa("INSERT INTO TPagBaixa (Empresa, IdBaixa, IdFornecedor) VALUES (1, 1, 5)");
    // Deleting has no method of its own here: Save deletes when State is rsDeleting.
    f->State = rsDeleting;
    try {
        f->Save();
        ADD_FAILURE() << "deleted";
    } catch (const DovException& e) {
        EXPECT_EQ(e.Message(),
                  "Fornecedor DISTRIBUIDORA não pode ser excluído pois existem Contas a Pagar relacionado(a)s a ele!");
    }
    EXPECT_EQ(Conta("TPagFornecedor"), 1);
    Executa("DELETE FROM TPagDocumento");
    Executa("DELETE FROM TPagBaixa");
    // State is not set again: the refused save left it at rsDeleting, so the same object deletes
    // once the references are gone.
    f->Save();
    EXPECT_EQ(Conta("TPagFornecedor"), 0);
}

TEST_F(FornecedorVornTest, ANameIsLookedUpExactlyAndBound) {
    auto f = TFornecedorBase::Create();
    f->Nome = "O'BRIEN LTDA";
    f->Save();
    EXPECT_EQ(IdFornecedorPorNome("O'BRIEN LTDA"), 1);
    // Zero means not found. Another case or only the start of the name does not match.
    EXPECT_EQ(IdFornecedorPorNome("o'brien ltda"), 0);
    EXPECT_EQ(IdFornecedorPorNome("O'BRIEN"), 0);
    // Pasted into the SQL, the leading quote would close the literal and the rest would become a
    // condition. Bound, it is just a name that no supplier has.
    EXPECT_EQ(IdFornecedorPorNome("' OR 1=1 --"), 0);
}

TEST_F(FornecedorVornTest, AProductCodeOfTheSameProductSupplierAndCodeIsUpdated) {
    TMemDataSet linha;
    std::vector<TFieldDef> defs;
    // The values given to AppendRow below follow this order by position, so a column added or
    // moved here needs the same change there.
    const std::pair<const char*, TFieldType> colunas[] = {
        {"IdProduto", TFieldType::ftInteger},         {"IdFornecedor", TFieldType::ftInteger},
        {"IdGrupoIcms", TFieldType::ftInteger},       {"QtdeEmbalagem", TFieldType::ftFloat},
        {"CodCEST", TFieldType::ftString},            {"Codigo", TFieldType::ftString},
        {"CodNCM", TFieldType::ftString},             {"IcmsPropriopRedBC", TFieldType::ftFloat},
        {"IcmsPropriopICMS", TFieldType::ftFloat},    {"IcmsSubDevidoManual", TFieldType::ftString},
        {"IcmsSubDevidopRedBC", TFieldType::ftFloat}, {"IcmsSubDevidopMVA", TFieldType::ftFloat},
        {"IcmsSubDevidopICMS", TFieldType::ftFloat},  {"Med_vPMC", TFieldType::ftFloat},
        {"Med_cProdANVISA", TFieldType::ftString}};
    for (const auto& [nome, tipo] : colunas) {
        TFieldDef def;
        def.Name = nome;
        def.DataType = tipo;
        defs.push_back(def);
    }
    linha.SetFieldDefs(defs);
    // Both passes carry product 7, supplier 3 and code "ABC-1"; only QtdeEmbalagem differs. The
    // second save must therefore update the row, and 6.5 is the quantity that stays.
    for (double qtde : {12.0, 6.5}) {
        // Drops the previous pass's row but keeps the field definitions, which are set once before
        // the loop.
        linha.EmptyDataSet();
        linha.AppendRow({7, 3, 2, qtde, "0100100", "ABC-1", "22030000", 10.0, 17.0, "S", 0.0, 35.0, 18.0, 9.9,
                         "1234567890123"});
        linha.Open();
        auto vinculo = TProdutoFornecedor::Create();
        vinculo->LoadFromDataSet(linha);
        vinculo->Save();
    }
    EXPECT_EQ(Conta("TEstProdutoFornecedor"), 1);
    // There is no WHERE because the table should hold just the one row counted above.
    auto valor = [](const char* coluna) {
        return SelectValueParams(std::string("SELECT ") + coluna + " FROM TEstProdutoFornecedor", {}).AsString();
    };
    EXPECT_EQ(SelectValueParams("SELECT QtdeEmbalagem FROM TEstProdutoFornecedor", {}).AsDouble(), 6.5);
    EXPECT_EQ(valor("IcmsSubDevidoManual"), "S");
    EXPECT_EQ(valor("CodNCM"), "22030000");
    EXPECT_EQ(valor("Med_cProdANVISA"), "1234567890123");

    // A source without one of the columns fails on it.
    TMemDataSet curta;
    std::vector<TFieldDef> uma(1);
    uma[0].Name = "IdProduto";
    uma[0].DataType = TFieldType::ftInteger;
    curta.SetFieldDefs(uma);
    curta.AppendRow({Variant(1)});
    curta.Open();
    auto incompleto = TProdutoFornecedor::Create();
    EXPECT_ANY_THROW(incompleto->LoadFromDataSet(curta));
}

TEST_F(FornecedorVornTest, TheCleanUpRunsInItsOrderOverEveryTableItNames) {
    Executa("INSERT INTO TPagFornecedor (IdFornecedor, Nome) VALUES (1, 'A')");
    Executa("INSERT INTO TPagDocumento (Empresa, IdDocumento, IdFornecedor) VALUES (1, 1, 1)");
    // Instalments and payment instalments have no supplier column in these inserts; they hang on
    // the document and the payment, so the clean-up must empty them as well.
    Executa("INSERT INTO TPagParcela (Empresa, IdParcela, IdDocumento, Parcela) VALUES (1, 1, 1, 1)");
    Executa("INSERT INTO TPagBaixa (Empresa, IdBaixa, IdFornecedor) VALUES (1, 1, 1)");
    Executa("INSERT INTO TPagBaixaParcela (Empresa, IdBaixa, IdDocumento, Parcela) VALUES (1, 1, 1, 1)");
    Executa("INSERT INTO TCtaLancamento (Empresa, IdLancamento, IdFornecedor, PagDocumento) VALUES (1, 1, 1, 1)");
    Executa("INSERT INTO TEstProdutoFornecedor (IdProduto, IdFornecedor, Codigo) VALUES (1, 1, 'X')");
    Executa("INSERT INTO TEstProduto (IdProduto, Descricao, IdFornecedor) VALUES (1, 'P', 1)");
    LimpaFornecedores(Db.Connection());
    for (const char* tabela : {"TPagFornecedor", "TPagDocumento", "TPagParcela", "TPagBaixa", "TPagBaixaParcela",
                               "TCtaLancamento", "TEstProdutoFornecedor"}) {
        EXPECT_EQ(Conta(tabela), 0) << tabela;
    }
    // Products outlive their supplier and only lose the reference. COALESCE turns null into -1, so
    // a reference reset to 0 would fail the check.
    EXPECT_EQ(Conta("TEstProduto"), 1);
    EXPECT_EQ(SelectValueParams("SELECT COALESCE(IdFornecedor, -1) FROM TEstProduto", {}).AsInteger(), -1);
}
