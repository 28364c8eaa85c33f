/*
 * Feeds LeNFe electronic invoices as XML text and checks what comes back, either a filled TNFe or
 * an ENFeInvalida whose message begins with the file name passed in. The documents come from
 * NFeFixtures; a test changes them either through the fixture's fields before Xml() builds the
 * text, or by replacing a piece of the finished text. The first tests compare the read values one
 * by one, the refusal tests run tables of damaged documents and compare messages, and the last
 * reads the layout's largest values. Many expected values and replaced strings are literals copied
 * from the fixtures, so a change there has to be followed here.
 */
#include "converter/engine/ULeitorNFe.h"

#include "tests/converter/engine/NFeFixtures.h"
#include "platform/SysUtils.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

using ULeitorNFe::LeNFe;

namespace {

// Gives the expected amount the field's own type, so that both sides of a comparison have gone
// through Currency's rounding instead of setting a Currency against a binary double.
Currency C(double v) { return Currency(v); }

}  // namespace

TEST(LeitorNFe, NotaNormalValorPorValor) {
    const std::string xml = NFeFixtures::Normal().Xml();
    // The document is passed as text. No test creates a file with the name in the second argument,
    // which serves to identify the document in error messages.
    const TNFe nfe = LeNFe(xml, "normal.xml");
    // The key is expected as its 44 digits alone, although the Id attribute it comes from carries
    // the prefix NFe, as the short key case further down shows with 'NFe123'.
    EXPECT_EQ(nfe.ChaveAcesso(), "35241211222333000181550010000012341000012345");
    EXPECT_EQ(nfe.ide.nNF, 1234);
    EXPECT_EQ(nfe.ide.mod, "55");
    EXPECT_EQ(nfe.ide.serie, "1");
    EXPECT_EQ(nfe.ide.tpNF, 1);
    EXPECT_EQ(nfe.ide.indPag, "1");  // from the payment group of layout 4.00
    // A date-time is a count of days with the time of day as a fraction, so 10:30 is not exact in
    // binary; the comparison allows for the last bits.
    EXPECT_DOUBLE_EQ(double(nfe.ide.dEmi), double(SysUtils::EncodeDateTime(2024, 12, 5, 10, 30, 0, 0)));
    EXPECT_EQ(nfe.emit.CNPJCPF, "11222333000181");
    EXPECT_EQ(nfe.emit.xNome, "DISTRIBUIDORA EXEMPLO LTDA");
    EXPECT_EQ(nfe.emit.IE, "110042490114");
    EXPECT_EQ(nfe.emit.CRT, 2);
    EXPECT_EQ(nfe.emit.EnderEmit.UF, "SP");
    EXPECT_EQ(nfe.emit.EnderEmit.cMun, 3550308);
    // The postal code is held as a number, so the leading zero of 01001000 is gone and code that
    // prints it has to pad to eight digits.
    EXPECT_EQ(nfe.emit.EnderEmit.CEP, 1001000);
    EXPECT_EQ(nfe.dest.CNPJCPF, "11444777000161");
    EXPECT_EQ(nfe.dest.EnderDest.UF, "MG");
    EXPECT_EQ(nfe.modFrete, 0);
    // The text must be kept unchanged, not written out again from the parsed tree.
    EXPECT_EQ(nfe.XML, xml);

    // ASSERT stops the test here if the count is wrong; the references below would otherwise index
    // past the end of det.
    ASSERT_EQ(nfe.det.size(), 2u);
    const TDetNFe& a = nfe.det[0];
    EXPECT_EQ(a.nItem, 1);
    EXPECT_EQ(a.Prod.cProd, "A-100");
    EXPECT_EQ(a.Prod.cEAN, "7891234567895");
    EXPECT_EQ(a.cEANTrib, "7891234567895");
    EXPECT_EQ(a.Prod.xProd, "ARROZ TIPO 1 5KG");
    EXPECT_EQ(a.Prod.NCM, "10063021");
    EXPECT_EQ(a.Prod.CFOP, "6102");
    EXPECT_EQ(a.Prod.uCom, "UN");
    EXPECT_EQ(a.Prod.qCom, 10);
    EXPECT_EQ(a.Prod.vUnCom, 10);
    // The amounts from here to vDesc sit on the item itself, while vOutro and the quantities sit
    // under Prod.
    EXPECT_EQ(a.vProd, C(100));
    EXPECT_EQ(a.vFrete, C(5));
    EXPECT_EQ(a.vSeg, C(2));
    EXPECT_EQ(a.vDesc, C(10));
    EXPECT_EQ(a.Prod.vOutro, C(1));
    EXPECT_EQ(a.Imposto.vTotTrib, C(12.34));
    EXPECT_EQ(a.Imposto.ICMS.orig, oeNacional);
    EXPECT_EQ(a.Imposto.ICMS.CST, cst00);
    EXPECT_EQ(a.Imposto.ICMS.modBC, dbiValorOperacao);
    EXPECT_EQ(a.Imposto.ICMS.vBC, C(100));
    EXPECT_EQ(a.Imposto.ICMS.pICMS, C(18));
    EXPECT_EQ(a.Imposto.ICMS.vICMS, C(18));
    EXPECT_EQ(a.Imposto.IPI.cEnq, "999");
    EXPECT_EQ(a.Imposto.IPI.CST, ipi50);
    EXPECT_EQ(a.Imposto.IPI.pIPI, C(5));
    EXPECT_EQ(a.Imposto.IPI.vIPI, C(5));
    EXPECT_EQ(a.Imposto.PIS.CST, pis01);
    EXPECT_EQ(a.Imposto.PIS.pPIS, C(1.65));
    EXPECT_EQ(a.Imposto.COFINS.vCOFINS, C(1.65));

    const TDetNFe& b = nfe.det[1];
    EXPECT_EQ(b.Prod.cProd, "B'200");  // kept as the document has it
    EXPECT_EQ(b.Prod.cEAN, "SEM GTIN");
    EXPECT_EQ(b.Prod.qCom, 3.5);
    // The comparison is exact, so the conversion has to give the very double the compiler gives
    // for this literal. Four decimals would not be enough to hold it.
    EXPECT_EQ(b.Prod.vUnCom, 7.12345);  // ten decimals in the layout, a fifth one here
    EXPECT_EQ(b.Imposto.ICMS.orig, oeEstrangeiraImportacaoDireta);
    EXPECT_EQ(b.Imposto.ICMS.CST, cst20);
    EXPECT_EQ(b.Imposto.ICMS.pRedBC, C(33.33));
    EXPECT_EQ(b.Imposto.ICMS.vICMS, C(1.99));
    EXPECT_EQ(b.Imposto.COFINS.pCOFINS, C(7.6));
    EXPECT_EQ(b.Imposto.IPI.vIPI, C(0));  // no IPI group

    // The totals agree with the items: 100.00 + 24.93 is the 124.93 of vProd, and 18.00 + 1.99 the
    // 19.99 of vICMS. Then 124.93 - 10 + 5 + 2 + 1 + 5, for discount, freight, insurance, other
    // costs and IPI, gives the 127.93 of vNF.
    EXPECT_EQ(nfe.ICMSTot.vBC, C(116.62));
    EXPECT_EQ(nfe.ICMSTot.vICMS, C(19.99));
    EXPECT_EQ(nfe.ICMSTot.vProd, C(124.93));
    EXPECT_EQ(nfe.ICMSTot.vFrete, C(5));
    EXPECT_EQ(nfe.ICMSTot.vSeg, C(2));
    EXPECT_EQ(nfe.ICMSTot.vDesc, C(10));
    EXPECT_EQ(nfe.ICMSTot.vIPI, C(5));
    EXPECT_EQ(nfe.ICMSTot.vPIS, C(2.06));
    EXPECT_EQ(nfe.ICMSTot.vCOFINS, C(3.54));
    EXPECT_EQ(nfe.ICMSTot.vOutro, C(1));
    EXPECT_EQ(nfe.ICMSTot.vNF, C(127.93));
}

