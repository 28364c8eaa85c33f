#pragma once
// The taxes of one NF-e item (the XML group imposto) and the detail item
// (det) that carries them, as plain values: every group and field is named
// after its NF-e XML tag. Amounts of the ICMS, IPI, PIS, COFINS and
// destination-state groups are held with four decimals (Currency); the
// IBS/CBS groups are doubles. A new object holds the fiscal defaults: every
// number 0, every code the first value of its list (NFeTipos.h).
//
// Only the groups and fields the tax records keep are here.

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/NFeTipos.h"

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// ICMS, IPI, PIS, COFINS, ICMS of the destination state

struct TICMS {
    TOrigemMercadoria orig = oeNacional;
    TCSTIcms CST = cstVazio;
    TCSOSNIcms CSOSN = csosnVazio;

    TDeterminacaoBaseIcms modBC = dbiMargemValorAgregado;
    Currency pRedBC;
    Currency vBC;
    Currency pICMS;
    Currency vICMS;
    Currency vBCFCP;
    Currency pFCP;
    Currency vFCP;

    // Deferral.
    Currency vICMSOp;
    Currency pDif;
    Currency vICMSDif;

    // ST retained earlier in the chain.
    Currency vBCSTRet;
    Currency vICMSSTRet;

    // Monophasic fuel ICMS: own, with retention, retained earlier.
    Currency qBCMono;
    Currency adRemICMS;
    Currency vICMSMono;
    Currency qBCMonoReten;
    Currency adRemICMSReten;
    Currency vICMSMonoReten;
    Currency qBCMonoRet;
    Currency adRemICMSRet;
    Currency vICMSMonoRet;

    // Substitution.
    TDeterminacaoBaseIcmsST modBCST = dbisPrecoTabelado;
    Currency pMVAST;
    Currency pRedBCST;
    Currency vBCST;
    Currency pICMSST;
    Currency vICMSST;
    Currency vBCFCPST;
    Currency pFCPST;
    Currency vFCPST;

    // Credit of a Simples Nacional seller.
    Currency pCredSN;
    Currency vCredICMSSN;

    // Relief.
    Currency vICMSDeson;
    TMotivoDesoneracaoICMS motDesICMS = mdiTaxi;

    friend bool operator==(const TICMS&, const TICMS&) = default;
};

// The IPI group; in the unit's namespace, as the IPI code record of the
// master data (TIPI) has the same name.
namespace NFeImposto {
struct TIPI {
    std::string clEnq;
    std::string CNPJProd;
    std::string cSelo;
    int32_t qSelo = 0;
    std::string cEnq;
    TCSTIpi CST = ipi00;
    Currency vBC;
    Currency qUnid;
    Currency vUnid;
    Currency pIPI;
    Currency vIPI;

    friend bool operator==(const TIPI&, const TIPI&) = default;
};
}  // namespace NFeImposto

struct TPIS {
    TCSTPis CST = pis01;
    Currency vBC;
    Currency pPIS;
    Currency vPIS;
    Currency qBCProd;
    Currency vAliqProd;

    friend bool operator==(const TPIS&, const TPIS&) = default;
};

struct TPISST {
    Currency vBC;
    Currency pPIS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vPIS;

    friend bool operator==(const TPISST&, const TPISST&) = default;
};

struct TCOFINS {
    TCSTCofins CST = cof01;
    Currency vBC;
    Currency pCOFINS;
    Currency vCOFINS;
    Currency qBCProd;
    Currency vAliqProd;

    friend bool operator==(const TCOFINS&, const TCOFINS&) = default;
};

struct TCOFINSST {
    Currency vBC;
    Currency pCOFINS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCOFINS;

    friend bool operator==(const TCOFINSST&, const TCOFINSST&) = default;
};

struct TICMSUFDest {
    Currency vBCUFDest;
    Currency vBCFCPUFDest;
    Currency pFCPUFDest;
    Currency pICMSUFDest;
    Currency pICMSInter;
    Currency pICMSInterPart;
    Currency vFCPUFDest;
    Currency vICMSUFDest;
    Currency vICMSUFRemet;

