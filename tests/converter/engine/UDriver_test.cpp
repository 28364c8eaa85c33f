// The driver registry, the driver base and the implementations.
#include "converter/engine/UDriver.h"

#include "platform/SourceConnection.h"
#include "tests/converter/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace EngineTest;

namespace {

class TRotinaA : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TRotinaA)
public:
    using TRotinaImportacao::TRotinaImportacao;
    static std::string Descricao() { return "Fornecedores"; }
    void ImportarRegistro(TMemDataSet&) override {}
};

class TRotinaB : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TRotinaB)
public:
    using TRotinaImportacao::TRotinaImportacao;
    static std::string Descricao() { return "Produtos"; }
    void ImportarRegistro(TMemDataSet&) override {}
};

int Starts = 0;

class TDriverZazCentauroEasy : public TDriver {
public:
    void Inicializar() override {
        ++Starts;
        AdicionaImplementacao(TRotinaA::ClassInfo(), nullptr, nullptr, "SELECT 1 FROM RDB$DATABASE");
        AdicionaImplementacao(TRotinaB::ClassInfo(), nullptr, nullptr, "SELECT 2 FROM RDB$DATABASE");
    }
};

class TDriverFalho : public TDriver {
public:
    void Inicializar() override { throw EDriverInitializationError("sem banco"); }
};

class SemPrefixo : public TDriver {
public:
    void Inicializar() override {}
};

// Registers only a name: choosing it is the abstract error.
class TDriverMarcador : public TDriver {};

struct TMenu : IMenuPrincipal {
    std::vector<std::string> Abas;
    std::vector<std::string> Botoes;
    std::vector<TImplementacao*> Implementacoes;
    TBarra* AdicionaAba(const std::string& Caption) override {
        Abas.push_back(Caption);
        return nullptr;
    }
    void AdicionaBotao(TBarra*, const std::string& Caption, TImplementacao* Implementacao) override {
        Botoes.push_back(Caption);
        Implementacoes.push_back(Implementacao);
    }
};

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override { Starts = 0; }
    void TearDown() override { Drivers().Limpa(); }
};

}  // namespace

TEST_F(DriverTest, RegistryKeepsRegistrationOrderAndDuplicates) {
    Drivers().Registra("Zaz", ClasseDriver<TDriverZazCentauroEasy>());
    Drivers().Registra("Falho", ClasseDriver<TDriverFalho>());
    Drivers().Registra("Zaz de novo", ClasseDriver<TDriverZazCentauroEasy>());
    ASSERT_EQ(Drivers().Count(), 3);
    EXPECT_EQ(Drivers().GetNome(0), "Zaz");
    EXPECT_EQ(Drivers().GetNome(1), "Falho");
    EXPECT_EQ(Drivers().GetNome(2), "Zaz de novo");
    Drivers().Ativa(Drivers().GetClasse(2));
    ASSERT_NE(DriverAtual, nullptr);
    EXPECT_EQ(DriverAtual->GetNome(), "ZazCentauroEasy");
    EXPECT_EQ(DriverAtual->Implementacoes.size(), 2u);
    EXPECT_EQ(Starts, 1);
}

TEST_F(DriverTest, GetNomeRemovesTDriverFromTheClassName) {
    EXPECT_EQ(TDriverZazCentauroEasy().GetNome(), "ZazCentauroEasy");
    EXPECT_EQ(SemPrefixo().GetNome(), "SemPrefixo");
    EXPECT_TRUE(SemPrefixo().ValidaPasta());
}

TEST_F(DriverTest, AFailedStartKeepsTheDriverCurrent) {
    Drivers().Registra("Falho", ClasseDriver<TDriverFalho>());
    EXPECT_THROW(Drivers().Ativa(Drivers().GetClasse(0)), EDriverInitializationError);
    EXPECT_NE(DriverAtual, nullptr);
}

TEST_F(DriverTest, ADriverThatRegistersOnlyANameRaisesTheAbstractError) {
    Drivers().Registra("Marcador", ClasseDriver<TDriverMarcador>());
    EXPECT_THROW(Drivers().Ativa(Drivers().GetClasse(0)), EAbstractError);
}

