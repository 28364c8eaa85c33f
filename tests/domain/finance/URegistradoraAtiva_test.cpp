// The active cash register against the target: withdrawals and supplies
// with their reversal, the events it listens to, and the database events a
// withdrawal's financial record posts, as another program on the database
// hears them.
#include "domain/finance/URegistradoraAtiva.h"

#include "domain/finance/UCheque.h"
#include "domain/finance/UInterfacePrincipal.h"
#include "domain/finance/URegistroFinanceiro.h"
#include "foundation/DovDatabaseEvents.h"
#include "foundation/DovEventBus.h"
#include "tests/domain/finance/FinanceiroFixture.h"
#include "tests/support/EventWaiter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using TestSupport::TEventWaiter;

using Linhas = std::vector<std::string>;

// A listener that keeps its handlers; notifications are not needed here.
class TOuvinte : public TDatabaseEventListener {
public:
    void PostNotification(unsigned, uintptr_t, intptr_t) override {}
};

// Adds to the finance fixture what these tests share: cheques and withdrawals ready to use, the
// postings of a record as text, and a cancellation sent over the event bus.
class RegistradoraAtivaTest : public TestSupport::FinanceiroTest {
protected:
    // The global points at a TOuvinte local to a test body, which is gone by now; clearing it
    // keeps the next test from reaching a dead listener.
    void TearDown() override { DatabaseEventListener = nullptr; }

    int NovoCheque(const std::string& numero, const std::string& tipo, double valor) {
        auto cheque = TCheque::Create();
        cheque->Numero = numero;
        cheque->Banco = "001";
        cheque->Agencia = "1234";
        cheque->Conta = "56789";
        cheque->Comp = "018";
        cheque->Valor = valor;
        cheque->Save();
        cheque->Tipo = tipo;
        // Tipo is set on the object after Save, so this update is what puts it in the row that is
        // read again by id later.
        Db.Connection().ExecuteDirect("UPDATE TRecCheque SET Tipo = '" + tipo + "' WHERE IdCheque = " +
                                      std::to_string(cheque->IdCheque));
        return cheque->IdCheque;
    }
    // Valor holds the cash part only; a cheque adds its own value to the total. An idCheque of 0
    // means cash alone.
    std::unique_ptr<TSangriaSuprimento> Sangria(double dinheiro, int idCheque = 0) {
        auto sangria = TSangriaSuprimento::Create();
        sangria->IdPeriodo = 3;
        sangria->Descricao = "SANGRIA DO CAIXA";
        sangria->Valor = dinheiro;
        if (idCheque != 0) {
            sangria->Cheques().Adiciona(TCheque::Localiza(idCheque));
        }
        return sangria;
    }
    // Sorted by posting id, so a withdrawal's own posting comes before its reversal.
    Linhas Lancamentos(int idRegistro) {
        return Rows("SELECT Tipo, IdOperacao, Dinheiro, Cheque, Origem, Complemento FROM TCtaLancamento WHERE IdRegistro = " +
                    std::to_string(idRegistro) + " ORDER BY IdLancamento");
    }
    // The event borrows registro, which dies when this function returns. Handlers have to finish
    // inside Publish and must not keep the pointer.
    void PublicaCancelamento(int idRegistro, uint8_t tipo) {
        auto registro = TRegistroFinanceiro::Create(tipo);
        registro->IdRegistro = idRegistro;
        registro->IdPeriodo = 3;
        auto evento = std::make_unique<TEventoRegistroCancelado>();
        evento->Registro = registro.get();
        EventBus().Publish(std::move(evento));
    }
};

}  // namespace

TEST_F(RegistradoraAtivaTest, AWithdrawalOfCashAndACheque) {
    const int idCheque = NovoCheque("000101", "V", 50);
    auto sangria = Sangria(100, idCheque);
    // Cash and cheque together: 100 + 50.
    EXPECT_DOUBLE_EQ(sangria->GetValorTotal(), 150);
    EXPECT_TRUE(sangria->Validate());
    sangria->Save();
    const std::string id = std::to_string(sangria->IdRegistro);
    EXPECT_EQ(Rows("SELECT TipoRegistro, Valor, IdPeriodo FROM TRegRegistro WHERE IdRegistro = " + id),
              (Linhas{"4|150.00|3"}));
    // The record stores a positive total of 150.00, while its forms are negative because the money
    // leaves the register: -100.00 in cash and -50.00 in the cheque.
    EXPECT_EQ(Formas(sangria->IdRegistro),
              (Linhas{"1|1|-100.00|Sangria em dinheiro", "2|3|-50.00|Sangria de cheque a vista"}));
    EXPECT_EQ(Rows("SELECT IdMovimentoTipo, IdConta, IdPeriodo, Historico FROM TRecChequeMovimento WHERE IdRegistro = " + id),
              (Linhas{"11|1|3|Transf de cheque através de sangria"}));
    // Goes from the cheque's movement to the form and from there to the cheque, proving that the
    // movement points at the cheque's form and not at the cash one.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TRecChequeMovimento M JOIN TRegRegistroForma F ON F.Empresa = M.Empresa AND "
                   "F.IdRegistroForma = M.IdRegistroForma WHERE F.IdCheque = " + std::to_string(idCheque)),
              (Linhas{"1"}));
    // One posting covers both parts, with cash and cheque in separate columns.
    EXPECT_EQ(Lancamentos(sangria->IdRegistro), (Linhas{"C|9|100.00|50.00|REG|SANGRIA DO CAIXA"}));
}

