// Bank-collection settings against the target schema.
#include "domain/finance/UCobrancaBancaria.h"

#include "domain/finance/UContaFinanceira.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/domain/finance/BancosFixture.h"

namespace {

using CobrancaBancariaTest = BancosTest;

}  // namespace

// Blanks around the text are ignored, but the whole text must then be 240. "2400" gives CNAB400,
// so matching the first characters is not enough. Empty or non-numeric text falls back to CNAB400
// without raising.
TEST(CobrancaBancaria, TheRemittanceLayoutIsCnab240OnlyFor240) {
    struct Caso {
        const char* Texto;
        TLayoutRemessa Layout;
    } casos[] = {
        {"240", TLayoutRemessa::CNAB240}, {" 240 ", TLayoutRemessa::CNAB240}, {"400", TLayoutRemessa::CNAB400},
        {"", TLayoutRemessa::CNAB400},    {"2400", TLayoutRemessa::CNAB400},  {"abc", TLayoutRemessa::CNAB400},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(UCobrancaBancaria::LayoutDoTexto(caso.Texto), caso.Layout) << '"' << caso.Texto << '"';
    }
    EXPECT_EQ(UCobrancaBancaria::TextoDoLayout(TLayoutRemessa::CNAB240), "240");
    EXPECT_EQ(UCobrancaBancaria::TextoDoLayout(TLayoutRemessa::CNAB400), "400");
}

// No row is read here: the values come from Create alone, so settings that were never stored
// already carry them.
TEST_F(CobrancaBancariaTest, DefaultsAndTheLargestGracePeriod) {
    auto cobranca = TCobrancaBancaria::Create();
    EXPECT_EQ(cobranca->Empresa, 1);
    EXPECT_EQ(cobranca->DiasParaLancarCredito, 1);
    EXPECT_EQ(cobranca->TipoDesconto, 1);
    EXPECT_EQ(cobranca->BoletoLayout, "F");
    EXPECT_EQ(cobranca->BoletoDirArqRemessa, "C:\\Vorn\\Remessa");
    EXPECT_EQ(cobranca->BoletoDirArqRetorno, "C:\\Vorn\\Retorno");
    // With no grace period set, the largest of the three is 0.
    EXPECT_EQ(cobranca->DiasCarencia(), 0);
    struct Caso {
        int Vcto, Juros, Multa, Maior;
    } casos[] = {{2, 5, 3, 5}, {7, 1, 0, 7}, {0, 0, 4, 4}};
    // One object serves the three cases, so the result must be worked out again on each call. The
    // largest value sits in a different field each time: 5 from interest, 7 from the due date, 4
    // from the fine.
    for (const Caso& caso : casos) {
        cobranca->DiasCarenciaVcto = caso.Vcto;
        cobranca->BoletoDiasCarenciaJuros = caso.Juros;
        cobranca->BoletoDiasCarenciaMulta = caso.Multa;
        EXPECT_EQ(cobranca->DiasCarencia(), caso.Maior);
    }
}

// The first Save inserts and the second must find that row again. The changed assignor code has to
// reach it without adding a second row.
TEST_F(CobrancaBancariaTest, SavingTwiceUpdatesTheOneRowAndLoadingByAccountReadsItBack) {
    auto cobranca = TCobrancaBancaria::Create();
    cobranca->IdTipoDocumento = 1;
    // The settings belong to an account, and the id loaded here is the key that Load(1) searches
    // by further down.
    cobranca->Conta().Load(1);
    // The order is operation 9, expense type 3, supplier 7, as the three columns read back below
    // show.
    cobranca->Tarifa = {9, 3, 7};
    cobranca->LancarTarifas = true;
    cobranca->PercentualJuros = 0.033;
    cobranca->BoletoLayout = "C";
    cobranca->Save();
    cobranca->BoletoCedenteCodigoCedente = "123456";
    cobranca->Save();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaContaCobranca"), 1);
    // The text splits into 9, 3, 7, S, 400 and 123456. The 400 is the layout of settings that
    // never chose one, and 123456 was set only before the second Save.
    EXPECT_EQ(Text("SELECT IdOperacaoTarifas || IdTipoDespesaTarifas || IdFornecedorTarifas || LancarTarifas || "
                   "LayoutArqRemessa || BoletoCedenteCodigoCedente FROM TCtaContaCobranca"),
              "937S400123456");

    // A "1" reads as true, as the ERP's older rows hold it.
    Exec("UPDATE TCtaContaCobranca SET LancarFinanceiro = '1', LayoutArqRemessa = '240 '");
    // A new object is used so that what is checked comes from the row and not from memory. The
    // layout was stored as '240 ' with a trailing blank and still has to read as CNAB240.
    auto lida = TCobrancaBancaria::Create();
    lida->Load(1);
    EXPECT_EQ(lida->IdTipoDocumento, 1);
    EXPECT_EQ(lida->Conta().Descricao, "CAIXA");
    EXPECT_EQ(lida->Tarifa.IdFornecedor, 7);
    EXPECT_TRUE(lida->LancarFinanceiro);
    EXPECT_TRUE(lida->LancarTarifas);
    EXPECT_FALSE(lida->LancarAgrupando);
    EXPECT_EQ(lida->LayoutArqRemessa, TLayoutRemessa::CNAB240);
    EXPECT_DOUBLE_EQ(lida->PercentualJuros, 0.033);
    EXPECT_EQ(lida->BoletoLayout, "C");

    try {
        // An account without settings raises instead of leaving an object full of defaults, so
        // callers must handle the exception. The message carries the account id that was asked
        // for.
        TCobrancaBancaria::Create()->Load(5);
        FAIL() << "no settings for account 5";
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Dados de Cobrança Bancária não foi encontrado para código de conta (5)");
    }
}

