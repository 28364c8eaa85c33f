/*
 * Parses XML from memory and from files and reads values through XPath. Two styles of failure are
 * set against each other: TXMLDocument raises, with a separate exception for a path that yields no
 * nodes, while ReadXPathValue turns the failures tried here into an empty text. The remaining
 * tests feed the parser broken, oversized and externally linked documents and look at the message
 * or at the value that comes out.
 */
#include "foundation/DovXml.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

void Grava(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The default namespace on the root applies to the unprefixed elements below it, so a path finds
// them only through a registered prefix or through local-name().
const char* const NotaXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\">\n"
    "  <NFe><infNFe>\n"
    "    <emit><xNome>AÇOUGUE SÃO JOSÉ LTDA</xNome><xFant>Café ☕ 𝄞 Ωmega</xFant></emit>\n"
    "    <det nItem=\"1\"><prod><cProd>A1</cProd></prod></det>\n"
    "    <det nItem=\"2\"><prod><cProd>B2</cProd></prod></det>\n"
    "    <ender><xLgr>RUA</xLgr><nro>10</nro></ender>\n"
    "  </infNFe></NFe>\n"
    "</nfeProc>\n";

}  // namespace

TEST(DovXml, ReadsValuesByXPathWithNamespacesAndAccents) {
    auto doc = TXMLDocument::Create(NotaXml);
    EXPECT_EQ(doc->RegisterNamespace("n", "http://www.portalfiscal.inf.br/nfe"), 0);
    EXPECT_EQ(doc->GetValue("//n:emit/n:xNome"), "AÇOUGUE SÃO JOSÉ LTDA");
    // Characters outside Windows-1252 come back as they were.
    EXPECT_EQ(doc->GetValue("//n:emit/n:xFant"), "Café ☕ 𝄞 Ωmega");
    // Two nodes: the first; an element with children: their text joined.
    EXPECT_EQ(doc->GetValue("//n:det/n:prod/n:cProd"), "A1");
    // The two children stand next to each other without white space, so the joined text is RUA10
    // with nothing between.
    EXPECT_EQ(doc->GetValue("//n:ender"), "RUA10");
    EXPECT_EQ(doc->GetValue("//n:det[2]/@nItem"), "2");
}

TEST(DovXml, AnXPathThatSelectsNothingRaisesInvalidPath) {
    auto doc = TXMLDocument::Create(NotaXml);
    doc->RegisterNamespace("n", "http://www.portalfiscal.inf.br/nfe");
    struct Caso {
        const char* XPath;
    } casos[] = {{"//n:emit/n:CNPJ"}, {"//emit/xNome"}, {"//x:emit"}, {"//n:emit["}, {"count(//n:det)"}};
    for (const auto& caso : casos) {
        try {
            doc->GetValue(caso.XPath);
            ADD_FAILURE() << caso.XPath;
        } catch (const XMLInvalidXPath& e) {
            EXPECT_EQ(e.Message(), std::string("Error: invalid path \"") + caso.XPath + "\"");
        }
    }
}

TEST(DovXml, MalformedAndHostileTextsRaiseWithTheParsersMessage) {
    // 300 elements nested in each other, correctly closed, so that only the depth can be the
    // reason for the refusal.
    std::string fundo;
    for (int i = 0; i < 300; ++i) {
        fundo += "<a>";
    }
    for (int i = 0; i < 300; ++i) {
        fundo += "</a>";
    }
    // Entity a holds 10 characters and each later one refers ten times to the one before: b gives
    // 100, c gives 1000, and j gives 10 to the 10th, from a document of a few hundred bytes.
    std::string risos = "<!DOCTYPE a [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c) {
        risos += std::string("<!ENTITY ") + c + " \"";
        for (int i = 0; i < 10; ++i) {
            // The sum of a char and an int is an int, so it is cast back to append a letter and
            // not to convert a number.
            risos += std::string("&") + char(c - 1) + ";";
        }
        risos += "\">";
    }
    risos += "]><a>&j;</a>";
    struct Caso {
        std::string Nome;
        std::string Xml;
        std::string Mensagem;  // part of the parser's message
    } casos[] = {
        {"tag not closed", "<a><b>x</a>", "Premature end of data in tag a"},
        {"tags crossed", "<a><b>x</a></b>", "Opening and ending tag mismatch"},
        {"end of text inside a tag", "<a>x", "Premature end of data"},
        {"empty text", "", "Document is empty"},
        {"invalid UTF-8", "<a>\xC3\x28</a>", "not proper UTF-8"},
        {"Windows-1252 bytes", "<a>A\xC7\xC3O</a>", "not proper UTF-8"},
        {"nested too deep", fundo, "Excessive depth"},
        {"entities that expand without bound", risos, "entity"},
    };
    for (const auto& caso : casos) {
        try {
            TXMLDocument::Create(caso.Xml);
            ADD_FAILURE() << caso.Nome;
        } catch (const XMLInvalidXPath&) {
            ADD_FAILURE() << caso.Nome;
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(caso.Mensagem), std::string::npos) << caso.Nome << ": " << e.Message();
            // The message must not end in a line feed, so that callers can put it inside a longer
            // text.
            EXPECT_TRUE(e.Message().empty() || e.Message().back() != '\n') << caso.Nome;
        }
    }
}

