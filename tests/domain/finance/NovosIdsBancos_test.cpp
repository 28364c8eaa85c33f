// A new account, operation, document type, origin, remittance occurrence,
// cash register or cash-register period whose id another writer takes between the reading
// and the INSERT draws its id once more instead of failing; a second
// collision goes on up.
#include "domain/finance/UContaFinanceira.h"
#include "domain/finance/UOperacaoFinanceira.h"
#include "domain/finance/UOrigemDocumento.h"
#include "domain/finance/UPeriodoFinanceiro.h"
#include "domain/finance/URegistradora.h"
#include "domain/finance/URemessaBancaria.h"
#include "domain/finance/UTipoDocumento.h"
#include "tests/support/ChaveTomada.h"
#include "tests/support/StartupServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Checks that a new record still gets saved when another row takes its id first, and that a second
// such loss is reported. Each case pairs the SQL of a rival row with a function that saves a fresh
// record and returns the id it ended with, and the shared check runs all the cases with one or two
// collisions. The start-up services are handed over as a shared_ptr<void>, which hides their type
// from that check yet still destroys them properly.
std::shared_ptr<void> servicos() { return std::make_shared<TestSupport::StartupServices>(); }

// The rival row copies its key from NEW, the row being inserted, and carries a mark the saved
// record lacks, so the last SQL text finds only the rival: 'TOMADA' against 'NOVA', or IdBoleto 0
// against 55.
const std::vector<TestSupport::TNovaChave> Casos = {
    {"account", "TCtaConta", "IdConta", "Empresa, IdConta, Descricao", "NEW.Empresa, NEW.IdConta, 'TOMADA'",
     "Descricao = 'TOMADA'",
     [] {
         auto conta = TContaFinanceira::Create();
         conta->Descricao = "NOVA";
         conta->Save();
         return int(conta->IdConta);
     }},
    {"operation", "TCtaOperacao", "IdOperacao", "Empresa, IdOperacao, Descricao",
     "NEW.Empresa, NEW.IdOperacao, 'TOMADA'", "Descricao = 'TOMADA'",
     [] {
         auto operacao = TOperacaoFinanceira::Create();
         operacao->Descricao = "NOVA";
         operacao->Save();
         return int(operacao->IdOperacao);
     }},
    {"document type", "TRecDocumentoTipo", "IdTipo", "Empresa, IdTipo, Descricao", "NEW.Empresa, NEW.IdTipo, 'TOMADA'",
     "Descricao = 'TOMADA'",
     [] {
         auto tipo = TTipoDocumento::Create();
         tipo->Descricao = "NOVA";
         tipo->Save();
         return int(tipo->IdTipo);
     }},
    {"origin", "TRecDocumentoOrigem", "IdOrigem", "IdOrigem, Descricao", "NEW.IdOrigem, 'TOMADA'",
     "Descricao = 'TOMADA'",
     [] {
         auto origem = TOrigemDocumento::Create();
         origem->Descricao = "NOVA";
         origem->Save();
         return int(origem->IdOrigem);
     }},
    {"occurrence", "TCobRemessaOcorrencia", "IdOcorrencia", "Empresa, IdOcorrencia, IdBoleto",
     "NEW.Empresa, NEW.IdOcorrencia, 0", "IdBoleto = 0",
     [] {
         auto ocorrencia = TOcorrenciaRemessa::CreateOcorrencia(55, TOcorrenciaRemessa::Registrar);
         ocorrencia->Save();
         return int(ocorrencia->IdOcorrencia);
     }},
    {"cash register", "TRegRegistradora", "IdRegistradora", "Empresa, IdRegistradora, Descricao",
     "NEW.Empresa, NEW.IdRegistradora, 'TOMADA'", "Descricao = 'TOMADA'",
     [] {
         auto registradora = TRegistradora::Create();
         registradora->Descricao = "NOVA";
         registradora->Save();
         return int(registradora->IdRegistradora);
     }},
    {"cash-register period", "TRegPeriodo", "IdPeriodo", "Empresa, IdPeriodo, Status",
     "NEW.Empresa, NEW.IdPeriodo, 9", "Status = 9",
     [] {
         // A period is written by opening it, not by Save, and needs its cash register set first.
         // A refusal is reported with the record's own error texts.
         auto periodo = TPeriodoFinanceiro::Create();
         periodo->SetIdRegistradora(1);
         EXPECT_TRUE(periodo->Abre(0, TDateTime())) << periodo->ErrorList().GetText();
         return int(periodo->IdPeriodo);
     }},
};

}  // namespace

// One collision: the second draw must succeed.
TEST(NovosIdsBancos, AnIdTakenMeanwhileIsDrawnAgainOnce) { TestSupport::ConfereNovaChave(Casos, 1, servicos); }

// Two collisions: the redraw is lost as well, and the error must reach the caller.
TEST(NovosIdsBancos, ASecondCollisionGoesOnUp) { TestSupport::ConfereNovaChave(Casos, 2, servicos); }