// ProximoNossoNumero reads the stored counter, adds one, and writes the result to both the row and
// the field. Handing out a number is therefore a database write, even when Save is not called.
TEST_F(CobrancaBancariaTest, TheNextNossoNumeroFollowsTheStoredCounter) {
    Exec("INSERT INTO TCtaContaCobranca (Empresa, IdConta, IdTipoDocumento, BoletoNossoNumero) VALUES (1, 1, 1, 41)");
    auto cobranca = TCobrancaBancaria::Create();
    cobranca->Load(1);
    EXPECT_EQ(cobranca->ProximoNossoNumero(), 42);
    EXPECT_EQ(cobranca->BoletoNossoNumero, 42);
    EXPECT_EQ(Value("SELECT BoletoNossoNumero FROM TCtaContaCobranca"), 42);

    // Another program issued boletos of this type since: the number does
    // not repeat one it handed out.
    Exec("UPDATE TCtaContaCobranca SET BoletoNossoNumero = 50");
    // The object still holds 42 while the row holds 50. The answer is 51 because the row is read
    // again; counting from memory would give 43, a number already used.
    EXPECT_EQ(cobranca->ProximoNossoNumero(), 51);
    EXPECT_EQ(Value("SELECT BoletoNossoNumero FROM TCtaContaCobranca"), 51);

    // Settings never stored count in memory.
    auto nova = TCobrancaBancaria::Create();
    // The only row is of type 1, so type 9 has no stored counter. The count goes on from the
    // field, 7 to 8, and the 51 of the other type must not leak in.
    nova->IdTipoDocumento = 9;
    nova->BoletoNossoNumero = 7;
    EXPECT_EQ(nova->ProximoNossoNumero(), 8);
}

// The row offers two candidates for each id. IdContaFinanceira 3 wins over IdConta 1, and IdTipo 4
// wins over IdTipoDocumento 0.
TEST_F(CobrancaBancariaTest, ABoletosRowNamesTheAccountAndATypesRowTheType) {
    Exec("INSERT INTO TCtaConta (Empresa, IdConta, Tipo, Descricao, Banco) VALUES (1, 3, 1, 'BANCO', '033')");
    TSQLQuery query(&Db.Connection());
    // RDB$DATABASE is Firebird's one-row system table. Joining on 1 = 0 matches nothing, so the
    // single row has NULL in the columns of c.*, as for an account without settings. Loading it
    // must not raise.
    query.SQL().SetText(
        "SELECT 1 AS Empresa, 3 AS IdContaFinanceira, 1 AS IdConta, 4 AS IdTipo, 0 AS IdTipoDocumento, "
        "c.* FROM RDB$DATABASE LEFT JOIN TCtaContaCobranca c ON 1 = 0");
    query.Open();
    auto cobranca = TCobrancaBancaria::Create();
    cobranca->LoadFromDataSet(query.DataSet());
    EXPECT_EQ(cobranca->Conta().IdConta, 3);
    EXPECT_EQ(cobranca->IdTipoDocumento, 4);
}

// The number is compared as a number, so "33" finds the same bank as "033" would. Text that is no
// number and a number the component does not know both end in the fallback instead of an
// exception.
TEST(CobrancaBancaria, TheBankKindOfANumberFallsBackToBancoDoBrasil) {
    struct Caso {
        const char* Numero;
        TACBrTipoCobranca Tipo;
    } casos[] = {
        {"001", TACBrTipoCobranca::cobBancoDoBrasil}, {"33", TACBrTipoCobranca::cobSantander},
        {"104", TACBrTipoCobranca::cobCaixaEconomica}, {"abc", TACBrTipoCobranca::cobBancoDoBrasil},
        {"", TACBrTipoCobranca::cobBancoDoBrasil},     {"999", TACBrTipoCobranca::cobBancoDoBrasil},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(TCobrancaBancaria::TipoCobrancaDoBanco(caso.Numero), caso.Tipo) << '"' << caso.Numero << '"';
    }
    // The component is asked for bank 0 when the text is no number.
    EXPECT_THROW(TACBrBoleto().TipoCobrancaDoNumero(0), EACBrBancoDesconhecido);
}

