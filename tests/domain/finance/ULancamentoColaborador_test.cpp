// Collaborator entries against the target schema: the row, its posting
// and payable for entries made on the collaborator side, and loading.
#include "domain/finance/ULancamentoColaborador.h"

#include "domain/finance/UTransacaoFinanceira.h"
#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Saves and loads collaborator entries and follows what each save does to the rows tied to them.
// An entry of origin "COL" keeps a posting in TCtaLancamento while its transaction has an account,
// and a payable in TPagDocumento when it is a debit paid from one. The transaction is reached
// through the entry's GetTransacao, so tests change the account there and then save the entry
// alone. Nova fills entry and transaction with the same operation, value and date.
int Valor(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }
std::string Texto(const std::string& sql) { return SelectValueParams(sql, {}).AsString(); }
double Numero(const std::string& sql) { return SelectValueParams(sql, {}).AsDouble(); }

class LancamentoColaboradorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Usuario = TUsuario::Create("RH");
        UsuarioAtual = Usuario.get();
        // Account 2 and collaborator 5 are the rows that Nova's entries refer to.
        ExecSQL("INSERT INTO TCtaConta (Empresa, IdConta, Tipo, Descricao, Ativa) VALUES (1, 2, 1, 'BANCO', 'S')");
        ExecSQL("INSERT INTO TPagFornecedor (IdFornecedor, Nome, Colaborador) VALUES (5, 'ANA', 'S')");
    }
    // The global points to a user owned by the fixture, so it is cleared before that user is
    // destroyed.
    void TearDown() override { UsuarioAtual = nullptr; }

    // A new entry of origin "COL" under the operation, paid from account 2
    // when conta is set.
    std::unique_ptr<TLancamentoColaborador> Nova(int operacao, double valor, bool conta) {
        auto l = TLancamentoColaborador::Create();
        l->SetIdFornecedor(5);
        l->SetIdOperacao(operacao);
        l->TIPO = operacao == 9 ? "D" : "C";
        l->VALOR = valor;
        l->DATA = SysUtils::EncodeDate(2025, 3, 10);
        l->COMPETENCIA = {2025, 3};
        l->COMPLEMENTO = "ADIANTAMENTO";
        TTransacaoFinanceira& t = l->GetTransacao();
        // Without this call the transaction has no account, which is how a test asks for an entry
        // with no posting.
        if (conta) {
            t.SetIdConta(2);
        }
        // Entry and transaction each hold their own operation and value, so both are set here; a
        // test that changes the operation later has to change it in both.
        t.SetIdOperacao(operacao);
        t.SetValor(valor);
        t.Data = l->DATA;
        return l;
    }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    std::unique_ptr<TUsuario> Usuario;
};

TEST_F(LancamentoColaboradorTest, ACreditEntryPaidFromAnAccountKeepsItsPostingAndNoPayable) {
    auto l = Nova(1, 300, true);
    l->Save();
    ASSERT_GT(l->IDLANCAMENTO, 0);
    const std::string id = std::to_string(l->IDLANCAMENTO);
    // Several columns are joined into one text to be compared at once. In SQL a NULL makes the
    // whole text NULL, so a column left unset fails the check as well. The month {2025, 3} is
    // stored as 03/2025.
    EXPECT_EQ(Texto("SELECT IdConta || '|' || Origem || '|' || Competencia || '|' || Usuario || '|' || Tipo "
                    "FROM TColLancamento"),
              "2|COL|03/2025|RH|C");
    EXPECT_EQ(Texto("SELECT Origem || '|' || IdColLancamento || '|' || IdConta FROM TCtaLancamento"),
              "COL|" + id + "|2");
    EXPECT_EQ(Numero("SELECT Valor FROM TCtaLancamento"), 300);

    // Loaded back, the entry finds its posting by its own id.
    auto lida = TLancamentoColaborador::Create();
    lida->Load(l->IDLANCAMENTO);
    // A loaded entry is already in the editing state, so its next Save updates the row and does
    // not insert another.
    EXPECT_EQ(lida->State, rsEditing);
    EXPECT_EQ(lida->GetIdConta(), 2);
    EXPECT_EQ(lida->GetTransacao().IdColLancamento, l->IDLANCAMENTO);
    EXPECT_EQ(lida->COMPETENCIA, (TMonthYear{2025, 3}));
    EXPECT_EQ(lida->Origem, ULancamentoColaborador::ocCOL);
}

TEST_F(LancamentoColaboradorTest, AnEntryWhosePostingHasNoAccountDeletesThePosting) {
    auto l = Nova(1, 80, true);
    l->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCtaLancamento"), 1);
    auto lida = TLancamentoColaborador::Create();
    lida->Load(l->IDLANCAMENTO);
    // Taking the account away is what removes the posting: on Save the TCtaLancamento row goes
    // while the entry itself stays.
    lida->GetTransacao().SetIdConta(0);
    lida->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCtaLancamento"), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TColLancamento"), 1);
}

