/*
 * Checks the tax record of one item: which regime it takes, how it works out ICMS, ICMS-ST,
 * single-phase fuel ICMS and the approximate burden, and how it is copied, saved and loaded. The
 * calculation tests create an item, set its codes, rates and net value, run one calculation and
 * compare the results with literal amounts. The storage tests save an item or insert a raw row in
 * TEstProdutoMovimentoTributos, then load it into an item and compare. Items take their regime
 * from the global EmpresaAtual when they are created, so a test that depends on the company's
 * regime sets it before that.
 */
#include "domain/masterdata/UTributacaoItem.h"

#include "domain/masterdata/UEmpresa.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads decimal text straight into the scaled integer with no double in between, so 10.35 is
// exactly 103500 and a tie at half a cent is a true tie. Empty text makes std::stoll throw.
Currency C(const char* text) {
    std::string t(text);
    // The sign comes off first and goes back on at the end. The whole part of -0.5 would otherwise
    // parse as 0 and lose it, and -5.25 would come out as -5 + 0.25.
    bool negativo = !t.empty() && t[0] == '-';
    if (negativo) {
        t.erase(0, 1);
    }
    size_t ponto = t.find('.');
    // Without a point, ponto is npos and substr returns the whole text.
    int64_t inteiro = std::stoll(t.substr(0, ponto));
    int64_t fracao = 0;
    if (ponto != std::string::npos) {
        std::string f = t.substr(ponto + 1);
        // Padded on the right to four digits, the fraction counts ten-thousandths: 5 becomes 5000,
        // while 05 becomes 0500 and parses as 500. Digits past the fourth are cut off, not
        // rounded.
        f.resize(4, '0');
        fracao = std::stoll(f);
    }
    int64_t scaled = inteiro * Currency::Scale + fracao;
    return Currency::FromScaled(negativo ? -scaled : scaled);
}

class TributacaoItemTest : public ::testing::Test {
protected:
    // The company's tax regime code: 2 is "Regime Normal", 0 Simples Nacional.
    void RegimeDaEmpresa(uint8_t crt) { dynamic_cast<TEmpresa*>(EmpresaAtual)->CRT = crt; }

