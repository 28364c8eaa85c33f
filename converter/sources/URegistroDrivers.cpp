/*
 * Pairs the text shown in the source chooser with a driver class, one Registra call per entry, and
 * does nothing else. The caller owns the TDrivers list and passes it in by reference, so no state
 * is kept here. The order of the calls is the order of the list, which makes a moved line a
 * visible change for the user. Captions and classes do not match one to one: a few classes are
 * entered under more than one caption, and the class name alone does not always tell which driver
 * is meant.
 */
#include "converter/sources/URegistroDrivers.h"

#include "converter/engine/UDriver.h"
#include "converter/sources/files/DriverNewStandard.h"
#include "converter/sources/files/UDriverATS.h"
#include "converter/sources/files/UDriverAthenas.h"
#include "converter/sources/files/UDriverAutoFlex.h"
#include "converter/sources/files/UDriverCelta.h"
#include "converter/sources/files/UDriverClipp.h"
#include "converter/sources/files/UDriverConectiva.h"
#include "converter/sources/files/UDriverFire.h"
#include "converter/sources/files/UDriverGfil.h"
#include "converter/sources/files/UDriverMarkSistemas.h"
#include "converter/sources/files/UDriverPlenus.h"
#include "converter/sources/files/UDriverPuma.h"
#include "converter/sources/files/UDriverSGMaster.h"
#include "converter/sources/files/UDriverSafe.h"
#include "converter/sources/files/UDriverSiace.h"
#include "converter/sources/files/UDriverSolution.h"
#include "converter/sources/files/UDriverUltraSistemas.h"
#include "converter/sources/files/UDriverVedas.h"
#include "converter/sources/files/UDriverVorn.h"
#include "converter/sources/files/UDriverZazCentauro.h"
#include "converter/sources/servers/UDriverAgiss.h"
#include "converter/sources/servers/UDriverBSTSystem.h"
#include "converter/sources/servers/UDriverBling.h"
#include "converter/sources/servers/UDriverBomControle.h"
#include "converter/sources/servers/UDriverCMM.h"
#include "converter/sources/servers/UDriverCSV.h"
#include "converter/sources/servers/UDriverCompufour.h"
#include "converter/sources/servers/UDriverControlFacil.h"
#include "converter/sources/servers/UDriverDatanorte_scadwin.h"
#include "converter/sources/servers/UDriverDigiSat.h"
#include "converter/sources/servers/UDriverEmissorGratuitoSefaz.h"
#include "converter/sources/servers/UDriverFarmaFacil.h"
#include "converter/sources/servers/UDriverGenericoDBF.h"
#include "converter/sources/servers/UDriverGuappo.h"
#include "converter/sources/servers/UDriverInovaFarma.h"
#include "converter/sources/servers/UDriverKorzus.h"
#include "converter/sources/servers/UDriverLcSistemas.h"
#include "converter/sources/servers/UDriverLionCSV.h"
#include "converter/sources/servers/UDriverLotus.h"
#include "converter/sources/servers/UDriverMaestro.h"
#include "converter/sources/servers/UDriverMegaSystem.h"
#include "converter/sources/servers/UDriverNeo.h"
#include "converter/sources/servers/UDriverNex.h"
#include "converter/sources/servers/UDriverNi10.h"
#include "converter/sources/servers/UDriverObjetiva.h"
#include "converter/sources/servers/UDriverPowerStock.h"
#include "converter/sources/servers/UDriverPrime.h"
#include "converter/sources/servers/UDriverSGF.h"
#include "converter/sources/servers/UDriverSGVidros.h"
#include "converter/sources/servers/UDriverSatSistemas.h"
#include "converter/sources/servers/UDriverSeteSistemas.h"
#include "converter/sources/servers/UDriverSeteSistemasODBC.h"
#include "converter/sources/servers/UDriverSeteSistemasSybase.h"
#include "converter/sources/servers/UDriverSicnet.h"
#include "converter/sources/servers/UDriverTotvsCSV.h"
#include "converter/sources/servers/UDriverUniCheff.h"
#include "converter/sources/servers/UDriverUnicodeCSV.h"
#include "converter/sources/servers/UDriverUniplus.h"
#include "converter/sources/servers/UDriverVectorSolution.h"
#include "converter/sources/servers/UDriverVegas.h"
#include "converter/sources/servers/UDriverViasoft.h"
#include "converter/sources/servers/UDriverWebMais.h"
#include "converter/sources/servers/UDriverXBurg.h"
#include "converter/sources/servers/UDriverZanthus.h"
#include "converter/sources/servers/UDriverZazCentauroEasy.h"

