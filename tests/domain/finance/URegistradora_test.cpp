// Cash registers, cash periods and the active cash register against the
// target schema.
#include "domain/finance/URegistradora.h"

#include "domain/finance/UPeriodoFinanceiro.h"
#include "domain/finance/URegistradoraAtiva.h"
#include "domain/masterdata/UEmpresa.h"
#include "foundation/DovConnectionPool.h"
#include "foundation/DovEventBus.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/UUsuario.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

namespace {

// Tests registers, cash periods and the active register on a real database. SetUp loads company 1,
// saves a user and makes both current through the globals EmpresaAtual and UsuarioAtual, so they
// must be in place before a test creates or saves anything. A test then seeds rows with Exec or
// StorePeriod, drives the domain objects, and checks the result on the object, through Value, or
// by loading a second object from the same row.
class CashRegisterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Empresa = TEmpresa::Localiza(1);
        EmpresaAtual = Empresa.get();
        // Saved before it becomes current, so that it has a row and an id that periods can refer
        // to.
        Usuario = TUsuario::Create("IMPORTACAO");
        Usuario->Save();
        UsuarioAtual = Usuario.get();
    }
    // The globals only borrow what the members own, so they are cleared before the members are
    // destroyed.
    void TearDown() override {
        UsuarioAtual = nullptr;
        EmpresaAtual = nullptr;
    }
    // Reads the first column of the first row. -1 means no row at all, which keeps a missing row
    // apart from a stored 0.
    int Value(const std::string& sql) {
        TSQLQuery query(&Db.Connection());
        query.SQL().SetText(sql);
        query.Open();
        return query.IsEmpty() ? -1 : query.Fields(0).AsInteger();
    }
    void Exec(const std::string& sql) { Db.Connection().ExecuteDirect(sql); }
    // A period row of register reg opened daysFromToday days from today.
    void StorePeriod(int id, int reg, int daysFromToday, int status) {
        TSQLQuery query(&Db.Connection());
        query.SQL().SetText(
            "INSERT INTO TRegPeriodo (Empresa, IdPeriodo, IdRegistradora, Status, AberturaData, AberturaHora, "
            "AberturaIdUsuario) VALUES (1, :Id, :Reg, :Status, :Data, '23:59:00', :Usuario)");
        query.ParamByName("Id").SetAsInteger(id);
        query.ParamByName("Reg").SetAsInteger(reg);
        query.ParamByName("Status").SetAsInteger(status);
        // Date() has no time of day, so adding whole days gives exact dates: -1 is yesterday and 1
        // is tomorrow. The hour is fixed at 23:59 in the statement.
        query.ParamByName("Data").SetAsDate(TDateTime(SysUtils::Date() + daysFromToday));
        query.ParamByName("Usuario").SetAsInteger(Usuario->IdUsuario);
        query.ExecSQL();
    }

    // Declared first, so it is created before the company and the user and destroyed after them.
    TestSupport::TargetDatabase Db;
    std::unique_ptr<TEmpresa> Empresa;
    std::unique_ptr<TUsuario> Usuario;
};

}  // namespace

TEST_F(CashRegisterTest, MakingARegisterOrAPeriodNeedsNoDatabase) {
    TThreadConnectionPool* pool = ConnectionPool;
    // Without a pool, a Create that reached for a connection would have none to take. The pointer
    // is put back before the checks, since later work needs it.
    ConnectionPool = nullptr;
    auto registradora = TRegistradora::Create();
    auto periodo = TPeriodoFinanceiro::Create();
    auto ativa = TRegistradoraAtiva::Create();
    ConnectionPool = pool;
    EXPECT_EQ(registradora->Descricao, "REGISTRADORA");
    EXPECT_TRUE(registradora->Situacao);
    EXPECT_FALSE(registradora->PDV);
    EXPECT_EQ(registradora->Empresa, 1);
    EXPECT_EQ(periodo->Status, 0);
    EXPECT_EQ(periodo->Empresa, 1);
    // TDateTime counts in days, so 1.0 / 24 allows one hour between creation and check.
    EXPECT_NEAR(double(periodo->Abertura.Data), double(SysUtils::Now()), 1.0 / 24);
    EXPECT_EQ(ativa->GetIdPeriodo(), 0);
}

