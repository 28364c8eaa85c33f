// The chooser's list of drivers, as the program registers it.
#include "converter/sources/URegistroDrivers.h"

#include "converter/engine/UDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every system the chooser lists, in its order, once all drivers are there.
// Six names end in a blank, kept as the chooser shows them.
const std::vector<std::string> OrdemDoSeletor = {
    "Vorn", "ATS", "Agiss Sistemas", "Athenas", "Auto Flex v17", "Arquivo *.csv", "BST System", "Bling (.csv) ",
    "CMM", "Celta", "Clipp", "Compufour", "Conectiva", "DataNorte 7.71.002", "ScadWin 7.71.002", "DigiSat",
    "ZazCentauro (1.4.550)", "ZazCentauro Easy", "Emissor Gratuito SEFAZ", "Farma Fácil", "Mega System",
    "Fire Sistemas", "Sistema Genérico Clipper *.dbf", "GFIL Sistemas", "Guappo", "InovaFarma", "Korzus",
    "LC Sistemas", "Lion (csv) ", "Lotus Sistemas (v182)", "Maestro", "Mark Sistemas", "Neo", "NewStandard (csv) ",
    "Nex (.csv) (revisar)", "Ergontech", "Ni10", "Alpha", "Objetiva (revisar)", "Plenus", "PowerStock",
    "Puma Sistemas", "SGF (não testado)", "SGVidros", "Safe System", "Sat Sistemas",
    "Sete/Data7 (1.570) [SQL Server]", "Sete/Data7 (1.569.1240) [Sybase]", "Sete/Data7 (1.577.78) [ODBC]",
    "Siace (v1060)", "Sicnet", "Solution", "Totvs (.csv) ", "Ultra Sistemas", "Vegas", "UniCheff",
    "Unicode (.csv) ", "Uniplus", "Vector Solution", "Vedas", "Viasoft (revisar)", "WebMais (csv) ",
    "xBurg (Pontes e Lacerda)", "Zanthus", "PrimeSistemas", "ControlFacil", "SGMaster", "Bom Controle (.csv)",
};

}  // namespace