// ConfigurarBoleto gathers from three places: the account row gives the bank and the holder, the
// settings give the codes and the layout, and the company gives the address. The address is not
// inserted here; it is part of the fixture's data.
TEST_F(CobrancaBancariaTest, ConfiguresTheComponentFromTheAccountTheHolderAndTheCompanysAddress) {
    Exec("INSERT INTO TCtaConta (Empresa, IdConta, Tipo, Descricao, Banco, Agencia, AgenciaDigito, Conta, ContaDigito, "
         "Titular, TitularCnpj) VALUES (1, 3, 1, 'SANTANDER MOVIMENTO', '033', '4321', '7', '13000123', '4', "
         "'FULANO DE TAL', '123.456.789-09')");
    auto cobranca = TCobrancaBancaria::Create();
    cobranca->Conta().Load(3);
    cobranca->BoletoCedenteCodigoCedente = "123";
    cobranca->BoletoCedenteConvenio = "998877";
    cobranca->BoletoCedenteModalidade = 1;
    cobranca->VariacaoCarteira = "101";
    cobranca->LayoutArqRemessa = TLayoutRemessa::CNAB240;
    cobranca->LayoutArqRemessaVersao = 40;
    cobranca->BoletoDirArqRemessa = "/remessa";

    TACBrBoleto boleto;
    cobranca->ConfigurarBoleto(boleto);
    EXPECT_EQ(boleto.DirArqRemessa, "/remessa");
    EXPECT_EQ(boleto.LayoutRemessa, TACBrLayoutRemessa::c240);
    EXPECT_EQ(boleto.Banco.TipoCobranca, TACBrTipoCobranca::cobSantander);
    EXPECT_EQ(boleto.Banco.Nome, "SANTANDER MOVIMENTO");
    // The account keeps the bank as the text '033', while the component takes the integer 33.
    EXPECT_EQ(boleto.Banco.Numero, 33);
    EXPECT_EQ(boleto.Banco.LayoutVersaoLote, 40);
    const TACBrCedente& cedente = boleto.Cedente;
    EXPECT_EQ(cedente.Nome, "FULANO DE TAL");
    // The holder's document has 11 digits, a CPF, which makes the assignor a natural person. The
    // component receives it with its punctuation.
    EXPECT_EQ(cedente.TipoInscricao, TACBrPessoaCedente::pFisica);
    EXPECT_EQ(cedente.CNPJCPF, "123.456.789-09");
    // Joined to check four fields at once: 4321 and 7, then 13000123 and 4. A digit left inside
    // the wrong field would still pass, since only the joined text is compared.
    EXPECT_EQ(cedente.Agencia + cedente.AgenciaDigito + "/" + cedente.Conta + cedente.ContaDigito, "43217/130001234");
    EXPECT_EQ(cedente.CodigoCedente, "123");
    EXPECT_EQ(cedente.Convenio, "998877");
    // This is the text of VariacaoCarteira, "101", and not the number 1 set in
    // BoletoCedenteModalidade.
    EXPECT_EQ(cedente.Modalidade, "101");
    EXPECT_EQ(cedente.TipoDocumento, 1);
    EXPECT_EQ(cedente.CodigoTransmissao, "43217000123");
    EXPECT_EQ(cedente.CaracTitulo, TACBrCaracTitulo::tcVinculada);
    EXPECT_EQ(cedente.TipoCarteira, TACBrTipoCarteira::tctRegistrada);
    EXPECT_EQ(cedente.Logradouro, "RUA DAS FLORES");
    EXPECT_EQ(cedente.NumeroRes, "100");
    EXPECT_EQ(cedente.Bairro, "CENTRO");
    EXPECT_EQ(cedente.UF + "/" + cedente.Cidade, "MT/CUIABÁ");
    EXPECT_EQ(cedente.CEP, "78.005-000");
    EXPECT_EQ(cedente.Telefone, "(65) 3322-1100");
    EXPECT_FALSE(boleto.ImprimirMensagemPadrao);
}