    friend bool operator==(const TICMSUFDest&, const TICMSUFDest&) = default;
};

// ---------------------------------------------------------------------------
// IBS and CBS

struct TgDif {
    double pDif = 0;
    double vDif = 0;
    friend bool operator==(const TgDif&, const TgDif&) = default;
};

struct TgDevTrib {
    double vDevTrib = 0;
    friend bool operator==(const TgDevTrib&, const TgDevTrib&) = default;
};

struct TgRed {
    double pRedAliq = 0;
    double pAliqEfet = 0;
    friend bool operator==(const TgRed&, const TgRed&) = default;
};

struct TgIBSUF {
    double pIBSUF = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vIBSUF = 0;
    friend bool operator==(const TgIBSUF&, const TgIBSUF&) = default;
};

struct TgIBSMun {
    double pIBSMun = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vIBSMun = 0;
    friend bool operator==(const TgIBSMun&, const TgIBSMun&) = default;
};

struct TgCBS {
    double pCBS = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vCBS = 0;
    friend bool operator==(const TgCBS&, const TgCBS&) = default;
};

// Regular taxation.
struct TgTribRegular {
    TCSTIBSCBS CSTReg = cstibsVazio;
    std::string cClassTribReg;
    double pAliqEfetRegIBSUF = 0;
    double vTribRegIBSUF = 0;
    double pAliqEfetRegIBSMun = 0;
    double vTribRegIBSMun = 0;
    double pAliqEfetRegCBS = 0;
    double vTribRegCBS = 0;
    friend bool operator==(const TgTribRegular&, const TgTribRegular&) = default;
};

// Purchase by a government body.
struct TgTribCompraGov {
    double pAliqIBSUF = 0;
    double vTribIBSUF = 0;
    double pAliqIBSMun = 0;
    double vTribIBSMun = 0;
    double pAliqCBS = 0;
    double vTribCBS = 0;
    friend bool operator==(const TgTribCompraGov&, const TgTribCompraGov&) = default;
};

struct TgIBSCBS {
    double vBC = 0;
    TgIBSUF gIBSUF;
    TgIBSMun gIBSMun;
    double vIBS = 0;
    TgCBS gCBS;
    TgTribRegular gTribRegular;
    TgTribCompraGov gTribCompraGov;
    friend bool operator==(const TgIBSCBS&, const TgIBSCBS&) = default;
};

struct TgMonoPadrao {
    double qBCMono = 0;
    double adRemIBS = 0;
    double adRemCBS = 0;
    double vIBSMono = 0;
    double vCBSMono = 0;
    friend bool operator==(const TgMonoPadrao&, const TgMonoPadrao&) = default;
};

struct TgMonoReten {
    double qBCMonoReten = 0;
    double adRemIBSReten = 0;
    double vIBSMonoReten = 0;
    double vCBSMonoReten = 0;
    friend bool operator==(const TgMonoReten&, const TgMonoReten&) = default;
};

struct TgMonoRet {
    double qBCMonoRet = 0;
    double adRemIBSRet = 0;
    double vIBSMonoRet = 0;
    double vCBSMonoRet = 0;
    friend bool operator==(const TgMonoRet&, const TgMonoRet&) = default;
};

struct TgMonoDif {
    double pDifIBS = 0;
    double vIBSMonoDif = 0;
    double pDifCBS = 0;
    double vCBSMonoDif = 0;
    friend bool operator==(const TgMonoDif&, const TgMonoDif&) = default;
};

// Monophasic IBS/CBS.
struct TgIBSCBSMono {
    TgMonoPadrao gMonoPadrao;
    TgMonoReten gMonoReten;
    TgMonoRet gMonoRet;
    TgMonoDif gMonoDif;
    double vTotIBSMonoItem = 0;
    double vTotCBSMonoItem = 0;
    friend bool operator==(const TgIBSCBSMono&, const TgIBSCBSMono&) = default;
};

struct TgTransfCred {
    double vIBS = 0;
    double vCBS = 0;
    friend bool operator==(const TgTransfCred&, const TgTransfCred&) = default;
};

