/*
 * Checks the calculations made for each item of a purchase invoice: ICMS-ST, FCP on the ST, DIFAL,
 * costs, sale price and margin, PMC, apportionment, and the choice of the CEST. The larger tests
 * are tables: a builder returns a complete input, a captureless lambda changes the few fields the
 * case is about, the engine function runs, and the outputs are compared with figures worked out by
 * hand. Inputs are built again for each case, so cases do not depend on their order. Output
 * structures are often filled with junk first, to prove that the engine overwrites or clears them.
 * The CEST search is replaced by an in-memory table handed to the engine as a callback.
 */
#include "converter/engine/UCalculosNFEntrada.h"

#include "domain/masterdata/UCEST.h"
#include "domain/masterdata/UICMS.h"
#include "domain/masterdata/UTributacao.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace UCalculosNFEntrada;

namespace {

constexpr double kCentavo = 0.005;

// An interstate ST item of 100.00 bought at 12% under a group limited to
// 12%, with the MVAs 40 (granted credit) and 50, and an ST rate of 18%.
TEntradaICMSST itemST() {
    TEntradaICMSST e;
    e.Interestadual = true;
    e.AtividadeFornecedor = 1;
    // With the granted credit on, MVA (40) is the margin used; turning it off switches to
    // MVANaoOptante (50). Keeping the two values apart lets a case show which one was taken.
    e.CreditoOutorgado = true;
    e.SegmentoDaEmpresa = true;
    // Equal to the purchase rate, so the cap changes nothing until a case lowers it: at 7, an item
    // rate of 12 comes out as 7. The internal purchase from a distributor still expects 18, so the
    // cap does not hold there.
    e.LimiteMaximo = 12;
    e.Substituicao = true;
    e.MVA = 40;
    e.MVANaoOptante = 50;
    e.Aliquotas.AliqCompra = 12;
    e.Aliquotas.AliqVenda = 18;
    e.Aliquotas.ICMSST_Aliquota = 18;
    e.Quantidade = 1;
    e.TotalLiquido = 100;
    return e;
}

// One row of the ST table. Prepara is a plain function pointer, so the lambdas in the rows cannot
// capture anything; whatever a case needs has to be written into the two arguments.
struct CasoST {
    const char* Nome;
    void (*Prepara)(TEntradaICMSST&, TTributacaoICMS&);
    // The own rate after the fallbacks and limits. An item without a rate takes 4 when its origin
    // is imported, otherwise the purchase rate. A supplier's credit limit of 7 beats an item rate
    // of 12, and when forced it also replaces a lower rate of 4.
    double AliquotaProprio;
    // Net total plus the ST expenses, 100 + 10 = 110, or quantity times PMC when there is a PMC: 3
    // x 10 = 30, although the net total is 20.
    double BaseBruta;
    // The margin after its own reduction, which is a percentage of the margin: 40 less 10% is 36.
    // The company's reduction of 25% gives 30 and the supplier's 10% is then not applied on top,
    // which would give 27. With a PMC the margin is 0.
    double MVAExtra;
    // Only the reduction is rounded, not the base. 123.45 x 1.355 = 167.27475, less 10% rounded to
    // 16.73, leaves 150.54475.
    double BaseSTExtra;
    // Rounded to cents before the own ICMS is taken off, and the order shows: for 57.12345 the ST
    // is 14.3951, kept as 14.40, and less 6.8548 gives 7.55. Subtracting first would give 7.54.
    double ValorSTExtra;
    // The own ICMS taken off comes from the net total, not from the gross ST base: with 10.00 of
    // ST expenses it is still 12.00, so 27.72 - 12.00 = 15.72. A reduced purchase rate of 50%
    // halves it to 6.00 and wins over the item's reduction of 10; a sender's base of 80 makes it
    // 9.60.
    double ValorSTDevido;
};

// Worked out by hand: base = gross x (1 + MVA), less its reduction
// (rounded); ST = base x rate (rounded); due = ST - own ICMS, rounded, never
// below 0.
const CasoST kCasosST[] = {
    {"MVA do credito outorgado", [](TEntradaICMSST&, TTributacaoICMS& i) { i.Aliquota = 12; },
     12, 100, 40, 140, 25.20, 13.20},
    {"sem credito outorgado vale a MVA de nao optante",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.CreditoOutorgado = false; i.Aliquota = 12; },
     12, 100, 50, 150, 27.00, 15.00},
    {"beneficio do convenio 52 com NaoAproveitaReducaoMVA toma a maior MVA",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.BeneficioFiscal = 2; e.NaoAproveitaReducaoMVA = true; i.Aliquota = 12; },
     12, 100, 50, 150, 27.00, 15.00},
    {"reducao de MVA do fornecedor",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.ReducaoMVAFornecedor = 10; i.Aliquota = 12; },
     12, 100, 36, 136, 24.48, 12.48},
    {"reducao de MVA da empresa antes da do fornecedor",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.ReducaoMVAEmpresa = 25; e.ReducaoMVAFornecedor = 10; i.Aliquota = 12; },
     12, 100, 30, 130, 23.40, 11.40},
    {"reducao da base do ST arredondada",
     [](TEntradaICMSST& e, TTributacaoICMS& i) {
         // The limit has to drop to 7 together with the item's rate, or the expected own rate
         // would no longer be the only thing both agree on. ST is 150.54475 x 17% = 25.59, and
         // less 8.6415 of own ICMS the amount due is 16.95.
         e.TotalLiquido = 123.45; e.MVA = 35.5; e.LimiteMaximo = 7; e.Aliquotas.ICMSST_Reducao = 10;
         e.Aliquotas.ICMSST_Aliquota = 17; i.Aliquota = 7; },
     7, 123.45, 35.5, 150.54475, 25.59, 16.95},
    {"valores com quinta casa decimal",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.TotalLiquido = 57.12345; i.Aliquota = 12; },
     12, 57.12345, 40, 79.97283, 14.40, 7.55},
    {"despesas do ST entram na base bruta",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.OutrasDespesasST = 10; i.Aliquota = 12; },
     12, 110, 40, 154, 27.72, 15.72},
    {"PMC: quantidade vezes PMC e sem MVA",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.PMC = 10; e.Quantidade = 3; e.TotalLiquido = 20; i.Aliquota = 12; },
     12, 30, 0, 30, 5.40, 3.00},
    {"ST devido negativo fica zero",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.MVA = 1; e.Aliquotas.ICMSST_Aliquota = 10; i.Aliquota = 12; },
     12, 100, 1, 101, 10.10, 0},
    {"credito limitado do fornecedor: o menor entre limite e aliquota",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.CreditoFornecedor = {true, 7, false}; i.Aliquota = 12; },
     7, 100, 40, 140, 25.20, 18.20},
    {"credito limitado e forcado do fornecedor: o limite",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.CreditoFornecedor = {true, 7, true}; i.Aliquota = 4; },
     7, 100, 40, 140, 25.20, 18.20},
    {"credito limitado da empresa quando o fornecedor nao limita",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.CreditoEmpresa = {true, 4, false}; i.Aliquota = 12; },
     4, 100, 40, 140, 25.20, 21.20},
    {"origem importada sem aliquota toma 4% antes do limite do grupo",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.OrigMercadoria = 2; i.Aliquota = 0; },
     4, 100, 40, 140, 25.20, 21.20},
    {"nacional sem aliquota toma a de compra da operacao",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.Aliquotas.AliqCompra = 7; i.Aliquota = 0; },
     7, 100, 40, 140, 25.20, 18.20},
    {"limite do grupo abaixo da aliquota",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.LimiteMaximo = 7; i.Aliquota = 12; },
     7, 100, 40, 140, 25.20, 18.20},
    {"aproveitar credito leva ao limite do grupo",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.AproveitarCredito = true; i.Aliquota = 7; },
     12, 100, 40, 140, 25.20, 13.20},
    {"compra interna de distribuidor usa a aliquota de venda",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.Interestadual = false; e.AtividadeFornecedor = 2; i.Aliquota = 12; },
     18, 100, 40, 140, 25.20, 7.20},
    {"reducao do proprio pela aliquota de compra reduzida",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.Aliquotas.AliqCompraRed = 50; i.Aliquota = 12; i.Reducao = 10; },
     12, 100, 40, 140, 25.20, 19.20},
    {"reducao do proprio pela reducao do item",
     [](TEntradaICMSST&, TTributacaoICMS& i) { i.Aliquota = 12; i.Reducao = 25; },
     12, 100, 40, 140, 25.20, 16.20},
    {"base do remetente",
     [](TEntradaICMSST& e, TTributacaoICMS& i) { e.BaseDoRemetente = true; i.Aliquota = 12; i.Base = 80; },
     12, 100, 40, 140, 25.20, 15.60},
};

}  // namespace

