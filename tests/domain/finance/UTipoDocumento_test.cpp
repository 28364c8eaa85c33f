// Receivable document types and their collection settings against the
// target schema.
#include "domain/finance/UTipoDocumento.h"

#include "domain/finance/UCobrancaBancaria.h"
#include "domain/finance/UContaFinanceira.h"
#include "foundation/DovFirebird.h"
#include "tests/domain/finance/BancosFixture.h"

namespace {

using TipoDocumentoTest = BancosTest;

}  // namespace

// Type 1 is not inserted here; it comes with the test database. Its settings object exists even
// without a settings row: it carries the type's id and account 0, and account 0 is what makes Save
// skip the settings table.
TEST_F(TipoDocumentoTest, ATypeWithoutSettingsLoadsEmptySettingsAndSavesNone) {
    auto tipo = TTipoDocumento::Create();
    tipo->Load(1);
    EXPECT_EQ(tipo->Descricao, "CREDIARIO");
    EXPECT_EQ(tipo->Abreviatura, "CRE");
    EXPECT_TRUE(tipo->Ativo);
    EXPECT_EQ(tipo->Usuario, "IMPORTACAO");
    EXPECT_EQ(tipo->CobrancaBancaria().IdTipoDocumento, 1);
    EXPECT_EQ(tipo->CobrancaBancaria().Conta().IdConta, 0);
    EXPECT_FALSE(tipo->EmiteBoleto());

    // The copy counts as a new record, so its Save inserts type 2 and leaves type 1 alone.
    auto novo = TTipoDocumento::CreateCopia(*tipo);
    novo->Save();
    EXPECT_EQ(novo->IdTipo, 2);
    // Joins two columns into one check: CREDIARIO followed by N, the stored form of EmiteBoleto
    // being false.
    EXPECT_EQ(Text("SELECT Descricao || EmiteBoleto FROM TRecDocumentoTipo WHERE Empresa = 1 AND IdTipo = 2"),
              "CREDIARION");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaContaCobranca"), 0);
}

TEST_F(TipoDocumentoTest, ATypeWhoseSettingsNameAnAccountWritesThemUnderItsNewId) {
    // The account must exist before it is loaded into the settings below.
    Exec("INSERT INTO TCtaConta (Empresa, IdConta, Tipo, Descricao, Banco) VALUES (1, 2, 1, 'BANCO', '001')");
    auto tipo = TTipoDocumento::Create();
    tipo->Descricao = "BOLETO";
    tipo->Abreviatura = "BOL";
    // Naming an account is what turns the settings on. EmiteBoleto is never set in this test, yet
    // it is stored as S and reads back as true.
    tipo->CobrancaBancaria().Conta().Load(2);
    tipo->CobrancaBancaria().Carteira = "17";
    tipo->CobrancaBancaria().LayoutArqRemessa = TLayoutRemessa::CNAB240;
    tipo->Save();
    EXPECT_EQ(tipo->IdTipo, 2);
    // S followed by IMPORTACAO, the user name, which the test does not set either.
    EXPECT_EQ(Text("SELECT EmiteBoleto || Usuario FROM TRecDocumentoTipo WHERE Empresa = 1 AND IdTipo = 2"),
              "SIMPORTACAO");
    // The settings row carries id 2, which the type received during the same Save. The layout is
    // stored as the number 240.
    EXPECT_EQ(Text("SELECT IdConta || '/' || Carteira || '/' || LayoutArqRemessa FROM TCtaContaCobranca "
                   "WHERE Empresa = 1 AND IdTipoDocumento = 2"),
              "2/17/240");

    auto lido = TTipoDocumento::Create();
    lido->Load(2);
    EXPECT_TRUE(lido->EmiteBoleto());
    EXPECT_EQ(lido->CobrancaBancaria().Conta().Descricao, "BANCO");
    EXPECT_EQ(lido->CobrancaBancaria().Carteira, "17");
    EXPECT_EQ(lido->CobrancaBancaria().LayoutArqRemessa, TLayoutRemessa::CNAB240);

    // Edited, the settings row is rewritten, not doubled.
    lido->State = rsEditing;
    lido->CobrancaBancaria().Carteira = "18";
    lido->Save();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaContaCobranca"), 1);
    EXPECT_EQ(Text("SELECT Carteira FROM TCtaContaCobranca WHERE IdTipoDocumento = 2"), "18");
}

TEST_F(TipoDocumentoTest, LoadingNoIdOrTheIdHeldDoesNothingAndAMissingTypeIsReported) {
    auto tipo = TTipoDocumento::Create();
    tipo->Load(1);
    // Changes the row behind the object's back. If Load(1) read the database again, the
    // description would become MUDOU; the old text shows that loading the id already held is
    // skipped.
    Exec("UPDATE TRecDocumentoTipo SET Descricao = 'MUDOU' WHERE IdTipo = 1");
    tipo->Load(1);
    tipo->Load(0);
    EXPECT_EQ(tipo->Descricao, "CREDIARIO");
    try {
        tipo->Load(8);
        FAIL() << "no type 8";
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Tipo de Documento não encontrado !!!");
    }
}

// Deletion goes through Save with the state rsDeleting. Company 2 has a type with the same id 1,
// so the statement must filter by company as well as by id.
TEST_F(TipoDocumentoTest, DeletingATypeLeavesOtherCompaniesAndTheSettingsInPlace) {
    Exec("INSERT INTO TRecDocumentoTipo (Empresa, IdTipo, Descricao) VALUES (2, 1, 'OUTRA EMPRESA')");
    Exec("INSERT INTO TCtaContaCobranca (Empresa, IdConta, IdTipoDocumento) VALUES (1, 1, 1)");
    auto tipo = TTipoDocumento::Create();
    tipo->Load(1);
    tipo->State = rsDeleting;
    tipo->Save();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRecDocumentoTipo WHERE Empresa = 1 AND IdTipo = 1"), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRecDocumentoTipo WHERE Empresa = 2 AND IdTipo = 1"), 1);
    // The settings row of the deleted type remains. Code that removes a type for good has to deal
    // with it separately.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaContaCobranca"), 1);
}