struct TgAjusteCompet {
    TDateTime competApur;
    double vIBS = 0;
    double vCBS = 0;
    friend bool operator==(const TgAjusteCompet& a, const TgAjusteCompet& b) {
        return a.competApur.Value() == b.competApur.Value() && a.vIBS == b.vIBS && a.vCBS == b.vCBS;
    }
};

struct TgEstornoCred {
    double vIBSEstCred = 0;
    double vCBSEstCred = 0;
    friend bool operator==(const TgEstornoCred&, const TgEstornoCred&) = default;
};

// Presumed credit of one tax (gIBSCredPres, gCBSCredPres).
struct TgCredPres {
    double pCredPres = 0;
    double vCredPres = 0;
    double vCredPresCondSus = 0;
    friend bool operator==(const TgCredPres&, const TgCredPres&) = default;
};

// Presumed credit of the operation. cCredPres is kept as its code text.
struct TgCredPresOper {
    double vBCCredPres = 0;
    std::string cCredPres;
    TgCredPres gIBSCredPres;
    TgCredPres gCBSCredPres;
    friend bool operator==(const TgCredPresOper&, const TgCredPresOper&) = default;
};

// Presumed IBS credit of the free-trade zone.
struct TgCredPresIBSZFM {
    TDateTime competApur;
    TTipoCredPresIBSZFM tpCredPresIBSZFM = tcpzVazio;
    double vCredPresIBSZFM = 0;
    friend bool operator==(const TgCredPresIBSZFM& a, const TgCredPresIBSZFM& b) {
        return a.competApur.Value() == b.competApur.Value() && a.tpCredPresIBSZFM == b.tpCredPresIBSZFM &&
               a.vCredPresIBSZFM == b.vCredPresIBSZFM;
    }
};

struct TIBSCBS {
    TCSTIBSCBS CST = cstibsVazio;
    std::string cClassTrib;
    TIndicadorDoacao indDoacao = tidNao;
    TgIBSCBS gIBSCBS;
    TgIBSCBSMono gIBSCBSMono;
    TgTransfCred gTransfCred;
    TgAjusteCompet gAjusteCompet;
    TgEstornoCred gEstornoCred;
    TgCredPresOper gCredPresOper;
    TgCredPresIBSZFM gCredPresIBSZFM;
    friend bool operator==(const TIBSCBS&, const TIBSCBS&) = default;
};

// ---------------------------------------------------------------------------
// The item's taxes and the detail item

// Base of the NF-e objects, so a caller can tell a detail item from any
// other object it is handed.
class TNFeObjeto {
public:
    virtual ~TNFeObjeto();
};

struct TImposto {
    Currency vTotTrib;  // approximate tax burden of the item
    TICMS ICMS;
    NFeImposto::TIPI IPI;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TICMSUFDest ICMSUFDest;
    TIBSCBS IBSCBS;

    friend bool operator==(const TImposto&, const TImposto&) = default;
};

// The medicine group of a product (med): its ANVISA registration and its
// maximum consumer price.
struct TMed {
    std::string cProdANVISA;     // ANVISA product code (13 characters, or "ISENTO")
    std::string xMotivoIsencao;  // why the product has no ANVISA code
    Currency vPMC;               // maximum consumer price

    friend bool operator==(const TMed&, const TMed&) = default;
};

// The product part of a detail item.
struct TProd {
    std::string CFOP;
    double qCom = 0;    // commercial quantity
    double vUnCom = 0;  // commercial unit value (up to ten decimals)
    Currency vOutro;    // other charges
    std::string cProd;  // the supplier's product code
    std::string cEAN;   // barcode
    std::string xProd;  // description
    std::string NCM;
    std::string CEST;
    std::string uCom;   // commercial unit
    std::string uTrib;  // taxable unit
    double qTrib = 0;   // taxable quantity
    std::vector<TMed> med;  // medicine groups (empty for any other product)

    friend bool operator==(const TProd&, const TProd&) = default;
};

// One item of an NF-e's detail list.
class TDetItem : public TNFeObjeto {
public:
    int32_t nItem = 0;
    TProd Prod;
    TImposto Imposto;
};
