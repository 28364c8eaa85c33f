/*
 * Runs the product promotion class against a test database, from its rule texts and validation
 * through saving, lookup and the check against the server clock. A valid promotion is built by the
 * fixture and then altered by the tests that save it. Saving validates first, then writes the row
 * and publishes an event, so a refused promotion must leave both the table and the listener
 * untouched. The listener hangs on the shared event bus and has to exist before the save it is
 * meant to observe.
 */
#include "domain/masterdata/UPromocaoProduto.h"

#include "foundation/DovEventBus.h"
#include "foundation/DovFirebird.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Subscribes for as long as it lives, so a local one hears just the saves made in its own test and
// the bus keeps no pointer to it afterwards.
class Ouvinte : public IEventSubscriber {
public:
    Ouvinte() { EventBus().Subscribe(this, {TEventoPromocaoAtualizada::ClassInfo()}); }
    ~Ouvinte() override { EventBus().Unsubscribe(this); }
    void Handle(TEvent& event) override {
        ++Recebidos;
        // The unchecked cast relies on the constructor subscribing to this one event class. The
        // promotion is borrowed from the event, so compare the pointer only while its owner is
        // alive.
        Ultima = static_cast<TEventoPromocaoAtualizada&>(event).Promocao;
    }
    int Recebidos = 0;
    TPromocaoProduto* Ultima = nullptr;
};

class PromocaoProdutoTest : public ::testing::Test {
protected:
    // Fills in what validation asks for: two prices above zero and a start no later than the end.
    // A test can then spoil one field and know which rule refused it.
    std::unique_ptr<TPromocaoProduto> Valida(int idProduto) {
        auto p = TPromocaoProduto::Create();
        p->IdProduto = idProduto;
        p->PrecoVista = 9.9;
        p->PrecoPrazo = 10.5;
        p->Inicio = SysUtils::EncodeDate(2026, 1, 1);
        p->Termino = SysUtils::EncodeDate(2026, 1, 31);
        return p;
    }

    // Members are built in this order and destroyed in reverse, so the database is there before
    // the services start and until they have gone.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

TEST(TipoRegraTest, TextsMapBothWaysWithoutRegardToCase) {
    const char* textos[] = {"NENHUMA",           "MINIMA",     "MAXIMA",     "DESCONTO_FIXO", "DESCONTO_VARIAVEL",
                            "DESCONTO_ADICIONAL", "PRECO_FIXO", "LEVE_PAGUE", "GANHA"};
    // The index doubles as the enum value, so the texts must stand in enum order: index 7 is
    // LEVE_PAGUE and has to equal trLevePague.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(TipoRegraToStr(TTipoRegra(i)), textos[i]);
        EXPECT_EQ(StrToTipoRegra(textos[i]), TTipoRegra(i));
    }
    EXPECT_EQ(StrToTipoRegra("leve_pague"), trLevePague);
    // Case is ignored but spelling is not: a space in place of the underscore is an unknown text,
    // which falls back to trNenhuma instead of raising.
    EXPECT_EQ(StrToTipoRegra("LEVE PAGUE"), trNenhuma);
    EXPECT_EQ(StrToTipoRegra(""), trNenhuma);
}

TEST_F(PromocaoProdutoTest, ANewPromotionBelongsToTheCurrentCompany) {
    auto p = TPromocaoProduto::Create();
    EXPECT_EQ(p->Empresa, 1);
    EXPECT_EQ(p->TipoRegra, trNenhuma);
    EXPECT_GT(p->DataAlteracao.Value(), 0);
}

TEST_F(PromocaoProdutoTest, ValidationOfPeriodAndPrices) {
    struct Caso {
        const char* Nome;
        double InicioMenosTermino;  // days
        double PrecoVista;
        double PrecoPrazo;
        std::string Erros;
    };
    // One price at zero is enough to fail, and two still give a single message. When both rules
    // fail, the period comes first and CR LF stands between the messages, with none at the end.
    const Caso casos[] = {
        {"same day", 0, 9.9, 10.5, ""},
        {"start a day later", 1, 9.9, 10.5, "A período invalido!"},
        {"no instalment price", -1, 9.9, 0, "Valor da promoção inválido!"},
        {"no cash price", -1, 0, 10.5, "Valor da promoção inválido!"},
        {"both", 1, 0, 0, "A período invalido!\r\nValor da promoção inválido!"},
    };
    for (const Caso& caso : casos) {
        auto p = TPromocaoProduto::Create();
        p->Termino = SysUtils::EncodeDate(2026, 3, 10);
        // Dates count in days, so an offset of 1 starts on 11 March against an end of 10 March,
        // and -1 starts on 9 March.
        p->Inicio = p->Termino.Value() + caso.InicioMenosTermino;
        p->PrecoVista = caso.PrecoVista;
        p->PrecoPrazo = caso.PrecoPrazo;
        EXPECT_EQ(p->Validate(), caso.Erros.empty()) << caso.Nome;
        EXPECT_EQ(p->ErrorList().GetText(), caso.Erros) << caso.Nome;
    }
    // The prices are good here, so the single entry must be the period error, and its code can be
    // checked apart from its text.
    auto p = TPromocaoProduto::Create();
    p->Inicio = SysUtils::EncodeDate(2026, 3, 11);
    p->Termino = SysUtils::EncodeDate(2026, 3, 10);
    p->PrecoVista = p->PrecoPrazo = 1;
    p->Validate();
    ASSERT_EQ(p->ErrorList().Count(), 1);
    EXPECT_EQ(p->ErrorList().GetItem(0).Code, 1);
}