TEST_F(DriverTest, MenuHasOneTabAndNumberedButtonsInRegistrationOrder) {
    TDriverZazCentauroEasy driver;
    driver.Inicializar();
    TMenu menu;
    driver.PreencheMenu(menu);
    EXPECT_EQ(menu.Abas, std::vector<std::string>{"Cadastros"});
    EXPECT_EQ(menu.Botoes, (std::vector<std::string>{"1-Fornecedores", "2-Produtos"}));
    EXPECT_EQ(menu.Implementacoes[1], driver.Implementacoes[1].get());
    EXPECT_EQ(driver.Implementacoes[0]->Nome, "Fornecedores");

    SemPrefixo empty;
    TMenu none;
    empty.PreencheMenu(none);
    EXPECT_EQ(none.Abas.size(), 1u);
    EXPECT_TRUE(none.Botoes.empty());
}

TEST_F(DriverTest, AnImplementationUsesItsOwnConnectionElseTheDrivers) {
    TSourceConnection own;
    TSourceConnection drivers;
    SemPrefixo driver;
    driver.Conexao = &drivers;
    TImplementacao* a = driver.AdicionaImplementacao(TRotinaA::ClassInfo(), nullptr, &own, "");
    TImplementacao* b = driver.AdicionaImplementacao(TRotinaA::ClassInfo(), nullptr, nullptr, "");
    EXPECT_EQ(a->GetConexao(), &own);
    EXPECT_EQ(b->GetConexao(), &drivers);
}

TEST_F(DriverTest, ADynamicImplementationAsksItsCallbackEachTimeItOpens) {
    TestSupport::TempDir dir;
    std::string path = dir.File("origem.fdb");
    CreateSource(path, 5);
    TSourceSettings settings;
    settings.Protocol = "firebird-2.5";
    settings.Database = path;
    settings.User = "SYSDBA";
    TSourceConnection connection(settings);
    SemPrefixo driver;
    driver.Conexao = &connection;
    int limit = 2;
    int calls = 0;
    TImplementacao* impl = driver.AdicionaImplementacaoDinamica(TRotinaA::ClassInfo(), nullptr, nullptr, [&] {
        ++calls;
        return "SELECT ID FROM ORIGEM WHERE ID <= " + std::to_string(limit);
    });
    EXPECT_TRUE(impl->SQL.empty());
    EXPECT_EQ(impl->Abre().RecordCount(), 2);
    limit = 4;
    TMemDataSet& again = impl->Abre();
    EXPECT_EQ(again.RecordCount(), 4);
    EXPECT_EQ(&again, impl->DataSet());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(impl->Conexao, &connection);  // the driver's, kept by the first open
    impl->Fecha();
    EXPECT_FALSE(connection.Connected());
    EXPECT_FALSE(impl->DataSet()->Active());
}

TEST(DriverFilter, PairsOfDescriptionAndPatternBecomeTheDialogsFilter) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Firebird|*.fdb;*.gdb|Todos|*.*", "Firebird (*.fdb *.gdb);;Todos (*.*)"},
        {"Access (*.mdb)|*.mdb", "Access (*.mdb) (*.mdb)"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UDriver::FiltroDialogo(c.in), c.out) << c.in;
    }
}

TEST_F(DriverTest, CancellingTheSourceDialogsIsAnOrderlyFailure) {
    App();
    ModalWatcher watcher;  // answers each dialog with cancel
    SemPrefixo driver;
    std::string file = "antes";
    try {
        driver.AbreBancoOrigem("/nao/existe", "Firebird|*.fdb", file);
        FAIL();
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "Arquivo de base de dados não informado");
    }
    EXPECT_EQ(file, "antes");
    std::string folder;
    try {
        driver.SelecionaPasta("Pasta do sistema", folder);
        FAIL();
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "Não foi selecionada nenhuma pasta!");
    }
}