namespace URegistroDrivers {

// A new source needs two edits here: the include of its driver's header, because ClasseDriver
// takes the class as a template argument, and a line at the place where the chooser should show
// it. TDrivers is only forward-declared in this unit's own header, so the include of UDriver.h is
// what makes the Registra calls possible. The calls run straight through with no condition, so the
// same list results on each start.
void RegistraDrivers(TDrivers& drivers) {
    // Vorn leads the list out of alphabetical order; sorting these lines would move it near the
    // end.
    drivers.Registra("Vorn", ClasseDriver<TDriverVorn>());
    drivers.Registra("ATS", ClasseDriver<TDriverATS>());
    drivers.Registra("Agiss Sistemas", ClasseDriver<TDriverAgiss>());
    drivers.Registra("Athenas", ClasseDriver<TDriverAthenas>());
    drivers.Registra("Auto Flex v17", ClasseDriver<TDriverAutoFlex>());
    drivers.Registra("Arquivo *.csv", ClasseDriver<TDriverCSV>());
    drivers.Registra("BST System", ClasseDriver<TDriverBSTSystem>());
    // The blank before the closing quote is part of the caption. The Lion, NewStandard, Totvs,
    // Unicode and WebMais entries have one too, so code that compares captions must match it
    // exactly: "Bling (.csv)" and "Bling (.csv) " are different strings.
    drivers.Registra("Bling (.csv) ", ClasseDriver<TDriverBling>());
    drivers.Registra("CMM", ClasseDriver<TDriverCMM>());
    drivers.Registra("Celta", ClasseDriver<TDriverCelta>());
    drivers.Registra("Clipp", ClasseDriver<TDriverClipp>());
    drivers.Registra("Compufour", ClasseDriver<TDriverCompufour>());
    drivers.Registra("Conectiva", ClasseDriver<TDriverConectiva>());
    // One class serves this entry and the next. The two captions lead to the same driver type, so
    // a change made in TDriverDataNorteScadWin for one of them reaches the other as well.
    drivers.Registra("DataNorte 7.71.002", ClasseDriver<TDriverDataNorteScadWin>());
    drivers.Registra("ScadWin 7.71.002", ClasseDriver<TDriverDataNorteScadWin>());
    drivers.Registra("DigiSat", ClasseDriver<TDriverDigiSat>());
    // This entry and the Easy one below are two separate classes, from the files and the servers
    // folder, so a change to one does not carry over to the other.
    drivers.Registra("ZazCentauro (1.4.550)", ClasseDriver<TDriverZazCentauro>());
    drivers.Registra("ZazCentauro Easy", ClasseDriver<TDriverZazCentauroEasy>());
    drivers.Registra("Emissor Gratuito SEFAZ", ClasseDriver<TDriverEmissorGratuitoSefaz>());
    // The accented letter belongs to the caption, as in the "Genérico" and "não testado" entries.
    // Saving this source in another encoding would change the bytes the chooser receives.
    drivers.Registra("Farma Fácil", ClasseDriver<TDriverFarmaFacil>());
    drivers.Registra("Mega System", ClasseDriver<TDriverMegaSystem>());
    // This is the TDriverFire of the global namespace; the Safe System entry further down uses
    // another class of the same name.
    drivers.Registra("Fire Sistemas", ClasseDriver<TDriverFire>());
    drivers.Registra("Sistema Genérico Clipper *.dbf", ClasseDriver<TDriverGenericoDBF>());
    drivers.Registra("GFIL Sistemas", ClasseDriver<TDriverGfil>());
    drivers.Registra("Guappo", ClasseDriver<TDriverGuappo>());
    drivers.Registra("InovaFarma", ClasseDriver<TDriverInovaFarma>());
    drivers.Registra("Korzus", ClasseDriver<TDriverKorzus>());
    drivers.Registra("LC Sistemas", ClasseDriver<TDriverLcSistemas>());
    drivers.Registra("Lion (csv) ", ClasseDriver<TDriverLionCSV>());
    drivers.Registra("Lotus Sistemas (v182)", ClasseDriver<TDriverLotus>());
    drivers.Registra("Maestro", ClasseDriver<TDriverMaestro>());
    drivers.Registra("Mark Sistemas", ClasseDriver<TDriverMarkSistemas>());
    drivers.Registra("Neo", ClasseDriver<TDriverNeo>());
    // The caption speaks of csv, but this driver asks for a Firebird database file with the
    // extension .vorn. The caption therefore says nothing certain about the format a driver reads.
    drivers.Registra("NewStandard (csv) ", ClasseDriver<TDriverNewStandard>());
    drivers.Registra("Nex (.csv) (revisar)", ClasseDriver<TDriverNex>());
    // Ergontech, Ni10 and Alpha are three captions for the single class TDriverNi10. Removing that
    // class or changing its imports affects all three entries.
    drivers.Registra("Ergontech", ClasseDriver<TDriverNi10>());
    drivers.Registra("Ni10", ClasseDriver<TDriverNi10>());
    drivers.Registra("Alpha", ClasseDriver<TDriverNi10>());
    drivers.Registra("Objetiva (revisar)", ClasseDriver<TDriverObjetiva>());
    drivers.Registra("Plenus", ClasseDriver<TDriverPlenus>());
    drivers.Registra("PowerStock", ClasseDriver<TDriverPowerStock>());
    drivers.Registra("Puma Sistemas", ClasseDriver<TDriverPuma>());
    drivers.Registra("SGF (não testado)", ClasseDriver<TDriverSGF>());
    drivers.Registra("SGVidros", ClasseDriver<TDriverSGVidros>());
    // The namespace must stay in front of the name. Without UDriverSafe:: the line would still
    // compile, since a global TDriverFire exists, but Safe System would then start the driver
    // registered as "Fire Sistemas".
    drivers.Registra("Safe System", ClasseDriver<UDriverSafe::TDriverFire>());
    drivers.Registra("Sat Sistemas", ClasseDriver<TDriverSatSistemas>());
    // The three Sete/Data7 entries differ by database and version, and each has its own class. The
    // bracketed text is what lets the user tell them apart in the list.
    drivers.Registra("Sete/Data7 (1.570) [SQL Server]", ClasseDriver<TDriverSeteSistemas>());
    drivers.Registra("Sete/Data7 (1.569.1240) [Sybase]", ClasseDriver<TDriverSeteSistemasASA>());
    drivers.Registra("Sete/Data7 (1.577.78) [ODBC]", ClasseDriver<TDriverSeteSistemasODBC>());
    drivers.Registra("Siace (v1060)", ClasseDriver<TDriverSiace>());
    drivers.Registra("Sicnet", ClasseDriver<TDriverSicnet>());
    drivers.Registra("Solution", ClasseDriver<TDriverSolution>());
    drivers.Registra("Totvs (.csv) ", ClasseDriver<TDriverTotvsCSV>());
    drivers.Registra("Ultra Sistemas", ClasseDriver<TDriverUltraSistemas>());
    // Vegas stands before UniCheff, so the list is only roughly alphabetical and position must not
    // be used to search it.
    drivers.Registra("Vegas", ClasseDriver<TDriverVegas>());
    drivers.Registra("UniCheff", ClasseDriver<TDriverUniCheff>());
    drivers.Registra("Unicode (.csv) ", ClasseDriver<TDriverUnicodeCSV>());
    drivers.Registra("Uniplus", ClasseDriver<TDriverUniplus>());
    drivers.Registra("Vector Solution", ClasseDriver<TDriverVectorSolution>());
    drivers.Registra("Vedas", ClasseDriver<TDriverVedas>());
    drivers.Registra("Viasoft (revisar)", ClasseDriver<TDriverViasoft>());
    drivers.Registra("WebMais (csv) ", ClasseDriver<TDriverWebMais>());
    drivers.Registra("xBurg (Pontes e Lacerda)", ClasseDriver<TDriverXBurg>());
    drivers.Registra("Zanthus", ClasseDriver<TDriverZanthus>());
    // From here on the entries follow no alphabetical order: PrimeSistemas, ControlFacil, SGMaster
    // and Bom Controle close the list after Zanthus.
    drivers.Registra("PrimeSistemas", ClasseDriver<TDriverPrime>());
    drivers.Registra("ControlFacil", ClasseDriver<TDriverControlFacil>());
    drivers.Registra("SGMaster", ClasseDriver<TDriverSGMaster>());
    drivers.Registra("Bom Controle (.csv)", ClasseDriver<TDriverBomControle>());
}

}  // namespace URegistroDrivers