// The agency, its digit and the assignor code are filled as in the Santander test, so the empty
// transmission code comes from the bank and not from missing input.
TEST_F(CobrancaBancariaTest, OnlyASantanderAccountGetsATransmissionCode) {
    Exec("INSERT INTO TCtaConta (Empresa, IdConta, Tipo, Descricao, Banco, Agencia, AgenciaDigito, Titular, "
         "TitularCnpj) VALUES (1, 3, 1, 'BB', '001', '4321', '7', 'EMPRESA', '11.222.333/0001-81')");
    auto cobranca = TCobrancaBancaria::Create();
    cobranca->Conta().Load(3);
    cobranca->BoletoCedenteCodigoCedente = "123";
    cobranca->BoletoCedenteModalidade = 1;
    TACBrBoleto boleto;
    cobranca->ConfigurarBoleto(boleto);
    // The layout was not set, so the default CNAB400 reaches the component as c400.
    EXPECT_EQ(boleto.LayoutRemessa, TACBrLayoutRemessa::c400);
    EXPECT_EQ(boleto.Banco.TipoCobranca, TACBrTipoCobranca::cobBancoDoBrasil);
    EXPECT_EQ(boleto.Cedente.TipoInscricao, TACBrPessoaCedente::pJuridica);
    EXPECT_EQ(boleto.Cedente.CodigoTransmissao, "");
    // BoletoCedenteModalidade is 1 here as in the Santander test, which got tcVinculada and
    // tctRegistrada. The modality alone therefore does not decide these two values.
    EXPECT_EQ(boleto.Cedente.CaracTitulo, TACBrCaracTitulo::tcSimples);
    EXPECT_EQ(boleto.Cedente.TipoCarteira, TACBrTipoCarteira::tctSimples);
}

// The key travels from the provider row through the account to ChavePixCedente, and from there to
// the component. Its kind is not stored: it is told from the form of the text, an e-mail, a CNPJ
// or a UUID.
TEST_F(CobrancaBancariaTest, AHybridBoletoTakesTheAccountsPixKeyAndItsKind) {
    Exec("INSERT INTO TCtaConta (Empresa, IdConta, Tipo, Descricao, Banco, AceitaPix) "
         "VALUES (1, 3, 1, 'BB PIX', '001', 'S')");
    Exec("INSERT INTO TCtaContaCobranca (Empresa, IdTipoDocumento, IdConta, BoletoHibrido) VALUES (1, 2, 3, 'S')");
    struct Caso {
        const char* Chave;
        UGerenciadorPix::TTipoChavePix Tipo;
    } casos[] = {
        {"loja@example.com", UGerenciadorPix::tchEmail},
        {"11.222.333/0001-81", UGerenciadorPix::tchCNPJ},
        {"123e4567-e89b-12d3-a456-426614174000", UGerenciadorPix::tchAleatoria},
    };
    for (const Caso& caso : casos) {
        // The table is emptied for each case; otherwise the previous case's provider would still
        // be there with its own key.
        Exec("DELETE FROM TPixPSP");
        // A provider without a kind comes after one with a kind.
        Exec("INSERT INTO TPixPSP (IdEmpresa, IdPSP, IdContaFinanceira, TipoPSP, ChavePix) "
             "VALUES (1, 1, 3, 0, 'sem-tipo@example.com')");
        Exec("INSERT INTO TPixPSP (IdEmpresa, IdPSP, IdContaFinanceira, TipoPSP, ChavePix) VALUES (1, 2, 3, 5, '" +
             std::string(caso.Chave) + "')");
        auto cobranca = TCobrancaBancaria::Create();
        cobranca->Load(3);
        // The rest of the case depends on the flag read from 'S', since without it the key comes
        // back empty.
        ASSERT_TRUE(cobranca->BoletoHibrido);
        TChavePixCedente pix = cobranca->ChavePixCedente();
        EXPECT_EQ(pix.Chave, caso.Chave);
        EXPECT_EQ(pix.Tipo, caso.Tipo) << caso.Chave;
        TACBrBoleto boleto;
        cobranca->ConfigurarBoleto(boleto);
        EXPECT_EQ(boleto.Cedente.PIX.Chave, caso.Chave);
        // The two enumerations are different types, so they are compared by ordinal. Their values
        // must stay in step: one inserted in only one of them would shift the kinds after it.
        EXPECT_EQ(static_cast<int>(boleto.Cedente.PIX.TipoChavePIX), static_cast<int>(caso.Tipo)) << caso.Chave;

        // The flag is cleared in memory only, and the account still has its key. ChavePixCedente
        // must look at the flag on each call and return an empty key of kind tchNenhuma.
        cobranca->BoletoHibrido = false;
        pix = cobranca->ChavePixCedente();
        EXPECT_EQ(pix.Chave, "");
        EXPECT_EQ(pix.Tipo, UGerenciadorPix::tchNenhuma);
        // A fresh component is used, because the first one already holds the key and could not
        // show that none was passed this time.
        TACBrBoleto semPix;
        cobranca->ConfigurarBoleto(semPix);
        EXPECT_EQ(semPix.Cedente.PIX.Chave, "");
        EXPECT_EQ(semPix.Cedente.PIX.TipoChavePIX, TACBrTipoChavePIX::tchNenhuma);
    }
}