TEST(LeitorNFe, NotaComSTFCPSTEMedicamento) {
    const TNFe nfe = LeNFe(NFeFixtures::ComST().Xml(), "st.xml");
    ASSERT_EQ(nfe.det.size(), 2u);
    const TICMS& st = nfe.det[0].Imposto.ICMS;
    EXPECT_EQ(nfe.det[0].Prod.CEST, "0300700");
    EXPECT_EQ(st.CST, cst10);
    EXPECT_EQ(st.modBCST, dbisMargemValorAgregado);
    EXPECT_EQ(st.pMVAST, C(40));
    // This base yields the FCP amount below: 2% of 109.20 is 2.184, which the document carries as
    // 2.18.
    EXPECT_EQ(st.vBCST, C(109.2));
    EXPECT_EQ(st.pICMSST, C(18));
    EXPECT_EQ(st.vICMSST, C(10.3));
    EXPECT_EQ(st.vBCFCPST, C(109.2));
    EXPECT_EQ(st.pFCPST, C(2));
    EXPECT_EQ(st.vFCPST, C(2.18));

    const TDetNFe& med = nfe.det[1];
    // An item taxed under Simples Nacional carries a CSOSN in place of a CST, so CST must stay at
    // its empty value and not fall back to a real code such as cst00.
    EXPECT_EQ(med.Imposto.ICMS.CST, cstVazio);
    EXPECT_EQ(med.Imposto.ICMS.CSOSN, csosn202);
    ASSERT_EQ(med.med.size(), 1u);
    EXPECT_EQ(med.med[0].cProdANVISA, "1234567890123");
    EXPECT_EQ(med.med[0].vPMC, C(19.9));
    EXPECT_EQ(med.Imposto.PIS.CST, pis04);
    EXPECT_EQ(nfe.ICMSTot.vFCPST, C(2.18));
    EXPECT_EQ(nfe.ICMSTot.vST, C(13.86));
    EXPECT_EQ(nfe.ICMSTot.vNF, C(124.04));
}