    // Members are built in this order and destroyed in reverse, so the database exists before the
    // services and outlives them.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

// CSOSN starts at 900 and CST starts empty under the normal regime too. GetCST looks at RegTrib to
// choose which of the two it returns as text, so a new normal item gives an empty string and a new
// Simples item gives 900.
TEST_F(TributacaoItemTest, ANewItemTakesTheCompanysRegimeAndCsosn900) {
    RegimeDaEmpresa(2);
    auto normal = TTributacaoItem::Create();
    EXPECT_EQ(normal->RegTrib, RTRegimeNormal);
    EXPECT_EQ(normal->GetImposto().ICMS.CSOSN, csosn900);
    EXPECT_EQ(normal->GetImposto().ICMS.orig, oeNacional);
    EXPECT_EQ(normal->GetImposto().ICMS.CST, cstVazio);
    EXPECT_EQ(normal->GetCST(), "");
    // GetCST follows the code as it is now, so a change made after creation shows at once.
    normal->GetImposto().ICMS.CST = cst60;
    EXPECT_EQ(normal->GetCST(), "60");

    // Of the codes tried here only 2 gives the normal regime; 0, 1 and 3 all give Simples
    // Nacional.
    for (uint8_t crt : {0, 1, 3}) {
        RegimeDaEmpresa(crt);
        auto simples = TTributacaoItem::Create();
        EXPECT_EQ(simples->RegTrib, RTSimplesNacional) << int(crt);
        EXPECT_EQ(simples->GetCST(), "900");
    }
}

// One row of the own-ICMS table. The amounts are text so that C can turn them into exact Currency
// values; pRedBC is the percentage taken off the base, not the part that is left.
struct CasoICMS {
    const char* Nome;
    TRegTrib Regime;
    TCSTIcms CST;
    TCSOSNIcms CSOSN;
    const char* Total;
    const char* pRedBC;
    const char* pICMS;
    const char* vBC;
    const char* vICMS;
};

// RecalculaICMS rounds the reduction to cents, subtracts it from the net value, then rounds base
// times rate to cents with halves going to the even cent. For 76.3343 reduced by 17.05 % the
// reduction is 13.01, the base 63.3243 and the tax at 12 % is 7.598916, so 7.60. The base itself
// is not rounded: it keeps the four decimals of the net value.
TEST_F(TributacaoItemTest, OwnIcmsFromRateAndReduction) {
    const CasoICMS casos[] = {
        {"reduced base", RTRegimeNormal, cst20, csosnVazio, "100", "33.33", "18", "66.67", "12.00"},
        {"plain", RTRegimeNormal, cst00, csosnVazio, "250.50", "0", "12", "250.50", "30.06"},
        {"half cent, odd", RTRegimeNormal, cst00, csosnVazio, "10.35", "0", "10", "10.35", "1.04"},  // 1.035
        {"half cent, even", RTRegimeNormal, cst00, csosnVazio, "10.25", "0", "10", "10.25", "1.02"},  // 1.025
        {"reduction rounded first", RTRegimeNormal, cst90, csosnVazio, "19.99", "41.67", "17", "11.66", "1.98"},
        // Rounded once from the exact product: its fifth decimal decides
        // (held to four decimals first, each would be a cent off).
        {"1.49496", RTRegimeNormal, cst00, csosnVazio, "12.4580", "0", "12", "12.4580", "1.49"},
        {"1.02504", RTRegimeNormal, cst00, csosnVazio, "8.5420", "0", "12", "8.5420", "1.03"},
        {"reduction 16.16505", RTRegimeNormal, cst20, csosnVazio, "48.50", "33.33", "18", "32.33", "5.82"},
        {"reduction 13.01499815", RTRegimeNormal, cst20, csosnVazio, "76.3343", "17.05", "12", "63.3243", "7.60"},
        {"two-decimal rate, 2.30504199", RTRegimeNormal, cst00, csosnVazio, "18.4551", "0", "12.49", "18.4551",
         "2.31"},
        {"two-decimal rate, 7.07495078", RTRegimeNormal, cst00, csosnVazio, "20.6749", "0", "34.22", "20.6749",
         "7.07"},
        {"exempt", RTRegimeNormal, cst40, csosnVazio, "100", "0", "18", "0", "0"},
        {"substitution only", RTRegimeNormal, cst60, csosnVazio, "100", "0", "18", "0", "0"},
        {"CST 10", RTRegimeNormal, cst10, csosnVazio, "100", "0", "18", "100", "18"},
        {"CST 51", RTRegimeNormal, cst51, csosnVazio, "100", "0", "18", "100", "18"},
        {"CST 70", RTRegimeNormal, cst70, csosnVazio, "100", "10", "18", "90", "16.20"},
        {"no rate", RTRegimeNormal, cst00, csosnVazio, "100", "0", "0", "0", "0"},
        {"Simples 900", RTSimplesNacional, cstVazio, csosn900, "80", "0", "7", "80", "5.60"},
        {"Simples 102", RTSimplesNacional, cstVazio, csosn102, "80", "0", "7", "0", "0"},
        // The code of the other regime is not looked at.
        {"normal item with CSOSN 900", RTRegimeNormal, cstVazio, csosn900, "80", "0", "7", "0", "0"},
        {"Simples item with CST 00", RTSimplesNacional, cst00, csosnVazio, "80", "0", "7", "0", "0"},
    };
    for (const CasoICMS& caso : casos) {
        // A new item for each case, so no code or rate carries over from the row before.
        auto item = TTributacaoItem::Create();
        item->RegTrib = caso.Regime;
        TICMS& icms = item->GetImposto().ICMS;
        icms.CST = caso.CST;
        icms.CSOSN = caso.CSOSN;
        icms.pRedBC = C(caso.pRedBC);
        icms.pICMS = C(caso.pICMS);
        icms.vBC = Currency(999);  // left from before: cleared
        icms.vICMS = Currency(999);
        item->TotalLiquido = C(caso.Total);
        // A code that bears no own ICMS, or a rate of 0, must bring the base down to 0 as well as
        // the tax; the 999 set above would show a field that was skipped.
        item->RecalculaICMS();
        EXPECT_EQ(icms.vBC, C(caso.vBC)) << caso.Nome << ": " << icms.vBC.ToString();
        EXPECT_EQ(icms.vICMS, C(caso.vICMS)) << caso.Nome << ": " << icms.vICMS.ToString();
    }
}

// RecalculaICMSST adds the MVA to the net value, takes off the ST reduction, applies the ST rate
// and subtracts the own ICMS, rounding each amount to cents on the way. For 33.33 with an MVA of
// 35.75 %, 11.92 is added to give 45.25; 17 % of that is 7.69, the own tax at 7 % is 2.33, and
// 5.36 is left.
TEST_F(TributacaoItemTest, IcmsStFromMvaReductionAndTheOwnIcms) {
    struct Caso {
        const char* Nome;
        TRegTrib Regime;
        TCSTIcms CST;
        TCSOSNIcms CSOSN;
        const char* Total;
        const char* pMVAST;
        const char* pRedBCST;
        const char* pICMSST;
        const char* pICMS;
        const char* pRedBC;
        const char* vBCST;
        const char* vICMSST;
    };
    // The result may be negative and is not held at 0: 7.00 of ST less 12.00 of own tax stays
    // -5.00. An ST rate of 0 clears the base too, even where the code allows ST.
    const Caso casos[] = {
        {"CST 10", RTRegimeNormal, cst10, csosnVazio, "100", "40", "0", "18", "12", "0", "140.00", "13.20"},
        {"ST base reduced", RTRegimeNormal, cst70, csosnVazio, "100", "40", "10", "18", "12", "0", "126.00", "10.68"},
        {"own base reduced", RTRegimeNormal, cst70, csosnVazio, "100", "40", "0", "18", "12", "50", "140.00", "19.20"},
        {"cents rounded at each step", RTRegimeNormal, cst10, csosnVazio, "33.33", "35.75", "0", "17", "7", "0",
         "45.25", "5.36"},
        // Each step rounded once from its exact product (held to four
        // decimals first, each would be a cent off).
        {"MVA 13.01499815", RTRegimeNormal, cst10, csosnVazio, "76.3343", "17.05", "0", "18", "12", "0", "89.3443",
         "6.92"},
        {"ST 1.02504", RTRegimeNormal, cst10, csosnVazio, "8.5420", "0", "0", "12", "0", "0", "8.5420", "1.03"},
        {"ST reduction 16.16505", RTRegimeNormal, cst70, csosnVazio, "48.50", "0", "33.33", "18", "12", "0", "32.33",
         "0.00"},
        {"own 1.49496", RTRegimeNormal, cst10, csosnVazio, "12.4580", "0", "0", "18", "12", "0", "12.4580", "0.75"},
        {"own at a two-decimal rate", RTRegimeNormal, cst10, csosnVazio, "18.4551", "0", "0", "17", "12.49", "0",
         "18.4551", "0.83"},
        {"negative stands", RTRegimeNormal, cst90, csosnVazio, "100", "0", "0", "7", "12", "0", "100.00", "-5.00"},
        {"exempt with ST", RTRegimeNormal, cst30, csosnVazio, "100", "30", "0", "18", "0", "0", "130.00", "23.40"},
        {"Simples 201", RTSimplesNacional, cstVazio, csosn201, "100", "40", "0", "18", "0", "0", "140.00", "25.20"},
        {"Simples 202", RTSimplesNacional, cstVazio, csosn202, "100", "40", "0", "18", "4", "0", "140.00", "21.20"},
        {"Simples 203", RTSimplesNacional, cstVazio, csosn203, "100", "40", "0", "18", "0", "0", "140.00", "25.20"},
        {"Simples 900", RTSimplesNacional, cstVazio, csosn900, "100", "40", "0", "18", "0", "0", "140.00", "25.20"},
        {"Simples 102", RTSimplesNacional, cstVazio, csosn102, "100", "40", "0", "18", "0", "0", "0", "0"},
        {"CST 60", RTRegimeNormal, cst60, csosnVazio, "100", "40", "0", "18", "12", "0", "0", "0"},
        {"CST 00", RTRegimeNormal, cst00, csosnVazio, "100", "40", "0", "18", "12", "0", "0", "0"},
        {"no ST rate", RTRegimeNormal, cst10, csosnVazio, "100", "40", "0", "0", "12", "0", "0", "0"},
    };
    for (const Caso& caso : casos) {
        auto item = TTributacaoItem::Create();
        item->RegTrib = caso.Regime;
        TICMS& icms = item->GetImposto().ICMS;
        icms.CST = caso.CST;
        icms.CSOSN = caso.CSOSN;
        icms.pMVAST = C(caso.pMVAST);
        icms.pRedBCST = C(caso.pRedBCST);
        icms.pICMSST = C(caso.pICMSST);
        // The own ICMS to subtract comes from this rate and the reduction below. The own code does
        // not stop it: CSOSN 202 with a rate of 4 still takes 4.00 off 25.20.
        icms.pICMS = C(caso.pICMS);
        icms.pRedBC = C(caso.pRedBC);
        icms.vBCST = Currency(999);
        icms.vICMSST = Currency(999);
        item->TotalLiquido = C(caso.Total);
        // RecalculaICMS is not called first, so the ST result does not depend on an own amount
        // having been worked out already.
        item->RecalculaICMSST();
        EXPECT_EQ(icms.vBCST, C(caso.vBCST)) << caso.Nome << ": " << icms.vBCST.ToString();
        EXPECT_EQ(icms.vICMSST, C(caso.vICMSST)) << caso.Nome << ": " << icms.vICMSST.ToString();
    }
}

// RecalculaICMSMonofasico multiplies a quantity by a rate per unit, with no division by 100, and
// rounds to four decimals instead of cents. The CST decides which products are made: 02 the plain
// one, 15 the plain one and Reten, 61 only Ret, and the other codes tried here none.
TEST_F(TributacaoItemTest, MonophasicFuelIcmsFromQuantityAndRate) {
    struct Caso {
        TCSTIcms CST;
        TRegTrib Regime;
        const char* vICMSMono;
        const char* vICMSMonoReten;
        const char* vICMSMonoRet;
    };
    // quantities 1000.5, 200.25, 300.125; rates 1.4567, 0.9876, 1.2345.
    const Caso casos[] = {
        {cst02, RTRegimeNormal, "1457.4284", "0", "0"},  // 1457.42835: a half after an odd digit
        {cst15, RTRegimeNormal, "1457.4284", "197.7669", "0"},
        {cst61, RTRegimeNormal, "0", "0", "370.5043"},  // 370.5043125
        {cst61, RTSimplesNacional, "0", "0", "370.5043"},  // the regime is not looked at
        {cst00, RTRegimeNormal, "0", "0", "0"},
        {cst53, RTRegimeNormal, "0", "0", "0"},
    };
    for (const Caso& caso : casos) {
        auto item = TTributacaoItem::Create();
        item->RegTrib = caso.Regime;
        TICMS& icms = item->GetImposto().ICMS;
        icms.CST = caso.CST;
        // All three quantity and rate pairs are filled in every case, so an amount that the CST
        // does not call for would come out other than 0.
        icms.qBCMono = C("1000.5");
        icms.adRemICMS = C("1.4567");
        icms.qBCMonoReten = C("200.25");
        icms.adRemICMSReten = C("0.9876");
        icms.qBCMonoRet = C("300.125");
        icms.adRemICMSRet = C("1.2345");
        // A stale 5 in each result shows that the amounts the CST leaves out are set to 0 and not
        // just passed over.
        icms.vICMSMono = icms.vICMSMonoReten = icms.vICMSMonoRet = Currency(5);
        item->RecalculaICMSMonofasico();
        std::string cst(NFeCodigo(caso.CST));
        EXPECT_EQ(icms.vICMSMono, C(caso.vICMSMono)) << cst << ": " << icms.vICMSMono.ToString();
        EXPECT_EQ(icms.vICMSMonoReten, C(caso.vICMSMonoReten)) << cst << ": " << icms.vICMSMonoReten.ToString();
        EXPECT_EQ(icms.vICMSMonoRet, C(caso.vICMSMonoRet)) << cst << ": " << icms.vICMSMonoRet.ToString();
    }
}

// CalculaTributosAproximados looks the NCM up in TEstNCM, takes the national or the international
// federal rate according to Importado, and applies the state and municipal rates either way. For
// 199.95 the three amounts are 26.89, 35.99 and 1.00, which add up to 63.88; an imported item gets
// 30.89 of federal tax and 67.88 in all.
TEST_F(TributacaoItemTest, ApproximateBurdenFromTheNcm) {
    ExecSQL("INSERT INTO TEstNCM (Codigo, Excecao, Descricao, Municipal, Estadual, AliqNacional, AliqInternacional) "
            "VALUES ('22021000', 0, 'AGUAS', 0.5, 18, 13.45, 15.45)");
    struct Caso {
        const char* NCM;
        bool Importado;
        double pFederal, pEstadual, pMunicipal;
        double vFederal, vEstadual, vMunicipal;
        const char* vTotTrib;
    };
    const Caso casos[] = {
        {"22021000", false, 13.45, 18, 0.5, 26.89, 35.99, 1.00, "63.88"},
        {"22021000", true, 15.45, 18, 0.5, 30.89, 35.99, 1.00, "67.88"},
        {"99999999", false, 0, 0, 0, 0, 0, 0, "0"},  // an NCM not registered: nothing
    };
    for (const Caso& caso : casos) {
        auto item = TTributacaoItem::Create();
        item->TotalLiquido = C("199.95");
        item->GetTributos().vFederal = 77;  // from before: replaced
        // An unregistered NCM is not an error. It replaces the earlier 77 with 0, so no burden of
        // a former product stays behind.
        item->CalculaTributosAproximados(caso.NCM, caso.Importado);
        TTotaisTributos& t = item->GetTributos();
        // The rates are single precision and only close to the decimal: 13.45 is held as about
        // 13.4499998, so they are compared within a tolerance.
        EXPECT_NEAR(double(t.pFederal()), caso.pFederal, 1e-5) << caso.NCM;
        EXPECT_NEAR(double(t.pEstadual()), caso.pEstadual, 1e-5);
        EXPECT_NEAR(double(t.pMunicipal()), caso.pMunicipal, 1e-5);
        EXPECT_DOUBLE_EQ(double(t.vFederal), caso.vFederal) << caso.NCM << " " << caso.Importado;
        EXPECT_DOUBLE_EQ(double(t.vEstadual), caso.vEstadual);
        EXPECT_DOUBLE_EQ(double(t.vMunicipal), caso.vMunicipal);
        EXPECT_EQ(item->GetImposto().vTotTrib, C(caso.vTotTrib)) << item->GetImposto().vTotTrib.ToString();
    }
}

// Each amount is its rate times the net value over 100, rounded once to
// cents from the exact product; the table's single-precision rates count
// as the rates they were given (17.05, not 17.0499992).
TEST_F(TributacaoItemTest, ApproximateBurdenIsRoundedOnceFromTheExactProduct) {
    // The national and international rates are equal here, so the expected federal amounts do not
    // hang on the Importado argument.
    ExecSQL("INSERT INTO TEstNCM (Codigo, Excecao, Descricao, Municipal, Estadual, AliqNacional, AliqInternacional) "
            "VALUES ('10063021', 0, 'ARROZ', 10, 12, 17.05, 17.05)");
    struct Caso {
        const char* Total;
        double vFederal, vEstadual, vMunicipal;
    };
    const Caso casos[] = {
        {"12.4580", 2.12, 1.49, 1.25},   // 12 %: 1.49496
        {"8.5420", 1.46, 1.03, 0.85},    // 12 %: 1.02504; 10 %: 0.8542
        {"10.35", 1.76, 1.24, 1.04},     // 10 %: 1.035 exactly, to the even cent
        {"30", 5.12, 3.60, 3.00},        // 17.05 %: 5.115 exactly, to the even cent
        {"76.3343", 13.01, 9.16, 7.63},  // 17.05 %: 13.01499815
    };
    for (const Caso& caso : casos) {
        auto item = TTributacaoItem::Create();
        item->TotalLiquido = C(caso.Total);
        item->CalculaTributosAproximados("10063021", false);
        TTotaisTributos& t = item->GetTributos();
        EXPECT_DOUBLE_EQ(double(t.vFederal), caso.vFederal) << caso.Total;
        EXPECT_DOUBLE_EQ(double(t.vEstadual), caso.vEstadual) << caso.Total;
        EXPECT_DOUBLE_EQ(double(t.vMunicipal), caso.vMunicipal) << caso.Total;
        // The total is the sum of the three rounded amounts, not a rounding of the combined rate.
        // For 76.3343 it is 13.01 + 9.16 + 7.63 = 29.80, while 39.05 % in one step would give
        // 29.81.
        EXPECT_EQ(item->GetImposto().vTotTrib, Currency(caso.vFederal + caso.vEstadual + caso.vMunicipal)) << caso.Total;
    }
}

// PreencheDoDetalhe copies the CFOP, the other expenses and the whole tax group from a detail
// item. It sets the net value to quantity times unit price, rounded to four decimals.
TEST_F(TributacaoItemTest, TheDetailItemFillsRegimeValuesAndTaxes) {
    TDetItem detalhe;
    detalhe.Prod.CFOP = "5102";
    detalhe.Prod.qCom = 3;
    detalhe.Prod.vUnCom = 0.33333;  // 0.99999 -> 1.0000
    detalhe.Prod.vOutro = C("2.5");
    detalhe.Imposto.ICMS.CSOSN = csosnVazio;
    detalhe.Imposto.ICMS.CST = cst00;
    detalhe.Imposto.ICMS.pICMS = Currency(18);

    // The company is Simples Nacional, so the item starts in that regime. The detail then
    // overrules it: an empty CSOSN means the normal regime, a filled one Simples Nacional.
    RegimeDaEmpresa(0);
    auto item = TTributacaoItem::Create();
    item->PreencheDoDetalhe(&detalhe);
    EXPECT_EQ(item->RegTrib, RTRegimeNormal);
    EXPECT_EQ(item->CFOP, "5102");
    EXPECT_EQ(item->Outras, C("2.5"));
    // Scaled 10000 is 1.0000: vOutro went to Outras and was not added to the net value.
    EXPECT_EQ(item->TotalLiquido.Scaled(), 10000);
    EXPECT_EQ(item->GetImposto(), detalhe.Imposto);

    // CST is still cst00 here, so a filled CSOSN decides the regime even when both codes are
    // present.
    detalhe.Imposto.ICMS.CSOSN = csosn102;
    item->PreencheDoDetalhe(&detalhe);
    EXPECT_EQ(item->RegTrib, RTSimplesNacional);

    // Another class under the same base, to show that an object of the wrong type is passed over
    // just like a null pointer, with no exception and the CFOP kept.
    class Outro : public TNFeObjeto {};
    Outro outro;
    item->CFOP = "6102";
    item->PreencheDoDetalhe(&outro);
    item->PreencheDoDetalhe(nullptr);
    EXPECT_EQ(item->CFOP, "6102");
}

// Assign copies the identifiers, flags, amounts and tax groups by value. TotalLiquido is the
// exception, so code that recalculates on a copy must set the net value itself first.
TEST_F(TributacaoItemTest, ACopyTakesEverythingButTheNetValue) {
    auto a = TTributacaoItem::Create();
    a->IdDFe = 3;
    a->IdSequencia = 4;
    a->IdPedido = 5;
    a->IdMovimento = 6;
    a->TribInfManual = true;
    a->RegTrib = RTRegimeNormal;
    a->CFOP = "5405";
    a->Outras = Currency(7);
    a->pDevol = 50;
    a->vIPIDevol = 1.5;
    // Set to something other than 0, so that the 0 found in the copy proves the field was left
    // out.
    a->TotalLiquido = Currency(100);
    a->GetImposto().IBSCBS.cClassTrib = "000001";
    a->GetTributos().vEstadual = 9;
    // The order is federal, state, municipal; the 3 is read back below as pMunicipal.
    a->GetTributos().AtribuiPercentuais(1, 2, 3);
    a->GetDIFAL().Aplicar = true;
    a->GetDIFAL().Devido.pFCP = 2;
    a->TributosNFCom.FUST = {10, 1, 0.1};

    auto b = TTributacaoItem::Create();
    // Given the opposite regime first, so that the normal regime found after Assign can only have
    // come from the source.
    b->RegTrib = RTSimplesNacional;
    b->Assign(*a);
    EXPECT_EQ(b->IdDFe, 3);
    EXPECT_EQ(b->IdSequencia, 4);
    EXPECT_EQ(b->IdPedido, 5);
    EXPECT_EQ(b->IdMovimento, 6);
    EXPECT_TRUE(b->TribInfManual);
    EXPECT_EQ(b->RegTrib, RTRegimeNormal);
    EXPECT_EQ(b->CFOP, "5405");
    EXPECT_EQ(b->Outras, Currency(7));
    EXPECT_EQ(b->pDevol, 50);
    EXPECT_EQ(b->vIPIDevol, 1.5);
    EXPECT_EQ(b->TotalLiquido, Currency(0));
    EXPECT_EQ(b->GetImposto(), a->GetImposto());
    EXPECT_EQ(double(b->GetTributos().vEstadual), 9);
    EXPECT_EQ(double(b->GetTributos().pMunicipal()), 3);
    EXPECT_TRUE(b->GetDIFAL().Aplicar);
    EXPECT_EQ(b->GetDIFAL().Devido.pFCP, 2);
    EXPECT_EQ(b->TributosNFCom.FUST.Valor, 0.1);
    b->GetImposto().IBSCBS.cClassTrib = "x";
    EXPECT_EQ(a->GetImposto().IBSCBS.cClassTrib, "000001");  // a copy, not the same object
}

// Every tag a value of its own, so a column read into the wrong tag shows.
void PreencheTudo(TImposto& imp) {
    // Both lambdas count on the same n, so each call moves on: v gives 1.1234, 1.2468 and so on
    // with four decimals in use, and d gives n plus a half, which a double holds exactly.
    int n = 0;
    auto v = [&n] { return Currency::FromScaled(10000 + 1234 * ++n); };
    auto d = [&n] { return 0.5 + ++n; };
    imp.vTotTrib = v();
    TICMS& i = imp.ICMS;
    i.orig = oeEstrangeiraAdquiridaBrasilSemSimilar;
    i.CST = cst70;
    // Left empty because a saved row keeps the code of the item's regime, and this function fills
    // an item of the normal regime. The comparison after loading covers the whole TImposto, so a
    // code that is not stored would break it.
    i.CSOSN = csosnVazio;
    i.modBC = dbiValorOperacao;
    i.pRedBC = v(), i.vBC = v(), i.pICMS = v(), i.vICMS = v(), i.vBCFCP = v(), i.pFCP = v(), i.vFCP = v();
    i.vICMSOp = v(), i.pDif = v(), i.vICMSDif = v(), i.vBCSTRet = v(), i.vICMSSTRet = v();
    i.qBCMono = v(), i.adRemICMS = v(), i.vICMSMono = v(), i.qBCMonoReten = v(), i.adRemICMSReten = v();
    i.vICMSMonoReten = v(), i.qBCMonoRet = v(), i.adRemICMSRet = v(), i.vICMSMonoRet = v();
    i.modBCST = dbisPauta;
    i.pMVAST = v(), i.pRedBCST = v(), i.vBCST = v(), i.pICMSST = v(), i.vICMSST = v(), i.vBCFCPST = v();
    i.pFCPST = v(), i.vFCPST = v(), i.pCredSN = v(), i.vCredICMSSN = v(), i.vICMSDeson = v();
    i.motDesICMS = mdiSolicitadoFisco;
    auto& ipi = imp.IPI;
    ipi.clEnq = "ABC", ipi.CNPJProd = "11222333000181", ipi.cSelo = "SELO1", ipi.qSelo = 12, ipi.cEnq = "999";
    ipi.CST = ipi50, ipi.vBC = v(), ipi.qUnid = v(), ipi.vUnid = v(), ipi.pIPI = v(), ipi.vIPI = v();
    // These lists fill the members by position, from left to right, so they depend on the order in
    // which the structs declare their fields. PIS and COFINS start with a CST; their ST groups
    // have none.
    imp.PIS = {pis49, v(), v(), v(), v(), v()};
    imp.PISST = {v(), v(), v(), v(), v()};
    imp.COFINS = {cof73, v(), v(), v(), v(), v()};
    imp.COFINSST = {v(), v(), v(), v(), v()};
    auto& uf = imp.ICMSUFDest;
    // These two bases share one value, unlike the other amounts. The loading test compares the
    // loaded vBCFCPUFDest with the saved vBCUFDest.
    uf.vBCUFDest = v(), uf.vBCFCPUFDest = uf.vBCUFDest, uf.pFCPUFDest = v(), uf.pICMSUFDest = v();
    uf.pICMSInter = v(), uf.pICMSInterPart = v(), uf.vFCPUFDest = v(), uf.vICMSUFDest = v(), uf.vICMSUFRemet = v();
    auto& ib = imp.IBSCBS;
    ib.CST = cstibs550, ib.cClassTrib = "550001", ib.indDoacao = tidSim;
    auto& g = ib.gIBSCBS;
    g.vBC = d(), g.vIBS = d();
    g.gIBSUF = {d(), {d(), d()}, {d()}, {d(), d()}, d()};
    g.gIBSMun = {d(), {d(), d()}, {d()}, {d(), d()}, d()};
    g.gCBS = {d(), {d(), d()}, {d()}, {d(), d()}, d()};
    g.gTribRegular = {cstibs200, "200001", d(), d(), d(), d(), d(), d()};
    g.gTribCompraGov = {d(), d(), d(), d(), d(), d()};
    auto& m = ib.gIBSCBSMono;
    m.gMonoPadrao = {d(), d(), d(), d(), d()};
    m.gMonoReten = {d(), d(), d(), d()};
    m.gMonoRet = {d(), d(), d(), d()};
    m.gMonoDif = {d(), d(), d(), d()};
    m.vTotIBSMonoItem = d(), m.vTotCBSMonoItem = d();
    ib.gTransfCred = {d(), d()};
    // The date has no time of day, so it can come back equal from a column that keeps only the
    // day.
    ib.gAjusteCompet = {SysUtils::EncodeDate(2026, 11, 1), d(), d()};
    ib.gEstornoCred = {d(), d()};
    ib.gCredPresOper = {d(), "01", {d(), d(), d()}, {d(), d(), d()}};
    ib.gCredPresIBSZFM = {SysUtils::EncodeDate(2026, 10, 1), tcpzBensCapital, d()};
}

// Fills every group with distinct values, saves, looks at some raw columns, then loads the row
// into a second item and compares field by field. The raw checks are needed because a wrong code
// used alike in saving and loading would still survive the round trip.
TEST_F(TributacaoItemTest, EveryTagLoadsBackFromItsColumn) {
    RegimeDaEmpresa(2);
    auto item = TTributacaoItem::Create();
    item->IdMovimento = 77;
    item->IdSequencia = 2;
    item->IdPedido = 9;
    item->IdDFe = 15;
    item->CFOP = "6108";
    item->pDevol = 12.5;
    item->vIPIDevol = 3.25;
    PreencheTudo(item->GetImposto());
    item->GetTributos().AtribuiPercentuais(13.45, 18, 0.5);
    item->GetTributos().vFederal = 1.11;
    item->GetTributos().vEstadual = 2.22;
    item->GetTributos().vMunicipal = 3.33;
    TDIFAL& difal = item->GetDIFAL();
    difal.Aplicar = true;
    difal.Manual = true;
    // Steps of 1 from 0.25 give the 16 fields of each side and then the NFCom groups different
    // values, from 1.25 upward. Quarters are exact in binary, so the values can be compared with
    // EXPECT_EQ.
    double n = 0.25;
    // The casts give both entries the same pointer type, which the braced list needs. Recolhido is
    // filled first.
    for (TDetalheDIFAL* lado : {static_cast<TDetalheDIFAL*>(&difal.Recolhido), static_cast<TDetalheDIFAL*>(&difal.Devido)}) {
        for (double* campo : {&lado->pICMSOrigem, &lado->vICMSOrigem, &lado->pFCP, &lado->pICMSDestino,
                              &lado->vICMSDestino, &lado->vBCST, &lado->OutrosEncargos, &lado->ValorOperacao,
                              &lado->pRedBCOrigem, &lado->pRedBCDestino, &lado->vRedBCOrigem, &lado->vBCDestinoRed,
                              &lado->vRedBCDestino, &lado->vBCSemICMS, &lado->vBCOrigemAjust, &lado->vBCDestino}) {
            *campo = (n += 1);
        }
    }
    difal.ValorDevido = 40.5;
    difal.ValorRecolhido = 10.25;
    // The table ties each NFCom tax to its columns through a pointer to member. Filling and
    // checking both walk it, so a tax added to the table is covered here without a change.
    for (const auto& colunas : ColunasTributosNFCom()) {
        item->TributosNFCom.*colunas.Grupo = {n += 1, n += 1, n += 1};
    }
    item->Save();

    EXPECT_EQ(SelectValueParams("SELECT RegTrib FROM TEstProdutoMovimentoTributos", {}).AsString(), "0");
    EXPECT_EQ(SelectValueParams("SELECT Empresa FROM TEstProdutoMovimentoTributos", {}).AsInteger(), 1);
    // The codes are joined in the order of the select: 7 and 70 at the start, and 550, 1, 200 and
    // 2 at the end. In SQL a null in the chain makes the whole result null, so a single unwritten
    // code fails the check.
    EXPECT_EQ(SelectValueParams("SELECT ICMS_Orig || ICMS_CST || ICMS_modBC || ICMS_ST_modBCST || "
                                "ICMS_Deson_motDesICMS || IPI_CST || PIS_CST || COFINS_CST || IBSCBS_CST || "
                                "IBSCBS_indDoacao || gTribReg_CSTReg || gCredPres_tpCredPresIBSZFM "
                                "FROM TEstProdutoMovimentoTributos",
                                {})
                  .AsString(),
              "770359050497355012002");
    // This column is calculated on saving, from ValorOperacao and OutrosEncargos of the collected
    // side: 8.25 + 7.25 = 15.5.
    EXPECT_DOUBLE_EQ(SelectValueParams("SELECT DIFAL_Recolhido_vBC FROM TEstProdutoMovimentoTributos", {}).AsDouble(),
                     difal.Recolhido.BaseCalculo());
    // Calculated as well, as the amount due less the amount collected: 40.5 - 10.25.
    EXPECT_DOUBLE_EQ(SelectValueParams("SELECT DIFAL_Recolher FROM TEstProdutoMovimentoTributos", {}).AsDouble(),
                     30.25);

    // A fresh item, so the values compared below have to come from the row.
    auto lido = TTributacaoItem::Create();
    lido->CarregaPorMovimento(77);
    EXPECT_EQ(lido->IdMovimento, 77);
    EXPECT_EQ(lido->IdSequencia, 2);
    EXPECT_EQ(lido->IdPedido, 9);
    EXPECT_EQ(lido->IdDFe, 15);
    EXPECT_EQ(lido->CFOP, "6108");
    EXPECT_FALSE(lido->TribInfManual);
    EXPECT_EQ(lido->RegTrib, RTRegimeNormal);
    EXPECT_EQ(lido->pDevol, 12.5);
    EXPECT_EQ(lido->vIPIDevol, 3.25);
    EXPECT_EQ(lido->GetImposto(), item->GetImposto());
    EXPECT_EQ(lido->GetImposto().ICMSUFDest.vBCFCPUFDest, item->GetImposto().ICMSUFDest.vBCUFDest);
    EXPECT_DOUBLE_EQ(double(lido->GetTributos().pFederal()), 13.45);
    EXPECT_DOUBLE_EQ(double(lido->GetTributos().pEstadual()), 18);
    EXPECT_DOUBLE_EQ(double(lido->GetTributos().pMunicipal()), 0.5);
    EXPECT_DOUBLE_EQ(double(lido->GetTributos().vFederal), 1.11);
    EXPECT_DOUBLE_EQ(double(lido->GetTributos().vEstadual), 2.22);
    EXPECT_DOUBLE_EQ(double(lido->GetTributos().vMunicipal), 3.33);
    TDIFAL& d = lido->GetDIFAL();
    EXPECT_TRUE(d.Aplicar);
    EXPECT_TRUE(d.Manual);
    EXPECT_EQ(d.ValorDevido, 40.5);
    EXPECT_EQ(d.ValorRecolhido, 10.25);
    EXPECT_EQ(d.Recolhido.ValorOperacao, difal.Recolhido.ValorOperacao);
    EXPECT_EQ(d.Recolhido.vBCST, difal.Recolhido.vBCST);
    EXPECT_EQ(d.Recolhido.pICMSDestino, difal.Recolhido.pICMSDestino);
    EXPECT_EQ(d.Recolhido.pFCP, 0);  // the collected side keeps no FCP rate
    // Every field of the side still due is stored, its FCP rate included, so the whole list is
    // walked here, while the collected side is checked field by field above.
    for (double TDetalheDIFAL::*campo :
         {&TDetalheDIFAL::pICMSOrigem, &TDetalheDIFAL::vICMSOrigem, &TDetalheDIFAL::pFCP, &TDetalheDIFAL::pICMSDestino,
          &TDetalheDIFAL::vICMSDestino, &TDetalheDIFAL::vBCST, &TDetalheDIFAL::OutrosEncargos,
          &TDetalheDIFAL::ValorOperacao, &TDetalheDIFAL::pRedBCOrigem, &TDetalheDIFAL::pRedBCDestino,
          &TDetalheDIFAL::vRedBCOrigem, &TDetalheDIFAL::vBCDestinoRed, &TDetalheDIFAL::vRedBCDestino,
          &TDetalheDIFAL::vBCSemICMS, &TDetalheDIFAL::vBCOrigemAjust, &TDetalheDIFAL::vBCDestino}) {
        EXPECT_EQ(d.Devido.*campo, difal.Devido.*campo);
    }
    for (const auto& colunas : ColunasTributosNFCom()) {
        EXPECT_EQ((lido->TributosNFCom.*colunas.Grupo).Valor, (item->TributosNFCom.*colunas.Grupo).Valor)
            << colunas.Valor;
    }

    // The same item saved again is refused by the table's key.
    try {
        item->Save();
        // Reached only if Save did not throw; without it a second row would go unnoticed.
        ADD_FAILURE() << "saved twice";
    } catch (const EDatabaseError& e) {
        // The exception type covers other database errors too, so the cause is checked as well.
        EXPECT_TRUE(e.IsKeyCollision()) << e.what();
    }
}

// A row keeps the code of the regime it was saved under, but the loaded item takes its regime from
// the company in force at that moment, not from the RegTrib column.
TEST_F(TributacaoItemTest, ASimplesItemKeepsItsCsosnAndTakesTheLoadingCompanysRegime) {
    RegimeDaEmpresa(0);
    auto item = TTributacaoItem::Create();
    item->IdMovimento = 5;
    item->GetImposto().ICMS.CSOSN = csosn102;
    item->GetImposto().ICMS.CST = cst41;  // not the regime's code: not written
    item->Save();
    EXPECT_EQ(SelectValueParams("SELECT ICMS_CSOSN FROM TEstProdutoMovimentoTributos", {}).AsString(), "102");
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TEstProdutoMovimentoTributos WHERE ICMS_CST IS NULL", {})
                  .AsInteger(),
              1);
    EXPECT_EQ(SelectValueParams("SELECT RegTrib FROM TEstProdutoMovimentoTributos", {}).AsString(), "1");