// The mirror of a withdrawal: the form is positive and the posting is "D" with operation 10,
// against "C" with operation 9.
TEST_F(RegistradoraAtivaTest, ASupplyIsCashIntoTheRegister) {
    auto suprimento = TSangriaSuprimento::Create();
    suprimento->Tipo = TSangriaSuprimento::TipoSuprimento;
    suprimento->Descricao = "TROCO INICIAL";
    suprimento->Valor = 80;
    suprimento->Save();
    EXPECT_EQ(Formas(suprimento->IdRegistro), (Linhas{"1|1|80.00|Suprimento em dinheiro"}));
    EXPECT_EQ(Lancamentos(suprimento->IdRegistro), (Linhas{"D|10|80.00|0.00|REG|TROCO INICIAL"}));
}

TEST_F(RegistradoraAtivaTest, AnOperationWithoutValueFailsValidation) {
    auto suprimento = TSangriaSuprimento::Create();
    suprimento->Tipo = TSangriaSuprimento::TipoSuprimento;
    EXPECT_FALSE(suprimento->Validate());
    EXPECT_EQ(suprimento->ErrorList().GetText(), "Informe o valor da operação");
    // A new operation is a withdrawal on account 1 unless told otherwise, and it too is refused
    // with neither cash nor cheques.
    auto sangria = TSangriaSuprimento::Create();
    EXPECT_EQ(sangria->Tipo, TSangriaSuprimento::TipoSangria);
    EXPECT_EQ(sangria->IdConta, 1);
    EXPECT_FALSE(sangria->Validate());
}

TEST_F(RegistradoraAtivaTest, ACancelledWithdrawalIsReversedAndOtherRecordsAreLeftAlone) {
    // Not called directly, but it has to exist: it is what reacts to the cancellations published
    // below.
    auto ativa = TRegistradoraAtiva::Create();
    const int idCheque = NovoCheque("000102", "V", 50);
    auto sangria = Sangria(100, idCheque);
    sangria->Save();
    const int id = sangria->IdRegistro;

    // Same record id with another kind: the handler must filter on the kind, as the id alone would
    // match.
    PublicaCancelamento(id, 3);
    EXPECT_EQ(Lancamentos(id).size(), 1u) << "a record of kind 3 is not the register's";

    PublicaCancelamento(id, 4);
    // A reversal keeps the first posting and adds one with the same amounts on the opposite side,
    // "D" against "C".
    EXPECT_EQ(Lancamentos(id), (Linhas{"C|9|100.00|50.00|REG|SANGRIA DO CAIXA",
                                       "D|9|100.00|50.00|REG|CANCELAMENTO DE SANGRIA DA REGISTRADORA"}));
    // Descending order with ROWS 1 takes the cheque's newest movement, so the one written by the
    // withdrawal, type 11, is passed over.
    EXPECT_EQ(Rows("SELECT IdMovimentoTipo FROM TRecChequeMovimento WHERE IdCheque = " + std::to_string(idCheque) +
                   " ORDER BY IdMovimento DESC ROWS 1"),
              (Linhas{"35"}));
}

TEST_F(RegistradoraAtivaTest, AReversalStopsAtAChequeNoLongerAvailable) {
    const int idCheque = NovoCheque("000103", "V", 50);
    auto sangria = Sangria(0, idCheque);
    sangria->Save();
    // Changes the row behind the objects, so Cancela can notice it only by reading the cheque's
    // state from the database.
    Db.Connection().ExecuteDirect("UPDATE TRecCheque SET Localizacao = 3 WHERE IdCheque = " + std::to_string(idCheque));
    try {
        TSangriaSuprimento::Cancela(3, sangria->IdRegistro, TSangriaSuprimento::TipoSangria);
        FAIL() << "reversed";
    } catch (const Exception& erro) {
        EXPECT_STREQ(erro.what(), "Ação cancelada !!!\r\nOs cheques utilizados na transação não estão mais disponíveis");
    }
    // The postings reversed before the cheques stay reversed.
    EXPECT_EQ(Lancamentos(sangria->IdRegistro).size(), 2u);
}

