/*
 * Tests how a TComissionado is saved, loaded, looked up and cleared against a test database,
 * including its scrambled passwords, the refusal of a repeated name and the drawing of a new key.
 * Tests that compare fields build a seller with Novo, save it and load it into a second object, so
 * the values have to pass through the table. Where the stored form itself matters, Valor reads the
 * column by SQL, past the class. The closing key tests stand outside the fixture and hand a table
 * description and a saving function to ConfereNovaChave.
 */
#include "domain/orders/UComissionado.h"

#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "tests/support/ChaveTomada.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::Executa;

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

class ComissionadoTest : public ::testing::Test {
protected:
    // A save records the current user's name in the Usuario column, so one is made current before
    // the test body runs; the first test expects to find IMPORTACAO there.
    void SetUp() override {
        Usuario = TUsuario::Create("IMPORTACAO");
        UsuarioAtual = Usuario.get();
    }
    // UsuarioAtual is global and points at a user the fixture owns. TearDown runs before the
    // members are destroyed, so the pointer is cleared before it could dangle.
    void TearDown() override { UsuarioAtual = nullptr; }

    // With an id of 0 the key is left for Save to draw, and the caller reads it from
    // IdComissionado afterwards; another id is stored as given.
    std::unique_ptr<TComissionado> Novo(const std::string& nome, int32_t id = 0) {
        auto c = TComissionado::Create();
        c->Nome = nome;
        c->IdComissionado = id;
        return c;
    }

    // The script adds the speciality that the tests refer to as 3. As a member, the database is
    // ready before SetUp runs.
    TestSupport::TargetDatabase Db{"INSERT INTO TVdaComissionadoTipo (especialidade_id, Descricao) "
                                   "VALUES (3, 'MECANICO');\n"};
    std::unique_ptr<TUsuario> Usuario;
};

}  // namespace

TEST_F(ComissionadoTest, EveryFieldSurvivesASaveAndALoad) {
    auto c = Novo("ANA", 5);
    c->Endereco = "RUA DAS FLORES, 10";
    c->Fone = "6533221100";
    // The values are picked to show losses: an accented letter here, a quote in FPSenha that would
    // break a statement built by pasting text, and 1.1234 and 0.0001 below, which need four
    // decimals.
    c->Senha = "sênha-1";
    c->FPSolicitaSenha = true;
    c->FPLogin = "ana.fp";
    c->FPSenha = "Pop'2024";
    c->Especialidade = {3, "MECANICO"};
    c->Produto1 = 2.5;
    c->Produto2 = 1.1234;
    c->Servico1 = 10;
    c->Servico2 = 0.0001;
    c->RecebeComissaoPorProduto = true;
    c->RecebeComissaoPorServico = false;
    c->Ativo = false;
    c->UtilizaCaixa = true;
    c->Gerente = true;
    c->TempoSenha = 30;
    c->IdUsuarioVinculado = 4;
    c->IdGrupoComissao = 2;
    c->CartaoIdentifid = "CARD-9";
    c->Save();
    EXPECT_EQ(Valor("SELECT Usuario FROM TVdaComissionado WHERE IdComissionado = 5").AsString(), "IMPORTACAO");

    auto lido = TComissionado::Create();
    lido->Load(5);
    // A loaded seller is in rsEditing while a new one is in rsInserting, and that difference makes
    // a later save an update.
    EXPECT_EQ(lido->State, rsEditing);
    EXPECT_EQ(lido->IdComissionado, 5);
    EXPECT_EQ(lido->Nome, "ANA");
    EXPECT_EQ(lido->Endereco, "RUA DAS FLORES, 10");
    EXPECT_EQ(lido->Fone, "6533221100");
    EXPECT_EQ(lido->Senha, "sênha-1");
    EXPECT_TRUE(lido->FPSolicitaSenha);
    EXPECT_EQ(lido->FPLogin, "ana.fp");
    EXPECT_EQ(lido->FPSenha, "Pop'2024");
    EXPECT_EQ(lido->Especialidade.Id, 3);
    EXPECT_EQ(lido->Especialidade.Descricao, "MECANICO");
    // The test never sets Tipo; the 2 follows from speciality 3.
    EXPECT_EQ(lido->Tipo, 2);
    EXPECT_DOUBLE_EQ(lido->Produto1, 2.5);
    EXPECT_DOUBLE_EQ(lido->Produto2, 1.1234);
    EXPECT_DOUBLE_EQ(lido->Servico1, 10);
    EXPECT_DOUBLE_EQ(lido->Servico2, 0.0001);
    EXPECT_TRUE(lido->RecebeComissaoPorProduto);
    EXPECT_FALSE(lido->RecebeComissaoPorServico);
    EXPECT_FALSE(lido->Ativo);
    EXPECT_TRUE(lido->UtilizaCaixa);
    EXPECT_TRUE(lido->Gerente);
    EXPECT_EQ(lido->TempoSenha, 30);
    EXPECT_EQ(lido->IdUsuarioVinculado, 4);
    EXPECT_EQ(lido->IdGrupoComissao, 2);
    EXPECT_EQ(lido->CartaoIdentifid, "CARD-9");
}

