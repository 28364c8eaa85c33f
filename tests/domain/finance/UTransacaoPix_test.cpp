// PIX transactions, their charges and received payments against the target
// schema.
#include "domain/finance/UTransacaoPix.h"

#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

namespace {

using namespace UTransacaoPix;

// Nova gives a transaction that passes validation, and Criada turns it into one whose charge
// exists at the provider. That difference decides what validating, deleting and reading back do in
// the tests below.
class TransacaoPixTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;

    // Fills in each field that Validate asks for, so a test can spoil one of them and know the
    // cause of a refusal.
    std::unique_ptr<TTransacaoPix> Nova(Currency valor = Currency(10)) {
        auto t = TTransacaoPix::Create();
        t->IdPSP = 1;
        t->IdConta = 10;
        t->TxId = "TX1";
        t->ChavePix = "loja@example.com";
        t->Valor = valor;
        t->QrCode = "000201...";
        return t;
    }
    // Writes the charge through the transaction that owns it. Kind and status are set together
    // with Location, since a charge with a location but without those two is refused.
    void Criada(TTransacaoPix& t, uint8_t status = stcATIVA) {
        t.Cobranca().TipoCobranca = tcoCob;
        t.Cobranca().Status = status;
        t.Cobranca().Revisao = 2;
        t.Cobranca().Location = "pix.example.com/qr/1";
        t.Cobranca().dhCriacao = SysUtils::EncodeDateTime(2026, 3, 1, 10, 30, 0, 0);
    }
    void Exec(const std::string& sql) { Db.Connection().ExecuteDirect(sql); }
    std::string Texto(const std::string& sql) {
        IQueryPtr q = NewQuery();
        q->SQL().SetText(sql);
        q->Open();
        return q->IsEmpty() ? "<none>" : q->Fields(0).AsString();
    }
};

// Outer spaces and case are ignored, but the rest must match in full: cobx gives tcoNenhuma
// although it begins with cob. Unknown texts fall back to the empty value instead of throwing.
// Writing goes the other way with one fixed spelling, lower case for kinds and capitals for
// states.
TEST(TransacaoPixTextos, ChargeKindsAndStatesReadTrimmedWithoutRegardToCase) {
    const struct {
        const char* Texto;
        uint8_t Tipo;
    } tipos[] = {{"cob", tcoCob}, {" COBV ", tcoCobV}, {"Cobr", tcoCobR}, {"", tcoNenhuma}, {"cobx", tcoNenhuma}};
    for (const auto& c : tipos) {
        EXPECT_EQ(StrToTipoCobranca(c.Texto), c.Tipo) << c.Texto;
    }
    const struct {
        const char* Texto;
        uint8_t Status;
    } status[] = {{"ATIVA", stcATIVA}, {"concluida ", stcCONCLUIDA},
                  {"REMOVIDA_PELO_USUARIO_RECEBEDOR", stcREMOVIDA_PELO_USUARIO_RECEBEDOR},
                  {"removida_pelo_psp", stcREMOVIDA_PELO_PSP}, {"PAGA", stcNENHUM}};
    for (const auto& c : status) {
        EXPECT_EQ(StrToStatusCobranca(c.Texto), c.Status) << c.Texto;
    }
    EXPECT_EQ(TipoCobrancaToStr(tcoCobV), "cobv");
    EXPECT_EQ(TipoCobrancaToStr(tcoNenhuma), "");
    EXPECT_EQ(StatusCobrancaToStr(stcREMOVIDA_PELO_PSP), "REMOVIDA_PELO_PSP");
    // A charge cannot exist without the transaction it belongs to, so the constructor refuses
    // null.
    EXPECT_THROW(TCobrancaPix(nullptr), DovException);
}