TEST_F(LancamentoColaboradorTest, AnUnsavedPostingDeletesNothing) {
    // Rows of other sources whose posting link is 0.
    const char* const alheias[][2] = {
        {"INSERT INTO TCCUMovimento (Empresa, IdMovimento, TipoLancamento, Origem, IdCtaLancamento, IdColLancamento) "
         "VALUES (1, 70, 0, 4, 0, 0)",
         "SELECT COUNT(*) FROM TCCUMovimento WHERE IdMovimento = 70"},
        {"INSERT INTO TCCUMovimento (Empresa, IdMovimento, TipoLancamento, Origem, IdCtaLancamento, IdColLancamento) "
         "VALUES (1, 71, 1, 4, 0, 0)",
         "SELECT COUNT(*) FROM TCCUMovimento WHERE IdMovimento = 71"},
        {"INSERT INTO TPagDocumento (Empresa, IdDocumento, IdCtaLancamento) VALUES (1, 72, 0)",
         "SELECT COUNT(*) FROM TPagDocumento WHERE IdDocumento = 72"},
        {"INSERT INTO TColLancamento (Empresa, IdLancamento, IdCtaLancamento, Origem) VALUES (1, 73, 0, 'FOL')",
         "SELECT COUNT(*) FROM TColLancamento WHERE IdLancamento = 73"},
        {"INSERT INTO TRecCreditoMovimento (Empresa, IdMovimento, IdCtaLancamento) VALUES (1, 74, 0)",
         "SELECT COUNT(*) FROM TRecCreditoMovimento WHERE IdMovimento = 74"},
        {"INSERT INTO TCtaLancamento (Empresa, IdLancamento, IdTransferencia) VALUES (1, 75, 0)",
         "SELECT COUNT(*) FROM TCtaLancamento WHERE IdLancamento = 75"},
    };
    // A delete keyed on a link of 0 would match these rows. They cover cost-centre and asset
    // shares, a payable, a payroll-origin entry, a credit movement and a transfer, each in a place
    // that deleting a posting could reach.
    for (const auto& linha : alheias) {
        ExecSQL(linha[0]);
    }
    // Looks for every row by its own id, so a failure names both the step and the row that was
    // lost.
    auto confere = [&](const char* caso) {
        for (const auto& linha : alheias) {
            EXPECT_EQ(Valor(linha[1]), 1) << caso << ": " << linha[1];
        }
    };
    // A new entry whose posting has no account: the posting, never
    // written, is dropped without a trace.
    auto l = Nova(1, 80, false);
    l->Save();
    ASSERT_GT(l->IDLANCAMENTO, 0);
    // The count is narrowed to the new id because row 73, inserted above, is in the same table.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TColLancamento WHERE IdLancamento = " + std::to_string(l->IDLANCAMENTO)), 1);
    confere("entry without account");
    // A posting never written, deleted.
    TTransacaoFinanceira::Create()->Exclui();
    confere("unsaved posting");
}

TEST_F(LancamentoColaboradorTest, TheComplementIsCutToSixtyAndTheNoteKeepsItWhole) {
    // 80 characters in all: a cut at 60 keeps the 50 x and the first 10 y, and the note, left
    // empty here, takes the full text.
    const std::string longo = std::string(50, 'x') + std::string(30, 'y');
    auto l = Nova(1, 10, false);
    l->COMPLEMENTO = longo;
    l->Save();
    EXPECT_EQ(Texto("SELECT Complemento FROM TColLancamento"), longo.substr(0, 60));
    EXPECT_EQ(Texto("SELECT Observacao FROM TColLancamento"), longo);

    // A note of its own is written as it is.
    l->State = rsEditing;
    l->Observacao = "OUTRA";
    // The state was set to editing by hand, so this save rewrites the same row, as the final count
    // of 1 confirms. A note that is already filled is no longer replaced by the complement.
    l->Save();
    EXPECT_EQ(Texto("SELECT Observacao FROM TColLancamento"), "OUTRA");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TColLancamento"), 1);
}

TEST_F(LancamentoColaboradorTest, AMissingEntryIsRefusedAndAnUnknownOriginIsWrittenBack) {
    try {
        TLancamentoColaborador::Create()->Load(77);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Lançamento não encontrado !!!");
    }
    // Written in SQL to get an origin that the class does not recognise. The month text 11/2024
    // must load as year 2024, month 11.
    ExecSQL("INSERT INTO TColLancamento (Empresa, IdLancamento, IdFornecedor, Origem, Valor, Competencia) "
            "VALUES (1, 3, 5, 'xyz', 1, '11/2024')");
    auto l = TLancamentoColaborador::Create();
    l->Load(3);
    EXPECT_EQ(l->COMPETENCIA, (TMonthYear{2024, 11}));
    // Saving with nothing changed must put back the original text "xyz" and not a default origin.
    l->Save();
    EXPECT_EQ(Texto("SELECT Origem FROM TColLancamento"), "xyz");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCtaLancamento"), 0);  // not a "COL" entry
}

TEST_F(LancamentoColaboradorTest, ADebitEntryPaidFromAnAccountKeepsAPaidPayable) {
    auto l = Nova(9, 300, true);
    l->Save();
    const std::string id = std::to_string(l->IDLANCAMENTO);
    // The payable's document number is the entry's id filled with zeros to six digits, so id 1
    // gives 000001.
    EXPECT_EQ(Texto("SELECT Origem || '|' || Documento || '|' || IdColLancamento || '|' || IdFornecedor FROM "
                    "TPagDocumento"),
              "COL|" + std::string(6 - id.size(), '0') + id + "|" + id + "|5");
    EXPECT_EQ(Numero("SELECT Valor FROM TPagDocumento"), 300);

    // Turned into a credit, the payable goes.
    l->State = rsEditing;
    // The operation is changed on the entry and on its transaction, keeping the two in step as
    // Nova does. The account stays set, so it is the change of operation that makes the payable
    // go.
    l->SetIdOperacao(1);
    l->GetTransacao().SetIdOperacao(1);
    l->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TPagDocumento"), 0);
}

}  // namespace