TEST(LeitorNFe, EmbalagensEFornecedorDesconhecido) {
    const TNFe caixas = LeNFe(NFeFixtures::Embalagens().Xml(), "caixas.xml");
    ASSERT_EQ(caixas.det.size(), 2u);
    EXPECT_EQ(caixas.det[0].Prod.uCom, "CX");
    EXPECT_EQ(caixas.det[0].Prod.qCom, 2);
    // Two boxes for 120.00 stay two boxes: the reader reports the unit and quantity of the
    // document and converts nothing to single units.
    EXPECT_EQ(caixas.det[0].vProd, C(120));
    EXPECT_EQ(caixas.det[1].Prod.uCom, "UN");

    // An issuer that is not known is no reason to refuse the note; its data comes back like that
    // of others.
    const TNFe outro = LeNFe(NFeFixtures::FornecedorDesconhecido().Xml(), "outro.xml");
    EXPECT_EQ(outro.emit.CNPJCPF, "99888777000166");
    EXPECT_EQ(outro.emit.EnderEmit.UF, "PR");
}

TEST(LeitorNFe, NotaSemProcESemDestinatario) {
    NFeFixtures::TNFeFixture f = NFeFixtures::Normal();
    // With NFe as the root there is no nfeProc wrapper around it, and the note must still be read.
    f.Raiz = "NFe";
    f.ComDest = false;
    f.tpNF = "0";
    f.dhEmi = "2024-02-29";  // the date alone of the older layouts
    const TNFe nfe = LeNFe(f.Xml(), "sem-proc.xml");
    // A missing recipient group is accepted and leaves the field empty, unlike a missing ide or
    // det group, which the next test expects to be refused.
    EXPECT_EQ(nfe.dest.CNPJCPF, "");
    EXPECT_EQ(nfe.ide.tpNF, 0);
    // The leap day is a valid date, and without a time part the result is midnight. The impossible
    // 30 February is among the refusals below.
    EXPECT_DOUBLE_EQ(double(nfe.ide.dEmi), double(SysUtils::EncodeDate(2024, 2, 29)));
}

