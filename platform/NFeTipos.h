#pragma once
// The NF-e code lists the tax records read and write, each value with the
// code text the NF-e XML carries for it (an ICMS CST "00", a CSOSN "102",
// a document model "55"), and the ABNT NBR 5891 rounding of NF-e amounts.
//
// Every list is declared once, as a table in NFeTipos.cpp; the conversions
// are the same for all of them:
//
//     NFeCodigo(cst60)                     -> "60"
//     TryNFeValor<TCSTIcms>("60")          -> cst60; std::nullopt for a text not in the list
//     NFeValor<TCSTIcms>("6")              -> the list's rule for a text not in it:
//                                             most lists give their first value (cstVazio here),
//                                             TCSTIBSCBS and TRegTrib raise ENFeValorInvalido.
//
// Texts are compared exactly (no trimming, no case folding): they are the
// codes the XML and the stored columns hold.

#include "platform/Exception.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------
// The lists

// Origin of the goods (orig).
enum TOrigemMercadoria : uint8_t {
    oeNacional,                                   // "0"
    oeEstrangeiraImportacaoDireta,                // "1"
    oeEstrangeiraAdquiridaBrasil,                 // "2"
    oeNacionalConteudoImportacaoSuperior40,       // "3"
    oeNacionalProcessosBasicos,                   // "4"
    oeNacionalConteudoImportacaoInferiorIgual40,  // "5"
    oeEstrangeiraImportacaoDiretaSemSimilar,      // "6"
    oeEstrangeiraAdquiridaBrasilSemSimilar,       // "7"
    oeNacionalConteudoImportacaoSuperior70,       // "8"
};

// ICMS tax situation of a seller under the normal regime (CST); the empty
// value first: an item of a Simples Nacional seller has none.
enum TCSTIcms : uint8_t {
    cstVazio,  // ""
    cst00, cst02, cst10, cst15, cst20, cst30, cst40, cst41, cst50, cst51, cst53, cst60, cst61, cst70, cst90,
};

// ICMS situation of a Simples Nacional seller (CSOSN); the empty value first.
enum TCSOSNIcms : uint8_t {
    csosnVazio,  // ""
    csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400, csosn500, csosn900,
};

// How the ICMS base is found (modBC).
enum TDeterminacaoBaseIcms : uint8_t {
    dbiMargemValorAgregado,  // "0"
    dbiPauta,                // "1"
    dbiPrecoTabelado,        // "2"
    dbiValorOperacao,        // "3"
};

// How the ICMS-ST base is found (modBCST).
enum TDeterminacaoBaseIcmsST : uint8_t {
    dbisPrecoTabelado,        // "0"
    dbisListaNegativa,        // "1"
    dbisListaPositiva,        // "2"
    dbisListaNeutra,          // "3"
    dbisMargemValorAgregado,  // "4"
    dbisPauta,                // "5"
    dbisValorOperacao,        // "6"
};

// Why the ICMS was relieved (motDesICMS).
enum TMotivoDesoneracaoICMS : uint8_t {
    mdiTaxi,                          // "1"
    mdiDeficienteFisico,              // "2"
    mdiProdutorAgropecuario,          // "3"
    mdiFrotistaLocadora,              // "4"
    mdiDiplomaticoConsular,           // "5"
    mdiAmazoniaLivreComercio,         // "6"
    mdiSuframa,                       // "7"
    mdiVendaOrgaosPublicos,           // "8"
    mdiOutros,                        // "9"
    mdiDeficienteCondutor,            // "10"
    mdiDeficienteNaoCondutor,         // "11"
    mdiOrgaoFomentoAgropecuario,      // "12"
    mdiOlimpiadasRio2016,             // "16"
    mdiSolicitadoFisco,               // "90"
};

// IPI tax situation.
enum TCSTIpi : uint8_t {
    ipi00, ipi01, ipi02, ipi03, ipi04, ipi05, ipi49, ipi50, ipi51, ipi52, ipi53, ipi54, ipi55, ipi99,
};

// PIS tax situation.
enum TCSTPis : uint8_t {
    pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50, pis51, pis52, pis53, pis54,
    pis55, pis56, pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70, pis71, pis72, pis73, pis74,
    pis75, pis98, pis99,
};

// COFINS tax situation (the codes of the PIS).
enum TCSTCofins : uint8_t {
    cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50, cof51, cof52, cof53, cof54,
    cof55, cof56, cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70, cof71, cof72, cof73, cof74,
    cof75, cof98, cof99,
};

// IBS/CBS tax situation (CST of the IBSCBS group and CSTReg of its regular
// taxation); the empty value first. An unknown text is refused.
enum TCSTIBSCBS : uint8_t {
    cstibsVazio,  // ""
    cstibs000, cstibs010, cstibs011, cstibs200, cstibs220, cstibs221, cstibs222, cstibs400, cstibs410,
    cstibs510, cstibs515, cstibs550, cstibs620, cstibs800, cstibs810, cstibs811, cstibs820, cstibs830,
};

// Donation indicator of the IBSCBS group (indDoacao): absent or "1".
enum TIndicadorDoacao : uint8_t {
    tidNao,  // ""
    tidSim,  // "1"
};

// Kind of the presumed IBS credit of the free-trade zone
// (tpCredPresIBSZFM); the empty value first.
enum TTipoCredPresIBSZFM : uint8_t {
    tcpzVazio,                // ""
    tcpzSemCredito,           // "0"
    tcpzBensConsumoFinal,     // "1"
    tcpzBensCapital,          // "2"
    tcpzBensIntermediarios,   // "3"
    tcpzBensInformatica,      // "4"
};