TEST_F(TransacaoPixTest, ValidationNamesWhatIsMissing) {
    auto vazia = TTransacaoPix::Create();
    EXPECT_FALSE(vazia->Validate());
    // The messages come in a fixed order, joined by line breaks, so moving a check inside Validate
    // changes this text.
    EXPECT_EQ(vazia->Erros().GetText(),
              "Transação Pix sem referência de PSP\r\nFalta informar conta financeira de destino da Transação Pix\r\n"
              "Falta informar código usado para concilição da Transação Pix\r\nFalta informar (Chave Pix) da "
              "Transação Pix\r\nFalta informar (Valor) da Transação Pix");
    EXPECT_EQ(vazia->ErrorList().Count(), 0);  // its own list, not the record's

    // The amount is tested for being zero, not for its sign: -5 passes and 0 does not.
    EXPECT_TRUE(Nova(Currency(-5))->Validate());
    EXPECT_FALSE(Nova(Currency(0))->Validate());

    // A charge that exists but lacks its kind and state replaces the list.
    auto t = Nova();
    // A location alone is enough for the charge to count as existing.
    t->Cobranca().Location = "pix.example.com/qr/1";
    EXPECT_FALSE(t->Validate());
    EXPECT_EQ(t->Erros().GetText(),
              "Falta informar \"Tipo\" da Cobrança Pix\r\nFalta informar \"Status\" da Cobranca Pix");
    EXPECT_THROW(t->Save(), EValidationError);
    // Save validates before it writes, so the refusal leaves no row behind.
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM TPixTransacao"), "0");
}

TEST_F(TransacaoPixTest, SavesWithANewUuidAndReadsItsChargeBack) {
    // Writing and comparing the amount in its scaled form makes the loss of a single decimal place
    // in storage visible.
    auto t = Nova(Currency::FromScaled(123456));
    Criada(*t);
    t->SegundoPlano = true;
    t->Save();
    // Save assigns the id. A UUID written as text has 32 hexadecimal digits and four hyphens, 36
    // characters in total.
    ASSERT_EQ(t->Id.size(), 36u);
    // Kind and status are stored as their texts and the background flag as S, so the enum numbers
    // do not reach the table.
    EXPECT_EQ(Texto("SELECT TipoCobranca || '|' || Status || '|' || Segundo_Plano FROM TPixTransacao"),
              "cob|ATIVA|S");

    auto lida = TTransacaoPix::Localiza(t->Id);
    ASSERT_TRUE(lida);
    EXPECT_EQ(lida->Valor, Currency::FromScaled(123456));
    EXPECT_EQ(lida->QrCode, "000201...");
    EXPECT_TRUE(lida->SegundoPlano);
    EXPECT_EQ(lida->Cobranca().TipoCobranca, tcoCob);
    EXPECT_EQ(lida->Cobranca().Status, stcATIVA);
    EXPECT_EQ(lida->Cobranca().Revisao, 2u);
    EXPECT_EQ(double(lida->Cobranca().dhCriacao), double(SysUtils::EncodeDateTime(2026, 3, 1, 10, 30, 0, 0)));
    EXPECT_TRUE(lida->CobrancaCriada());

    lida->Cobranca().Status = stcCONCLUIDA;
    lida->Save();  // same id: rewritten, not doubled
    // Count and status are read as one text: a second row in the same state would give 2, and one
    // left in the old state would form a group of its own.
    EXPECT_EQ(Texto("SELECT COUNT(*) || Status FROM TPixTransacao GROUP BY Status"), "1CONCLUIDA");
    EXPECT_TRUE(TTransacaoPix::Existe(t->Id));
    // The id must be compared as a plain value. If it became part of the SQL text, the condition
    // would hold for the row just saved.
    EXPECT_FALSE(TTransacaoPix::Existe("' OR 1=1 --"));
    EXPECT_FALSE(TTransacaoPix::Localiza("nenhuma"));

    auto copia = TTransacaoPix::Create();
    copia->Assign(*lida);
    EXPECT_EQ(copia->Cobranca().Status, stcCONCLUIDA);
    // Copying must not bring along the charge's reference to its owner. It has to point to the
    // copy, or the charge would still speak for the source object.
    EXPECT_EQ(&copia->Cobranca().Transacao(), copia.get());
}

// ATIVA and CONCLUIDA both count as active, while a removed charge is found only by the plain
// Carrega. As with Localiza and Carrega, the Localiza form returns null and the Carrega form
// throws.
TEST_F(TransacaoPixTest, OnlyActiveOrConcludedChargesAreFoundAsActive) {
    Exec("INSERT INTO TPixTransacao (Id, Status) VALUES ('A', 'ATIVA')");
    Exec("INSERT INTO TPixTransacao (Id, Status) VALUES ('C', 'CONCLUIDA')");
    Exec("INSERT INTO TPixTransacao (Id, Status) VALUES ('R', 'REMOVIDA_PELO_PSP')");
    EXPECT_TRUE(TTransacaoPix::LocalizaAtiva("A"));
    EXPECT_TRUE(TTransacaoPix::LocalizaAtiva("C"));
    EXPECT_FALSE(TTransacaoPix::LocalizaAtiva("R"));
    auto t = TTransacaoPix::Create();
    try {
        t->CarregaAtiva("R");
        FAIL();
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Não foi encontrado Transação Pix para código igual a (R)");
    }
    EXPECT_NO_THROW(t->Carrega("R"));
}