// Registers the drivers once and checks them twice: first row by row against the expected pairs of
// display name and class name, then by position in OrdemDoSeletor alone. Adding a driver to the
// chooser means changing the name list, its count and the pairs together.
TEST(RegistroDrivers, EveryDriverIsRegisteredOnceInTheChoosersOrder) {
    // Guards the test's own list: a name lost or added there by mistake stops the test before its
    // positions are relied on.
    ASSERT_EQ(OrdemDoSeletor.size(), 68u);
    TDrivers drivers;
    URegistroDrivers::RegistraDrivers(drivers);
    // Display name and the name the driver's class gives itself.
    const std::vector<std::pair<std::string, std::string>> esperados = {
        {"Vorn", "Vorn"},
        {"ATS", "ATS"},
        {"Agiss Sistemas", "Agiss"},
        {"Athenas", "Athenas"},
        {"Auto Flex v17", "AutoFlex"},
        {"Arquivo *.csv", "CSV"},
        {"BST System", "BSTSystem"},
        {"Bling (.csv) ", "Bling"},
        {"CMM", "CMM"},
        {"Celta", "Celta"},
        {"Clipp", "Clipp"},
        {"Compufour", "Compufour"},
        {"Conectiva", "Conectiva"},
        {"DataNorte 7.71.002", "DataNorteScadWin"},
        {"ScadWin 7.71.002", "DataNorteScadWin"},
        {"DigiSat", "DigiSat"},
        {"ZazCentauro (1.4.550)", "ZazCentauro"},
        {"ZazCentauro Easy", "ZazCentauroEasy"},
        {"Emissor Gratuito SEFAZ", "EmissorGratuitoSefaz"},
        {"Farma Fácil", "FarmaFacil"},
        {"Mega System", "MegaSystem"},
        {"Fire Sistemas", "Fire"},
        {"Sistema Genérico Clipper *.dbf", "GenericoDBF"},
        {"GFIL Sistemas", "Gfil"},
        {"Guappo", "Guappo"},
        {"InovaFarma", "InovaFarma"},
        {"Korzus", "Korzus"},
        {"LC Sistemas", "LcSistemas"},
        {"Lion (csv) ", "LionCSV"},
        {"Lotus Sistemas (v182)", "Lotus"},
        {"Maestro", "Maestro"},
        {"Mark Sistemas", "MarkSistemas"},
        {"Neo", "Neo"},
        {"NewStandard (csv) ", "NewStandard"},
        {"Nex (.csv) (revisar)", "Nex"},
        {"Ergontech", "Ni10"},
        {"Ni10", "Ni10"},
        {"Alpha", "Ni10"},
        {"Objetiva (revisar)", "Objetiva"},
        {"Plenus", "Plenus"},
        {"PowerStock", "PowerStock"},
        {"Puma Sistemas", "Puma"},
        {"SGF (não testado)", "SGF"},
        {"SGVidros", "SGVidros"},
        {"Safe System", "Fire"},
        {"Sat Sistemas", "SatSistemas"},
        {"Sete/Data7 (1.570) [SQL Server]", "SeteSistemas"},
        {"Sete/Data7 (1.569.1240) [Sybase]", "SeteSistemasASA"},
        {"Sete/Data7 (1.577.78) [ODBC]", "SeteSistemasODBC"},
        {"Siace (v1060)", "Siace"},
        {"Sicnet", "Sicnet"},
        {"Solution", "Solution"},
        {"Totvs (.csv) ", "TotvsCSV"},
        {"Ultra Sistemas", "UltraSistemas"},
        {"Vegas", "Vegas"},
        {"UniCheff", "UniCheff"},
        {"Unicode (.csv) ", "UnicodeCSV"},
        {"Uniplus", "Uniplus"},
        {"Vector Solution", "VectorSolution"},
        {"Vedas", "Vedas"},
        {"Viasoft (revisar)", "Viasoft"},
        {"WebMais (csv) ", "WebMais"},
        {"xBurg (Pontes e Lacerda)", "XBurg"},
        {"Zanthus", "Zanthus"},
        {"PrimeSistemas", "Prime"},
        {"ControlFacil", "ControlFacil"},
        {"SGMaster", "SGMaster"},
        {"Bom Controle (.csv)", "BomControle"},
        // The Safe System's driver class has the Fire Sistemas driver's name.
    };
    // Fatal on purpose: the loop below indexes esperados by the registry's count, so a longer
    // registry would read past its end.
    ASSERT_EQ(drivers.Count(), int(esperados.size()));
    for (int i = 0; i < drivers.Count(); ++i) {
        // The comparison is exact, so the blank at the end of "Bling (.csv) " and the accents of
        // "Farma Fácil" count.
        EXPECT_EQ(drivers.GetNome(i), esperados[size_t(i)].first);
        // The second pair of parentheses calls the registered class to make a driver, which is
        // asked its name without being activated, so no source file is needed. Class names repeat
        // ("Ergontech", "Ni10" and "Alpha" all give "Ni10"), hence the display name in the message
        // to tell which entry failed.
        EXPECT_EQ(drivers.GetClasse(i)()->GetNome(), esperados[size_t(i)].second) << drivers.GetNome(i);
    }
    // Whatever is registered stands in its place of the chooser's order.
    size_t anterior = 0;
    // Gaps are allowed here: names at positions 0, 2 and 5 would pass, as only the relative order
    // is checked.
    for (int i = 0; i < drivers.Count(); ++i) {
        auto lugar = std::find(OrdemDoSeletor.begin(), OrdemDoSeletor.end(), drivers.GetNome(i));
        // Must stop here, since an end iterator would give 68, which is no position in the list.
        // The quotes in the message make a missing or extra blank at the end visible.
        ASSERT_NE(lugar, OrdemDoSeletor.end()) << "not a chooser name: \"" << drivers.GetNome(i) << "\"";
        size_t posicao = size_t(lugar - OrdemDoSeletor.begin());
        // The first entry is exempt because "Vorn" stands at position 0, which is not greater than
        // the starting 0. Strictly greater also catches duplicates: a second "Neo" would compare
        // 32 with 32 and fail.
        EXPECT_TRUE(i == 0 || posicao > anterior) << drivers.GetNome(i) << " out of its place";
        // Updated even after a failure, so each name is measured against its direct predecessor:
        // positions 5, 9, 6, 7 report only the 6.
        anterior = posicao;
    }
}
