/*
 * Tests payment terms and their instalment rules against a test database: what a save writes, what
 * a load makes of it, and how a save or a deletion reaches other objects holding the same terms.
 * Nova builds unsaved terms and Regra one rule; a test adjusts them, saves, and reads back through
 * a second object or by SQL. Stored values that need to be odd, such as an unknown main form, are
 * inserted by SQL. State steers Save: new terms are inserted, loaded ones updated, and those set
 * to rsDeleting removed.
 */
#include "domain/orders/UCondicaoPagto.h"

#include "foundation/DovFirebird.h"
#include "platform/SysUtils.h"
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

class CondicaoPagtoTest : public ::testing::Test {
protected:
    // For tcParcelado the count given here must match the rules added later, or Save throws. Limpa
    // runs first so that it cannot undo the fields set after it.
    std::unique_ptr<TCondicaoPagto> Nova(uint8_t tipo, int parcelas) {
        auto c = TCondicaoPagto::Create();
        c->Limpa();
        c->Descricao = "30/60";
        c->Tipo = tipo;
        c->QtdeParcela = parcelas;
        return c;
    }
    // Sets the number, the day offset and the share; the day-of-month members keep what the type
    // gives them.
    static TCondicaoParcela Regra(int parcela, int dia, double rateio) {
        TCondicaoParcela r;
        r.Parcela = parcela;
        r.Dia = dia;
        r.Rateio = rateio;
        return r;
    }