    RegimeDaEmpresa(2);
    auto lido = TTributacaoItem::Create();
    // Only IdMovimento was set on the saved item, and the row is found with both of these keys at
    // 0.
    lido->CarregaPorNota(0, 0);
    // The row holds regime 1, yet the item is in the normal regime. GetCST therefore looks at the
    // CST, which was never stored, and returns an empty string although CSOSN 102 was loaded.
    EXPECT_EQ(lido->RegTrib, RTRegimeNormal);
    EXPECT_EQ(lido->GetImposto().ICMS.CSOSN, csosn102);
    EXPECT_EQ(lido->GetImposto().ICMS.CST, cstVazio);
    EXPECT_EQ(lido->GetCST(), "");
}

// With Aplicar left false, Save writes N in the flag and leaves the DIFAL detail null, whatever
// the object holds.
TEST_F(TributacaoItemTest, WithoutTheDifferenceNoDetailIsWrittenAndNullsReadAsZero) {
    auto item = TTributacaoItem::Create();
    item->IdMovimento = 5;
    item->GetDIFAL().Devido.pFCP = 2;
    item->GetDIFAL().ValorDevido = 10;
    item->Save();
    // One count over all the conditions: it is 1 only if the single row meets each of them.
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TEstProdutoMovimentoTributos WHERE DIFAL_Devido_pFCP IS NULL "
                                "AND DIFAL_Devido IS NULL AND DIFAL_Recolher IS NULL AND DIFAL_Recolhido_vBC IS NULL "
                                "AND DIFAL_Aplicar = 'N'",
                                {})
                  .AsInteger(),
              1);
    auto lido = TTributacaoItem::Create();
    // Loading must overwrite this 9 with 0; a null column that was skipped would leave the old
    // rate in place.
    lido->GetDIFAL().Devido.pFCP = 9;
    lido->CarregaPorMovimento(5);
    EXPECT_FALSE(lido->GetDIFAL().Aplicar);
    EXPECT_EQ(lido->GetDIFAL().Devido.pFCP, 0);
    EXPECT_EQ(lido->GetDIFAL().ValorDevido, 0);
}