TEST(LeitorNFe, DocumentoQueNaoENFeNomeiaOArquivoEOQueFalta) {
    using NFeFixtures::TNFeFixture;
    struct Caso {
        const char* Nome;
        // A function and not a string, so each document is built inside the loop, under the trace
        // that names its case.
        std::function<std::string()> Xml;
        const char* Mensagem;
    };
    // Changes the fixture's fields before the text is generated, for faults that a field can
    // express. The returned lambda keeps its own copy of altera because it runs after this call
    // has ended.
    const auto alterado = [](std::function<void(TNFeFixture&)> altera) {
        return [altera] {
            TNFeFixture f = NFeFixtures::Normal();
            altera(f);
            return f.Xml();
        };
    };
    // Edits the generated text, for faults the fixture has no field for. Only the first occurrence
    // is replaced, which for a tag found in both items is the first item's. If the text is not
    // found, replace throws std::out_of_range, which the loop does not catch, so a stale literal
    // fails the test.
    const auto trocado = [](std::string de, std::string para) {
        return [de, para] {
            std::string xml = NFeFixtures::Normal().Xml();
            xml.replace(xml.find(de), de.size(), para);
            return xml;
        };
    };
    // Each message is the expected beginning, not the whole text, so an ending such as " (item 1)"
    // plays no part here; the later table compares it. Where the rest is the XML parser's own
    // wording, the file name is all that is given.
    const Caso casos[] = {
        {"nao e XML", [] { return std::string("isto não é XML"); }, "nota.xml: "},
        {"XML cortado", [] { std::string x = NFeFixtures::Normal().Xml(); return x.substr(0, x.size() / 2); },
         "nota.xml: "},
        {"outra raiz", alterado([](TNFeFixture& f) { f.Raiz = "CTe"; }),
         "nota.xml: o elemento raiz CTe não é de uma NF-e"},
        {"sem ide", alterado([](TNFeFixture& f) { f.ComIde = false; }), "nota.xml: falta o grupo nfeProc/NFe/infNFe/ide"},
        {"sem itens", alterado([](TNFeFixture& f) { f.Itens.clear(); }), "nota.xml: falta o grupo nfeProc/NFe/infNFe/det"},
        {"chave curta", alterado([](TNFeFixture& f) { f.Chave = "123"; }),
         "nota.xml: valor inválido em nfeProc/NFe/infNFe/@Id: 'NFe123'"},
        {"quantidade que nao e numero", trocado("<qCom>10.0000</qCom>", "<qCom>dez</qCom>"),
         "nota.xml: valor inválido em nfeProc/NFe/infNFe/det/prod/qCom: 'dez'"},
        {"numero com virgula", trocado("<vProd>100.00</vProd>", "<vProd>100,00</vProd>"),
         "nota.xml: valor inválido em nfeProc/NFe/infNFe/det/prod/vProd: '100,00'"},
        {"numero da nota que nao e inteiro", alterado([](TNFeFixture& f) { f.nNF = "12a"; }),
         "nota.xml: valor inválido em nfeProc/NFe/infNFe/ide/nNF: '12a'"},
        {"data impossivel", alterado([](TNFeFixture& f) { f.dhEmi = "2024-02-30T10:00:00-03:00"; }),
         "nota.xml: valor inválido em nfeProc/NFe/infNFe/ide/dhEmi: '2024-02-30T10:00:00-03:00'"},
        {"CST desconhecido", trocado("<CST>00</CST>", "<CST>07</CST>"),
         "nota.xml: valor inválido em nfeProc/NFe/infNFe/det/imposto/ICMS/ICMS00/CST: '07'"},
        {"emitente sem documento", alterado([](TNFeFixture& f) { f.EmitCNPJ = ""; }),
         "nota.xml: falta o campo nfeProc/NFe/infNFe/emit/CNPJ ou CPF"},
        {"item sem NCM", trocado("<NCM>10063021</NCM>", ""), "nota.xml: falta o campo nfeProc/NFe/infNFe/det/prod/NCM"},
        {"sem totais", trocado("<total><ICMSTot>", "<total><Outros>"), "nota.xml: "},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        try {
            LeNFe(caso.Xml(), "nota.xml");
            // Reached only when LeNFe accepts the document. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "lida";
        } catch (const ENFeInvalida& e) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // starts-with test; a mismatch gives npos.
            EXPECT_EQ(std::string(e.what()).rfind(caso.Mensagem, 0), 0u) << e.what();
            if (std::string(caso.Mensagem) == "nota.xml: ") {
                // "nota.xml: " is 10 characters long, so a longer message has to say something
                // after the file name.
                EXPECT_GT(std::string(e.what()).size(), 10u);
            }
        }
    }
}