    TestSupport::TargetDatabase Db;
    // Declared after Db, the services are built once the database exists and destroyed before it
    // goes.
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(CondicaoPagtoTest, TermsSurviveASaveAndALoad) {
    auto c = Nova(tcParcelado, 2);
    c->Ativa = false;
    c->Finalizadoras = 6;
    c->FormaPrincipal = fpPix;
    // Built from scaled integers, so no rounding of a double enters the comparison after loading.
    c->Ajuste = Currency::FromScaled(25000);
    c->sistema_price = true;
    c->DescontoMaximo = Currency::FromScaled(101234);
    c->Com_Entrada = true;
    c->EntradaMinima = 20;
    c->Boleto = true;
    c->DataEspecifica = 1;
    c->DataPartida = SysUtils::EncodeDate(2025, 2, 28);
    c->DiaSemana = 5;
    // Two rules for a count of 2, with shares of 40 + 60 = 100: both must hold for the save to go
    // through.
    c->Parcelas = {Regra(1, 30, 40), Regra(2, 60, 60)};
    c->Save();
    EXPECT_EQ(c->IdCondicao, 1);
    // The test sets only Tipo; the text in TipoForma is derived from it on saving.
    EXPECT_EQ(Valor("SELECT TipoForma FROM TVdaCondicao WHERE IdCondicao = 1").AsString(), "PARCELADO");
    EXPECT_EQ(Valor("SELECT FormaPrincipal FROM TVdaCondicao WHERE IdCondicao = 1").AsString(), "PIX");
    // The test makes no user current itself; the name comes from the startup services.
    EXPECT_EQ(Valor("SELECT Usuario FROM TVdaCondicao WHERE IdCondicao = 1").AsString(), "IMPORTACAO");

    std::unique_ptr<TCondicaoPagto> lida = TCondicaoPagto::Localiza(1);
    ASSERT_NE(lida, nullptr);
    EXPECT_EQ(lida->State, rsEditing);
    EXPECT_EQ(lida->Descricao, "30/60");
    EXPECT_FALSE(lida->Ativa);
    EXPECT_EQ(lida->Tipo, tcParcelado);
    EXPECT_EQ(lida->Finalizadoras, 6);
    EXPECT_EQ(lida->FormaPrincipal, fpPix);
    EXPECT_EQ(lida->Ajuste, Currency::FromScaled(25000));
    EXPECT_TRUE(lida->sistema_price);
    EXPECT_EQ(lida->DescontoMaximo, Currency::FromScaled(101234));
    EXPECT_EQ(lida->QtdeParcela, 2);
    EXPECT_TRUE(lida->Com_Entrada);
    EXPECT_EQ(lida->EntradaMinima, 20);
    EXPECT_TRUE(lida->Boleto);
    EXPECT_EQ(lida->DataEspecifica, 1);
    EXPECT_EQ(lida->DataPartida, SysUtils::EncodeDate(2025, 2, 28));
    EXPECT_EQ(lida->DiaSemana, 5);
    EXPECT_EQ(lida->Parcelas, (std::vector<TCondicaoParcela>{Regra(1, 30, 40), Regra(2, 60, 60)}));

    // A second save updates the row and rewrites the rules.
    lida->Parcelas = {Regra(1, 15, 50), Regra(2, 45, 50)};
    lida->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaCondicao").AsInteger(), 1);
    // 15 + 45 = 60. Had the old rules with days 30 and 60 stayed beside the new ones, the sum
    // would be 150.
    EXPECT_EQ(Valor("SELECT SUM(Dia) FROM TVdaCondicaoParcela WHERE IdCondicao = 1").AsInteger(), 60);
}

TEST_F(CondicaoPagtoTest, TheMainFormIsReadAndWrittenAsItsText) {
    // The text must match exactly, case included: "pix", "BOLETO" and an empty text all read as
    // fpDinheiro. Saving writes that back, so merely loading and saving such terms turns the
    // stored text into DINHEIRO.
    struct Caso {
        const char* Gravado;
        TFormaPagamento Lido;
        const char* Regravado;
    } casos[] = {{"PIX", fpPix, "PIX"}, {"CHEQUE", fpCheque, "CHEQUE"}, {"pix", fpDinheiro, "DINHEIRO"},
                 {"BOLETO", fpDinheiro, "DINHEIRO"}, {"", fpDinheiro, "DINHEIRO"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Gravado);
        Executa("DELETE FROM TVdaCondicao");
        Executa("INSERT INTO TVdaCondicao (IdCondicao, Tipo, FormaPrincipal) VALUES (7, 1, ?)", {caso.Gravado});
        auto c = TCondicaoPagto::Create();
        c->Load(7);
        EXPECT_EQ(c->FormaPrincipal, caso.Lido);
        c->Save();
        EXPECT_EQ(Valor("SELECT FormaPrincipal FROM TVdaCondicao WHERE IdCondicao = 7").AsString(), caso.Regravado);
    }
}

TEST_F(CondicaoPagtoTest, TermsAtSightReadNoInstalments) {
    // The row announces 4 instalments and has a rule, yet type 0 makes the load ignore both and
    // give a count of 0.
    Executa("INSERT INTO TVdaCondicao (IdCondicao, Tipo, QtdeParcela) VALUES (3, 0, 4)");
    Executa("INSERT INTO TVdaCondicaoParcela (IdCondicao, Parcela, Dia, Rateio) VALUES (3, 1, 30, 100)");
    auto c = TCondicaoPagto::Create();
    c->Load(3);
    EXPECT_EQ(c->QtdeParcela, 0);
    EXPECT_TRUE(c->Parcelas.empty());
}

// The shares are each rounded to cents before they are added up; the
// checks run once the rules are written.
TEST_F(CondicaoPagtoTest, ListedOffsetsMustCountAndShareUp) {
    // Three times 33.33 gives 99.99 and is refused. 33.333 + 33.333 + 33.334 is 100 as typed, but
    // each share becomes 33.33 first and the sum is 99.99 too. In the last case 30 + 30 + 40 does
    // reach 100, so only the count of 3 against 4 can fail.
    struct Caso {
        const char* Nome;
        int QtdeParcela;
        std::vector<double> Rateios;
        const char* Erro;  // nullptr: saved
    } casos[] = {
        {"33.33, 33.33 and 33.34", 3, {33.33, 33.33, 33.34}, nullptr},
        {"33.33 three times", 3, {33.33, 33.33, 33.33}, "Total de rateio não confere em 100% !!!. Verifique !!!"},
        {"shares with a third decimal round down", 3, {33.333, 33.333, 33.334},
         "Total de rateio não confere em 100% !!!. Verifique !!!"},
        {"shares with a third decimal round up", 2, {49.995, 50.005}, nullptr},
        {"four announced, three given", 4, {30, 30, 40}, "A quantidade de parcelas não confere com o total informado."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        auto c = Nova(tcParcelado, caso.QtdeParcela);
        int n = 0;
        for (double rateio : caso.Rateios) {
            ++n;
            // Offsets run 30, 60, 90 and so on, and take no part in the outcome; only the count
            // and the shares differ between cases.
            c->Parcelas.push_back(Regra(n, 30 * n, rateio));
        }
        if (caso.Erro == nullptr) {
            EXPECT_NO_THROW(c->Save());
            continue;
        }
        try {
            c->Save();
            ADD_FAILURE() << "saved";
        } catch (const ECondicaoPagtoInvalida& e) {
            EXPECT_STREQ(e.what(), caso.Erro);
        }
    }
}

TEST_F(CondicaoPagtoTest, DayOfMonthWindowsAreKeptWithoutChecks) {
    auto c = Nova(tcPeriodico, 1);
    // Two rules stand against an announced count of 1, which would be refused for tcParcelado;
    // periodic terms save anyway and come back equal member for member.
    c->Parcelas = {TCondicaoParcela{1, 0, 0, 10, 1, 15}, TCondicaoParcela{2, 0, 0, 25, 16, 31}};
    c->Save();
    auto lida = TCondicaoPagto::Create();
    lida->Load(c->IdCondicao);
    EXPECT_EQ(lida->Parcelas, c->Parcelas);
}

TEST_F(CondicaoPagtoTest, AnUnknownIdIsNotFoundAndZeroClears) {
    auto c = TCondicaoPagto::Create();
    try {
        c->Load(42);
        FAIL() << "loaded terms that are not there";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Condição de pagamento para o código (42) não foi encontrada");
    }
    EXPECT_EQ(TCondicaoPagto::Localiza(42), nullptr);

    // Values other than the cleared ones go in first, so the checks show that Load(0) resets them.
    // Unlike an unknown id, 0 throws nothing: it leaves terms at sight with one instalment and a
    // DiaSemana of 2.
    c->Tipo = tcMensal;
    c->DiaSemana = 7;
    c->Load(0);
    EXPECT_EQ(c->Tipo, tcAVista);
    EXPECT_EQ(c->QtdeParcela, 1);
    EXPECT_EQ(c->DiaSemana, 2);
}

TEST_F(CondicaoPagtoTest, EveryLoadedCopyFollowsASave) {
    auto c = Nova(tcMensal, 3);
    c->Save();
    auto copia = TCondicaoPagto::Create();
    copia->Load(c->IdCondicao);
    auto outra = TCondicaoPagto::Create();
    outra->Load(c->IdCondicao);
    // Different terms with their own id, to show that the update goes by id and not to every
    // object alive.
    auto alheia = Nova(tcMensal, 2);
    alheia->Save();

    copia->Descricao = "TRES VEZES";
    copia->QtdeParcela = 6;
    copia->Save();
    // outra is not loaded again; the save of copia brought it the new values.
    EXPECT_EQ(outra->Descricao, "TRES VEZES");
    EXPECT_EQ(outra->QtdeParcela, 6);
    // c was saved but never loaded, and it follows too.
    EXPECT_EQ(c->QtdeParcela, 6);
    EXPECT_EQ(alheia->QtdeParcela, 2);
}

TEST_F(CondicaoPagtoTest, DeletingRemovesTheRulesFirst) {
    auto c = Nova(tcParcelado, 2);
    c->Parcelas = {Regra(1, 30, 50), Regra(2, 60, 50)};
    c->Save();
    // Deleting is a save in the rsDeleting state; the row goes only when Save is called.
    c->State = rsDeleting;
    c->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaCondicao").AsInteger(), 0);
    // Rules refer to their terms by IdCondicao, so any left behind would belong to nothing.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaCondicaoParcela").AsInteger(), 0);
}

// A deletion reaches every loaded copy of the same terms as a save does:
// they take its deleting state; copies of other terms are left alone.
TEST_F(CondicaoPagtoTest, EveryLoadedCopyLearnsOfADeletion) {
    auto c = Nova(tcParcelado, 2);
    c->Parcelas = {Regra(1, 30, 50), Regra(2, 60, 50)};
    c->Save();
    auto copia = TCondicaoPagto::Create();
    copia->Load(c->IdCondicao);
    auto alheia = Nova(tcMensal, 2);
    alheia->Save();
    auto copiaAlheia = TCondicaoPagto::Create();
    copiaAlheia->Load(alheia->IdCondicao);
    // The state is noted before the deletion and compared afterwards, so the test does not depend
    // on which state a load gives.
    const auto estadoAlheio = copiaAlheia->State;
    // Without this, a copy already in rsDeleting would let the check after the deletion pass
    // without proving anything.
    ASSERT_NE(copia->State, rsDeleting);

    c->State = rsDeleting;
    c->Save();
    EXPECT_EQ(copia->State, rsDeleting);
    EXPECT_EQ(copiaAlheia->State, estadoAlheio);
    EXPECT_EQ(copiaAlheia->Descricao, "30/60");
    EXPECT_EQ(copiaAlheia->QtdeParcela, 2);
}