TEST_F(CashRegisterTest, LoadsTheRegisterOfTheCurrentCompanyOrSaysItIsMissing) {
    auto registradora = TRegistradora::Create();
    registradora->Load(1);
    EXPECT_EQ(registradora->IdRegistradora, 1);
    EXPECT_EQ(registradora->ToString(), "1-CAIXA");
    EXPECT_EQ(registradora->State, rsInserting);  // Load leaves the state
    try {
        // An unknown id throws, whereas the id 0 further down is a request for an empty register
        // and does not.
        registradora->Load(7);
        FAIL() << "no register 7";
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Registradora 7 não encontrada !!! ");
    }
    registradora->Load(0);
    EXPECT_EQ(registradora->IdRegistradora, 0);
}

TEST_F(CashRegisterTest, TheCompanyIsNeitherReadBackNorCopied) {
    auto registradora = TRegistradora::Create();
    registradora->Empresa = 7;
    IQueryPtr q = NewQuery();
    // SELECT * brings the Empresa column along, so the row does offer a value and LoadFromDataSet
    // has to pass over it.
    q->SQL().SetText("SELECT * FROM TRegRegistradora WHERE IdRegistradora = 1");
    q->Open();
    registradora->LoadFromDataSet(q->DataSet());
    EXPECT_EQ(registradora->Descricao, "CAIXA");
    EXPECT_EQ(registradora->Empresa, 7);

    auto copia = TRegistradora::Create();
    copia->Empresa = 3;
    copia->Assign(*registradora);
    EXPECT_EQ(copia->Descricao, "CAIXA");
    // Assign keeps the target's own company, 3, instead of taking the source's 7, while the
    // description is copied.
    EXPECT_EQ(copia->Empresa, 3);
}

// Limpa blanks the fields rather than going back to the state after Create: the description ends
// empty, not "REGISTRADORA". The exclusive user flag is the exception and survives.
TEST_F(CashRegisterTest, LimpaKeepsTheExclusiveUserFlag) {
    auto registradora = TRegistradora::Create();
    registradora->UsuarioExclusivo = true;
    registradora->IdRegistradora = 3;
    registradora->Descricao = "X";
    registradora->PDV = true;
    registradora->Limpa();
    EXPECT_TRUE(registradora->UsuarioExclusivo);
    EXPECT_EQ(registradora->IdRegistradora, 0);
    EXPECT_TRUE(registradora->Descricao.empty());
    EXPECT_FALSE(registradora->PDV);
}

TEST_F(CashRegisterTest, NewIdsStayBelow100) {
    // Ids from 100 up are ignored: with 100 and 101 stored the next is 1, and with 1, 2 and 150 it
    // is 3. An empty table also starts at 1.
    struct Case {
        std::vector<int> existing;
        int next;
    } cases[] = {{{100, 101}, 1}, {{1, 2, 150}, 3}, {{}, 1}};
    for (const auto& c : cases) {
        // Removes the register the database comes with as well as the rows of the previous case;
        // either would change the next id.
        Exec("DELETE FROM TRegRegistradora");
        for (int id : c.existing) {
            Exec("INSERT INTO TRegRegistradora (Empresa, IdRegistradora) VALUES (1, " + std::to_string(id) + ")");
        }
        auto registradora = TRegistradora::Create();
        registradora->ProximoId();
        EXPECT_EQ(registradora->IdRegistradora, c.next);
    }
}