// With TribInfManual set, Save stores the typed vTotTrib as the federal amount and derives its
// percentage from the net value: 12.5 of 80 is 15.625 %. The state and municipal columns stay
// null, even though vEstadual holds 3.
TEST_F(TributacaoItemTest, ATypedBurdenIsStoredAsFederal) {
    auto item = TTributacaoItem::Create();
    item->IdMovimento = 5;
    item->TribInfManual = true;
    item->TotalLiquido = C("80");
    item->GetImposto().vTotTrib = C("12.5");
    item->GetTributos().vEstadual = 3;
    item->Save();
    auto linha = QueryFmt("SELECT * FROM TEstProdutoMovimentoTributos");
    EXPECT_EQ(linha->FieldByName("TribInfManual").AsString(), "S");
    EXPECT_DOUBLE_EQ(linha->FieldByName("vTotTrib").AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(linha->FieldByName("pTribFederal").AsFloat(), 15.625);
    EXPECT_DOUBLE_EQ(linha->FieldByName("vTribFederal").AsFloat(), 12.5);
    EXPECT_TRUE(linha->FieldByName("vTribEstadual").IsNull());
    EXPECT_TRUE(linha->FieldByName("pTribMunicipal").IsNull());

    // Dividing by a net value of 0 has to be avoided, so the percentage is stored as 0.
    auto semValor = TTributacaoItem::Create();  // no net value: no percentage
    semValor->IdMovimento = 6;
    semValor->TribInfManual = true;
    semValor->GetImposto().vTotTrib = C("12.5");
    semValor->Save();
    EXPECT_DOUBLE_EQ(
        SelectValueParams("SELECT pTribFederal FROM TEstProdutoMovimentoTributos WHERE IdMovimento = 6", {}).AsDouble(),
        0);

    auto lido = TTributacaoItem::Create();
    lido->CarregaPorMovimento(5);
    EXPECT_TRUE(lido->TribInfManual);
    EXPECT_EQ(lido->GetImposto().vTotTrib, C("12.5"));
}

// An unknown code falls back to a default that differs by list: empty for the ICMS CST, the CSOSN
// and CSTReg, and a real code for the origin, modBC, PIS, COFINS and IPI. IBSCBS_CST is the strict
// one here and raises an exception.
TEST_F(TributacaoItemTest, StoredCodesOutsideTheListsLoadByEachListsRule) {
    ExecSQL("INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdMovimento, IdSequencia, IdNota, CFOP, ICMS_Orig, "
            "ICMS_CST, ICMS_CSOSN, ICMS_modBC, PIS_CST, COFINS_CST, IPI_CST, gTribReg_CSTReg, IBSCBS_CST) "
            "VALUES (1, 8, 1, 0, '5102', '9', '99', '1', '7', 'x', '00', '98', '999', '000')");
    auto item = TTributacaoItem::Create();
    item->CarregaPorMovimento(8);
    const TImposto& imp = item->GetImposto();
    EXPECT_EQ(imp.ICMS.orig, oeNacional);
    EXPECT_EQ(imp.ICMS.CST, cstVazio);
    EXPECT_EQ(imp.ICMS.CSOSN, csosnVazio);
    EXPECT_EQ(imp.ICMS.modBC, dbiMargemValorAgregado);
    EXPECT_EQ(imp.PIS.CST, pis01);
    EXPECT_EQ(imp.COFINS.CST, cof01);
    EXPECT_EQ(imp.IPI.CST, ipi00);
    EXPECT_EQ(imp.IBSCBS.gIBSCBS.gTribRegular.CSTReg, cstibsVazio);
    EXPECT_EQ(imp.IBSCBS.CST, cstibs000);

    // The same 999 that loads as empty in gTribReg_CSTReg is refused in IBSCBS_CST. The new CFOP
    // and pDevol show how far the loading gets.
    ExecSQL("UPDATE TEstProdutoMovimentoTributos SET IBSCBS_CST = '999', CFOP = '6102', pDevol = 5");
    auto recusado = TTributacaoItem::Create();
    try {
        recusado->CarregaPorMovimento(8);
        ADD_FAILURE() << "loaded";
    } catch (const ENFeValorInvalido& e) {
        EXPECT_EQ(e.Message(), "Valor string inválido para TCSTIBSCBS: 999");
    }
    // A refused load is not undone: the record is left partly filled, so a caller that catches the
    // exception should not go on using it.
    EXPECT_EQ(recusado->CFOP, "6102");  // read before the refused code
    EXPECT_EQ(recusado->pDevol, 0);     // read after it: not reached
}

// Loading with no matching row raises nothing and clears nothing. The caller has to ask Loaded()
// to tell a found record from an untouched one.
TEST_F(TributacaoItemTest, NoRowLeavesTheRecordAsItIs) {
    auto item = TTributacaoItem::Create();
    item->CFOP = "5102";
    item->IdMovimento = 3;
    item->CarregaPorMovimento(3);
    item->CarregaPorNota(1, 1);
    EXPECT_EQ(item->CFOP, "5102");
    EXPECT_FALSE(item->Loaded());

    // A row of another company is not this company's.
    ExecSQL("INSERT INTO TEstProdutoMovimentoTributos (Empresa, IdMovimento, IdSequencia, IdNota, CFOP) "
            "VALUES (2, 3, 1, 1, '6102')");
    // Movement, note and sequence all match the row just inserted; only the company differs, so
    // both loaders must filter by it.
    item->CarregaPorMovimento(3);
    item->CarregaPorNota(1, 1);
    EXPECT_EQ(item->CFOP, "5102");
}

// The share rises by 20 points a year from 20 % in 2015 to 80 % in 2018, and is 100 % from 2019 on
// and also in 2014. The function is static, so no database or company is set up.
TEST(TributacaoItemPartilhaTest, DestinationShareByYear) {
    struct Caso {
        int Ano;
        int Percentual;
    };
    for (const Caso& caso : {Caso{2014, 100}, Caso{2015, 20}, Caso{2016, 40}, Caso{2017, 60}, Caso{2018, 80},
                             Caso{2019, 100}, Caso{2024, 100}}) {
        EXPECT_EQ(TTributacaoItem::PercentualPartilhaDestino(caso.Ano), Currency(caso.Percentual)) << caso.Ano;
    }
    EXPECT_EQ(TTributacaoItem::PercentualPartilhaDestino(), Currency(100));  // today is past 2018
}

}  // namespace
