/*
 * Checks how import routines run the steps that drivers register around them. Steps are kept per
 * routine class name in two registries: Iniciar runs those of ProcedimentosAntes and Finalizar
 * those of ProcedimentosDepois, passing the source and target connections. Test drivers write
 * their calls into a list owned by the fixture, which the tests compare with the expected order.
 * Registration has to come before the Iniciar or Finalizar call that should run the step.
 */
#include "converter/engine/URotinaImportacao.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

namespace {

// Routine classes of the test's own. The registries live for the whole
// program and keep the drivers of earlier tests: each class is used by one
// test only.
#define TEST_ROUTINE(Name, Base)                      \
    class Name : public Base {                        \
        ROTINA_IMPORTACAO(Name)                       \
    public:                                           \
        using Base::Base;                             \
        void ImportarRegistro(TMemDataSet&) override {} \
    };

class TRotinaBase : public TRotinaImportacao {
    // Gives the class its own ClassInfo and name, under which its steps are looked up. Each
    // subclass has to repeat it; one that does not is refused when it runs.
    ROTINA_IMPORTACAO(TRotinaBase)
public:
    using TRotinaImportacao::TRotinaImportacao;
    // Importing a record does nothing, so the tests see only the steps around it.
    void ImportarRegistro(TMemDataSet&) override {}
};

TEST_ROUTINE(TImportUm, TRotinaBase)
TEST_ROUTINE(TImportDois, TRotinaBase)
TEST_ROUTINE(TImportFilha, TImportDois)
TEST_ROUTINE(TImportSemPassos, TRotinaBase)
TEST_ROUTINE(TImportOutra, TRotinaBase)
TEST_ROUTINE(TImportFalha, TRotinaBase)

class TImportDescrita : public TRotinaBase {
    ROTINA_IMPORTACAO(TImportDescrita)
public:
    using TRotinaBase::TRotinaBase;
    // Hides the inherited static function, and ClassInfo()->Descricao() then returns this text
    // instead of the default.
    static std::string Descricao() { return "Marcas"; }
};

// A subclass that forgot to name its own class.
class TImportSemMacro : public TImportSemPassos {
public:
    using TImportSemPassos::TImportSemPassos;
};

// One recorded step: driver and step name, such as "A.Antes", and the two connections it was
// given.
struct TChamada {
    std::string Quem;
    TSourceConnection* Origem;
    TSQLConnection* Destino;
};

// A driver whose steps write down each call.
class TDriverTeste {
public:
    // The list is held by reference and must outlive the driver. Several drivers share one list,
    // which is what makes their relative order visible.
    TDriverTeste(std::string nome, std::vector<TChamada>& calls) : FNome(std::move(nome)), FCalls(calls) {}
    void Antes(TSourceConnection* origem, TSQLConnection* destino) { FCalls.push_back({FNome + ".Antes", origem, destino}); }
    void Depois(TSourceConnection* origem, TSQLConnection* destino) { FCalls.push_back({FNome + ".Depois", origem, destino}); }
    void Outro(TSourceConnection* origem, TSQLConnection* destino) { FCalls.push_back({FNome + ".Outro", origem, destino}); }
    // Throws without recording anything, so an empty list afterwards also proves that no later
    // step ran.
    void Falha(TSourceConnection*, TSQLConnection*) { throw DovException("pré-passo falhou"); }

private:
    std::string FNome;
    std::vector<TChamada>& FCalls;
};

class RotinaTest : public ::testing::Test {
protected:
    std::vector<std::string> quem() const {
        std::vector<std::string> out;
        for (const auto& c : FCalls) out.push_back(c.Quem);
        return out;
    }
    // The routine receives the addresses of the fixture's own connections, so tests can compare
    // them by pointer.
    std::unique_ptr<TRotinaImportacao> cria(TClasseRotina classe) {
        return classe->Cria(&FOrigem, nullptr, &FDestino.Connection());
    }
    TestSupport::TargetDatabase FDestino;
    TSourceConnection FOrigem;
    std::vector<TChamada> FCalls;
};

TEST_F(RotinaTest, StepsRunByRoutineClassWithBothConnectionsInRegistrationOrder) {
    TDriverTeste a("A", FCalls), b("B", FCalls);
    // The registry stores the driver's address, not a copy. Drivers here are locals that end with
    // the test, which is why another test must not run the same class.
    RegistraProcedimentoAntes(TImportUm::ClassInfo(), &TDriverTeste::Antes, &a);
    RegistraProcedimentoDepois(TImportUm::ClassInfo(), &TDriverTeste::Depois, &a);
    // A second driver for the same class, and a second step of the first.
    RegistraProcedimentoAntes(TImportUm::ClassInfo(), &TDriverTeste::Antes, &b);
    // Registered after B's step on purpose: the order is that of registration, not grouped by
    // driver, so A.Outro comes after B.Antes.
    RegistraProcedimentoAntes(TImportUm::ClassInfo(), &TDriverTeste::Outro, &a);
    RegistraProcedimentoDepois(TImportUm::ClassInfo(), &TDriverTeste::Depois, &b);
    // Steps of another class stay out.
    RegistraProcedimentoAntes(TImportOutra::ClassInfo(), &TDriverTeste::Outro, &b);

    auto rotina = cria(TImportUm::ClassInfo());
    EXPECT_EQ(rotina->ClassName(), "TImportUm");
    rotina->Iniciar();
    EXPECT_EQ(quem(), (std::vector<std::string>{"A.Antes", "B.Antes", "A.Outro"}));
    rotina->Finalizar();
    // The list is not cleared in between, so the steps of Iniciar are still at its front.
    EXPECT_EQ(quem(), (std::vector<std::string>{"A.Antes", "B.Antes", "A.Outro", "A.Depois", "B.Depois"}));
    for (const auto& c : FCalls) {
        EXPECT_EQ(c.Origem, &FOrigem) << c.Quem;
        EXPECT_EQ(c.Destino, &FDestino.Connection()) << c.Quem;
    }
    EXPECT_EQ(ProcedimentosAntes.Passos("TImportUm").size(), 3u);
    EXPECT_EQ(ProcedimentosAntes.Passos("TImportUm")[1].Driver, &b);
}

TEST_F(RotinaTest, ASubclassDoesNotRunItsParentsSteps) {
    TDriverTeste a("A", FCalls);
    RegistraProcedimentoAntes(TImportDois::ClassInfo(), &TDriverTeste::Antes, &a);
    // TImportFilha derives from TImportDois but has its own name, and the lookup goes by that name
    // alone.
    auto filha = cria(TImportFilha::ClassInfo());
    filha->Iniciar();
    filha->Finalizar();
    EXPECT_TRUE(FCalls.empty());
    // Running the parent proves that the step was registered, so the empty list above was not due
    // to a missing registration.
    cria(TImportDois::ClassInfo())->Iniciar();
    EXPECT_EQ(quem(), std::vector<std::string>{"A.Antes"});
}

TEST_F(RotinaTest, NoStepsMeansNothingToRun) {
    auto rotina = cria(TImportSemPassos::ClassInfo());
    EXPECT_NO_THROW(rotina->Iniciar());
    EXPECT_NO_THROW(rotina->Limpar());
    EXPECT_NO_THROW(rotina->Finalizar());
    EXPECT_TRUE(ProcedimentosDepois.Passos("TImportSemPassos").empty());
}

TEST_F(RotinaTest, AFailingStepStopsTheRestAndReachesTheCaller) {
    TDriverTeste a("A", FCalls);
    RegistraProcedimentoAntes(TImportFalha::ClassInfo(), &TDriverTeste::Falha, &a);
    // Registered second, so it would run only if the exception of the first step were swallowed.
    RegistraProcedimentoAntes(TImportFalha::ClassInfo(), &TDriverTeste::Antes, &a);
    auto rotina = cria(TImportFalha::ClassInfo());
    EXPECT_THROW(rotina->Iniciar(), DovException);
    EXPECT_TRUE(FCalls.empty());
}

TEST_F(RotinaTest, DescriptionsAndTheRoutinesOwnParts) {
    EXPECT_EQ(TImportUm::ClassInfo()->Descricao(), "Módulo Sem Nome");
    EXPECT_EQ(TImportDescrita::ClassInfo()->Descricao(), "Marcas");
    auto rotina = cria(TImportDescrita::ClassInfo());
    // A fatal check, because the next line dereferences Builder.
    ASSERT_NE(rotina->Builder, nullptr);
    EXPECT_EQ(rotina->Builder->Connection(), &FDestino.Connection());
    EXPECT_EQ(rotina->ConexaoOrigem, &FOrigem);
    EXPECT_EQ(rotina->ClasseLeitor, nullptr);
}

TEST_F(RotinaTest, ASubclassWithoutItsOwnClassIsRefused) {
    // Built directly instead of through cria: the class has no ClassInfo of its own, and the
    // inherited one belongs to TImportSemPassos.
    TImportSemMacro rotina(&FOrigem, nullptr, &FDestino.Connection());
    EXPECT_THROW(rotina.Iniciar(), DovException);
    EXPECT_THROW(rotina.Finalizar(), DovException);
}

}  // namespace