TEST_F(CashRegisterTest, SaveInsertsThenUpdatesAndStampsTheActingUser) {
    auto registradora = TRegistradora::Create();
    registradora->Descricao = "BALCAO";
    registradora->UsuarioExclusivo = true;  // invalid without a default user: written all the same
    // The result tells whether the data is valid, not whether a row was written: false here, yet
    // the queries below find the row.
    EXPECT_FALSE(registradora->Save());
    EXPECT_EQ(registradora->ErrorList().GetText(),
              "É obrigatório informar um usuário para registradora com Usuário Exclusivo");
    // Register 1 is already there, so the new one gets the next id.
    EXPECT_EQ(registradora->IdRegistradora, 2);
    EXPECT_EQ(Value("SELECT Situacao FROM TRegRegistradora WHERE IdRegistradora = 2"), 1);
    // The two flags are stored differently: UsuarioExclusivo as the text 'S', Situacao as the
    // number 1. Usuario receives the acting user's name.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRegRegistradora WHERE IdRegistradora = 2 AND Usuario = 'IMPORTACAO' "
                    "AND UsuarioExclusivo = 'S' AND Descricao = 'BALCAO'"),
              1);
    // The state chooses between insert and update and is set by hand here; as an insert, the
    // second Save would repeat id 2.
    registradora->State = rsEditing;
    registradora->Situacao = false;
    // Naming a default user satisfies the rule for an exclusive register, so this Save returns
    // true.
    registradora->IdUsuarioPadrao = Usuario->IdUsuario;
    EXPECT_TRUE(registradora->Save());
    EXPECT_EQ(Value("SELECT Situacao FROM TRegRegistradora WHERE IdRegistradora = 2"), 0);
    // A new object, so the values checked can only come from the row.
    auto loaded = TRegistradora::Create();
    loaded->Load(2);
    EXPECT_FALSE(loaded->Situacao);
    EXPECT_TRUE(loaded->UsuarioExclusivo);
    EXPECT_EQ(loaded->IdUsuarioPadrao, Usuario->IdUsuario);
}

TEST_F(CashRegisterTest, APeriodOpenedWithoutADateIsOpenedNow) {
    auto periodo = TPeriodoFinanceiro::Create();
    periodo->SetIdRegistradora(1);
    // An empty date means now, and the 0 passed first leaves the acting user as the one who opened
    // the period.
    ASSERT_TRUE(periodo->Abre(0, TDateTime())) << periodo->ErrorList().GetText();
    EXPECT_EQ(periodo->IdPeriodo, 1);
    EXPECT_EQ(periodo->Status, 1);
    EXPECT_EQ(periodo->Abertura.IdUsuario, Usuario->IdUsuario);
    // Compares with the server's clock and allows two minutes between the opening and the query.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRegPeriodo WHERE IdPeriodo = 1 AND AberturaData = CURRENT_DATE AND "
                    "ABS(DATEDIFF(SECOND FROM AberturaHora TO CURRENT_TIME)) < 120 AND Status = 1"),
              1);
    // The first period is still open, and that does not stop a second one on the same register and
    // day.
    auto second = TPeriodoFinanceiro::Create();
    second->SetIdRegistradora(1);
    ASSERT_TRUE(second->Abre(0, TDateTime()));
    EXPECT_EQ(second->IdPeriodo, 2);
    auto loaded = TPeriodoFinanceiro::Create();
    loaded->Load(2);
    // The name is not set by this test; Load brings it from the opening user's row.
    EXPECT_EQ(loaded->Abertura.NomeUsuario, "IMPORTACAO");
    EXPECT_EQ(loaded->IdRegistradora, 1);
}