TEST(DovXml, ExternalEntitiesAndDtdsAreNeverFetched) {
    TestSupport::TempDir dir;
    Grava(dir.File("segredo.txt"), "SEGREDO");
    Grava(dir.File("doc.dtd"), "<!ENTITY s \"DO DTD\">");
    std::string arquivo = "file://" + dir.File("segredo.txt");
    std::string dtd = "file://" + dir.File("doc.dtd");
    struct Caso {
        std::string Nome;
        std::string Xml;
    } casos[] = {
        {"file entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + arquivo + "\">]><a>[&x;]</a>"},
        {"network entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"http://127.0.0.1:9/x\">]><a>[&x;]</a>"},
        {"parameter entity", "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + dtd + "\"> %p;]><a>[]</a>"},
        {"external DTD", "<!DOCTYPE a SYSTEM \"" + dtd + "\"><a>[]</a>"},
    };
    for (const auto& caso : casos) {
        // Refusing the document and reading it without the entity are both accepted. The refusal's
        // message goes into the same variable, so the file's content may not show up there either.
        std::string valor;
        try {
            valor = TXMLDocument::Create(caso.Xml)->GetValue("/a");
        } catch (const Exception& e) {
            valor = "refused: " + e.Message();
        }
        EXPECT_EQ(valor.find("SEGREDO"), std::string::npos) << caso.Nome;
        EXPECT_EQ(valor.find("DO DTD"), std::string::npos) << caso.Nome;
    }
    // An internal entity still reads as its text.
    EXPECT_EQ(TXMLDocument::Create("<!DOCTYPE a [<!ENTITY x \"ok\">]><a>[&x;]</a>")->GetValue("/a"), "[ok]");
}

TEST(DovXml, ReadXPathValueGivesTheFirstNodeOrEmptyOnAnyFailure) {
    TestSupport::TempDir dir;
    Grava(dir.File("nota.xml"), NotaXml);
    Grava(dir.File("quebrado.xml"), "<a><b></a>");
    // A Latin-1 file that says so is read in its encoding; lines are
    // joined with CR LF.
    Grava(dir.File("latin1.xml"), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\n<b>S\xC3O JO\xC3O</b>\n</a>\n");
    Grava(dir.File("duas.xml"), "<r><v>1</v><v>2</v></r>");
    // The last three cases, a path without nodes, a broken file and a missing file, give the same
    // empty text: a caller cannot tell them from an element that is really empty.
    struct Caso {
        std::string Arquivo;
        std::string XPath;
        std::string Esperado;
    } casos[] = {
        {"duas.xml", "/r/v", "1"},
        {"duas.xml", "/r", "12"},
        {"latin1.xml", "/a/b", "SÃO JOÃO"},
        {"latin1.xml", "/a", "\nSÃO JOÃO\n"},  // line ends as XML reads them
        {"nota.xml", "//*[local-name()='xFant']", "Café ☕ 𝄞 Ωmega"},
        {"duas.xml", "/r/x", ""},
        {"quebrado.xml", "/a", ""},
        {"nenhum.xml", "/a", ""},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(ReadXPathValue(dir.File(caso.Arquivo), caso.XPath), caso.Esperado)
            << caso.Arquivo << " " << caso.XPath;
    }
}

TEST(DovXml, CreateFromFileRaisesForAMissingFile) {
    TestSupport::TempDir dir;
    // Unlike ReadXPathValue, which gives an empty text for the same missing file, this way of
    // opening raises.
    EXPECT_THROW(TXMLDocument::CreateFromFile(dir.File("nenhum.xml")), EInOutError);
}
