#pragma once
// A conversion-screen fixture over one driver: the driver reads a Firebird
// source of five rows (the third refused by the test's reader) through the
// routine/reader pairs it is given, all over the same query; the fixture
// builds target, source, ini and data module, registers and activates the
// driver, and opens a second connection to count the target's rows.

#include "converter/engine/UDataModule.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/screens/UTelaConversao.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/converter/screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace EngineTest {

// One routine and the reader it imports through.
template <class Rotina, class Leitor>
struct TRotinaLeitor {};

inline std::string& CaminhoOrigemRotina() {
    static std::string caminho;
    return caminho;
}

template <class... Pares>
class TDriverOrigemRotina;

template <class... Rotinas, class... Leitores>
class TDriverOrigemRotina<TRotinaLeitor<Rotinas, Leitores>...> : public TDriver {
public:
    ~TDriverOrigemRotina() override {
        Implementacoes.clear();
        Conexao = nullptr;
    }
    void Inicializar() override {
        TSourceSettings settings;
        settings.Protocol = "firebird-2.5";
        settings.Database = CaminhoOrigemRotina();
        settings.User = "SYSDBA";
        settings.Password = "masterkey";
        FConexao = std::make_unique<TSourceConnection>(settings);
        Conexao = FConexao.get();
        const char* sql = "SELECT ID, NOME FROM ORIGEM ORDER BY ID";
        (AdicionaImplementacao(Rotinas::ClassInfo(), Leitores::ClassInfo(), nullptr, sql), ...);
    }

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

// Driver: a TDriverOrigemRotina; Nome: the name it is registered under.
template <class Driver, class Base = ::testing::Test>
class TelaConversaoRotina : public Base {
protected:
    explicit TelaConversaoRotina(std::string nome) : FNome(std::move(nome)) {}

    void SetUp() override {
        App();
        Watcher.Ignore = {"FTelaConversao"};
        UParametrosVdr::Reinicia();
        Target = Tmp.Dir.File("vorn.fdb");
        CaminhoOrigemRotina() = Tmp.Dir.File("origem.fdb");
        CreateTarget(Target, "");
        CreateSource(CaminhoOrigemRotina(), 5, {3});
        WriteIni(Tmp.Dir.File("veredor.ini"), Target);
        DM = std::make_unique<TMainDM>(Tmp.Dir.File("veredor"), Tmp.Dir.File("nenhum.ini"));
        ASSERT_TRUE(DM->DstConnection()->Connected()) << Watcher.All();
        Drivers().Registra(FNome, ClasseDriver<Driver>());
        Drivers().Ativa(Drivers().GetClasse(0));
        Second = OpenConnection(Target);
    }
    void TearDown() override {
        Drivers().Limpa();
        DM.reset();
    }
    // Shows the screen over the driver's implementation of that index, runs
    // body once it is up, and closes it if body left it open.
    void Run(const std::function<void(TFTelaConversao&)>& body, size_t implementacao = 0) {
        TFTelaConversao tela;
        QTimer::singleShot(0, &tela, [&] {
            body(tela);
            if (tela.isVisible()) {
                static_cast<QDialog&>(tela).done(QDialog::Rejected);
            }
        });
        tela.Executar(DriverAtual->Implementacoes.at(implementacao).get());
    }
    int Rows(const std::string& sql) { return Count(*Second, sql); }

    InTempDir Tmp;
    ModalWatcher Watcher;
    std::string Target;
    std::unique_ptr<TMainDM> DM;
    std::unique_ptr<TSQLConnection> Second;

private:
    std::string FNome;
};

}  // namespace EngineTest