// A document that declares a DTD is refused, whatever its declarations
// name: with entity substitution off an entity would be read as nothing,
// and the note read without it.
TEST(LeitorNFe, EntidadeExternaNaoELida) {
    TestSupport::TempDir dir;
    const std::string segredo = dir.File("segredo.txt");
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // LeNFe runs. The file really exists, so the refusal cannot come from a failed lookup.
    std::ofstream(segredo) << "SEGREDO-DO-SERVIDOR";
    std::string xml = NFeFixtures::Normal().Xml();
    // A DOCTYPE is legal only ahead of the root element, hence the insertion just before it.
    xml.insert(xml.find("<nfeProc"), "<!DOCTYPE nfeProc [<!ENTITY x SYSTEM \"file://" + segredo + "\">]>");
    // 16 is the length of the description being replaced; the entity reference becomes the whole
    // description of item 1.
    xml.replace(xml.find("ARROZ TIPO 1 5KG"), 16, "&x;");
    try {
        LeNFe(xml, "xxe.xml");
        ADD_FAILURE() << "lida";
    } catch (const ENFeInvalida& e) {
        // The whole message is compared, so nothing from the external file can appear in it.
        EXPECT_STREQ(e.what(), "xxe.xml: o documento declara um DTD, que uma NF-e não tem");
    }
}