// The recipient's state-registration indicator (indIEDest).
enum TIndicadorIE : uint8_t {
    inContribuinte,     // "1"
    inIsento,           // "2"
    inNaoContribuinte,  // "9"
};

// Tax regime of a document item. An unknown text is refused.
enum TRegTrib : uint8_t {
    RTRegimeNormal,     // "0"
    RTSimplesNacional,  // "1"
};

// Fiscal document model.
enum TModeloDF : uint8_t {
    moNFe,   // "55"
    moNFCe,  // "65"
};

// Where the recipient is (idDest).
enum TDestinoOperacao : uint8_t {
    doInterna,        // "1"
    doInterestadual,  // "2"
    doExterior,       // "3"
};

// Buyer-presence indicator (indPres).
enum TPresencaComprador : uint8_t {
    pcNao,                            // "0"
    pcPresencial,                     // "1"
    pcInternet,                       // "2"
    pcTeleatendimento,                // "3"
    pcEntregaDomicilio,               // "4"
    pcPresencialForaEstabelecimento,  // "5"
    pcOutros,                         // "9"
};

// ---------------------------------------------------------------------------
// Conversions

// A text that is not a code of a list that refuses unknown codes:
// "Valor string inválido para <list>: <text>".
class ENFeValorInvalido : public EConvertError {
public:
    using EConvertError::EConvertError;
};

// One value of a list and its code text.
template <class E>
struct TCodigoNFe {
    E Valor;
    std::string_view Codigo;
};

// The table of a list (one for every list above, defined in NFeTipos.cpp).
template <class E>
struct TListaNFe;

#define DOV_LISTA_NFE(Enum_, RecusaDesconhecido_)                        \
    template <>                                                          \
    struct TListaNFe<Enum_> {                                            \
        static constexpr std::string_view Nome = #Enum_;                 \
        static constexpr bool RecusaDesconhecido = RecusaDesconhecido_;  \
        static std::span<const TCodigoNFe<Enum_>> Codigos();             \
    };

DOV_LISTA_NFE(TOrigemMercadoria, false)
DOV_LISTA_NFE(TCSTIcms, false)
DOV_LISTA_NFE(TCSOSNIcms, false)
DOV_LISTA_NFE(TDeterminacaoBaseIcms, false)
DOV_LISTA_NFE(TDeterminacaoBaseIcmsST, false)
DOV_LISTA_NFE(TMotivoDesoneracaoICMS, false)
DOV_LISTA_NFE(TCSTIpi, false)
DOV_LISTA_NFE(TCSTPis, false)
DOV_LISTA_NFE(TCSTCofins, false)
DOV_LISTA_NFE(TCSTIBSCBS, true)
DOV_LISTA_NFE(TIndicadorDoacao, false)
DOV_LISTA_NFE(TTipoCredPresIBSZFM, false)
DOV_LISTA_NFE(TIndicadorIE, false)
DOV_LISTA_NFE(TRegTrib, true)
DOV_LISTA_NFE(TModeloDF, false)
DOV_LISTA_NFE(TDestinoOperacao, false)
DOV_LISTA_NFE(TPresencaComprador, false)

#undef DOV_LISTA_NFE

namespace NFeTipos {
// "Valor string inválido para <list>: <text>".
[[noreturn]] void RecusaCodigo(std::string_view lista, std::string_view texto);
}  // namespace NFeTipos

// The code text of a value; empty for a number outside its list.
template <class E>
std::string_view NFeCodigo(E valor) {
    for (const auto& item : TListaNFe<E>::Codigos()) {
        if (item.Valor == valor) {
            return item.Codigo;
        }
    }
    return {};
}

template <class E>
std::string NFeCodigoStr(E valor) {
    return std::string(NFeCodigo(valor));
}

// The value of a code text; none when the text is not in the list.
template <class E>
std::optional<E> TryNFeValor(std::string_view texto) {
    for (const auto& item : TListaNFe<E>::Codigos()) {
        if (item.Codigo == texto) {
            return item.Valor;
        }
    }
    return std::nullopt;
}

// The value of a code text; a text not in the list gives the list's first
// value, or raises ENFeValorInvalido for the lists that refuse it
// (TCSTIBSCBS, TRegTrib).
template <class E>
E NFeValor(std::string_view texto) {
    if (auto valor = TryNFeValor<E>(texto)) {
        return *valor;
    }
    if constexpr (TListaNFe<E>::RecusaDesconhecido) {
        NFeTipos::RecusaCodigo(TListaNFe<E>::Nome, texto);
    } else {
        return TListaNFe<E>::Codigos().front().Valor;
    }
}

// The value of a code text, or fallback when the text is not in the list
// (whatever the list's own rule).
template <class E>
E NFeValorDef(std::string_view texto, E fallback) {
    return TryNFeValor<E>(texto).value_or(fallback);
}

// ---------------------------------------------------------------------------
// Rounding

// value rounded to decimals places by ABNT NBR 5891 (see NFeTipos.cpp for
// the rules and their tolerance): 2.125 -> 2.12, 2.135 -> 2.14,
// 2.1251 -> 2.13; a negative value is rounded by its magnitude.
double RoundABNT(double value, int decimals = 2);