TEST_F(PromocaoProdutoTest, SavedPromotionLoadsBackAndIsAnnounced) {
    Ouvinte ouvinte;
    auto p = Valida(42);
    p->Origem = 2;
    p->Qtde = 3;
    p->TipoRegra = trLevePague;
    p->Limite = 5;
    p->Paga = 2;
    p->Desconto = Currency::FromScaled(12345);
    p->IdItemBeneficio = 43;
    p->QtdeItemBeneficio = 1;
    p->ClubeDesconto = true;
    p->State = rsViewing;  // the save does not look at the state
    EXPECT_TRUE(p->Save());
    EXPECT_EQ(ouvinte.Recebidos, 1);
    EXPECT_EQ(ouvinte.Ultima, p.get());
    EXPECT_EQ(SelectValueParams("SELECT TipoRegra FROM TEstProdutoPromocao", {}).AsString(), "LEVE_PAGUE");
    EXPECT_EQ(SelectValueParams("SELECT IdUsuario FROM TEstProdutoPromocao", {}).AsInteger(),
              UsuarioAtual->IdUsuario);

    p->PrecoVista = 8.5;
    p->Save();  // the same company, product and origin: the row is updated
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TEstProdutoPromocao", {}).AsInteger(), 1);

    // Reads the row into a new object, so the values below come from the database and not from the
    // object that was saved.
    auto lida = TPromocaoProduto::Localiza(42);
    ASSERT_NE(lida, nullptr);
    EXPECT_EQ(lida->IdProduto, 42);
    EXPECT_EQ(lida->Origem, 2);
    EXPECT_DOUBLE_EQ(lida->PrecoVista, 8.5);
    EXPECT_DOUBLE_EQ(lida->PrecoPrazo, 10.5);
    EXPECT_EQ(lida->Qtde, 3);
    EXPECT_EQ(lida->TipoRegra, trLevePague);
    EXPECT_EQ(lida->Inicio.Value(), SysUtils::EncodeDate(2026, 1, 1).Value());
    EXPECT_EQ(lida->Termino.Value(), SysUtils::EncodeDate(2026, 1, 31).Value());
    EXPECT_EQ(lida->Limite, 5);
    EXPECT_EQ(lida->Paga, 2);
    EXPECT_EQ(lida->Desconto, Currency::FromScaled(12345));
    EXPECT_EQ(lida->IdItemBeneficio, 43);
    EXPECT_EQ(lida->QtdeItemBeneficio, 1);
    EXPECT_TRUE(lida->ClubeDesconto);

    auto copia = TPromocaoProduto::Create();
    copia->Assign(*lida);
    EXPECT_EQ(copia->TipoRegra, trLevePague);
    EXPECT_EQ(copia->Desconto, lida->Desconto);
    EXPECT_EQ(copia->Origem, 2);
}

TEST_F(PromocaoProdutoTest, AnInvalidPromotionWritesNothingAndIsNotAnnounced) {
    Ouvinte ouvinte;
    auto p = Valida(42);
    p->PrecoPrazo = 0;
    try {
        p->Save();
        // FAIL returns from the test, so the checks after the catch run only once the save has
        // raised.
        FAIL() << "saved";
    } catch (const EValidationError& e) {
        EXPECT_NE(std::string(e.what()).find("Valor da promoção inválido!"), std::string::npos);
    }
    EXPECT_EQ(ouvinte.Recebidos, 0);
    EXPECT_TRUE(TableIsEmpty("TEstProdutoPromocao"));
}

TEST_F(PromocaoProdutoTest, AMissingPromotionIsNotFound) {
    auto p = TPromocaoProduto::Create();
    try {
        // The two lookups report a missing row differently: this one raises, while Localiza
        // returns null.
        p->CarregaDoProduto(7);
        FAIL() << "loaded";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Promoção para o produto 7 não encontrada!");
    }
    EXPECT_EQ(TPromocaoProduto::Localiza(7), nullptr);

    // A promotion of another company is not this company's.
    ExecSQL("INSERT INTO TEstProdutoPromocao (Empresa, IdProduto, Origem, PrecoVista, PrecoPrazo) "
            "VALUES (2, 7, 0, 1, 1)");
    EXPECT_EQ(TPromocaoProduto::Localiza(7), nullptr);
}

TEST_F(PromocaoProdutoTest, InForceComparesThePeriodWithTheServerClock) {
    double agora = ServerNow().Value();
    struct Caso {
        const char* Nome;
        double Inicio;
        double Termino;
        bool EmVigencia;
    };
    // Both dates must be set: a zero end does not mean open-ended. The other dates lie at least a
    // full day from the clock reading, so the time the loop takes cannot change a result.
    const Caso casos[] = {
        {"no dates", 0, 0, false},
        {"around now", agora - 1, agora + 1, true},
        {"over", agora - 10, agora - 1, false},
        {"to come", agora + 1, agora + 10, false},
        {"no end", agora - 1, 0, false},
    };
    for (const Caso& caso : casos) {
        auto p = TPromocaoProduto::Create();
        p->Inicio = caso.Inicio;
        p->Termino = caso.Termino;
        EXPECT_EQ(p->EmVigencia(), caso.EmVigencia) << caso.Nome;
    }
}

}  // namespace