TEST_F(CashRegisterTest, OpeningIsRefusedForLaterDatesAndBehindALaterClosedPeriod) {
    StorePeriod(10, 5, 1, 2);    // register 5: closed period opened tomorrow
    StorePeriod(11, 150, 1, 2);  // register 150: the same, exempt
    auto blocked = TPeriodoFinanceiro::Create();
    blocked->SetIdRegistradora(5);
    EXPECT_FALSE(blocked->Abre(0, TDateTime()));
    // Searches for the fixed part of the message only, as the date after "Data: " changes with the
    // day of the run.
    EXPECT_NE(blocked->ErrorList().GetText().find("Existe(m) período(s) fechado com data posterior à este. \r\n"
                                                  "Período: 10 \r\nData: "),
              std::string::npos)
        << blocked->ErrorList().GetText();
    auto exempt = TPeriodoFinanceiro::Create();
    // The stored row is like register 5's, closed and opened tomorrow; only the register number
    // makes the difference.
    exempt->SetIdRegistradora(150);
    EXPECT_TRUE(exempt->Abre(0, TDateTime())) << exempt->ErrorList().GetText();

    auto tomorrow = TPeriodoFinanceiro::Create();
    tomorrow->SetIdRegistradora(1);
    EXPECT_FALSE(tomorrow->Abre(0, TDateTime(SysUtils::Now() + 1)));
    EXPECT_NE(tomorrow->ErrorList().GetText().find("Não é permitido abrir períodos com data posterior a atual!"),
              std::string::npos);
    auto earlier = TPeriodoFinanceiro::Create();
    earlier->SetIdRegistradora(1);
    // One second past midnight today, 1 / 86400 of a day: a time already gone is accepted, since
    // it is not later than now.
    EXPECT_TRUE(earlier->Abre(0, TDateTime(SysUtils::Date() + 1.0 / 86400)));

    auto none = TPeriodoFinanceiro::Create();
    EXPECT_FALSE(none->Abre(0, TDateTime(SysUtils::Now() + 2)));
    // Validation goes on after the first problem, and the missing register is listed ahead of the
    // late date.
    EXPECT_EQ(none->ErrorList().Count(), 2);  // both reasons collected
    EXPECT_EQ(none->ErrorList().GetItem(0).Message, "É necessário informar uma Registradora para o Período");
    // The one row is the period seeded at the start.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRegPeriodo WHERE IdRegistradora = 5"), 1);  // nothing written
}

TEST_F(CashRegisterTest, TodaysPeriodIsFoundWhateverItsStatus) {
    StorePeriod(1, 1, -1, 1);  // yesterday
    auto periodo = TPeriodoFinanceiro::Create();
    // Yesterday's period is still open but does not count, and a failed search leaves the id at 0.
    EXPECT_FALSE(periodo->LocalizaDoDia(1));
    EXPECT_EQ(periodo->IdPeriodo, 0);
    StorePeriod(2, 1, 0, 2);  // today, closed
    EXPECT_TRUE(periodo->LocalizaDoDia(1));
    EXPECT_EQ(periodo->IdPeriodo, 2);
    EXPECT_EQ(periodo->Status, 2);
}

// The open period of a register opened on a given day: a closed one, one of
// another register or of another day is none; of two, the first; one whose
// opening user has no row (the built-in administrator, 0) is found too.
TEST_F(CashRegisterTest, TheOpenPeriodOfADayIsFoundWhoeverOpenedIt) {
    // Unlike StorePeriod, takes a literal date and any user id, including one with no user row.
    auto guarda = [&](int id, int reg, const char* data, int status, int usuario) {
        Exec("INSERT INTO TRegPeriodo (Empresa, IdPeriodo, IdRegistradora, Status, AberturaData, AberturaHora, "
             "AberturaIdUsuario) VALUES (1, " +
             std::to_string(id) + ", " + std::to_string(reg) + ", " + std::to_string(status) + ", '" + data +
             "', '08:00:00', " + std::to_string(usuario) + ")");
    };
    const TDateTime dia = SysUtils::EncodeDate(1985, 8, 22);
    // Each of these three misses on one point: period 1 is closed, 2 is on another register, 3 is
    // on another day.
    guarda(1, 1, "1985-08-22", 2, Usuario->IdUsuario);
    guarda(2, 2, "1985-08-22", 1, Usuario->IdUsuario);
    guarda(3, 1, "1985-08-23", 1, Usuario->IdUsuario);
    auto periodo = TPeriodoFinanceiro::Create();
    EXPECT_FALSE(periodo->LocalizaAberto(1, dia));
    EXPECT_EQ(periodo->IdPeriodo, 0);
    // 5 is stored before 4, so finding 4 shows that the lowest id wins and not the order of
    // insertion.
    guarda(5, 1, "1985-08-22", 1, Usuario->IdUsuario);
    guarda(4, 1, "1985-08-22", 1, 0);
    // Asked for at 17:30 while the period opened at 08:00: only the day is compared.
    ASSERT_TRUE(periodo->LocalizaAberto(1, SysUtils::EncodeDateTime(1985, 8, 22, 17, 30, 0, 0)));
    EXPECT_EQ(periodo->IdPeriodo, 4);
    EXPECT_EQ(periodo->IdRegistradora, 1);
    EXPECT_EQ(periodo->Status, 1);
    // User 0 has no row, so a query that required one would lose this period; it is found with an
    // empty name instead.
    EXPECT_EQ(periodo->Abertura.IdUsuario, 0);
    EXPECT_EQ(periodo->Abertura.NomeUsuario, "");
}