TEST_F(ComissionadoTest, PasswordsAreNeverStoredAsTyped) {
    auto c = Novo("ANA", 5);
    c->Senha = "segredo";
    c->FPSenha = "segredo";
    c->Save();
    // Read by SQL because Load would give the password back in clear and hide what is stored.
    std::string senha = Valor("SELECT Senha FROM TVdaComissionado WHERE IdComissionado = 5").AsString();
    std::string fpSenha = Valor("SELECT FPSenha FROM TVdaComissionado WHERE IdComissionado = 5").AsString();
    EXPECT_NE(senha, "segredo");
    // This also requires the scrambling to be repeatable: the same text under the same key must
    // give the same bytes.
    EXPECT_EQ(senha, CifraSenhaComissionado("segredo"));
    // The same key for both columns.
    EXPECT_EQ(fpSenha, senha);
    EXPECT_EQ(DecifraSenhaComissionado(senha), "segredo");
}

// Scrambled, a password may hold any byte, those Windows-1252 leaves
// undefined or a zero among them ("Ÿ" and "\x1E" first under the default
// key): the column keeps them and gives them back.
TEST_F(ComissionadoTest, AnyScrambledByteSurvivesTheColumn) {
    // The literal "\x1E" "a" is split because a hex escape takes in as many hex digits as follow,
    // and the a would otherwise become part of the number.
    const std::string senhas[] = {"Ÿ1", "\x1E" "a", "ação", std::string(20, 'Z')};
    int id = 0;
    for (const std::string& senha : senhas) {
        ++id;
        auto c = Novo("COM " + std::to_string(id), id);
        c->Senha = senha;
        c->Save();
        auto lido = TComissionado::Create();
        lido->Load(id);
        EXPECT_EQ(lido->Senha, senha) << id;
    }
}

TEST_F(ComissionadoTest, ThePasswordKeyIsASetting) {
    // The settings are global, so a copy is kept and put back before the test ends; otherwise the
    // changed key would reach later tests.
    const TSenhaComissionadoSettings antes = SenhaComissionadoSettings;
    const std::string comPadrao = CifraSenhaComissionado("segredo");
    SenhaComissionadoSettings.Chave = antes.Chave + 1;
    const std::string comOutra = CifraSenhaComissionado("segredo");
    // This check has to run before the settings are restored, since deciphering uses the key that
    // is set at that moment.
    EXPECT_EQ(DecifraSenhaComissionado(comOutra), "segredo");
    SenhaComissionadoSettings = antes;
    EXPECT_NE(comOutra, comPadrao);
}

TEST_F(ComissionadoTest, TheSpecialityGivesTheKind) {
    struct Caso {
        int especialidade;
        int tipo;
    } casos[] = {{1, 1}, {3, 2}};
    int id = 0;
    for (const auto& caso : casos) {
        ++id;
        auto c = Novo("COM " + std::to_string(id), id);
        // Only the id of the speciality is given, so the kind that is loaded, 1 for speciality 1
        // and 2 for speciality 3, has to be derived from it.
        c->Especialidade.Id = caso.especialidade;
        c->Save();
        auto lido = TComissionado::Create();
        lido->Load(id);
        EXPECT_EQ(lido->Tipo, caso.tipo) << caso.especialidade;
    }
}

TEST_F(ComissionadoTest, LoadingTheIdHeldReadsNothing) {
    auto nenhum = TComissionado::Create();
    // A new seller already holds id 0, so this counts as loading the id held: no lookup, no
    // exception, and the state stays rsInserting.
    EXPECT_NO_THROW(nenhum->Load(0));
    EXPECT_EQ(nenhum->State, rsInserting);

    Novo("ANA", 5)->Save();
    auto c = TComissionado::Create();
    c->Load(5);
    // The row is changed behind the object's back. The second Load(5) still leaves ANA, so fresh
    // data needs a new object, not a repeated load.
    Executa("UPDATE TVdaComissionado SET Nome = 'OUTRO' WHERE IdComissionado = 5");
    c->Load(5);
    EXPECT_EQ(c->Nome, "ANA");
}

TEST_F(ComissionadoTest, AMissingSellerIsNotFoundAndLocalizaGivesNone) {
    auto c = TComissionado::Create();
    try {
        c->Load(42);
        FAIL() << "loaded a seller that is not there";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Comissionado 42 não encontrado !!!");
    }
    // Localiza answers null both for 0 and for a missing row, where Load ignores the first on a
    // new seller and throws for the second.
    EXPECT_EQ(TComissionado::Localiza(0), nullptr);
    EXPECT_EQ(TComissionado::Localiza(42), nullptr);
    Novo("ANA", 5)->Save();
    std::unique_ptr<TComissionado> achado = TComissionado::Localiza(5);
    ASSERT_NE(achado, nullptr);
    EXPECT_EQ(achado->Nome, "ANA");
}