TEST_F(RegistradoraAtivaTest, WithoutTheCashRegisterModuleTheInterfaceStartAndPeriodEventsChangeNothing) {
    // Declared before the register so that it is destroyed after it: the register takes its
    // handler off the listener when it goes.
    TOuvinte ouvinte;
    DatabaseEventListener = &ouvinte;
    auto ativa = TRegistradoraAtiva::Create();
    // Creating the register is enough to add its handler, so the global listener must be set
    // before Create.
    ASSERT_EQ(ouvinte.Handlers.size(), 1u);
    EXPECT_EQ(ouvinte.Handlers[0].Name, "EVT_PERIODO_ATUALIZADO");
    int alteracoes = 0;
    ativa->OnPeriodoAlterado = [&](TActiveRecord&) { ++alteracoes; };
    // Set in memory only, with no such period stored; had an event reloaded or cleared the period,
    // the 5 would not survive.
    ativa->Periodo().IdPeriodo = 5;

    EventBus().Publish(std::make_unique<TInterfacePrincipalInicializada>());
    EXPECT_EQ(ativa->IdRegistradora, 0);
    ouvinte.Fire("EVT_PERIODO_ATUALIZADO");
    EXPECT_EQ(ativa->GetIdPeriodo(), 5);
    EXPECT_EQ(alteracoes, 0);

    // A closed period that is not the register's changes nothing either.
    ativa->AoFecharPeriodo(6);
    EXPECT_EQ(alteracoes, 0);

    ativa.reset();
    EXPECT_TRUE(ouvinte.Handlers.empty()) << "the register leaves the listener when it goes";
}

TEST_F(RegistradoraAtivaTest, APeriodEventPostedByAnotherProgramReachesTheRegistersHandlerAfterCommit) {
    // What the host's listener does: wait on its own attachment, then fire
    // the handlers registered under the name.
    TOuvinte ouvinte;
    DatabaseEventListener = &ouvinte;
    auto ativa = TRegistradoraAtiva::Create();
    // Starts waiting before the event is posted, so that the post cannot be missed.
    TEventWaiter espera(Db.Path(), "EVT_PERIODO_ATUALIZADO");
    auto outro = Db.OpenSecondConnection();
    outro->StartTransaction();
    PostDatabaseEvent("EVT_PERIODO_ATUALIZADO", outro.get());
    // An uncommitted post must stay silent. The short wait bounds this negative check, while the
    // one after the commit may take up to ten seconds but ends in exactly one event.
    EXPECT_EQ(espera.Received(std::chrono::milliseconds(500)), 0u) << "not before the commit";
    outro->Commit();
    ASSERT_EQ(espera.Received(std::chrono::seconds(10)), 1u);
    ouvinte.Fire("EVT_PERIODO_ATUALIZADO");
    // With no period loaded the handler has nothing to refresh, and the id stays 0.
    EXPECT_EQ(ativa->GetIdPeriodo(), 0);
}

TEST_F(RegistradoraAtivaTest, AWithdrawalsRecordEventIsHeardOnAnotherConnectionOnlyAfterCommit) {
    TEventWaiter espera(Db.Path(), "EVT_REGISTRO_ATUALIZADO");
    // The explicit transaction holds back the commit, and with it the event that Save posts.
    Db.Connection().StartTransaction();
    auto sangria = Sangria(25);
    sangria->Save();
    EXPECT_EQ(espera.Received(std::chrono::milliseconds(500)), 0u) << "not before the commit";
    Db.Connection().Commit();
    EXPECT_EQ(espera.Received(std::chrono::seconds(10)), 1u);
}

TEST_F(RegistradoraAtivaTest, OpeningTheDefaultRegisterFollowsTheParameters) {
    UsuarioAtual->Save();  // the period's opening user is read back with it
    auto ativa = TRegistradoraAtiva::Create();
    // A centralised register (the default) opens nothing.
    ativa->AbreRegistradoraPadrao();
    EXPECT_EQ(ativa->IdRegistradora, 0);

    // Gets past the early return for a centralised register, so that the default register is
    // looked up.
    GravaParametro(TParametroEnum::RegCentralizada, false);
    struct Caso {
        int Registradora;
        std::string Erro;
    };
    // 0 stands for a parameter not filled in, 77 for a register that has no row; each has its own
    // message.
    const Caso casos[] = {
        {0, "Registradora padrão não definida nos parâmetros"},
        {77, "Registradora não localizada ou sem usuário exclusivo no cadastro"},
    };
    for (const Caso& caso : casos) {
        GravaParametro(TParametroEnum::RegRegistradoraPadrao, caso.Registradora);
        try {
            ativa->AbreRegistradoraPadrao();
            // Not fatal, so the next case still runs.
            ADD_FAILURE() << "opened " << caso.Registradora;
        } catch (const ErroRegistradora& erro) {
            EXPECT_EQ(erro.what(), caso.Erro);
        }
    }

    GravaParametro(TParametroEnum::RegRegistradoraPadrao, 1);
    GravaParametro(TParametroEnum::RegPeriodoAbre, true);
    ativa->AbreRegistradoraPadrao();
    EXPECT_EQ(ativa->IdRegistradora, 1);
    ASSERT_GT(ativa->GetIdPeriodo(), 0) << "a period opened for today";
    const int periodo = ativa->GetIdPeriodo();
    // Today's period is found again rather than a second one opened.
    ativa->Reinicia();
    // Reinicia drops the period from memory only. The next opening has to find it in the table,
    // and the count of one row shows that it did.
    EXPECT_EQ(ativa->GetIdPeriodo(), 0);
    ativa->AbreRegistradoraPadrao();
    EXPECT_EQ(ativa->GetIdPeriodo(), periodo);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TRegPeriodo WHERE IdRegistradora = 1"), (Linhas{"1"}));
}
