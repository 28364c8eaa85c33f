/*
 * Writes small XML files into a temporary directory, reads them into a persistent object and
 * checks which published properties changed. The object's defaults serve as markers: a property
 * still holding its default was not touched by the reading. Failures are checked by message text,
 * because a missing file keeps its own message while an error during reading is raised again
 * inside a longer one.
 */
#include "foundation/DovXMLSerializer.h"

#include "foundation/DovPersistent.h"
#include "platform/Exception.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class TConfigImpressao : public TPersistent {
    DOV_CLASS(TConfigImpressao, TPersistent)
public:
    std::string Impressora = "PADRAO";
    int Copias = 1;
    double Margem = 0;
    bool Duplex = false;
    // The names given here are what element names are matched against, so a property left out of
    // the table could not be filled from XML.
    static void PublishProperties(TPropertyTable& p) {
        p.Add("Impressora", &TConfigImpressao::Impressora);
        p.Add("Copias", &TConfigImpressao::Copias);
        p.Add("Margem", &TConfigImpressao::Margem);
        p.Add("Duplex", &TConfigImpressao::Duplex);
    }
};

// Binary mode writes the bytes as given, so line ends and UTF-8 sequences reach the parser
// unchanged.
void Grava(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace

TEST(DovXMLSerializer, FillsThePublishedPropertiesNamedByTheElements) {
    TestSupport::TempDir dir;
    // The element impressora is in lower case and still fills Impressora, so names match without
    // regard to case; Desconhecida has no property and is passed over without an error.
    Grava(dir.File("cfg.xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TConfigImpressao>\n  <impressora>Impressão Fiscal ☕</impressora>\n"
          "  <Copias>3</Copias>\n  <Margem>2.5</Margem>\n  <Duplex>True</Duplex>\n  <Desconhecida>x</Desconhecida>\n"
          "</TConfigImpressao>\n");
    TConfigImpressao cfg;
    TSerializador(0).Deserializa(cfg, dir.File("cfg.xml"));
    EXPECT_EQ(cfg.Impressora, "Impressão Fiscal ☕");
    EXPECT_EQ(cfg.Copias, 3);
    EXPECT_DOUBLE_EQ(cfg.Margem, 2.5);
    EXPECT_TRUE(cfg.Duplex);
}

TEST(DovXMLSerializer, PropertiesWithoutAnElementKeepTheirValues) {
    TestSupport::TempDir dir;
    // The root is c and not the class name: the reading does not depend on what the root element
    // is called.
    Grava(dir.File("cfg.xml"), "<c><Copias>2</Copias></c>");
    TConfigImpressao cfg;
    TSerializador(7).Deserializa(cfg, dir.File("cfg.xml"));
    EXPECT_EQ(cfg.Impressora, "PADRAO");
    EXPECT_EQ(cfg.Copias, 2);
}

TEST(DovXMLSerializer, AMissingFileRaisesItsOwnMessage) {
    TestSupport::TempDir dir;
    TConfigImpressao cfg;
    try {
        TSerializador(0).Deserializa(cfg, dir.File("nenhum.xml"));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Arquivo não existe! File: " + dir.File("nenhum.xml"));
    }
}

TEST(DovXMLSerializer, AFailedReadingIsRaisedAgainWithTheClassAndTheReason) {
    TestSupport::TempDir dir;
    Grava(dir.File("quebrado.xml"), "<c><Copias>2</c>");
    Grava(dir.File("valor.xml"), "<c><Copias>duas</Copias></c>");
    Grava(dir.File("entidade.xml"),
          "<!DOCTYPE c [<!ENTITY x SYSTEM \"file://" + dir.File("valor.xml") + "\">]><c><Impressora>&x;</Impressora></c>");
    struct Caso {
        std::string Arquivo;
        std::string Motivo;
        // The original exception's class is expected in parentheses within the new message, which
        // keeps it visible after the error is raised again.
        std::string Classe;
    } casos[] = {
        {"quebrado.xml", "Premature end of data in tag c", "(Exception)"},
        {"valor.xml", "'duas' não é um valor válido para a propriedade Copias", "(EConvertError)"},
    };
    for (const auto& caso : casos) {
        TConfigImpressao cfg;
        try {
            TSerializador(0).Deserializa(cfg, dir.File(caso.Arquivo));
            ADD_FAILURE() << caso.Arquivo;
        } catch (const Exception& e) {
            // A search that may only match at position 0 is a test for the beginning of the
            // message; the reason and the class may stand anywhere after it.
            EXPECT_EQ(e.Message().rfind("Erro ao deserializar XML para a classe TConfigImpressao ! Motivo: ", 0), 0u)
                << e.Message();
            EXPECT_NE(e.Message().find(caso.Motivo), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(caso.Classe), std::string::npos) << e.Message();
        }
    }
    // An external entity is not read into a property.
    TConfigImpressao cfg;
    TSerializador(0).Deserializa(cfg, dir.File("entidade.xml"));
    // The element is present, so PADRAO is replaced, but by an empty text: the reading succeeds
    // and the entity contributes nothing.
    EXPECT_EQ(cfg.Impressora, "");
}