TEST_F(ComissionadoTest, ANewSellerMayNotRepeatTheNameOfAnActiveOneOfItsCompany) {
    // The name is compared without regard to case, and only with active sellers of company 1: the
    // stored JOSE stops "jose", but not when inactive or in company 2. The name with an apostrophe
    // and an accent must pass through both the check and the insert.
    struct Caso {
        const char* Nome;
        const char* Existente;  // the stored seller's row values
        bool Recusa;
    } casos[] = {
        {"JOSE", "1, 1, 'JOSE', 'S'", true},
        {"jose", "1, 1, 'JOSE', 'S'", true},
        {"JOSE", "1, 1, 'JOSE', 'N'", false},
        {"JOSE", "2, 1, 'JOSE', 'S'", false},
        {"D'ÁVILA", "1, 1, 'JOSE', 'S'", false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Nome + std::string(" / ") + caso.Existente);
        // Emptying the table leaves one stored seller per case, so the count of 1 after a refusal
        // proves that nothing was added.
        Executa("DELETE FROM TVdaComissionado");
        Executa(std::string("INSERT INTO TVdaComissionado (Empresa, IdComissionado, Nome, Ativo) VALUES (") +
                caso.Existente + ")");
        auto c = Novo(caso.Nome);
        if (caso.Recusa) {
            try {
                c->Save();
                ADD_FAILURE() << "saved a repeated name";
            } catch (const DovException& e) {
                // The message quotes the name as the new seller has it, so the second case expects
                // "jose" and not the stored "JOSE".
                EXPECT_EQ(std::string(e.what()),
                          std::string("Já existe um comissionado com o nome \"") + caso.Nome + "\" !!!");
            }
            EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaComissionado").AsInteger(), 1);
        } else {
            c->Save();
            // Save drew this key. Where the stored row is number 1 of the same company, the new
            // seller must have received another.
            EXPECT_EQ(Valor("SELECT Nome FROM TVdaComissionado WHERE Empresa = 1 AND IdComissionado = ?",
                            {c->IdComissionado})
                          .AsString(),
                      caso.Nome);
        }
    }
    // An update of a loaded seller runs no check.
    auto jose = TComissionado::Create();
    Executa("DELETE FROM TVdaComissionado");
    Executa("INSERT INTO TVdaComissionado (Empresa, IdComissionado, Nome, Ativo) VALUES (1, 1, 'JOSE', 'S')");
    // SQL puts in a second active JOSE, so a name check on the update would have something to
    // refuse.
    Executa("INSERT INTO TVdaComissionado (Empresa, IdComissionado, Nome, Ativo) VALUES (1, 2, 'JOSE', 'S')");
    jose->Load(2);
    jose->Fone = "123";
    EXPECT_NO_THROW(jose->Save());
}

TEST_F(ComissionadoTest, ToStringShowsTheIdInThreeDigits) {
    auto c = Novo("MARIA", 12);
    // Three digits are a minimum width: 12 is padded to 012, while 1234 is not cut.
    EXPECT_EQ(c->ToString(), "012 - MARIA");
    c->IdComissionado = 1234;
    EXPECT_EQ(c->ToString(), "1234 - MARIA");
}

TEST_F(ComissionadoTest, LimpaKeepsWhatItDoesNotReset) {
    auto c = Novo("ANA", 5);
    c->Especialidade = {3, "MECANICO"};
    c->Tipo = 2;
    c->Ativo = false;
    c->Fone = "123";
    c->Limpa();
    EXPECT_EQ(c->IdComissionado, 0);
    EXPECT_EQ(c->Nome, "");
    EXPECT_EQ(c->Especialidade.Id, 1);
    EXPECT_EQ(c->Especialidade.Descricao, "VENDEDOR");
    EXPECT_TRUE(c->Ativo);
    EXPECT_EQ(c->Tipo, 1);
    // Clearing does not touch the phone, so code that reuses the object for another seller has to
    // set it again.
    EXPECT_EQ(c->Fone, "123");
}

namespace {

// The shared_ptr<void> hides the type from the caller, yet the services are still destroyed
// properly, because the pointer keeps the deleter it was made with.
std::shared_ptr<void> servicos() { return std::make_shared<TestSupport::StartupServices>(); }

// The NEW. values repeat the company and key of the row being saved in a rival row named TOMADA,
// so the key is already taken when the save wants it. The function saves a seller without an id
// and returns the key it ended up with.
const std::vector<TestSupport::TNovaChave> Casos = {
    {"commissioned", "TVdaComissionado", "IdComissionado", "Empresa, IdComissionado, Nome",
     "NEW.Empresa, NEW.IdComissionado, 'TOMADA'", "Nome = 'TOMADA'",
     [] {
         auto c = TComissionado::Create();
         c->Nome = "NOVO";
         c->Save();
         return int(c->IdComissionado);
     }},
};

}  // namespace

TEST(NovaChaveComissionado, AKeyTakenMeanwhileIsDrawnAgainOnce) { TestSupport::ConfereNovaChave(Casos, 1, servicos); }

// The number is how many times the drawn key is taken; with 2 the first redraw collides as well.
TEST(NovaChaveComissionado, ASecondCollisionGoesOnUp) { TestSupport::ConfereNovaChave(Casos, 2, servicos); }
