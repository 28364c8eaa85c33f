// A new account, operation, document type, origin or remittance occurrence
// whose id another writer takes between the reading and the INSERT draws
// its id once more instead of failing.
#include "domain/finance/UContaFinanceira.h"
#include "domain/finance/UOperacaoFinanceira.h"
#include "domain/finance/UOrigemDocumento.h"
#include "domain/finance/URemessaBancaria.h"
#include "domain/finance/UTipoDocumento.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A trigger that, once, writes a row of the id being inserted first, so the
// save's own INSERT collides. A sequence counts outside the transaction:
// only the first INSERT is met.
std::string idTomadoUmaVez(const std::string& tabela, const std::string& colunas, const std::string& valores) {
    return "CREATE SEQUENCE GTomaId;\nSET TERM ^ ;\nCREATE TRIGGER TomaId FOR " + tabela +
           " BEFORE INSERT AS\nBEGIN\n  IF (GEN_ID(GTomaId, 1) = 1) THEN\n    INSERT INTO " + tabela + " (" +
           colunas + ") VALUES (" + valores + ");\nEND^\nSET TERM ; ^\n";
}

struct Caso {
    const char* Nome;
    std::string Ddl;
    std::function<int()> Grava;  // saves a new record and answers its id
    std::string Contagem;        // rows of the saved record's id: 1 expected
};

int valor(TSQLConnection& conexao, const std::string& sql) {
    TSQLQuery query(&conexao);
    query.SQL().SetText(sql);
    query.Open();
    return query.Fields(0).AsInteger();
}

}  // namespace

TEST(NovosIdsBancos, AnIdTakenMeanwhileIsDrawnAgainOnce) {
    Caso casos[] = {
        {"account", idTomadoUmaVez("TCtaConta", "Empresa, IdConta, Descricao", "NEW.Empresa, NEW.IdConta, 'TOMADA'"),
         [] {
             auto conta = TContaFinanceira::Create();
             conta->Descricao = "NOVA";
             conta->Save();
             return conta->IdConta;
         },
         "SELECT COUNT(*) FROM TCtaConta WHERE Descricao = 'NOVA' AND IdConta = %d"},
        {"operation",
         idTomadoUmaVez("TCtaOperacao", "Empresa, IdOperacao, Descricao", "NEW.Empresa, NEW.IdOperacao, 'TOMADA'"),
         [] {
             auto operacao = TOperacaoFinanceira::Create();
             operacao->Descricao = "NOVA";
             operacao->Save();
             return operacao->IdOperacao;
         },
         "SELECT COUNT(*) FROM TCtaOperacao WHERE Descricao = 'NOVA' AND IdOperacao = %d"},
        {"document type",
         idTomadoUmaVez("TRecDocumentoTipo", "Empresa, IdTipo, Descricao", "NEW.Empresa, NEW.IdTipo, 'TOMADA'"),
         [] {
             auto tipo = TTipoDocumento::Create();
             tipo->Descricao = "NOVA";
             tipo->Save();
             return tipo->IdTipo;
         },
         "SELECT COUNT(*) FROM TRecDocumentoTipo WHERE Descricao = 'NOVA' AND IdTipo = %d"},
        {"origin", idTomadoUmaVez("TRecDocumentoOrigem", "IdOrigem, Descricao", "NEW.IdOrigem, 'TOMADA'"),
         [] {
             auto origem = TOrigemDocumento::Create();
             origem->Descricao = "NOVA";
             origem->Save();
             return origem->IdOrigem;
         },
         "SELECT COUNT(*) FROM TRecDocumentoOrigem WHERE Descricao = 'NOVA' AND IdOrigem = %d"},
        {"occurrence",
         idTomadoUmaVez("TCobRemessaOcorrencia", "Empresa, IdOcorrencia, IdBoleto", "NEW.Empresa, NEW.IdOcorrencia, 0"),
         [] {
             auto ocorrencia = TOcorrenciaRemessa::CreateOcorrencia(55, TOcorrenciaRemessa::Registrar);
             ocorrencia->Save();
             return ocorrencia->IdOcorrencia;
         },
         "SELECT COUNT(*) FROM TCobRemessaOcorrencia WHERE IdBoleto = 55 AND IdOcorrencia = %d"},
    };
    for (Caso& caso : casos) {
        TestSupport::TargetDatabase db(caso.Ddl);
        TestSupport::StartupServices servicos;
        int id = 0;
        ASSERT_NO_THROW(id = caso.Grava()) << caso.Nome;
        std::string contagem = caso.Contagem;
        contagem.replace(contagem.find("%d"), 2, std::to_string(id));
        EXPECT_EQ(valor(db.Connection(), contagem), 1) << caso.Nome;
    }
}