// Delete on a charge that exists at the provider does nothing and raises no error, so a caller
// cannot take a normal return as proof that the row is gone. Without a charge the row is removed.
TEST_F(TransacaoPixTest, AChargeCreatedAtThePspIsNeverDeletedLocally) {
    auto criada = Nova();
    Criada(*criada);
    criada->Save();
    criada->Delete();
    EXPECT_TRUE(TTransacaoPix::Existe(criada->Id));

    auto local = Nova();
    local->Save();
    local->Delete();
    EXPECT_FALSE(TTransacaoPix::Existe(local->Id));
}

TEST_F(TransacaoPixTest, TheReceiptOfAConcludedChargeIsSavedAndReadWithIt) {
    auto t = Nova();
    Criada(*t, stcCONCLUIDA);
    // The receipt belongs to the charge and is there because the status is concluded; the pointer
    // is borrowed.
    TRecebimentoPix* recebimento = t->Cobranca().RecebimentoPix();
    ASSERT_TRUE(recebimento);
    recebimento->Valor = Currency(10);  // no EndToEndId yet: not saved, no error
    t->Save();
    EXPECT_EQ(Texto("SELECT COUNT(*) FROM TPixRecebido"), "0");

    recebimento->EndToEndId = "E12345678202603011030abcdefghijk";
    // The second Save writes the receipt along with the transaction and gives it the transaction's
    // id.
    t->Save();
    EXPECT_EQ(Texto("SELECT IdTransacaoPix FROM TPixRecebido"), t->Id);

    auto lida = TTransacaoPix::Localiza(t->Id);
    ASSERT_TRUE(lida->Cobranca().RecebimentoPix());
    EXPECT_EQ(lida->Cobranca().RecebimentoPix()->EndToEndId, "E12345678202603011030abcdefghijk");
    // A receipt already tied to one transaction refuses to be moved to another.
    EXPECT_THROW(lida->Cobranca().RecebimentoPix()->SetIdTransacaoCobrancaPix("outra"), DovException);

    // Concluded without a stored receipt: none.
    Exec("INSERT INTO TPixTransacao (Id, Status) VALUES ('SEM', 'CONCLUIDA')");
    EXPECT_EQ(TTransacaoPix::Localiza("SEM")->Cobranca().RecebimentoPix(), nullptr);

    auto avulso = TRecebimentoPix::Create();
    try {
        // A receipt loaded directly throws when there is none, whereas reaching it through the
        // charge, as above, gives null.
        avulso->CarregaDaTransacao("SEM");
        FAIL();
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Recebimento Pix não encontrado (IdTransacaoPix: SEM)");
    }
    EXPECT_FALSE(avulso->Validate());
    EXPECT_EQ(avulso->ErrorList().GetText(),
              "Falta informar valor do recebimento Pix\r\nFalta informar identificador do recebimento Pix");
    EXPECT_THROW(avulso->Save(), EValidationError);
}

// The id is merely assigned between the calls, so GetPSP must notice the change itself and not
// hand back the provider read before. An id without a row gives null, not the previous provider.
TEST_F(TransacaoPixTest, TheProviderIsReadAgainWhenItsIdChanges) {
    Exec("INSERT INTO TPixPSP (IdEmpresa, IdPSP, TipoPSP, ChavePix) VALUES (1, 1, 0, 'um')");
    Exec("INSERT INTO TPixPSP (IdEmpresa, IdPSP, TipoPSP, ChavePix) VALUES (1, 2, 0, 'dois')");
    auto t = Nova();
    ASSERT_TRUE(t->GetPSP());
    EXPECT_EQ(t->GetPSP()->ChavePix, "um");
    t->IdPSP = 2;
    EXPECT_EQ(t->GetPSP()->ChavePix, "dois");
    t->IdPSP = 3;
    EXPECT_EQ(t->GetPSP(), nullptr);
}

}  // namespace