TEST_F(CashRegisterTest, LoadOfZeroOnlyClears) {
    auto periodo = TPeriodoFinanceiro::Create();
    periodo->IdPeriodo = 9;
    periodo->IdPeriodoPDV = "PDV";
    // An id of 0 empties the object without a lookup, so nothing is thrown as it is for 42 below.
    periodo->Load(0);
    EXPECT_EQ(periodo->IdPeriodo, 0);
    EXPECT_TRUE(periodo->IdPeriodoPDV.empty());
    try {
        periodo->Load(42);
        FAIL();
    } catch (const EPeriodoNaoEncontrado& e) {
        EXPECT_EQ(e.Message(), "Período 42 não encontrado!");
    }
}

TEST_F(CashRegisterTest, ThePeriodsRegisterFollowsItsId) {
    auto periodo = TPeriodoFinanceiro::Create();
    // Register 4 does not exist, and nothing notices until the register itself is fetched.
    periodo->SetIdRegistradora(4);  // not fetched yet: only stored
    EXPECT_EQ(periodo->IdRegistradora, 4);
    periodo->SetIdRegistradora(1);
    EXPECT_EQ(periodo->GetRegistradora().Descricao, "CAIXA");
    // GetRegistradora has fetched the register by now, so a new id is looked up at once and the
    // missing 4 throws.
    EXPECT_THROW(periodo->SetIdRegistradora(4), ERecordNotFound);
}

TEST_F(CashRegisterTest, TheActiveRegistersPeriodIdFollowsOpeningReloadAndRestart) {
    auto ativa = TRegistradoraAtiva::Create();
    // Loads the register alone; its period stays at 0 until one is opened.
    ativa->Load(1);
    EXPECT_EQ(ativa->GetIdPeriodo(), 0);
    // The period needs its register before Abre, which refuses a period without one.
    ativa->Periodo().SetIdRegistradora(ativa->IdRegistradora);
    ASSERT_TRUE(ativa->Periodo().Abre(0, TDateTime()));
    EXPECT_EQ(ativa->GetIdPeriodo(), 1);

    int changes = 0;
    ativa->OnPeriodoAlterado = [&](TActiveRecord&) { ++changes; };
    // Closes the period in the table only; the object in memory still says 1 until it is reloaded.
    Exec("UPDATE TRegPeriodo SET Status = 2 WHERE IdPeriodo = 1");
    ativa->AoFecharPeriodo(99);  // another period: nothing
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(ativa->Periodo().Status, 1);
    auto evento = std::make_unique<TEventoFechamentoPeriodo>();
    // Only the id is filled in, and its Status is still 0. The 2 found afterwards must therefore
    // come from the row, not from the event's object, which has to outlive Publish.
    auto fechado = TPeriodoFinanceiro::Create();
    fechado->IdPeriodo = 1;
    evento->Periodo = fechado.get();
    EventBus().Publish(std::move(evento));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ativa->Periodo().Status, 2);

    // Forgets both the period and the register, so the object must be loaded again before further
    // use.
    ativa->Reinicia();
    EXPECT_EQ(ativa->GetIdPeriodo(), 0);
    EXPECT_EQ(ativa->IdRegistradora, 0);
}
