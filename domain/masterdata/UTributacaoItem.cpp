/*
 * Holds the taxes of one document item, works out its ICMS and approximate taxes, and maps them to
 * one wide table row. A single column table, built once, drives Save, LoadFromDataSet and Schema,
 * so a column is described in one place. Each entry pairs a writer with an optional reader and a
 * condition that decides whether Save names the column. The usual path fills the item from a
 * document detail or a stored row, runs the Recalcula methods over TotalLiquido and the rates, and
 * then inserts. The tax group and the approximate totals are created on first use, the DIFAL
 * object in Initialize.
 */
#include "domain/masterdata/UTributacaoItem.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UNCM.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovMath.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <functional>
#include <type_traits>
#include <vector>

namespace {

using Item = TTributacaoItem;

// Normal regime for a company under "Regime Normal" (CRT 2), else Simples
// Nacional (also while no company is known).
TRegTrib regimeDaEmpresa() {
    // The null test comes first, so the regime can be asked for before a company has been loaded.
    return EmpresaAtual != nullptr && EmpresaAtual->GetCRT() == 2 ? RTRegimeNormal : RTSimplesNacional;
}

// These readers go through the Traits conversions, so each kind of value is read in the same way
// wherever a column loads it.
double lerDouble(const Variant& v) { return DovTableRecord::Traits<double>::FromVariant(v); }
std::string lerTexto(const Variant& v) { return DovTableRecord::Traits<std::string>::FromVariant(v); }
int32_t lerInteiro(const Variant& v) { return DovTableRecord::Traits<int32_t>::FromVariant(v); }
TDateTime lerData(const Variant& v) { return DovTableRecord::Traits<TDateTime>::FromVariant(v); }
bool lerSimNao(const Variant& v) { return DovTableRecord::Traits<bool>::FromVariant(v); }
// Money is read as a float and held with four decimals, halves to even.
Currency lerDinheiro(const Variant& v) { return Currency(lerDouble(v)); }

// ---------------------------------------------------------------------------
// Money arithmetic: a tax is its rate times its base over 100, worked out
// exactly and rounded once to cents, halves to even (Currency::PercentOf);
// rounding its binary double instead would take 1.035, held as
// 1.03499999..., down to 1.03, and rounding the four-decimal product again
// would take 1.49496 (as 1.4950) up to 1.50.

// rate % of base, in cents.
Currency emCentavos(Currency taxa, Currency base) { return Currency::PercentOf(taxa, base, 2); }

// Compares whole codes, so "10" does not match "1" or "100". The recalculations use it to test a
// tax code against the list that applies to them.
bool umDe(std::string_view code, std::initializer_list<std::string_view> codes) {
    for (std::string_view c : codes) {
        if (c == code) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// The columns, in the order Save writes them.

enum class TQuando : uint8_t {
    // The conditions below govern writing only. Loading reads each column that has a reader,
    // whatever condition it was written under.
    Sempre,
    RegimeNormal,        // only for a normal-regime item
    SimplesNacional,     // only for a Simples Nacional item
    TributosCalculados,  // not when the approximate tax was typed
    DIFALAplicado,       // only when the difference applies
};

// One column of the tax row. Grava turns the item's value into a Variant and Carrega puts a stored
// value back. Quando is applied by Save, while Flags is passed on by Schema and plays no part in
// Save.
struct TColuna {
    // A view, not a copy: the text it points at must live as long as the static column table, as
    // string literals do.
    std::string_view Nome;
    TQuando Quando = TQuando::Sempre;
    std::function<Variant(Item&)> Grava;
    std::function<void(Item&, const Variant&)> Carrega;  // none: not read back
    uint32_t Flags = 0;
};

// E is deduced from the field, so the CODIGO macro can serve every enumerated tag without naming
// its type.
template <class E>
void carregaCodigo(E& campo, const Variant& v) {
    campo = NFeValor<E>(lerTexto(v));
}

// A four-decimal tag of the item's taxes.
#define DINHEIRO(nome, campo)                                                    \
    TColuna {                                                                    \
        nome, TQuando::Sempre, [](Item& i) { return Variant(i.GetImposto().campo); }, \
            [](Item& i, const Variant& v) { i.GetImposto().campo = lerDinheiro(v); }  \
    }
// A floating-point tag of the item's taxes.
#define REAL(nome, campo)                                                        \
    TColuna {                                                                    \
        nome, TQuando::Sempre, [](Item& i) { return Variant(i.GetImposto().campo); }, \
            [](Item& i, const Variant& v) { i.GetImposto().campo = lerDouble(v); }    \
    }
// A text tag of the item's taxes.
#define TEXTO(nome, campo)                                                       \
    TColuna {                                                                    \
        nome, TQuando::Sempre, [](Item& i) { return Variant(i.GetImposto().campo); }, \
            [](Item& i, const Variant& v) { i.GetImposto().campo = lerTexto(v); }     \
    }
// A date tag of the item's taxes.
#define DATA(nome, campo)                                                        \
    TColuna {                                                                    \
        nome, TQuando::Sempre, [](Item& i) { return Variant(i.GetImposto().campo); }, \
            [](Item& i, const Variant& v) { i.GetImposto().campo = lerData(v); }      \
    }
// An enumerated tag, stored as its NF-e code text; read back by its list's
// rule for an unknown text.
#define CODIGO(nome, campo)                                                                       \
    TColuna {                                                                                     \
        nome, TQuando::Sempre, [](Item& i) { return Variant(NFeCodigoStr(i.GetImposto().campo)); }, \
            [](Item& i, const Variant& v) { carregaCodigo(i.GetImposto().campo, v); }              \
    }
// A field of one side of the interstate difference, written only when the
// difference applies.
#define DIFAL(nome, lado, campo)                                                           \
    TColuna {                                                                              \
        nome, TQuando::DIFALAplicado, [](Item& i) { return Variant(i.GetDIFAL().lado.campo); }, \
            [](Item& i, const Variant& v) { i.GetDIFAL().lado.campo = lerDouble(v); }           \
    }

// Builds the whole column list in write order. An entry added here is picked up by Save, by
// loading and by Schema with no further change, but the database table must have a column of that
// name. The macros cover fields that are written and read in the plain way; entries written out in
// full have a condition, a derived value, a key flag or a reader of their own.
std::vector<TColuna> montaColunas() {
    // The key is made of Empresa, IdMovimento, IdSequencia and IdNota. Empresa comes from the
    // current company and not from the item, so it has no reader, and saving an item always files
    // it under the company in use.
    std::vector<TColuna> c = {
        // Keys and general.
        {"Empresa", TQuando::Sempre, [](Item&) { return Variant(CodigoEmpresaAtual()); }, nullptr, Key},
        {"IdMovimento", TQuando::Sempre, [](Item& i) { return Variant(i.IdMovimento); },
         [](Item& i, const Variant& v) { i.IdMovimento = lerInteiro(v); }, Key},
        {"IdSequencia", TQuando::Sempre, [](Item& i) { return Variant(i.IdSequencia); },
         [](Item& i, const Variant& v) { i.IdSequencia = lerInteiro(v); }, Key},
        {"IdPedido", TQuando::Sempre, [](Item& i) { return Variant(i.IdPedido); },
         [](Item& i, const Variant& v) { i.IdPedido = lerInteiro(v); }},
        {"IdNota", TQuando::Sempre, [](Item& i) { return Variant(i.IdDFe); },
         [](Item& i, const Variant& v) { i.IdDFe = lerInteiro(v); }, Key},
        {"TribInfManual", TQuando::Sempre, [](Item& i) { return Variant(i.TribInfManual); },
         [](Item& i, const Variant& v) { i.TribInfManual = lerSimNao(v); }},
        {"RegTrib", TQuando::Sempre, [](Item& i) { return Variant(NFeCodigoStr(i.RegTrib)); }, nullptr},
        {"CFOP", TQuando::Sempre, [](Item& i) { return Variant(i.CFOP); },
         [](Item& i, const Variant& v) { i.CFOP = lerTexto(v); }},
        DINHEIRO("vTotTrib", vTotTrib),
        // With a typed approximate tax the whole amount is the federal one,
        // its percentage taken from the net value.
        {"pTribFederal", TQuando::Sempre,
         [](Item& i) {
             // A typed vTotTrib of 30 on a net value of 200 gives 30 / 200 x 100 = 15 percent.
             // With a net value of 0 SafeDivide yields 0. TotalLiquido has no column of its own,
             // so a loaded row does not bring it back and it must be set before such an item is
             // saved.
             if (i.TribInfManual) {
                 return Variant(double(SafeDivide(i.GetImposto().vTotTrib.ToDouble(), i.TotalLiquido.ToDouble(),
                                                  Currency(0), -1) *
                                       100));
             }
             // The setter takes all three percentages at once, so each of the three readers passes
             // the other two back unchanged. That makes the order in which the columns are read
             // irrelevant.
             return Variant(double(i.GetTributos().pFederal()));
         },
         [](Item& i, const Variant& v) { auto& t = i.GetTributos(); t.AtribuiPercentuais(lerDouble(v), t.pEstadual(), t.pMunicipal()); }},
        {"vTribFederal", TQuando::Sempre,
         [](Item& i) {
             // The typed amount goes whole into the federal column. The state and municipal
             // columns are then left out of the INSERT by TributosCalculados, so the amount is not
             // counted twice.
             return i.TribInfManual ? Variant(i.GetImposto().vTotTrib.ToDouble())
                                    : Variant(double(i.GetTributos().vFederal));
         },
         [](Item& i, const Variant& v) { i.GetTributos().vFederal = lerDouble(v); }},
        {"pTribEstadual", TQuando::TributosCalculados, [](Item& i) { return Variant(double(i.GetTributos().pEstadual())); },
         [](Item& i, const Variant& v) { auto& t = i.GetTributos(); t.AtribuiPercentuais(t.pFederal(), lerDouble(v), t.pMunicipal()); }},
        {"vTribEstadual", TQuando::TributosCalculados, [](Item& i) { return Variant(double(i.GetTributos().vEstadual)); },
         [](Item& i, const Variant& v) { i.GetTributos().vEstadual = lerDouble(v); }},
        {"pTribMunicipal", TQuando::TributosCalculados,
         [](Item& i) { return Variant(double(i.GetTributos().pMunicipal())); },
         [](Item& i, const Variant& v) { auto& t = i.GetTributos(); t.AtribuiPercentuais(t.pFederal(), t.pEstadual(), lerDouble(v)); }},
        {"vTribMunicipal", TQuando::TributosCalculados,
         [](Item& i) { return Variant(double(i.GetTributos().vMunicipal)); },
         [](Item& i, const Variant& v) { i.GetTributos().vMunicipal = lerDouble(v); }},

        // ICMS.
        CODIGO("ICMS_Orig", ICMS.orig),
        {"ICMS_CST", TQuando::RegimeNormal, [](Item& i) { return Variant(NFeCodigoStr(i.GetImposto().ICMS.CST)); },
         [](Item& i, const Variant& v) { carregaCodigo(i.GetImposto().ICMS.CST, v); }},
        {"ICMS_CSOSN", TQuando::SimplesNacional,
         [](Item& i) { return Variant(NFeCodigoStr(i.GetImposto().ICMS.CSOSN)); },
         [](Item& i, const Variant& v) { carregaCodigo(i.GetImposto().ICMS.CSOSN, v); }},
        CODIGO("ICMS_modBC", ICMS.modBC),
        DINHEIRO("ICMS_pRedBC", ICMS.pRedBC),
        DINHEIRO("ICMS_vBC", ICMS.vBC),
        DINHEIRO("ICMS_pICMS", ICMS.pICMS),
        DINHEIRO("ICMS_vICMS", ICMS.vICMS),
        DINHEIRO("ICMS_vFCP", ICMS.vFCP),
        DINHEIRO("ICMS_pFCP", ICMS.pFCP),
        DINHEIRO("ICMS_vBCFCP", ICMS.vBCFCP),
        DINHEIRO("ICMS_Dif_vICMSOp", ICMS.vICMSOp),
        DINHEIRO("ICMS_Dif_pDif", ICMS.pDif),
        DINHEIRO("ICMS_Dif_vICMSDif", ICMS.vICMSDif),
        DINHEIRO("ICMS_Ret_vBCSTRet", ICMS.vBCSTRet),
        DINHEIRO("ICMS_Ret_vICMSSTRet", ICMS.vICMSSTRet),
        DINHEIRO("ICMS_Mon_qBCMonoReten", ICMS.qBCMonoReten),
        DINHEIRO("ICMS_Mon_qBCMonoRet", ICMS.qBCMonoRet),
        DINHEIRO("ICMS_Mon_qBCMono", ICMS.qBCMono),
        DINHEIRO("ICMS_Mon_adRemICMSReten", ICMS.adRemICMSReten),
        DINHEIRO("ICMS_Mon_adRemICMSRet", ICMS.adRemICMSRet),
        DINHEIRO("ICMS_Mon_adRemICMS", ICMS.adRemICMS),
        DINHEIRO("ICMS_Mon_vICMSMonoReten", ICMS.vICMSMonoReten),
        DINHEIRO("ICMS_Mon_vICMSMonoRet", ICMS.vICMSMonoRet),
        DINHEIRO("ICMS_Mon_vICMSMono", ICMS.vICMSMono),
        CODIGO("ICMS_ST_modBCST", ICMS.modBCST),
        DINHEIRO("ICMS_ST_pRedBCST", ICMS.pRedBCST),
        DINHEIRO("ICMS_ST_pMVAST", ICMS.pMVAST),
        DINHEIRO("ICMS_ST_vBCST", ICMS.vBCST),
        DINHEIRO("ICMS_ST_pICMSST", ICMS.pICMSST),
        DINHEIRO("ICMS_ST_vICMSST", ICMS.vICMSST),
        DINHEIRO("ICMS_ST_vFCP", ICMS.vFCPST),
        DINHEIRO("ICMS_ST_pFCP", ICMS.pFCPST),
        DINHEIRO("ICMS_ST_vBCFCP", ICMS.vBCFCPST),
        DINHEIRO("ICMS_Cred_pCredSN", ICMS.pCredSN),
        DINHEIRO("ICMS_Cred_vCredICMSSN", ICMS.vCredICMSSN),
        DINHEIRO("ICMS_Deson_vICMSDeson", ICMS.vICMSDeson),
        CODIGO("ICMS_Deson_motDesICMS", ICMS.motDesICMS),

        // IPI, PIS, COFINS.
        CODIGO("IPI_CST", IPI.CST),
        TEXTO("IPI_clEnq", IPI.clEnq),
        TEXTO("IPI_cEnq", IPI.cEnq),
        TEXTO("IPI_CNPJProd", IPI.CNPJProd),
        TEXTO("IPI_cSelo", IPI.cSelo),
        {"IPI_qSelo", TQuando::Sempre, [](Item& i) { return Variant(i.GetImposto().IPI.qSelo); },
         [](Item& i, const Variant& v) { i.GetImposto().IPI.qSelo = lerInteiro(v); }},
        DINHEIRO("IPI_qUnid", IPI.qUnid),
        DINHEIRO("IPI_vUnid", IPI.vUnid),
        DINHEIRO("IPI_vBC", IPI.vBC),
        DINHEIRO("IPI_pIPI", IPI.pIPI),
        DINHEIRO("IPI_vIPI", IPI.vIPI),
        CODIGO("PIS_CST", PIS.CST),
        DINHEIRO("PIS_vBC", PIS.vBC),
        DINHEIRO("PIS_pPIS", PIS.pPIS),
        DINHEIRO("PIS_vPIS", PIS.vPIS),
        DINHEIRO("PIS_qBCProd", PIS.qBCProd),
        DINHEIRO("PIS_vAliqProd", PIS.vAliqProd),
        DINHEIRO("PISST_vBC", PISST.vBC),
        DINHEIRO("PISST_pPIS", PISST.pPIS),
        DINHEIRO("PISST_vPIS", PISST.vPIS),
        DINHEIRO("PISST_qBCProd", PISST.qBCProd),
        DINHEIRO("PISST_vAliqProd", PISST.vAliqProd),
        CODIGO("COFINS_CST", COFINS.CST),
        DINHEIRO("COFINS_vBC", COFINS.vBC),
        DINHEIRO("COFINS_pCOFINS", COFINS.pCOFINS),
        DINHEIRO("COFINS_vCOFINS", COFINS.vCOFINS),
        DINHEIRO("COFINS_qBCProd", COFINS.qBCProd),
        DINHEIRO("COFINS_vAliqProd", COFINS.vAliqProd),
        DINHEIRO("COFINSST_vBC", COFINSST.vBC),
        DINHEIRO("COFINSST_pCOFINS", COFINSST.pCOFINS),
        DINHEIRO("COFINSST_vCOFINS", COFINSST.vCOFINS),
        DINHEIRO("COFINSST_qBCProd", COFINSST.qBCProd),
        DINHEIRO("COFINSST_vAliqProd", COFINSST.vAliqProd),

        // ICMS of the destination state; vBCFCPUFDest has no column of its
        // own and reads back as the destination base.
        {"ICMSUFDest_vBCUFDest", TQuando::Sempre, [](Item& i) { return Variant(i.GetImposto().ICMSUFDest.vBCUFDest); },
         [](Item& i, const Variant& v) {
             // DINHEIRO fills a single field, and this column feeds two, so its entry is written
             // out.
             i.GetImposto().ICMSUFDest.vBCUFDest = lerDinheiro(v);
             i.GetImposto().ICMSUFDest.vBCFCPUFDest = lerDinheiro(v);
         }},
        DINHEIRO("ICMSUFDest_pFCPUFDest", ICMSUFDest.pFCPUFDest),
        DINHEIRO("ICMSUFDest_pICMSUFDest", ICMSUFDest.pICMSUFDest),
        DINHEIRO("ICMSUFDest_pICMSInter", ICMSUFDest.pICMSInter),
        DINHEIRO("ICMSUFDest_pICMSInterPart", ICMSUFDest.pICMSInterPart),
        DINHEIRO("ICMSUFDest_vFCPUFDest", ICMSUFDest.vFCPUFDest),
        DINHEIRO("ICMSUFDest_vICMSUFDest", ICMSUFDest.vICMSUFDest),
        DINHEIRO("ICMSUFDest_vICMSUFRemet", ICMSUFDest.vICMSUFRemet),

        // Interstate difference: the flags.
        {"DIFAL_Aplicar", TQuando::Sempre, [](Item& i) { return Variant(i.GetDIFAL().Aplicar); },
         [](Item& i, const Variant& v) { i.GetDIFAL().Aplicar = lerSimNao(v); }},
        {"DIFAL_Manual", TQuando::Sempre, [](Item& i) { return Variant(i.GetDIFAL().Manual); },
         [](Item& i, const Variant& v) { i.GetDIFAL().Manual = lerSimNao(v); }},
    };

    // The NFCom groups.
    for (const TColunasTributoNFCom& nfcom : ColunasTributosNFCom()) {
        // A pointer to member that selects one tax group inside TributosNFCom. The lambdas capture
        // it by value because they outlive this loop and its reference.
        auto grupo = nfcom.Grupo;
        // Each group adds three columns, base, rate and amount, whose names come from the shared
        // NFCom list. A group added to that list therefore also needs its three columns in the
        // table.
        c.push_back({nfcom.Base, TQuando::Sempre, [grupo](Item& i) { return Variant((i.TributosNFCom.*grupo).vBC); },
                     [grupo](Item& i, const Variant& v) { (i.TributosNFCom.*grupo).vBC = lerDouble(v); }});
        c.push_back({nfcom.Aliquota, TQuando::Sempre,
                     [grupo](Item& i) { return Variant((i.TributosNFCom.*grupo).Aliquota); },
                     [grupo](Item& i, const Variant& v) { (i.TributosNFCom.*grupo).Aliquota = lerDouble(v); }});
        c.push_back({nfcom.Valor, TQuando::Sempre, [grupo](Item& i) { return Variant((i.TributosNFCom.*grupo).Valor); },
                     [grupo](Item& i, const Variant& v) { (i.TributosNFCom.*grupo).Valor = lerDouble(v); }});
    }

    // A second list is needed because the NFCom columns, which are added by a loop, stand between
    // the two halves in write order.
    std::vector<TColuna> resto = {
        // Interstate difference: the two sides; vBC is each side's base,
        // derived, never read back.
        DIFAL("DIFAL_Recolhido_ValorOperacao", Recolhido, ValorOperacao),
        DIFAL("DIFAL_Recolhido_OutrosEncargos", Recolhido, OutrosEncargos),
        {"DIFAL_Recolhido_vBC", TQuando::DIFALAplicado,
         [](Item& i) { return Variant(i.GetDIFAL().Recolhido.BaseCalculo()); }, nullptr},
        DIFAL("DIFAL_Recolhido_pICMSOrigem", Recolhido, pICMSOrigem),
        DIFAL("DIFAL_Recolhido_vICMSOrigem", Recolhido, vICMSOrigem),
        DIFAL("DIFAL_Recolhido_pICMSDestino", Recolhido, pICMSDestino),
        DIFAL("DIFAL_Recolhido_vICMSDestino", Recolhido, vICMSDestino),
        DIFAL("DIFAL_Recolhido_vBCST", Recolhido, vBCST),
        DIFAL("DIFAL_Devido_ValorOperacao", Devido, ValorOperacao),
        DIFAL("DIFAL_Devido_OutrosEncargos", Devido, OutrosEncargos),
        {"DIFAL_Devido_vBC", TQuando::DIFALAplicado, [](Item& i) { return Variant(i.GetDIFAL().Devido.BaseCalculo()); },
         nullptr},
        DIFAL("DIFAL_Devido_pFCP", Devido, pFCP),
        DIFAL("DIFAL_Devido_pRedBCOrigem", Devido, pRedBCOrigem),
        DIFAL("DIFAL_Devido_vRedBCOrigem", Devido, vRedBCOrigem),
        DIFAL("DIFAL_Devido_pRedBCDestino", Devido, pRedBCDestino),
        DIFAL("DIFAL_Devido_vRedBCDestino", Devido, vRedBCDestino),
        DIFAL("DIFAL_Devido_vBCDestinoRed", Devido, vBCDestinoRed),
        DIFAL("DIFAL_Devido_vBCDestino", Devido, vBCDestino),
        DIFAL("DIFAL_Devido_vBCOrigemAjust", Devido, vBCOrigemAjust),
        DIFAL("DIFAL_Devido_vBCSemICMS", Devido, vBCSemICMS),
        DIFAL("DIFAL_Devido_pICMSOrigem", Devido, pICMSOrigem),
        DIFAL("DIFAL_Devido_vICMSOrigem", Devido, vICMSOrigem),
        DIFAL("DIFAL_Devido_pICMSDestino", Devido, pICMSDestino),
        DIFAL("DIFAL_Devido_vICMSDestino", Devido, vICMSDestino),
        DIFAL("DIFAL_Devido_vBCST", Devido, vBCST),
        {"DIFAL_Devido", TQuando::DIFALAplicado, [](Item& i) { return Variant(i.GetDIFAL().ValorDevido); },
         [](Item& i, const Variant& v) { i.GetDIFAL().ValorDevido = lerDouble(v); }},
        {"DIFAL_Recolhido", TQuando::DIFALAplicado, [](Item& i) { return Variant(i.GetDIFAL().ValorRecolhido); },
         [](Item& i, const Variant& v) { i.GetDIFAL().ValorRecolhido = lerDouble(v); }},
        {"DIFAL_Recolher", TQuando::DIFALAplicado, [](Item& i) { return Variant(i.GetDIFAL().ValorDIFAL()); },
         nullptr},

        // IBS and CBS. The CST refuses a text that is not a code; the
        // regular-taxation CST reads such a text as the empty code.
        CODIGO("IBSCBS_CST", IBSCBS.CST),
        TEXTO("IBSCBS_cClassTrib", IBSCBS.cClassTrib),
        CODIGO("IBSCBS_indDoacao", IBSCBS.indDoacao),
        REAL("gIBSCBS_vBC", IBSCBS.gIBSCBS.vBC),
        REAL("gIBSCBS_vIBS", IBSCBS.gIBSCBS.vIBS),
        REAL("gIBSUF_pIBSUF", IBSCBS.gIBSCBS.gIBSUF.pIBSUF),
        REAL("gIBSUF_vIBSUF", IBSCBS.gIBSCBS.gIBSUF.vIBSUF),
        REAL("gIBSUF_gDif_pDif", IBSCBS.gIBSCBS.gIBSUF.gDif.pDif),
        REAL("gIBSUF_gDif_vDif", IBSCBS.gIBSCBS.gIBSUF.gDif.vDif),
        REAL("gIBSUF_gDevTrib_vDevTrib", IBSCBS.gIBSCBS.gIBSUF.gDevTrib.vDevTrib),
        REAL("gIBSUF_gRed_pRedAliq", IBSCBS.gIBSCBS.gIBSUF.gRed.pRedAliq),
        REAL("gIBSUF_gRed_pAliqEfet", IBSCBS.gIBSCBS.gIBSUF.gRed.pAliqEfet),
        REAL("gIBSMun_pIBSMun", IBSCBS.gIBSCBS.gIBSMun.pIBSMun),
        REAL("gIBSMun_vIBSMun", IBSCBS.gIBSCBS.gIBSMun.vIBSMun),
        REAL("gIBSMun_gDif_pDif", IBSCBS.gIBSCBS.gIBSMun.gDif.pDif),
        REAL("gIBSMun_gDif_vDif", IBSCBS.gIBSCBS.gIBSMun.gDif.vDif),
        REAL("gIBSMun_gDevTrib_vDevTrib", IBSCBS.gIBSCBS.gIBSMun.gDevTrib.vDevTrib),
        REAL("gIBSMun_gRed_pRedAliq", IBSCBS.gIBSCBS.gIBSMun.gRed.pRedAliq),
        REAL("gIBSMun_gRed_pAliqEfet", IBSCBS.gIBSCBS.gIBSMun.gRed.pAliqEfet),
        REAL("gCBS_pCBS", IBSCBS.gIBSCBS.gCBS.pCBS),
        REAL("gCBS_vCBS", IBSCBS.gIBSCBS.gCBS.vCBS),
        REAL("gCBS_gDif_pDif", IBSCBS.gIBSCBS.gCBS.gDif.pDif),
        REAL("gCBS_gDif_vDif", IBSCBS.gIBSCBS.gCBS.gDif.vDif),
        REAL("gCBS_gDevTrib_vDevTrib", IBSCBS.gIBSCBS.gCBS.gDevTrib.vDevTrib),
        REAL("gCBS_gRed_pRedAliq", IBSCBS.gIBSCBS.gCBS.gRed.pRedAliq),
        REAL("gCBS_gRed_pAliqEfet", IBSCBS.gIBSCBS.gCBS.gRed.pAliqEfet),
        {"gTribReg_CSTReg", TQuando::Sempre,
         [](Item& i) { return Variant(NFeCodigoStr(i.GetImposto().IBSCBS.gIBSCBS.gTribRegular.CSTReg)); },
         [](Item& i, const Variant& v) {
             // NFeValorDef is given a fallback, unlike carregaCodigo, so an unknown text here does
             // not stop the row from loading.
             i.GetImposto().IBSCBS.gIBSCBS.gTribRegular.CSTReg = NFeValorDef(lerTexto(v), cstibsVazio);
         }},
        TEXTO("gTribReg_cClassTribReg", IBSCBS.gIBSCBS.gTribRegular.cClassTribReg),
        REAL("gTribReg_pAliqEfetRegIBSUF", IBSCBS.gIBSCBS.gTribRegular.pAliqEfetRegIBSUF),
        REAL("gTribReg_vTribRegIBSUF", IBSCBS.gIBSCBS.gTribRegular.vTribRegIBSUF),
        REAL("gTribReg_pAliqEfetRegIBSMun", IBSCBS.gIBSCBS.gTribRegular.pAliqEfetRegIBSMun),
        REAL("gTribReg_vTribRegIBSMun", IBSCBS.gIBSCBS.gTribRegular.vTribRegIBSMun),
        REAL("gTribReg_pAliqEfetRegCBS", IBSCBS.gIBSCBS.gTribRegular.pAliqEfetRegCBS),
        REAL("gTribReg_vTribRegCBS", IBSCBS.gIBSCBS.gTribRegular.vTribRegCBS),
        REAL("gTribCompraGov_pAliqIBSUF", IBSCBS.gIBSCBS.gTribCompraGov.pAliqIBSUF),
        REAL("gTribCompraGov_vTribIBSUF", IBSCBS.gIBSCBS.gTribCompraGov.vTribIBSUF),
        REAL("gTribCompraGov_pAliqIBSMun", IBSCBS.gIBSCBS.gTribCompraGov.pAliqIBSMun),
        REAL("gTribCompraGov_vTribIBSMun", IBSCBS.gIBSCBS.gTribCompraGov.vTribIBSMun),
        REAL("gTribCompraGov_pAliqCBS", IBSCBS.gIBSCBS.gTribCompraGov.pAliqCBS),
        REAL("gTribCompraGov_vTribCBS", IBSCBS.gIBSCBS.gTribCompraGov.vTribCBS),
        REAL("gIBSCBSMono_vTotIBSMonoItem", IBSCBS.gIBSCBSMono.vTotIBSMonoItem),
        REAL("gIBSCBSMono_vTotCBSMonoItem", IBSCBS.gIBSCBSMono.vTotCBSMonoItem),
        REAL("gMonoPadrao_qBCMono", IBSCBS.gIBSCBSMono.gMonoPadrao.qBCMono),
        REAL("gMonoPadrao_adRemIBS", IBSCBS.gIBSCBSMono.gMonoPadrao.adRemIBS),
        REAL("gMonoPadrao_adRemCBS", IBSCBS.gIBSCBSMono.gMonoPadrao.adRemCBS),
        REAL("gMonoPadrao_vIBSMono", IBSCBS.gIBSCBSMono.gMonoPadrao.vIBSMono),
        REAL("gMonoPadrao_vCBSMono", IBSCBS.gIBSCBSMono.gMonoPadrao.vCBSMono),
        REAL("gMonoReten_qBCMonoReten", IBSCBS.gIBSCBSMono.gMonoReten.qBCMonoReten),
        REAL("gMonoReten_adRemIBSReten", IBSCBS.gIBSCBSMono.gMonoReten.adRemIBSReten),
        REAL("gMonoReten_vIBSMonoReten", IBSCBS.gIBSCBSMono.gMonoReten.vIBSMonoReten),
        REAL("gMonoReten_vCBSMonoReten", IBSCBS.gIBSCBSMono.gMonoReten.vCBSMonoReten),
        REAL("gMonoRet_qBCMonoRet", IBSCBS.gIBSCBSMono.gMonoRet.qBCMonoRet),
        REAL("gMonoRet_adRemIBSRet", IBSCBS.gIBSCBSMono.gMonoRet.adRemIBSRet),
        REAL("gMonoRet_vIBSMonoRet", IBSCBS.gIBSCBSMono.gMonoRet.vIBSMonoRet),
        REAL("gMonoRet_vCBSMonoRet", IBSCBS.gIBSCBSMono.gMonoRet.vCBSMonoRet),
        REAL("gMonoDif_pDifIBS", IBSCBS.gIBSCBSMono.gMonoDif.pDifIBS),
        REAL("gMonoDif_vIBSMonoDif", IBSCBS.gIBSCBSMono.gMonoDif.vIBSMonoDif),
        REAL("gMonoDif_pDifCBS", IBSCBS.gIBSCBSMono.gMonoDif.pDifCBS),
        REAL("gMonoDif_vCBSMonoDif", IBSCBS.gIBSCBSMono.gMonoDif.vCBSMonoDif),
        REAL("gTransfCred_vIBS", IBSCBS.gTransfCred.vIBS),
        REAL("gTransfCred_vCBS", IBSCBS.gTransfCred.vCBS),
        DATA("gAjusteCompet_competApur", IBSCBS.gAjusteCompet.competApur),
        REAL("gAjusteCompet_vIBS", IBSCBS.gAjusteCompet.vIBS),
        REAL("gAjusteCompet_vCBS", IBSCBS.gAjusteCompet.vCBS),
        REAL("gEstornoCred_vIBSEstCred", IBSCBS.gEstornoCred.vIBSEstCred),
        REAL("gEstornoCred_vCBSEstCred", IBSCBS.gEstornoCred.vCBSEstCred),
        TEXTO("gCredPresOper_cCredPres", IBSCBS.gCredPresOper.cCredPres),
        REAL("gCredPresOper_vBCCredPres", IBSCBS.gCredPresOper.vBCCredPres),
        REAL("gIBSCredPres_pCredPres", IBSCBS.gCredPresOper.gIBSCredPres.pCredPres),
        REAL("gIBSCredPres_vCredPres", IBSCBS.gCredPresOper.gIBSCredPres.vCredPres),
        REAL("gIBSCredPres_vCredPresCondSus", IBSCBS.gCredPresOper.gIBSCredPres.vCredPresCondSus),
        REAL("gCBSCredPres_pCredPres", IBSCBS.gCredPresOper.gCBSCredPres.pCredPres),
        REAL("gCBSCredPres_vCredPres", IBSCBS.gCredPresOper.gCBSCredPres.vCredPres),
        REAL("gCBSCredPres_vCredPresCondSus", IBSCBS.gCredPresOper.gCBSCredPres.vCredPresCondSus),
        DATA("gCredPres_competApur", IBSCBS.gCredPresIBSZFM.competApur),
        CODIGO("gCredPres_tpCredPresIBSZFM", IBSCBS.gCredPresIBSZFM.tpCredPresIBSZFM),
        REAL("gCredPres_vCredPresIBSZFM", IBSCBS.gCredPresIBSZFM.vCredPresIBSZFM),

        // Devolution.
        {"pDevol", TQuando::Sempre, [](Item& i) { return Variant(i.pDevol); },
         [](Item& i, const Variant& v) { i.pDevol = lerDouble(v); }},
        {"vIPIDevol", TQuando::Sempre, [](Item& i) { return Variant(i.vIPIDevol); },
         [](Item& i, const Variant& v) { i.vIPIDevol = lerDouble(v); }},
    };
    // Move iterators hand over the std::function objects instead of copying them. The vector resto
    // is left with emptied entries and is not used again.
    c.insert(c.end(), std::make_move_iterator(resto.begin()), std::make_move_iterator(resto.end()));
    return c;
}

#undef DINHEIRO
#undef REAL
#undef TEXTO
#undef DATA
#undef CODIGO
#undef DIFAL

const std::vector<TColuna>& Colunas() {
    // Built on the first call and then shared for the life of the program. The entries hold no
    // item data; the item is passed to each lambda, so one table serves all items.
    static const std::vector<TColuna> colunas = montaColunas();
    return colunas;
}

// Decides whether Save names a column for this item. A Simples Nacional item, for example, writes
// ICMS_CSOSN and leaves out ICMS_CST, and a normal-regime item does the reverse. A column left out
// of an INSERT takes the database's default, or null when it has none.
bool escreve(const TColuna& coluna, Item& item) {
    switch (coluna.Quando) {
        case TQuando::Sempre:
            return true;
        case TQuando::RegimeNormal:
            return item.RegTrib == RTRegimeNormal;
        case TQuando::SimplesNacional:
            return item.RegTrib == RTSimplesNacional;
        case TQuando::TributosCalculados:
            return !item.TribInfManual;
        case TQuando::DIFALAplicado:
            // Reads the DIFAL object that Initialize creates, so the item must have been
            // initialized before it is saved.
            return item.GetDIFAL().Aplicar;
    }
    // The switch returns for each of the five conditions; this line covers a value outside the
    // enum. A new condition needs its own case, or its columns would be written for every item.
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------

void TTotaisTributos::Assign(const TTotaisTributos& other) {
    // Copies both the percentages and the amounts, so the destination needs no recalculation.
    FpFederal = other.FpFederal;
    FpMunicipal = other.FpMunicipal;
    FpEstadual = other.FpEstadual;
    vFederal = other.vFederal;
    vMunicipal = other.vMunicipal;
    vEstadual = other.vEstadual;
}

// The order is federal, state, municipal. All three have the same type, so swapped arguments
// compile without complaint. The amounts are not touched and have to be worked out again by the
// caller.
void TTotaisTributos::AtribuiPercentuais(long double federal, long double estadual, long double municipal) {
    FpFederal = federal;
    FpEstadual = estadual;
    FpMunicipal = municipal;
}

// Takes the percentages from the NCM record and leaves the amounts alone. The importado flag
// chooses between the two federal rates only; the state and municipal rates are the same for
// national and imported goods.
void TTotaisTributos::CarregaDoNCM(std::string_view ncm, bool importado) {
    auto registro = TNCM::Localiza(ncm, 0);
    if (!registro) {
        // An NCM that is not found keeps the percentages the object already had.
        // CalculaTributosAproximados passes a new object for this reason.
        return;
    }
    FpFederal = importado ? registro->AliqInternacional : registro->AliqNacional;
    FpEstadual = registro->AliqEstadual;
    FpMunicipal = registro->AliqMunicipal;
}

// ---------------------------------------------------------------------------

const TTableSchema& TTributacaoItem::Schema() {
    // The lambda runs once, on the first call, and turns the column table into the generic schema
    // form. The Quando conditions have no place in that form and are not carried over, which is
    // why Save walks the column table itself.
    static const TTableSchema schema = [] {
        TTableSchema s;
        s.Table = "TEstProdutoMovimentoTributos";
        // Matches Save, which writes rows by INSERT alone.
        s.Options.Form = TWriteForm::Insert;
        for (const TColuna& coluna : Colunas()) {
            TColumnDef def;
            def.Name = std::string(coluna.Nome);
            // An entry without a reader is marked WriteOnly and also gets no Set below, so the
            // flag and the missing function always agree.
            def.Flags = coluna.Flags | (coluna.Carrega ? 0u : uint32_t(WriteOnly));
            auto grava = coluna.Grava;
            // The void pointer must have been made from a TTributacaoItem pointer. One made from a
            // base class pointer would make this cast undefined behaviour.
            def.Get = [grava](void* o) { return grava(*static_cast<Item*>(o)); };
            if (coluna.Carrega) {
                auto carrega = coluna.Carrega;
                def.Set = [carrega](void* o, const Variant& v) { carrega(*static_cast<Item*>(o), v); };
            }
            s.Columns.push_back(std::move(def));
        }
        return s;
    }();
    return schema;
}

TTributacaoItem::~TTributacaoItem() = default;

void TTributacaoItem::Initialize() {
    inherited::Initialize();
    // Sets the regime from the current company as a starting value; PreencheDoDetalhe and AssignTo
    // replace it.
    RegTrib = regimeDaEmpresa();
    // Created at once, unlike the tax group and the approximate totals. AssignTo dereferences
    // FDIFAL without a test, so an item must be initialized before it is used as a source.
    FDIFAL = std::make_unique<TDIFAL>();
}

// Creates the tax group on first use and returns the same object afterwards. A caller that only
// wants to read a tax therefore also brings the group into being.
TImposto& TTributacaoItem::GetImposto() {
    if (!FImposto) {
        FImposto = std::make_unique<TImposto>();
        // Under this starting code RecalculaICMS treats a Simples Nacional item as taxed as soon
        // as pICMS is above zero. The defaults are set only on creation, so codes assigned later
        // are not overwritten.
        FImposto->ICMS.CSOSN = csosn900;
        FImposto->ICMS.orig = oeNacional;
    }
    return *FImposto;
}

TTotaisTributos& TTributacaoItem::GetTributos() {
    if (!FTributos) {
        FTributos = std::make_unique<TTotaisTributos>();
    }
    return *FTributos;
}

// Returns the code that applies to the item's regime as text: the CSOSN for Simples Nacional,
// otherwise the CST. The other code may still hold a value and is ignored. The method is not const
// because GetImposto may create the group.
std::string TTributacaoItem::GetCST() {
    const TICMS& icms = GetImposto().ICMS;
    return RegTrib == RTSimplesNacional ? NFeCodigoStr(icms.CSOSN) : NFeCodigoStr(icms.CST);
}

void TTributacaoItem::PreencheDoDetalhe(const TNFeObjeto* item) {
    // The cast gives null both for a null argument and for an object of another type, and the item
    // then stays as it was.
    auto* detalhe = dynamic_cast<const TDetItem*>(item);
    if (detalhe == nullptr) {
        return;
    }
    // The regime is read from the document itself: a detail without a CSOSN is taken as normal
    // regime. The company's own regime does not matter here, as the document may come from another
    // issuer.
    RegTrib = detalhe->Imposto.ICMS.CSOSN == csosnVazio ? RTRegimeNormal : RTSimplesNacional;
    Outras = detalhe->Prod.vOutro;
    CFOP = detalhe->Prod.CFOP;
    // The net value is quantity times unit price, held as Currency: 3 units at 2.50 give 7.50. The
    // recalculations use it as their base, so it must be in place before any of them is called.
    TotalLiquido = Currency(detalhe->Prod.qCom * detalhe->Prod.vUnCom);
    // Replaces the whole tax group, including the starting codes that GetImposto gives a new one.
    GetImposto() = detalhe->Imposto;
}

void TTributacaoItem::AssignTo(TActiveRecord& dest) const {
    auto* outro = dynamic_cast<TTributacaoItem*>(&dest);
    if (outro == nullptr) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    // The getters create missing parts on first use and so are not const. Copying from an item
    // without a tax group creates that group in the source as well, with the starting codes.
    auto& self = const_cast<TTributacaoItem&>(*this);
    outro->IdDFe = IdDFe;
    outro->IdSequencia = IdSequencia;
    outro->IdPedido = IdPedido;
    outro->IdMovimento = IdMovimento;
    outro->TribInfManual = TribInfManual;
    outro->RegTrib = RegTrib;
    outro->CFOP = CFOP;
    outro->Outras = Outras;
    outro->pDevol = pDevol;
    outro->vIPIDevol = vIPIDevol;
    // The parts are copied by value into objects the destination owns, so the two items share
    // nothing and may be changed or destroyed separately.
    outro->GetImposto() = self.GetImposto();
    outro->GetTributos().Assign(self.GetTributos());
    outro->GetDIFAL().Assign(*FDIFAL);
    outro->TributosNFCom = TributosNFCom;
}

// Works out the item's own ICMS from TotalLiquido, pRedBC and pICMS. With a net value of 200, a
// reduction of 10 percent and a rate of 18, the reduction is 20.00, the base 180.00 and the tax
// 32.40.
void TTributacaoItem::RecalculaICMS() {
    TICMS& icms = GetImposto().ICMS;
    // Both results are cleared before the tests, so a code that is not taxed or a rate of zero
    // leaves zeros and not the amounts of an earlier calculation.
    icms.vBC = Currency(0);
    icms.vICMS = Currency(0);
    // The regime picks which of the two codes counts. Under Simples Nacional only 900 carries an
    // ICMS of its own; under the normal regime the listed CSTs do.
    bool tributado = (RegTrib == RTRegimeNormal && umDe(NFeCodigo(icms.CST), {"00", "10", "20", "51", "70", "90"})) ||
                     (RegTrib == RTSimplesNacional && icms.CSOSN == csosn900);
    if (!(icms.pICMS > Currency(0)) || !tributado) {
        return;
    }
    // The reduction is rounded to cents before it is subtracted, so base and reduction add up
    // exactly to the net value.
    Currency reducao = emCentavos(icms.pRedBC, TotalLiquido);
    icms.vBC = TotalLiquido - reducao;
    icms.vICMS = emCentavos(icms.pICMS, icms.vBC);
}

void TTributacaoItem::RecalculaICMSST() {
    TICMS& icms = GetImposto().ICMS;
    icms.vBCST = Currency(0);
    icms.vICMSST = Currency(0);
    // This list differs from the one in RecalculaICMS: CST 30 and CSOSN 201, 202 and 203 have
    // substitution here but get no ICMS of their own there.
    bool substituido =
        (RegTrib == RTSimplesNacional && umDe(NFeCodigo(icms.CSOSN), {"201", "202", "203", "900"})) ||
        (RegTrib == RTRegimeNormal && umDe(NFeCodigo(icms.CST), {"10", "30", "70", "90"}));
    if (!(icms.pICMSST > Currency(0)) || !substituido) {
        return;
    }
    // The own tax is worked out again instead of being read from vICMS, which RecalculaICMS leaves
    // at zero for codes such as CST 30. It also means the two methods can run in either order.
    Currency proprio = emCentavos(icms.pICMS, TotalLiquido - emCentavos(icms.pRedBC, TotalLiquido));
    // The markup applies to the full net value, before any reduction. The substitution base then
    // has its own reduction, pRedBCST, which is taken from the marked-up value.
    Currency bruto = TotalLiquido + emCentavos(icms.pMVAST, TotalLiquido);
    icms.vBCST = bruto - emCentavos(icms.pRedBCST, bruto);
    icms.vICMSST = emCentavos(icms.pICMSST, icms.vBCST) - proprio;
}

// Works out the single-phase ICMS, which is a quantity times an amount per unit and not a
// percentage of a value. A quantity of 100 at 1.20 per unit gives 120.00. TotalLiquido and RegTrib
// are not used.
void TTributacaoItem::RecalculaICMSMonofasico() {
    TICMS& icms = GetImposto().ICMS;
    // All three amounts are cleared first because each CST fills only some of them; after a change
    // of code the others must not keep old values.
    icms.vICMSMono = Currency(0);
    icms.vICMSMonoReten = Currency(0);
    icms.vICMSMonoRet = Currency(0);
    // CST 15 passes this test and the next, so it gets both the own amount and the withheld one.
    // CST 02 gets only the first.
    if (icms.CST == cst02 || icms.CST == cst15) {
        icms.vICMSMono = icms.qBCMono * icms.adRemICMS;
    }
    if (icms.CST == cst15) {
        icms.vICMSMonoReten = icms.qBCMonoReten * icms.adRemICMSReten;
    }
    // CST 61 covers tax that was collected earlier, and fills only the vICMSMonoRet amount.
    if (icms.CST == cst61) {
        icms.vICMSMonoRet = icms.qBCMonoRet * icms.adRemICMSRet;
    }
}

// Sets the approximate tax percentages from the NCM, their amounts over TotalLiquido, and
// vTotTrib. TribInfManual is not looked at, so a call replaces a typed vTotTrib; a caller that
// wants to keep a typed amount must not call it.
void TTributacaoItem::CalculaTributosAproximados(std::string_view ncm, bool importado) {
    // The rates are loaded into a new object first, so an NCM that is not found gives the initial
    // values and not the rates of the NCM used before.
    TTotaisTributos doNCM;
    doNCM.CarregaDoNCM(ncm, importado);
    TTotaisTributos& tributos = GetTributos();
    tributos.Assign(doNCM);
    // The NCM's rates are single-precision floats: held to four decimals
    // they are the rates the table was given (13.45, not 13.4499998).
    const Currency total = TotalLiquido;
    // Each amount is rounded to cents on its own, halves to even: 13.45 percent of 250.00 is
    // 33.625 and becomes 33.62.
    auto valor = [total](long double percentual) {
        return emCentavos(Currency(double(percentual)), total).ToDouble();
    };
    tributos.vFederal = valor(tributos.pFederal());
    tributos.vEstadual = valor(tributos.pEstadual());
    tributos.vMunicipal = valor(tributos.pMunicipal());
    // This must stay after the three assignments, so that the total is read from the new amounts.
    GetImposto().vTotTrib = Currency(double(tributos.vTotal()));
}

// Loads the tax row of a stock movement of the current company. When there is none, the item keeps
// its present values and nothing is reported to the caller.
void TTributacaoItem::CarregaPorMovimento(int32_t idMovimento) {
    TSQLQuery& q = Query();
    // A result left open by an earlier load is closed before the query gets its new text.
    q.Close();
    q.SQL().SetText("SELECT * FROM TEstProdutoMovimentoTributos WHERE Empresa = :Empresa AND IdMovimento = :IdMovimento");
    q.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q.ParamByName("IdMovimento").SetAsInteger(idMovimento);
    if (OpenDataSet(q)) {
        LoadFromDataSet(q.DataSet());
    }
}

// Finds the row by document and item sequence instead of by movement. As in CarregaPorMovimento, a
// missing row leaves the item unchanged.
void TTributacaoItem::CarregaPorNota(int32_t idNota, int32_t idSequencia) {
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(
        "SELECT * FROM TEstProdutoMovimentoTributos WHERE Empresa = :Empresa AND IdNota = :IdNota AND "
        "IdSequencia = :IdSequencia");
    q.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q.ParamByName("IdNota").SetAsInteger(idNota);
    q.ParamByName("IdSequencia").SetAsInteger(idSequencia);
    if (OpenDataSet(q)) {
        LoadFromDataSet(q.DataSet());
    }
}

// Inserts the row whatever the record's state is, so saving changed taxes again means that the
// caller first removes the stored row. The return value is always true and tells nothing about the
// outcome.
bool TTributacaoItem::Save() {
    TQueryBuilder& builder = Builder();
    builder.Start(qkInsert, GetTableName());
    for (const TColuna& coluna : Colunas()) {
        // The condition is tested before Grava is called, so the value of a column that is left
        // out is not worked out either.
        if (escreve(coluna, *this)) {
            builder.AddField(coluna.Nome, coluna.Grava(*this));
        }
    }
    builder.Execute();
    return true;
}

void TTributacaoItem::LoadFromDataSet(TMemDataSet& dataSet) {
    // The stored RegTrib column has no reader. After a load the regime is that of the current
    // company, even if the row was written under another one, so GetCST and the recalculations
    // follow the company.
    RegTrib = regimeDaEmpresa();
    for (const TColuna& coluna : Colunas()) {
        if (coluna.Carrega) {
            // Asks for each readable column by name, including those Save may have left out, so
            // the query must select them all. The SELECT * of both loaders does this.
            coluna.Carrega(*this, dataSet.FieldByName(coluna.Nome).Value());
        }
    }
    // Comes last, so the record is marked as loaded only when every column has been read without
    // an exception.
    MarkLoaded();
}

Currency TTributacaoItem::PercentualPartilhaDestino() {
    int ano = 0, mes = 0, dia = 0;
    // The year comes from the system's date, so the result can change at New Year. For a document
    // of another year, call the overload that takes the year.
    SysUtils::DecodeDate(SysUtils::Date(), ano, mes, dia);
    return PercentualPartilhaDestino(ano);
}

// The destination state's share of the interstate ICMS difference, in percent: 60 stands for 60
// percent and not for a factor. The share rose by 20 points a year, so a difference of 50.00 in
// 2017 leaves 30.00 to the destination and 20.00 to the origin.
Currency TTributacaoItem::PercentualPartilhaDestino(int ano) {
    switch (ano) {
        case 2015:
            return Currency(20);
        case 2016:
            return Currency(40);
        case 2017:
            return Currency(60);
        case 2018:
            return Currency(80);
        // Every year not listed takes the full share, which covers 2019 and all later years.
        default:
            return Currency(100);
    }
}