TEST(CalculosNFEntrada, ICMSSTDoItemDeSubstituicao) {
    for (const CasoST& caso : kCasosST) {
        SCOPED_TRACE(caso.Nome);
        // Built inside the loop because Prepara changes it in place; a shared item would carry one
        // case's changes into the next.
        TEntradaICMSST e = itemST();
        TTributacaoICMS icms("10");
        caso.Prepara(e, icms);
        CalculaICMSST(icms, e);
        EXPECT_NEAR(icms.AliquotaProprio, caso.AliquotaProprio, 1e-9);
        EXPECT_NEAR(icms.BaseBrutaSTExtra, caso.BaseBruta, 1e-9);
        EXPECT_NEAR(icms.MVAExtra, caso.MVAExtra, 1e-9);
        // Looser than the other tolerances because this base keeps more than two decimals, while
        // the amounts below are already rounded to cents.
        EXPECT_NEAR(icms.BaseSTExtra, caso.BaseSTExtra, 1e-6);
        EXPECT_NEAR(icms.ValorSTExtra, caso.ValorSTExtra, 1e-9);
        EXPECT_NEAR(icms.ValorSTDevido, caso.ValorSTDevido, 1e-9);
    }
}

// Four different reasons for owing no ST must end the same way: the calculated ST fields go to
// zero, and the ST already in the note is kept as collected.
TEST(CalculosNFEntrada, ItemQueNaoDeveSTGuardaSoOSTRecolhido) {
    struct Caso {
        const char* Nome;
        void (*Prepara)(TEntradaICMSST&);
    };
    // Each row breaks a single condition of an item that otherwise owes ST, so a failure points to
    // that condition. The last one has to clear both MVAs, since either may be the one chosen, and
    // relies on the item having no PMC.
    const Caso casos[] = {
        {"nao e substituicao", [](TEntradaICMSST& e) { e.Substituicao = false; }},
        {"segmento fora da empresa", [](TEntradaICMSST& e) { e.SegmentoDaEmpresa = false; }},
        {"compra interna de fornecedor comum", [](TEntradaICMSST& e) { e.Interestadual = false; }},
        {"sem MVA e sem PMC", [](TEntradaICMSST& e) { e.MVA = 0; e.MVANaoOptante = 0; }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        TEntradaICMSST e = itemST();
        caso.Prepara(e);
        TTributacaoICMS icms("10");
        icms.Aliquota = 12;
        icms.ValorST = 9.99;
        // Ones left over from an earlier calculation. If the early exit did not clear them, the
        // zero checks below would fail.
        icms.BaseBrutaSTExtra = 1;
        icms.ValorSTExtra = 1;
        icms.ValorSTDevido = 1;
        CalculaICMSST(icms, e);
        EXPECT_EQ(icms.ValorSTRecolhido, 9.99);
        EXPECT_EQ(icms.BaseBrutaSTExtra, 0);
        EXPECT_EQ(icms.ValorSTExtra, 0);
        EXPECT_EQ(icms.ValorSTDevido, 0);
        // The balance is due less collected, 0 - 9.99, and is not held at zero here; a negative
        // result means that more was collected than is due.
        EXPECT_EQ(ValorSTAPagar(icms), -9.99);
    }
}

TEST(CalculosNFEntrada, STManualSoRecalculaDosValoresDigitados) {
    // Neither the rate nor the substitution test is looked at: the typed
    // base 200.00, MVA 30, reduction 5 and rate 18 give the ST.
    TEntradaICMSST e = itemST();
    // This alone would stop the automatic calculation, as the previous test shows. With
    // STExtraManual on it must have no effect.
    e.Substituicao = false;
    // Same figure as the typed gross base, so the own ICMS of 24.00 comes out equal from either
    // and the test does not tell which one is used.
    e.TotalLiquido = 200;
    TTributacaoICMS icms("10");
    icms.STExtraManual = true;
    // Differs from AliquotaProprio on purpose. If the item's rate replaced the typed 12, the own
    // ICMS would be 8.00 and the amount due 36.46 instead of 20.46.
    icms.Aliquota = 4;
    icms.AliquotaProprio = 12;
    icms.BaseBrutaSTExtra = 200;
    icms.MVAExtra = 30;
    icms.ReducaoSTExtra = 5;
    icms.AliquotaSTExtra = 18;
    icms.ValorST = 3.33;
    CalculaICMSST(icms, e);
    EXPECT_EQ(icms.AliquotaProprio, 12);
    EXPECT_NEAR(icms.ValorReducaoSTExtra, 13.00, 1e-9);  // 260 x 5%
    EXPECT_NEAR(icms.BaseSTExtra, 247.00, 1e-9);
    EXPECT_NEAR(icms.ValorSTExtra, 44.46, 1e-9);
    EXPECT_NEAR(icms.ValorSTDevido, 20.46, 1e-9);  // own ICMS 200 x 12%
    EXPECT_NEAR(icms.ValorSTRecolhido, 3.33, 1e-9);
    // Due less collected: 20.46 - 3.33 = 17.13. The collected amount was copied from ValorST, so
    // the manual path fills that field too.
    EXPECT_NEAR(ValorSTAPagar(icms), 17.13, 1e-9);
}

TEST(CalculosNFEntrada, FCPDoSTDevido) {
    struct Caso {
        const char* Nome;
        // Filled by position in the rows: interstate, substitution, NCM subject to FCP-ST, DIFAL
        // applies, DIFAL base, ST base, rate. Reordering the fields of the structure would
        // silently change the meaning of the rows.
        TEntradaFCPST E;
        double Base;
        double Aliquota;
        double Valor;
    };
    // The first three flags must all be true for anything to be due. The fourth only chooses the
    // base: 118.04878 x 2% = 2.36 from the DIFAL, or 140 x 2% = 2.80 from the ST. The base keeps
    // its decimals and only the value is rounded.
    const Caso casos[] = {
        {"base do ST extra", {true, true, true, false, 0, 140, 2}, 140, 2, 2.80},
        {"base do DIFAL quando o DIFAL se aplica", {true, true, true, true, 118.04878, 140, 2}, 118.04878, 2, 2.36},
        {"quinta casa decimal", {true, true, true, false, 0, 123.45675, 2}, 123.45675, 2, 2.47},
        {"compra interna", {false, true, true, false, 0, 140, 2}, 0, 0, 0},
        {"item sem substituicao", {true, false, true, false, 0, 140, 2}, 0, 0, 0},
        {"NCM sem FCP-ST", {true, true, false, false, 0, 140, 2}, 0, 0, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        TFCPST fcp;
        // A value no case expects, so the zero rows prove that the result is cleared and not
        // merely left untouched.
        fcp.Devido.Base = fcp.Devido.Aliquota = fcp.Devido.Valor = 99;
        CalculaFCPST(fcp, caso.E);
        EXPECT_NEAR(fcp.Devido.Base, caso.Base, 1e-9);
        EXPECT_EQ(fcp.Devido.Aliquota, caso.Aliquota);
        EXPECT_NEAR(fcp.Devido.Valor, caso.Valor, 1e-9);
    }
}

namespace {

TEntradaDIFAL difalBasico() {
    // Charges are part of the base, 100 + 10 = 110. No rate, ICMS value or origin from the XML is
    // set, so the origin rate falls back to the purchase rate of 12 until a case says otherwise.
    TEntradaDIFAL e;
    e.Aplica = true;
    e.TotalLiquido = 100;
    e.OutrosEncargos = 10;
    e.Aliquotas.AliqCompra = 12;
    e.Aliquotas.AliqVenda = 18;
    return e;
}

}  // namespace

TEST(CalculosNFEntrada, DIFALDevido) {
    struct Caso {
        const char* Nome;
        void (*Prepara)(TEntradaDIFAL&);
        // The XML's rate comes first; without one, 4 for imported goods, and then the purchase
        // rate.
        double pICMSOrigem;
        // Normally 110 x rate, so 13.20 at 12%, and 11.88 after a 10% reduction. With
        // UtilizarICMSProprio the XML's 5.55 is taken as it is, unless the item has the fiscal
        // benefit, which goes back to 13.20.
        double vICMSOrigem;
        // Filled only for the substitution groups, where the destination tax is part of its own
        // base: (110 - 13.20) / (1 - 0.18) = 118.0487..., kept unrounded. The other groups expect
        // 0.
        double vBCST;
        // The base the destination tax is charged on: vBCST when there is one, otherwise 110, less
        // the destination reduction. 110 less 20% is 88, and 118.0487... less 10% is 106.2439...
        double vBCDestinoRed;
        double vICMSDestino;
    };
    // Worked out by hand from 100.00 + 10.00 of charges, 12% interstate and
    // 18% in the destination.
    const Caso casos[] = {
        {"aliquota do xml", [](TEntradaDIFAL& e) { e.IcmsAliquota = 7; e.IcmsValor = 7.70; },
         7, 7.70, 0, 110, 19.80},
        {"sem aliquota no xml: a de compra", [](TEntradaDIFAL&) {}, 12, 13.20, 0, 110, 19.80},
        {"importado sem aliquota: 4%", [](TEntradaDIFAL& e) { e.OrigMercadoria = 1; }, 4, 4.40, 0, 110, 19.80},
        {"ICMS proprio do xml com o parametro",
         [](TEntradaDIFAL& e) { e.UtilizarICMSProprio = true; e.IcmsValor = 5.55; }, 12, 5.55, 0, 110, 19.80},
        {"beneficio do convenio 52 nao usa o ICMS proprio",
         [](TEntradaDIFAL& e) { e.UtilizarICMSProprio = true; e.IcmsValor = 5.55; e.BeneficioFiscal = 1; },
         12, 13.20, 0, 110, 19.80},
        {"reducoes de origem e destino",
         [](TEntradaDIFAL& e) { e.Aliquotas.AliqCompraRed = 10; e.Aliquotas.AliqReducao = 20; },
         12, 11.88, 0, 88, 15.84},
        {"grupo de substituicao: base por dentro",
         [](TEntradaDIFAL& e) { e.TipoGrupo = 2; }, 12, 13.20, 118.04878048780488, 118.04878048780488, 21.25},
        {"substituicao com reducao no destino",
         [](TEntradaDIFAL& e) { e.TipoGrupo = 3; e.Aliquotas.AliqReducao = 10; },
         12, 13.20, 118.04878048780488, 106.24390243902438, 19.12},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        TEntradaDIFAL e = difalBasico();
        caso.Prepara(e);
        TDIFAL difal;
        CalculaDIFAL(difal, e);
        EXPECT_EQ(difal.Devido.ValorOperacao, 100);
        EXPECT_EQ(difal.Devido.OutrosEncargos, 10);
        // Stays at the plain 110 even in the substitution cases; the grossed-up base goes to vBCST
        // and does not replace this one.
        EXPECT_EQ(difal.Devido.vBCDestino, 110);
        EXPECT_EQ(difal.Devido.pICMSOrigem, caso.pICMSOrigem);
        EXPECT_NEAR(difal.Devido.vICMSOrigem, caso.vICMSOrigem, 1e-9);
        EXPECT_NEAR(difal.Devido.vBCST, caso.vBCST, 1e-9);
        EXPECT_NEAR(difal.Devido.vBCDestinoRed, caso.vBCDestinoRed, 1e-9);
        EXPECT_NEAR(difal.Devido.vICMSDestino, caso.vICMSDestino, 1e-9);
        EXPECT_EQ(difal.SubstituicaoTributaria, UICMS::TipoSubstituicao(e.TipoGrupo));
    }
}

// The collected side is copied from the XML's ST fields only when UtilizarSTRecolhido asks for it.
// A DIFAL that does not apply must clear the amounts due.
TEST(CalculosNFEntrada, DIFALRecolhidoENaoAplicavel) {
    TEntradaDIFAL e = difalBasico();
    e.TipoGrupo = 2;
    e.IcmsSubBaseCalculo = 150;
    e.IcmsSubAliquota = 18;
    e.IcmsSubValor = 9;
    // The same input runs with the switch off and on, so the zeros of the first pass come from the
    // switch and not from missing XML values.
    for (bool usa : {false, true}) {
        e.UtilizarSTRecolhido = usa;
        TDIFAL difal;
        CalculaDIFAL(difal, e);
        EXPECT_EQ(difal.Recolhido.ValorOperacao, usa ? 150 : 0);
        EXPECT_EQ(difal.Recolhido.pICMSOrigem, usa ? 18 : 0);
        EXPECT_EQ(difal.Recolhido.vICMSOrigem, usa ? 9 : 0);
    }

    e.Aplica = false;
    TDIFAL difal;
    // Stale values in a reused result. The input still holds a total of 100 and 10 of charges, so
    // the zeros below can only come from Aplica being false.
    difal.Devido.ValorOperacao = difal.Devido.pICMSOrigem = difal.Devido.vICMSOrigem = 5;
    difal.Devido.pICMSDestino = difal.Devido.pRedBCDestino = difal.Devido.OutrosEncargos = 5;
    CalculaDIFAL(difal, e);
    EXPECT_EQ(difal.Devido.ValorOperacao, 0);
    EXPECT_EQ(difal.Devido.OutrosEncargos, 0);
    EXPECT_EQ(difal.Devido.pICMSOrigem, 0);
    EXPECT_EQ(difal.Devido.vICMSOrigem, 0);
    EXPECT_EQ(difal.Devido.pICMSDestino, 0);
    EXPECT_EQ(difal.Devido.pRedBCDestino, 0);
}

namespace {

// Ten units of 100.00 gross with every charge: note total 105.00 and
// replacement total 115.00.
TEntradaCustos custosCompletos() {
    // Note total: 100 - 10 + 5 + 2 + 3 + 1 + 4 = 105. Replacement adds the extra freight, the ST
    // to pay and the expenses: 105 + 6 + 2.5 + 1.5 = 115. The factory cost uses the gross 100
    // alone.
    TEntradaCustos e;
    e.Quantidade = 10;
    e.TotalBruto = 100;
    e.Desconto = 10;
    e.FreteNota = 5;
    e.SeguroIncluso = 2;
    e.IPIValor = 3;
    e.Outros = 1;
    e.IcmsSubValor = 4;
    e.FreteExtra = 6;
    e.STAPagar = 2.5;
    e.Despesas = 1.5;
    // The three groups hold different figures, so a result taken from the wrong group or the wrong
    // field would not match.
    e.Anteriores.Fabrica = {7, 6, 7.5, 6.5};
    e.Anteriores.Nota = {8, 7, 8.5, 7.5};
    e.Anteriores.Reposicao = {9, 8, 9.5, 8.5};
    // These averages of the product, not the ones in Anteriores, are weighed against the stock
    // when the new average is calculated.
    e.Produto.Fabrica.MedioAtual = 8;
    e.Produto.Nota.MedioAtual = 9;
    e.Produto.Reposicao.MedioAtual = 10;
    return e;
}

}  // namespace

TEST(CalculosNFEntrada, CustosNovosDoItem) {
    struct Caso {
        const char* Nome;
        void (*Prepara)(TEntradaCustos&);
        double TotalNota;
        double TotalReposicao;
        // Total divided by quantity: 100, 105 and 115 over 10 units. A quantity of zero gives zero
        // costs while the totals keep their values. Insurance not included in the note leaves the
        // note total but still counts for replacement: 103 and 115.
        double Atual[3];   // Fabrica, Nota, Reposicao
        // Weighted by stock: with 30 units at 8 and 10 bought at 10, (240 + 100) / 40 = 8.5.
        // Negative stock counts as zero, so the average is then just the new cost.
        double Medio[3];
    };
    const Caso casos[] = {
        {"sem estoque o medio e o atual", [](TEntradaCustos&) {}, 105, 115, {10, 10.5, 11.5}, {10, 10.5, 11.5}},
        {"estoque de 30 pesa os medios do produto", [](TEntradaCustos& e) { e.Estoque = 30; },
         105, 115, {10, 10.5, 11.5}, {8.5, 9.375, 10.375}},
        {"estoque negativo conta zero", [](TEntradaCustos& e) { e.Estoque = -5; },
         105, 115, {10, 10.5, 11.5}, {10, 10.5, 11.5}},
        {"ST a pagar negativo fica fora", [](TEntradaCustos& e) { e.STAPagar = -3; },
         105, 112.5, {10, 10.5, 11.25}, {10, 10.5, 11.25}},
        {"seguro nao incluso so na reposicao", [](TEntradaCustos& e) { e.SeguroIncluso = 0; e.SeguroNaoIncluso = 2; },
         103, 115, {10, 10.3, 11.5}, {10, 10.3, 11.5}},
        {"quantidade zero nao divide", [](TEntradaCustos& e) { e.Quantidade = 0; },
         105, 115, {0, 0, 0}, {0, 0, 0}},
        {"quinta casa decimal",
         [](TEntradaCustos& e) { e = TEntradaCustos{}; e.Quantidade = 3; e.TotalBruto = 10.00005; },
         10.00005, 10.00005, {3.33335, 3.33335, 3.33335}, {3.33335, 3.33335, 3.33335}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        TEntradaCustos e = custosCompletos();
        caso.Prepara(e);
        EXPECT_NEAR(TotalNota(e), caso.TotalNota, 1e-9);
        EXPECT_NEAR(TotalReposicao(e), caso.TotalReposicao, 1e-9);
        const TCustosItem c = CalculaCustos(e);
        // Both pointer arrays follow the order Fabrica, Nota, Reposicao of the expected figures;
        // the order has to change in all of them together.
        const TValoresCusto* grupos[3] = {&c.Fabrica, &c.Nota, &c.Reposicao};
        const TValoresCusto* anteriores[3] = {&e.Anteriores.Fabrica, &e.Anteriores.Nota, &e.Anteriores.Reposicao};
        for (int g = 0; g < 3; ++g) {
            EXPECT_NEAR(grupos[g]->Atual, caso.Atual[g], 1e-9) << g;
            EXPECT_NEAR(grupos[g]->MedioAtual, caso.Medio[g], 1e-9) << g;
            // The previous cost comes from the current values of the last entry. MedioAnterior
            // likewise takes 6 for the factory group, not the product's average of 8.
            EXPECT_EQ(grupos[g]->Anterior, anteriores[g]->Atual) << g;
            EXPECT_EQ(grupos[g]->MedioAnterior, anteriores[g]->MedioAtual) << g;
        }
    }
}

// The price is the cost divided by the share left after margin, burden and taxes: 60 / (1 - 0.50)
// = 120. The result is cut at five decimals, and when the percentages reach 100 the price is 0
// instead of a division by zero.
TEST(CalculosNFEntrada, PrecoDeVendaEMargem) {
    struct Caso {
        double Custo, Margem, Carga, Impostos, Preco;
    };
    const Caso casos[] = {
        {60, 30, 10, 10, 120},
        {10, 25, 0, 0, 13.33333},      // 13.333333... cut, not rounded
        {7.77777, 10, 0, 0, 8.64196},  // 8.641966...
        {50, 60, 30, 10, 0},           // nothing left for the cost
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Preco);
        EXPECT_NEAR(PrecoVenda(caso.Custo, caso.Margem, caso.Carga, caso.Impostos), caso.Preco, 1e-9);
    }
    // The way back: the cost is 50% of 120, and 100 - 50 - 10 - 10 leaves the margin of 30 that
    // produced that price above.
    EXPECT_NEAR(MargemDoPreco(120, 60, 10, 10), 30, 1e-9);
    EXPECT_NEAR(MargemDoPreco(80, 60, 0, 0), 25, 1e-9);
    // A zero price returns 100 without dividing, and the two 10% charges are not taken off.
    EXPECT_NEAR(MargemDoPreco(0, 60, 10, 10), 100, 1e-9);
}

TEST(CalculosNFEntrada, PMCDoMedicamento) {
    struct Caso {
        const char* Nome;
        // By position: item total, quantity, PMC in the XML, ANVISA code in the XML, then the PMC
        // and the ANVISA code of the history.
        TEntradaPMC E;
        double Preco;
        const char* Mensagem;
    };
    // History takes precedence when it has either a price or an ANVISA code. In the fourth row it
    // has only the code, so the price becomes its 0 even though the XML brings 15.5. The messages
    // are compared whole, with their spaces, line breaks and decimal comma.
    const Caso casos[] = {
        {"sem PMC no xml, com historico", {30, 3, 0, "", 12.5, ""}, 12.5,
         "PMC definido pelo histórico de movimentação anterior.\r\nPMC não informado no arquivo xml !!!"},
        {"sem PMC no xml, com ANVISA", {30, 3, 0, "1234567890123", 0, ""}, 0,
         "Código da ANVISA no xml 1234567890123.\r\nPMC não informado no arquivo xml !!!"},
        {"sem PMC e sem ANVISA", {30, 3, 0, "", 0, ""}, 0,
         "Produto sem informações referente a ANVISA no arquivo xml."},
        {"PMC no xml e historico com ANVISA sem PMC", {30, 3, 15.5, "", 0, "999"}, 0,
         "PMC definido pelo histórico de movimentação anterior.\r\nValor do PMC (15,50) informado no arquivo xml !!!"},
        {"PMC e ANVISA no xml", {30, 3, 15.5, "1234567890123", 0, ""}, 15.5,
         "Código da ANVISA no xml 1234567890123\r\nValor do PMC (15,50) informado no arquivo xml !!!"},
        {"PMC sem ANVISA", {30, 3, 15.5, "", 0, ""}, 15.5,
         "Produto sem código da ANVISA no xml. \r\nValor do PMC (15,50) informado no arquivo xml !!!"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        const TResultadoPMC r = PreparaPMC(caso.E);
        EXPECT_EQ(r.Custo, 10);
        EXPECT_EQ(r.Preco, caso.Preco);
        EXPECT_EQ(r.Mensagem, caso.Mensagem);
    }
    // Without a quantity the unit cost is 0; the 30 is not divided.
    EXPECT_EQ(PreparaPMC({30, 0, 0, "", 0, ""}).Custo, 0);
}

TEST(CalculosNFEntrada, RateioPeloRestanteSobreABaseRestante) {
    struct Caso {
        const char* Nome;
        // The base is not simply the sum of the items. With a total of 10 and items adding up to
        // 7, only 0.70 of 1.00 is handed out. With a total of 2 and items adding up to 3, the
        // items' sum serves as the base, so 3.00 splits into 1 and 2. A zero base gives zeros.
        double Valor, TotalProdutos;
        std::vector<double> Brutos;
        std::vector<double> Partes;
    };
    const Caso casos[] = {
        {"o ultimo absorve o arredondamento", 1, 7, {1, 2, 4}, {0.14, 0.29, 0.57}},
        {"total de produtos maior que os itens", 1, 10, {1, 2, 4}, {0.10, 0.20, 0.40}},
        {"itens maiores que o total de produtos", 3, 2, {1, 2}, {1, 2}},
        {"sem base", 5, 0, {0, 0}, {0, 0}},
        {"quinta casa decimal", 10.00005, 3, {1, 1, 1}, {3.33, 3.34, 3.33}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        const std::vector<double> partes = Rateia(caso.Valor, caso.TotalProdutos, caso.Brutos);
        // Stops the test here on a mismatch, because the loop below indexes both vectors by the
        // size of the first.
        ASSERT_EQ(partes.size(), caso.Partes.size());
        for (size_t i = 0; i < partes.size(); ++i) {
            EXPECT_NEAR(partes[i], caso.Partes[i], 1e-9) << i;
        }
    }
}

// ---------------------------------------------------------------------------
// CEST

TEST(CalculosNFEntrada, TextosDaEscolhaDoCEST) {
    struct Caso {
        // Origem selects the words for where the code came from (2 the XML, 3 the history, 4 the
        // user, 5 the system's search) and Situacao the sentence. Some situations, such as 8, 13
        // and 15, expect text that names no source.
        uint8_t Origem, Situacao;
        const char* CEST;
        const char* Texto;
    };
    // The texts are pinned literally, accents and trailing spaces included. Codes are shown masked
    // in some situations (17.031.00) and raw in others, such as 5, 6 and 15.
    const Caso casos[] = {
        {1, 0, "", "Produto sem CEST no cadastro."},
        {3, 0, "", "Produto sem historico de entrada anterior."},
        {5, 0, "", ""},
        {2, 1, "1703100", "CEST '17.031.00' do xml foi sincronizado com sucesso para o NCM '1905.90.90' "},
        {3, 3, "1703100", "CEST '17.031.00' do histórico de entrada anterior foi sincronizado com sucesso para o NCM '1905.90.90' "},
        {5, 2, "1703100", "CEST '17.031.00' definido automaticamente pelo sistema para o NCM '1905.90.90' "},
        {0, 5, "1703100",
         "CEST '1703100' selecionado automaticamente entre outros que tiveram relação com o NCM '19059090' do xml ou suas partes"},
        {0, 6, "", "Foi encontrado mais de opção de CEST para o NCM '19059090'"},
        {3, 7, "2806400",
         "CEST '28.064.00' do historico de entrada anterior pertence a um SEGMENTO não habilitado no cadastro do Destinário/Cliente."},
        {4, 9, "1703100", "CEST '17.031.00' digitado pelo usuário não é compatível com o NCM '1905.90.90' "},
        {3, 10, "1703100", "CEST '17.031.00' do histórico não foi encontrado no sistema."},
        {5, 10, "", "Não foi encontrado nenhuma opção de CEST habilitado que tenha relação com o NCM '1905.90.90'."},
        {1, 8, "", "Fornecedor não qualificado !!!\r\nCompra DENTRO DO ESTADO e fornecedor não é indústria e/ou distribuidor"},
        {1, 13, "", "Produto ISENTO"},
        {0, 15, "", "Foi encontrado CEST no sistema compativel com o NCM '19059090'"},
    };
    for (const Caso& caso : casos) {
        // Converted because a uint8_t would be printed as a character, often an invisible one.
        SCOPED_TRACE(int(caso.Situacao));
        EXPECT_EQ(MensagemCEST(caso.Origem, caso.Situacao, caso.CEST, "19059090"), caso.Texto);
    }
}

namespace {

// The CEST rows the search finds, by code ("" for the search by NCM alone).
struct TTabelaCEST {
    std::map<std::string, TPesquisaCEST> PorCodigo;
    TPesquisaCEST PorNCM;
    // Every code asked for, in order, with an empty string for a search by NCM. It lets a test
    // check which searches were made and not only their result.
    std::vector<std::string> Pesquisados;

    // The callback keeps a pointer to this table, so the table must outlive it and must not be
    // moved. In return, rows added after the callback was made are still found.
    TPesquisaCESTFn Fn() {
        return [this](std::string_view, std::string_view cest, const std::vector<std::string>&, TPesquisaCEST& r) {
            Pesquisados.emplace_back(cest);
            if (cest.empty()) {
                r = PorNCM;
                return;
            }
            // An unknown code leaves the result as the caller passed it, which is how the callback
            // says that nothing was found.
            auto it = PorCodigo.find(std::string(cest));
            if (it != PorCodigo.end()) {
                r = it->second;
            }
        };
    }
};

TPesquisaCEST achado(const std::string& cest, int quantidade = 1) {
    TPesquisaCEST p;
    p.CEST = cest;
    p.NCM = "19059090";
    // The segment is the first two digits of the code, so 1703100 belongs to 17 and 2806400 to 28.
    // The second is how a case gets a code outside the company's segments.
    p.Segmento = cest.substr(0, 2);
    p.AliqMVA = 40;
    p.AliqMVA1 = 50;
    // How many CESTs the search matched. It decides the outcome of a search by NCM: one can be
    // offered or selected as the only one, while several need SelecionarPrimeiro.
    p.Quantidade = quantidade;
    return p;
}

TEntradaSincroniaCEST sincronia(TTabelaCEST& tabela) {
    TEntradaSincroniaCEST e;
    e.Interestadual = true;
    // A substitution group, needed to reach the search modes at all. Groups 0, 1 and 7 end at once
    // with situations 12, 13 and 14.
    e.TipoGrupo = 2;
    e.NCM = "19059090";
    e.Segmentos = {"17"};
    // Must agree with Segmentos above. An empty segment is accepted, so a row without one is not
    // rejected for its segment.
    e.PertenceAoSegmento = [](std::string_view s) { return s.empty() || s == "17"; };
    e.Pesquisa = tabela.Fn();
    return e;
}

}  // namespace

// The sources are tried in turn: history, XML, then the search by NCM. An empty source is skipped
// without a message, while one that fails adds its line to the message before the next is tried,
// as the case with the incompatible history shows.
TEST(CalculosNFEntrada, SincroniaDoCESTPelosModos) {
    struct Caso {
        const char* Nome;
        void (*Prepara)(TEntradaSincroniaCEST&, TTabelaCEST&, TCEST&);
        const char* CEST;
        uint8_t Origem;
        uint8_t Situacao;
        const char* Mensagem;
    };
    const Caso casos[] = {
        {"historico encontrado",
         [](TEntradaSincroniaCEST& e, TTabelaCEST& t, TCEST&) { e.CESTHistorico = "1703100"; t.PorCodigo["1703100"] = achado("1703100"); },
         "1703100", 3, 3,
         "CEST '17.031.00' do histórico de entrada anterior foi sincronizado com sucesso para o NCM '1905.90.90' "},
        {"historico vazio passa ao xml",
         [](TEntradaSincroniaCEST& e, TTabelaCEST& t, TCEST&) { e.CESTXML = "1703100"; t.PorCodigo["1703100"] = achado("1703100"); },
         "1703100", 2, 1, "CEST '17.031.00' do xml foi sincronizado com sucesso para o NCM '1905.90.90' "},
        {"segmento 28 fora da empresa: tenta o proximo modo",
         [](TEntradaSincroniaCEST& e, TTabelaCEST& t, TCEST&) {
             // With the search by NCM off, the rejected XML code stays as the final result, with
             // situation 7.
             e.CESTXML = "2806400"; t.PorCodigo["2806400"] = achado("2806400"); e.Localizar = false; },
         "2806400", 2, 7,
         "CEST '28.064.00' do xml pertence a um SEGMENTO não habilitado no cadastro do Destinário/Cliente."},
        {"incompativel no historico e nada na busca",
         [](TEntradaSincroniaCEST& e, TTabelaCEST&, TCEST&) { e.CESTHistorico = "1703100"; },
         "", 5, 10,
         "CEST '17.031.00' do histórico de entrada anterior não é compatível com o NCM '1905.90.90' \r\n"
         "Não foi encontrado nenhuma opção de CEST habilitado que tenha relação com o NCM '1905.90.90'."},
        {"busca com um so sem selecionar",
         [](TEntradaSincroniaCEST&, TTabelaCEST& t, TCEST&) { t.PorNCM = achado("1703100"); },
         "", 5, 15, "Foi encontrado CEST no sistema compativel com o NCM '19059090'"},
        {"busca com um so selecionando",
         [](TEntradaSincroniaCEST& e, TTabelaCEST& t, TCEST&) { t.PorNCM = achado("1703100"); e.SelecionarUnico = true; },
         "1703100", 5, 2, "CEST '17.031.00' definido automaticamente pelo sistema para o NCM '1905.90.90' "},
        {"busca com varios selecionando o primeiro",
         [](TEntradaSincroniaCEST& e, TTabelaCEST& t, TCEST&) { t.PorNCM = achado("1703100", 3); e.SelecionarPrimeiro = true; },
         "1703100", 5, 5,
         "CEST '1703100' selecionado automaticamente entre outros que tiveram relação com o NCM '19059090' do xml ou suas partes"},
        {"busca com varios sem selecionar",
         [](TEntradaSincroniaCEST&, TTabelaCEST& t, TCEST&) { t.PorNCM = achado("1703100", 3); },
         "", 5, 6, "Foi encontrado mais de opção de CEST para o NCM '19059090'"},
        {"NENHUM para logo",
         [](TEntradaSincroniaCEST& e, TTabelaCEST& t, TCEST& c) { e.Modo1 = "NENHUM"; c.CEST = "9999999"; t.PorNCM = achado("1703100"); },
         "9999999", 0, 0, ""},
        {"modo desconhecido nao resolve",
         [](TEntradaSincroniaCEST& e, TTabelaCEST&, TCEST&) { e.Modo1 = "xml"; e.Modo2 = ""; e.Localizar = false; },
         "", 0, 0, ""},
        {"digitado pelo usuario so tenta o usuario",
         [](TEntradaSincroniaCEST& e, TTabelaCEST& t, TCEST& c) {
             // Origin 4 marks a code typed by the user. Only that code is tried, so the different
             // code in the XML must not replace it.
             c.CEST = "1703100"; c.Origem = 4; e.CESTXML = "2806400"; t.PorCodigo["1703100"] = achado("1703100"); },
         "1703100", 4, 4, "CEST '17.031.00' digitado pelo usuário foi sincronizado com sucesso para o NCM '1905.90.90' "},
        {"compra interna de fornecedor comum",
         [](TEntradaSincroniaCEST& e, TTabelaCEST&, TCEST& c) { e.Interestadual = false; e.AtividadeFornecedor = 1; c.Origem = 1; },
         "", 1, 8,
         "Fornecedor não qualificado !!!\r\nCompra DENTRO DO ESTADO e fornecedor não é indústria e/ou distribuidor"},
        {"compra interna de industria segue os modos",
         [](TEntradaSincroniaCEST& e, TTabelaCEST& t, TCEST&) {
             // Activity 2 qualifies the supplier for an internal purchase, so the modes run as
             // usual. With activity 1 the case before it ends with situation 8.
             e.Interestadual = false; e.AtividadeFornecedor = 2; e.CESTXML = "1703100"; t.PorCodigo["1703100"] = achado("1703100"); },
         "1703100", 2, 1, "CEST '17.031.00' do xml foi sincronizado com sucesso para o NCM '1905.90.90' "},
        {"grupo isento", [](TEntradaSincroniaCEST& e, TTabelaCEST&, TCEST&) { e.TipoGrupo = 1; }, "", 0, 13, "Produto ISENTO"},
        {"grupo tributado", [](TEntradaSincroniaCEST& e, TTabelaCEST&, TCEST&) { e.TipoGrupo = 0; }, "", 0, 12, "Produto Tributado"},
        {"outras tributacoes", [](TEntradaSincroniaCEST& e, TTabelaCEST&, TCEST&) { e.TipoGrupo = 7; }, "", 0, 14,
         "Produto pertence a outras tributações"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        TTabelaCEST tabela;
        TEntradaSincroniaCEST e = sincronia(tabela);
        auto cest = TCEST::Create();
        // An old message that no case expects, so even the cases that resolve nothing must clear
        // it.
        cest->Mensagem = "de antes";
        // Runs after the input already holds the table's callback; the rows it adds are seen
        // because the callback reads the table itself.
        caso.Prepara(e, tabela, *cest);
        SincronizaCEST(*cest, e);
        EXPECT_EQ(cest->CEST, caso.CEST);
        EXPECT_EQ(int(cest->Origem), caso.Origem);
        EXPECT_EQ(int(cest->Status), caso.Situacao);
        EXPECT_EQ(cest->Mensagem, caso.Mensagem);
    }
}

TEST(CalculosNFEntrada, CESTEncontradoTrazAsMVAs) {
    TTabelaCEST tabela;
    tabela.PorCodigo["1703100"] = achado("1703100");
    TEntradaSincroniaCEST e = sincronia(tabela);
    e.CESTXML = "1703100";
    auto cest = TCEST::Create();
    SincronizaCEST(*cest, e);
    // Both margins of the row found are copied to the item, each to its own field: 40 and 50, the
    // same pair the ST calculation chooses between.
    EXPECT_EQ(cest->AliqMVA, 40);
    EXPECT_EQ(cest->AliqMVA1, 50);
    // The history is empty: only the XML's code was searched.
    EXPECT_EQ(tabela.Pesquisados, std::vector<std::string>{"1703100"});
}