// What the layout refuses and a reading would let through: each is
// refused naming the file, the field and, inside an item, which one.
TEST(LeitorNFe, ValoresQueOLeiauteRecusaNomeiamArquivoCampoEItem) {
    struct Caso {
        const char* Nome;
        std::string Xml;
        std::string Mensagem;
    };
    // Returns the text at once, unlike the helper of the same name above, so all documents exist
    // before the loop starts. The fixture comes by value, which leaves semProc usable for several
    // cases.
    const auto trocado = [](NFeFixtures::TNFeFixture f, const std::string& de, const std::string& para) {
        std::string xml = f.Xml();
        xml.replace(xml.find(de), de.size(), para);
        return xml;
    };
    const auto normal = [&](const std::string& de, const std::string& para) {
        return trocado(NFeFixtures::Normal(), de, para);
    };
    NFeFixtures::TNFeFixture semProc = NFeFixtures::Normal();
    semProc.Raiz = "NFe";
    const std::string nfe = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">";
    // Stops short of the closing bracket, so that attributes following the namespace stay in place
    // when it is replaced.
    const std::string proc = "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
    const std::string grande = "1000000000000000.00";  // 10^15: past what a Currency holds
    // A number too big for a double must be reported as out of range, like the smaller one above,
    // and not as invalid text.
    const std::string enorme = std::string(400, '9');     // past what a double holds
    // Here the messages are complete. Paths carry no index, so the ending tells the items apart:
    // quantity 3.5000 belongs to the second item, hence "(item 2)", while a total or a namespace
    // has no such ending. A description of spaces alone counts as empty.
    const Caso casos[] = {
        {"descricao vazia", normal("<xProd>FEIJAO CARIOCA 1KG</xProd>", "<xProd></xProd>"),
         "nota.xml: campo vazio em nfeProc/NFe/infNFe/det/prod/xProd (item 2)"},
        {"descricao em branco", normal("<xProd>ARROZ TIPO 1 5KG</xProd>", "<xProd>   </xProd>"),
         "nota.xml: campo vazio em nfeProc/NFe/infNFe/det/prod/xProd (item 1)"},
        {"quantidade negativa", normal("<qCom>3.5000</qCom>", "<qCom>-3.5000</qCom>"),
         "nota.xml: quantidade negativa em nfeProc/NFe/infNFe/det/prod/qCom: '-3.5000' (item 2)"},
        {"quantidade tributavel negativa", normal("<qTrib>10.0000</qTrib>", "<qTrib>-1</qTrib>"),
         "nota.xml: quantidade negativa em nfeProc/NFe/infNFe/det/prod/qTrib: '-1' (item 1)"},
        {"NFe de outro espaco de nomes", trocado(semProc, nfe, "<NFe xmlns=\"http://example.com/outra\">"),
         "nota.xml: o elemento NFe não é do espaço de nomes da NF-e ('http://example.com/outra')"},
        {"NFe sem espaco de nomes", trocado(semProc, nfe, "<NFe>"),
         "nota.xml: o elemento NFe não é do espaço de nomes da NF-e ('')"},
        {"nfeProc de outro espaco de nomes", normal(proc, "<nfeProc xmlns=\"urn:outra\""),
         "nota.xml: o elemento nfeProc não é do espaço de nomes da NF-e ('urn:outra')"},
        {"NFe de outro espaco de nomes no nfeProc", normal(nfe, "<NFe xmlns=\"urn:outra\">"),
         "nota.xml: o elemento nfeProc/NFe não é do espaço de nomes da NF-e ('urn:outra')"},
        {"valor do item grande demais", normal("<vProd>100.00</vProd>", "<vProd>" + grande + "</vProd>"),
         "nota.xml: valor fora do intervalo em nfeProc/NFe/infNFe/det/prod/vProd: '" + grande + "' (item 1)"},
        {"quantidade grande demais", normal("<qCom>3.5000</qCom>", "<qCom>" + grande + "</qCom>"),
         "nota.xml: valor fora do intervalo em nfeProc/NFe/infNFe/det/prod/qCom: '" + grande + "' (item 2)"},
        {"quantidade que nenhum numero guarda", normal("<qCom>3.5000</qCom>", "<qCom>" + enorme + "</qCom>"),
         "nota.xml: valor fora do intervalo em nfeProc/NFe/infNFe/det/prod/qCom: '" + enorme + "' (item 2)"},
        {"total grande demais", normal("<vNF>127.93</vNF>", "<vNF>" + grande + "</vNF>"),
         "nota.xml: valor fora do intervalo em nfeProc/NFe/infNFe/total/ICMSTot/vNF: '" + grande + "'"},
        {"DTD com entidade interna", normal("<nfeProc", "<!DOCTYPE nfeProc [<!ENTITY e \"x\">]><nfeProc"),
         "nota.xml: o documento declara um DTD, que uma NF-e não tem"},
        {"DTD externo", normal("<nfeProc", "<!DOCTYPE nfeProc SYSTEM \"nfe.dtd\"><nfeProc"),
         "nota.xml: o documento declara um DTD, que uma NF-e não tem"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        try {
            LeNFe(caso.Xml, "nota.xml");
            ADD_FAILURE() << "lida";
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), caso.Mensagem);
            // Catching std::exception and checking the type afterwards turns a stray conversion or
            // library exception into a failure of this case, with its text shown, instead of
            // ending the loop.
            EXPECT_NE(dynamic_cast<const ENFeInvalida*>(&e), nullptr) << e.what();
        }
    }
}

// The largest values the layout allows are read.
TEST(LeitorNFe, OsMaioresValoresDoLeiauteSaoLidos) {
    std::string xml = NFeFixtures::Normal().Xml();
    // Both changes accumulate in the same xml, which is captured by reference.
    const auto troca = [&](const std::string& de, const std::string& para) {
        xml.replace(xml.find(de), de.size(), para);
    };
    // The items no longer add up to this total and it is still read as written, so vNF is taken
    // from the document and not recomputed or checked against them.
    troca("<vNF>127.93</vNF>", "<vNF>9999999999999.99</vNF>");  // 13 digits and 2 decimals
    troca("<qCom>3.5000</qCom>", "<qCom>99999999999.9999</qCom>");  // 11 digits and 4 decimals
    const TNFe nfe = LeNFe(xml, "nota.xml");
    EXPECT_DOUBLE_EQ(nfe.ICMSTot.vNF.ToDouble(), 9999999999999.99);
    // Fifteen significant digits are about the limit of what a double keeps faithfully, so this
    // also guards against losing the last decimal.
    EXPECT_DOUBLE_EQ(nfe.det[1].Prod.qCom, 99999999999.9999);
}
