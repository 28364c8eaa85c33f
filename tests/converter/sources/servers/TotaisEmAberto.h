#pragma once
// What the tests of the drivers with receivables and payables share: the
// started driver's imports run in turn on the target, and the open totals
// they leave, to the cent.

#include "converter/engine/UDriver.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace TotaisEmAberto {

struct TTotais {
    std::string Receber;  // the pending values of the receivable instalments
    std::string Pagar;    // the pending values of the payable instalments
};

// Runs the started driver's imports of those names in turn (each must
// refuse no row), logging into log; answers the totals the target holds.
inline TTotais ImportaETotaliza(TestSupport::TargetDatabase& destino, const std::string& log,
                                std::initializer_list<const char*> importacoes) {
    for (const char* nome : importacoes) {
        TImplementacao& implementacao = OrigemFirebirdTeste::ImplementacaoDe(nome);
        TResultadoImportacao r = OrigemFirebirdTeste::ExecutaImportacao(implementacao, destino.Connection(), log);
        EXPECT_TRUE(r.Recusadas.empty()) << nome << ": " << (r.Recusadas.empty() ? "" : r.Recusadas.front().Mensagem);
        implementacao.Fecha();
    }
    auto leitura = destino.OpenSecondConnection();
    auto total = [&](const char* tabela) {
        auto linhas = EngineTest::Linhas(
            *leitura, std::string("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM ") + tabela);
        return linhas.empty() ? std::string() : linhas.front().front();
    };
    return {total("TRecParcela"), total("TPagParcela")};
}

}  // namespace TotaisEmAberto
