// Bank-collection settings against the target schema.
#include "domain/finance/UCobrancaBancaria.h"

#include "domain/finance/UContaFinanceira.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/domain/finance/BancosFixture.h"

namespace {

using CobrancaBancariaTest = BancosTest;

}  // namespace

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

TEST_F(CobrancaBancariaTest, DefaultsAndTheLargestGracePeriod) {
    auto cobranca = TCobrancaBancaria::Create();
    EXPECT_EQ(cobranca->Empresa, 1);
    EXPECT_EQ(cobranca->DiasParaLancarCredito, 1);
    EXPECT_EQ(cobranca->TipoDesconto, 1);
    EXPECT_EQ(cobranca->BoletoLayout, "F");
    EXPECT_EQ(cobranca->BoletoDirArqRemessa, "C:\\Vorn\\Remessa");
    EXPECT_EQ(cobranca->BoletoDirArqRetorno, "C:\\Vorn\\Retorno");
    EXPECT_EQ(cobranca->DiasCarencia(), 0);
    struct Caso {
        int Vcto, Juros, Multa, Maior;
    } casos[] = {{2, 5, 3, 5}, {7, 1, 0, 7}, {0, 0, 4, 4}};
    for (const Caso& caso : casos) {
        cobranca->DiasCarenciaVcto = caso.Vcto;
        cobranca->BoletoDiasCarenciaJuros = caso.Juros;
        cobranca->BoletoDiasCarenciaMulta = caso.Multa;
        EXPECT_EQ(cobranca->DiasCarencia(), caso.Maior);
    }
}

TEST_F(CobrancaBancariaTest, SavingTwiceUpdatesTheOneRowAndLoadingByAccountReadsItBack) {
    auto cobranca = TCobrancaBancaria::Create();
    cobranca->IdTipoDocumento = 1;
    cobranca->Conta().Load(1);
    cobranca->Tarifa = {9, 3, 7};
    cobranca->LancarTarifas = true;
    cobranca->PercentualJuros = 0.033;
    cobranca->BoletoLayout = "C";
    cobranca->Save();
    cobranca->BoletoCedenteCodigoCedente = "123456";
    cobranca->Save();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCtaContaCobranca"), 1);
    EXPECT_EQ(Text("SELECT IdOperacaoTarifas || IdTipoDespesaTarifas || IdFornecedorTarifas || LancarTarifas || "
                   "LayoutArqRemessa || BoletoCedenteCodigoCedente FROM TCtaContaCobranca"),
              "937S400123456");

    // A "1" reads as true, as the ERP's older rows hold it.
    Exec("UPDATE TCtaContaCobranca SET LancarFinanceiro = '1', LayoutArqRemessa = '240 '");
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
        TCobrancaBancaria::Create()->Load(5);
        FAIL() << "no settings for account 5";
    } catch (const ERecordNotFound& e) {
        EXPECT_EQ(e.Message(), "Dados de Cobrança Bancária não foi encontrado para código de conta (5)");
    }
}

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
    EXPECT_EQ(cobranca->ProximoNossoNumero(), 51);
    EXPECT_EQ(Value("SELECT BoletoNossoNumero FROM TCtaContaCobranca"), 51);

    // Settings never stored count in memory.
    auto nova = TCobrancaBancaria::Create();
    nova->IdTipoDocumento = 9;
    nova->BoletoNossoNumero = 7;
    EXPECT_EQ(nova->ProximoNossoNumero(), 8);
}

TEST_F(CobrancaBancariaTest, ABoletosRowNamesTheAccountAndATypesRowTheType) {
    Exec("INSERT INTO TCtaConta (Empresa, IdConta, Tipo, Descricao, Banco) VALUES (1, 3, 1, 'BANCO', '033')");
    TSQLQuery query(&Db.Connection());
    query.SQL().SetText(
        "SELECT 1 AS Empresa, 3 AS IdContaFinanceira, 1 AS IdConta, 4 AS IdTipo, 0 AS IdTipoDocumento, "
        "c.* FROM RDB$DATABASE LEFT JOIN TCtaContaCobranca c ON 1 = 0");
    query.Open();
    auto cobranca = TCobrancaBancaria::Create();
    cobranca->LoadFromDataSet(query.DataSet());
    EXPECT_EQ(cobranca->Conta().IdConta, 3);
    EXPECT_EQ(cobranca->IdTipoDocumento, 4);
}
