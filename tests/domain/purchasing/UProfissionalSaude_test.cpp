/*
 * Runs the health professional record against a database seeded with two councils and one
 * professional. The CPF has two forms, punctuated in a loaded record and bare digits in the table,
 * with Load and Save converting between them. The council is set by id through a method, because
 * its acronym has to follow. The seeded rows are part of the expectations: 7 is the highest key,
 * and its council is 2.
 */
#include "domain/purchasing/UProfissionalSaude.h"

#include "foundation/DovFirebird.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ProfissionalSaudeTest : public ::testing::Test {
protected:
    // googletest calls this after the fixture's members are built, so the database already exists
    // when the rows are inserted.
    void SetUp() override {
        ExecSQL("INSERT INTO TSngpcConselho (IdConselho, Sigla, Descricao) VALUES (1, 'CRM', 'MEDICINA')");
        ExecSQL("INSERT INTO TSngpcConselho (IdConselho, Sigla, Descricao) VALUES (2, 'CRO', 'ODONTOLOGIA')");
        ExecSQL("INSERT INTO TSngpcProfissional (IdProfissional, IdConselho, NumeroRegistro, UFConselho, Nome, Cpf) "
                "VALUES (7, 2, '4455', 'PR', 'ANA DENTISTA', '52998224725')");
    }

    TestSupport::TargetDatabase Db;
};

}  // namespace

TEST_F(ProfissionalSaudeTest, ANewProfessionalIsKeyedHighestPlusOneWithTheCpfAsDigits) {
    auto profissional = TProfissionalSaude::Create();
    profissional->SetIdConselho(1);
    profissional->NumeroRegistro = "12345";
    profissional->UFConselho = "SC";
    profissional->Nome = "JOAO MEDICO";
    profissional->Cpf = "111.444.777-35";
    profissional->Save();
    // The highest key in the table is 7, so the new one is 8.
    EXPECT_EQ(profissional->IdProfissional, 8);
    EXPECT_EQ(VarToStr(SelectValue("SELECT IdConselho || '|' || NumeroRegistro || '|' || UFConselho || '|' || Nome "
                                   "|| '|' || Cpf FROM TSngpcProfissional WHERE IdProfissional = 8")),
              "1|12345|SC|JOAO MEDICO|11144477735");
}

TEST_F(ProfissionalSaudeTest, LoadingLaysTheCpfOutAndLooksTheCouncilUp) {
    auto profissional = TProfissionalSaude::Create();
    profissional->Load(7);
    EXPECT_EQ(profissional->IdProfissional, 7);
    EXPECT_EQ(profissional->GetIdConselho(), 2);
    EXPECT_EQ(profissional->GetSiglaConselho(), "CRO");
    EXPECT_EQ(profissional->NumeroRegistro, "4455");
    EXPECT_EQ(profissional->UFConselho, "PR");
    EXPECT_EQ(profissional->Nome, "ANA DENTISTA");
    // The stored 52998224725 is split into groups of 3, 3, 3 and 2 digits.
    EXPECT_EQ(profissional->Cpf, "529.982.247-25");

    // Saved again, the CPF goes back as digits.
    profissional->Nome = "ANA MARIA";
    profissional->Save();
    EXPECT_EQ(VarToStr(SelectValue("SELECT Nome || '|' || Cpf FROM TSngpcProfissional WHERE IdProfissional = 7")),
              "ANA MARIA|52998224725");
}

TEST_F(ProfissionalSaudeTest, TheCouncilsAcronymFollowsItsId) {
    struct Caso {
        int id;
        const char* sigla;
    } casos[] = {{1, "CRM"}, {2, "CRO"}, {9, ""}, {0, ""}};
    auto profissional = TProfissionalSaude::Create();
    for (const auto& c : casos) {
        // Going back to council 1 before each case puts "CRM" in place, so an acronym left over
        // from the previous id would show for 9 and 0.
        profissional->SetIdConselho(1);
        profissional->SetIdConselho(c.id);
        // An id without a council, such as 9, is kept as given; only the acronym turns empty.
        EXPECT_EQ(profissional->GetIdConselho(), c.id);
        EXPECT_EQ(profissional->GetSiglaConselho(), c.sigla) << c.id;
    }
}

TEST_F(ProfissionalSaudeTest, AnUnknownProfessionalRaisesWithItsIdAfterClearingTheRecord) {
    auto profissional = TProfissionalSaude::Create();
    // A successful load comes first, so the empty fields checked at the end prove that the failed
    // load cleared them.
    profissional->Load(7);
    try {
        profissional->Load(31);
        FAIL() << "no exception";
    } catch (const ERecordNotFound& e) {
        // Searches for the text within the message, so wording before or after it does not matter.
        EXPECT_NE(std::string(e.what()).find("Profissional id 31 não encontrado"), std::string::npos) << e.what();
    }
    EXPECT_EQ(profissional->IdProfissional, 0);
    EXPECT_EQ(profissional->GetIdConselho(), 0);
    EXPECT_EQ(profissional->GetSiglaConselho(), "");
    EXPECT_EQ(profissional->NumeroRegistro, "");
    EXPECT_EQ(profissional->UFConselho, "");
    EXPECT_EQ(profissional->Nome, "");
}

TEST_F(ProfissionalSaudeTest, ACopyCarriesTheCouncilAndADeletedProfessionalLosesItsRow) {
    auto profissional = TProfissionalSaude::Create();
    profissional->Load(7);
    auto copia = TProfissionalSaude::Create();
    profissional->AssignTo(*copia);
    EXPECT_EQ(copia->IdProfissional, 7);
    EXPECT_EQ(copia->GetIdConselho(), 2);
    // The acronym is there without the copy ever loading from the database itself.
    EXPECT_EQ(copia->GetSiglaConselho(), "CRO");
    EXPECT_EQ(copia->Nome, "ANA DENTISTA");
    EXPECT_EQ(copia->Cpf, "529.982.247-25");

    profissional->State = rsDeleting;
    profissional->Save();
    // The seeded professional was the only row, so the table must now be empty.
    EXPECT_EQ(SelectValue("SELECT COUNT(*) FROM TSngpcProfissional").AsInteger(), 0);
}
