/*
 * Tests the seller record that the import writes, by saving it and reading the row back through
 * SQL and through the ERP's own TComissionado. Both classes work on the table TVdaComissionado, so
 * what is set on the import side must come out the same on the other. The speciality is set by id
 * through SetIdComissionadoTipo, which takes its description from the target, and copying and
 * clearing are checked against that rule too.
 */
#include "converter/engine/UComissionadoVorn.h"

#include "domain/orders/UComissionado.h"
#include "foundation/DovFirebird.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class ComissionadoVornTest : public ::testing::Test {
protected:
    std::unique_ptr<TComissionadoVorn> Novo(int32_t id, const std::string& nome) {
        auto c = TComissionadoVorn::Cria(TComissionadoVorn::ClassInfo(), nullptr);
        c->IdComissionado = id;
        c->Nome = nome;
        return c;
    }

    // Speciality 3 is added for these tests; 1, VENDEDOR, is expected below without being inserted
    // here.
    TestSupport::TargetDatabase Db{"INSERT INTO TVdaComissionadoTipo (especialidade_id, Descricao) "
                                   "VALUES (3, 'MECANICO');\n"};
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(ComissionadoVornTest, TheErpSellerRecordReadsBackWhatWasImported) {
    auto c = Novo(5, "ANA");
    c->Senha = "Açaí#1";
    c->FPSenha = "farmácia";
    c->FPLogin = "ana";
    c->FPSolicitaSenha = true;
    c->SetIdComissionadoTipo(3);
    c->Ativo = false;
    c->Gerente = true;
    // FromScaled counts ten-thousandths: 25000 is 2.5 and 12345 is 1.2345, the doubles expected
    // from the ERP record below.
    c->Produto1 = Currency::FromScaled(25000);
    c->Servico2 = Currency::FromScaled(12345);
    c->TempoSenha = 15;
    c->CartaoIdentifid = "C-1";
    c->Save();

    // Both passwords must differ in the table from the text set, yet TComissionado must give that
    // text back, accents included.
    EXPECT_NE(SelectValueParams("SELECT Senha FROM TVdaComissionado WHERE IdComissionado = 5", {}).AsString(),
              "Açaí#1");
    EXPECT_NE(SelectValueParams("SELECT FPSenha FROM TVdaComissionado WHERE IdComissionado = 5", {}).AsString(),
              "farmácia");
    EXPECT_EQ(SelectValueParams("SELECT Status FROM TVdaComissionado WHERE IdComissionado = 5", {}).AsString(),
              "INATIVO");

    auto erp = TComissionado::Create();
    erp->Load(5);
    EXPECT_EQ(erp->Nome, "ANA");
    EXPECT_EQ(erp->Senha, "Açaí#1");
    EXPECT_EQ(erp->FPSenha, "farmácia");
    EXPECT_EQ(erp->FPLogin, "ana");
    EXPECT_TRUE(erp->FPSolicitaSenha);
    EXPECT_EQ(erp->Especialidade.Id, 3);
    EXPECT_EQ(erp->Especialidade.Descricao, "MECANICO");
    EXPECT_EQ(erp->Tipo, 2);
    EXPECT_FALSE(erp->Ativo);
    EXPECT_TRUE(erp->Gerente);
    EXPECT_DOUBLE_EQ(erp->Produto1, 2.5);
    EXPECT_DOUBLE_EQ(erp->Servico2, 1.2345);
    EXPECT_EQ(erp->TempoSenha, 15);
    EXPECT_EQ(erp->CartaoIdentifid, "C-1");
}

TEST_F(ComissionadoVornTest, SavingAlwaysInserts) {
    Novo(5, "ANA")->Save();
    // Save does not turn into an update: the same id again raises a database error and the first
    // row stays the only one.
    EXPECT_THROW(Novo(5, "ANA")->Save(), EDatabaseError);
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TVdaComissionado", {}).AsInteger(), 1);
}

TEST_F(ComissionadoVornTest, TheSpecialityIsLookedUpInTheTarget) {
    struct Caso {
        int32_t Id;
        bool Falha;
        int32_t IdEsperado;
        const char* Descricao;
    } casos[] = {{0, false, 0, ""}, {1, false, 1, "VENDEDOR"}, {3, false, 3, "MECANICO"}, {9, true, 0, ""}};
    for (const auto& caso : casos) {
        auto c = Novo(5, "ANA");
        // Starting from speciality 3 shows that old values do not survive: id 9 throws, yet leaves
        // id 0 and an empty description, not 3 and MECANICO.
        c->SetIdComissionadoTipo(3);
        if (caso.Falha) {
            try {
                c->SetIdComissionadoTipo(caso.Id);
                ADD_FAILURE() << caso.Id;
            } catch (const DovException& e) {
                EXPECT_STREQ(e.what(), "Especialidade não encontrada !!!");
            }
        } else {
            c->SetIdComissionadoTipo(caso.Id);
        }
        EXPECT_EQ(c->IdComissionadoTipo, caso.IdEsperado) << caso.Id;
        EXPECT_EQ(c->ComissionadoTipo, caso.Descricao) << caso.Id;
    }
}

TEST_F(ComissionadoVornTest, ACopyTakesTheSpecialityFromTheTarget) {
    auto original = Novo(5, "ANA");
    original->SetIdComissionadoTipo(3);
    // This text differs from the table's, so MECANICO in the copy shows that Assign looks the id
    // up again rather than copying the description.
    original->ComissionadoTipo = "APELIDO";
    original->Senha = "x";
    original->Ativo = false;
    auto copia = Novo(0, "");
    copia->Assign(*original);
    EXPECT_EQ(copia->IdComissionado, 5);
    EXPECT_EQ(copia->Nome, "ANA");
    EXPECT_EQ(copia->Senha, "x");
    EXPECT_FALSE(copia->Ativo);
    EXPECT_EQ(copia->IdComissionadoTipo, 3);
    EXPECT_EQ(copia->ComissionadoTipo, "MECANICO");

    copia->Limpa();
    EXPECT_EQ(copia->IdComissionado, 0);
    EXPECT_EQ(copia->IdComissionadoTipo, 0);
    EXPECT_EQ(copia->ComissionadoTipo, "");
    EXPECT_EQ(copia->Nome, "");
    EXPECT_TRUE(copia->Ativo);
    // Limpa is partial: it resets the id, name, speciality and Ativo but leaves Senha as it was.
    EXPECT_EQ(copia->Senha, "x");
}

TEST_F(ComissionadoVornTest, ToStringShowsTheIdInThreeDigits) {
    EXPECT_EQ(Novo(5, "ANA")->ToString(), "005 - ANA");
}
