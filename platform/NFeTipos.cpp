#include "platform/NFeTipos.h"

#include <array>
#include <cmath>

namespace {

template <class E, size_t N>
using Lista = std::array<TCodigoNFe<E>, N>;

constexpr Lista<TOrigemMercadoria, 9> Origens{{
    {oeNacional, "0"},
    {oeEstrangeiraImportacaoDireta, "1"},
    {oeEstrangeiraAdquiridaBrasil, "2"},
    {oeNacionalConteudoImportacaoSuperior40, "3"},
    {oeNacionalProcessosBasicos, "4"},
    {oeNacionalConteudoImportacaoInferiorIgual40, "5"},
    {oeEstrangeiraImportacaoDiretaSemSimilar, "6"},
    {oeEstrangeiraAdquiridaBrasilSemSimilar, "7"},
    {oeNacionalConteudoImportacaoSuperior70, "8"},
}};

constexpr Lista<TCSTIcms, 16> CSTsIcms{{
    {cstVazio, ""}, {cst00, "00"}, {cst02, "02"}, {cst10, "10"}, {cst15, "15"}, {cst20, "20"},
    {cst30, "30"},  {cst40, "40"}, {cst41, "41"}, {cst50, "50"}, {cst51, "51"}, {cst53, "53"},
    {cst60, "60"},  {cst61, "61"}, {cst70, "70"}, {cst90, "90"},
}};

constexpr Lista<TCSOSNIcms, 11> CSOSNs{{
    {csosnVazio, ""},
    {csosn101, "101"},
    {csosn102, "102"},
    {csosn103, "103"},
    {csosn201, "201"},
    {csosn202, "202"},
    {csosn203, "203"},
    {csosn300, "300"},
    {csosn400, "400"},
    {csosn500, "500"},
    {csosn900, "900"},
}};

constexpr Lista<TDeterminacaoBaseIcms, 4> ModalidadesBC{{
    {dbiMargemValorAgregado, "0"},
    {dbiPauta, "1"},
    {dbiPrecoTabelado, "2"},
    {dbiValorOperacao, "3"},
}};

constexpr Lista<TDeterminacaoBaseIcmsST, 7> ModalidadesBCST{{
    {dbisPrecoTabelado, "0"},
    {dbisListaNegativa, "1"},
    {dbisListaPositiva, "2"},
    {dbisListaNeutra, "3"},
    {dbisMargemValorAgregado, "4"},
    {dbisPauta, "5"},
    {dbisValorOperacao, "6"},
}};

constexpr Lista<TMotivoDesoneracaoICMS, 14> MotivosDesoneracao{{
    {mdiTaxi, "1"},
    {mdiDeficienteFisico, "2"},
    {mdiProdutorAgropecuario, "3"},
    {mdiFrotistaLocadora, "4"},
    {mdiDiplomaticoConsular, "5"},
    {mdiAmazoniaLivreComercio, "6"},
    {mdiSuframa, "7"},
    {mdiVendaOrgaosPublicos, "8"},
    {mdiOutros, "9"},
    {mdiDeficienteCondutor, "10"},
    {mdiDeficienteNaoCondutor, "11"},
    {mdiOrgaoFomentoAgropecuario, "12"},
    {mdiOlimpiadasRio2016, "16"},
    {mdiSolicitadoFisco, "90"},
}};

constexpr Lista<TCSTIpi, 14> CSTsIpi{{
    {ipi00, "00"}, {ipi01, "01"}, {ipi02, "02"}, {ipi03, "03"}, {ipi04, "04"}, {ipi05, "05"}, {ipi49, "49"},
    {ipi50, "50"}, {ipi51, "51"}, {ipi52, "52"}, {ipi53, "53"}, {ipi54, "54"}, {ipi55, "55"}, {ipi99, "99"},
}};

constexpr Lista<TCSTPis, 33> CSTsPis{{
    {pis01, "01"}, {pis02, "02"}, {pis03, "03"}, {pis04, "04"}, {pis05, "05"}, {pis06, "06"}, {pis07, "07"},
    {pis08, "08"}, {pis09, "09"}, {pis49, "49"}, {pis50, "50"}, {pis51, "51"}, {pis52, "52"}, {pis53, "53"},
    {pis54, "54"}, {pis55, "55"}, {pis56, "56"}, {pis60, "60"}, {pis61, "61"}, {pis62, "62"}, {pis63, "63"},
    {pis64, "64"}, {pis65, "65"}, {pis66, "66"}, {pis67, "67"}, {pis70, "70"}, {pis71, "71"}, {pis72, "72"},
    {pis73, "73"}, {pis74, "74"}, {pis75, "75"}, {pis98, "98"}, {pis99, "99"},
}};

constexpr Lista<TCSTCofins, 33> CSTsCofins{{
    {cof01, "01"}, {cof02, "02"}, {cof03, "03"}, {cof04, "04"}, {cof05, "05"}, {cof06, "06"}, {cof07, "07"},
    {cof08, "08"}, {cof09, "09"}, {cof49, "49"}, {cof50, "50"}, {cof51, "51"}, {cof52, "52"}, {cof53, "53"},
    {cof54, "54"}, {cof55, "55"}, {cof56, "56"}, {cof60, "60"}, {cof61, "61"}, {cof62, "62"}, {cof63, "63"},
    {cof64, "64"}, {cof65, "65"}, {cof66, "66"}, {cof67, "67"}, {cof70, "70"}, {cof71, "71"}, {cof72, "72"},
    {cof73, "73"}, {cof74, "74"}, {cof75, "75"}, {cof98, "98"}, {cof99, "99"},
}};

constexpr Lista<TCSTIBSCBS, 19> CSTsIBSCBS{{
    {cstibsVazio, ""},    {cstibs000, "000"}, {cstibs010, "010"}, {cstibs011, "011"}, {cstibs200, "200"},
    {cstibs220, "220"},   {cstibs221, "221"}, {cstibs222, "222"}, {cstibs400, "400"}, {cstibs410, "410"},
    {cstibs510, "510"},   {cstibs515, "515"}, {cstibs550, "550"}, {cstibs620, "620"}, {cstibs800, "800"},
    {cstibs810, "810"},   {cstibs811, "811"}, {cstibs820, "820"}, {cstibs830, "830"},
}};

constexpr Lista<TIndicadorDoacao, 2> IndicadoresDoacao{{
    {tidNao, ""},
    {tidSim, "1"},
}};

constexpr Lista<TTipoCredPresIBSZFM, 6> TiposCredPresZFM{{
    {tcpzVazio, ""},
    {tcpzSemCredito, "0"},
    {tcpzBensConsumoFinal, "1"},
    {tcpzBensCapital, "2"},
    {tcpzBensIntermediarios, "3"},
    {tcpzBensInformatica, "4"},
}};

constexpr Lista<TIndicadorIE, 3> IndicadoresIE{{
    {inContribuinte, "1"},
    {inIsento, "2"},
    {inNaoContribuinte, "9"},
}};

constexpr Lista<TRegTrib, 2> Regimes{{
    {RTRegimeNormal, "0"},
    {RTSimplesNacional, "1"},
}};

constexpr Lista<TModeloDF, 2> Modelos{{
    {moNFe, "55"},
    {moNFCe, "65"},
}};

constexpr Lista<TDestinoOperacao, 3> Destinos{{
    {doInterna, "1"},
    {doInterestadual, "2"},
    {doExterior, "3"},
}};

constexpr Lista<TPresencaComprador, 7> Presencas{{
    {pcNao, "0"},
    {pcPresencial, "1"},
    {pcInternet, "2"},
    {pcTeleatendimento, "3"},
    {pcEntregaDomicilio, "4"},
    {pcPresencialForaEstabelecimento, "5"},
    {pcOutros, "9"},
}};

}  // namespace

#define DOV_CODIGOS_NFE(Enum_, Tabela_) \
    std::span<const TCodigoNFe<Enum_>> TListaNFe<Enum_>::Codigos() { return Tabela_; }

DOV_CODIGOS_NFE(TOrigemMercadoria, Origens)
DOV_CODIGOS_NFE(TCSTIcms, CSTsIcms)
DOV_CODIGOS_NFE(TCSOSNIcms, CSOSNs)
DOV_CODIGOS_NFE(TDeterminacaoBaseIcms, ModalidadesBC)
DOV_CODIGOS_NFE(TDeterminacaoBaseIcmsST, ModalidadesBCST)
DOV_CODIGOS_NFE(TMotivoDesoneracaoICMS, MotivosDesoneracao)
DOV_CODIGOS_NFE(TCSTIpi, CSTsIpi)
DOV_CODIGOS_NFE(TCSTPis, CSTsPis)
DOV_CODIGOS_NFE(TCSTCofins, CSTsCofins)
DOV_CODIGOS_NFE(TCSTIBSCBS, CSTsIBSCBS)
DOV_CODIGOS_NFE(TIndicadorDoacao, IndicadoresDoacao)
DOV_CODIGOS_NFE(TTipoCredPresIBSZFM, TiposCredPresZFM)
DOV_CODIGOS_NFE(TIndicadorIE, IndicadoresIE)
DOV_CODIGOS_NFE(TRegTrib, Regimes)
DOV_CODIGOS_NFE(TModeloDF, Modelos)
DOV_CODIGOS_NFE(TDestinoOperacao, Destinos)
DOV_CODIGOS_NFE(TPresencaComprador, Presencas)

#undef DOV_CODIGOS_NFE

namespace NFeTipos {

void RecusaCodigo(std::string_view lista, std::string_view texto) {
    throw ENFeValorInvalido("Valor string inválido para " + std::string(lista) + ": " + std::string(texto));
}

}  // namespace NFeTipos

// ---------------------------------------------------------------------------
// ABNT NBR 5891 rounding
//
// The published rules, applied to the value scaled so that the last kept
// digit is the units digit (S = value x 10^decimals; K its integer part, F
// the rest):
//   1. the first dropped digit is below 5 (F < 0.5): K is kept;
//   2. it is above 5, or it is 5 followed by any digit that is not zero
//      (F > 0.5): K + 1;
//   3. it is 5 followed by zeros only (F = 0.5): K + 1 when K is odd, K
//      when K is even (the last kept digit ends even).
// Binary doubles rarely hold a decimal half exactly, so "followed by zeros
// only" is judged with tolerances, as NF-e amounts are rounded by the
// issuers' software:
//   - the value is split into its whole tens and the rest below 10, so the
//     scaled part keeps its precision, and S is first rounded half away from
//     zero at 9 decimals: a product that falls a hair below a half (100 x
//     2.135 / 100 is 2.1349999...) counts as the half;
//   - F of 0.51 or more rounds up, F below 0.50 down;
//   - F from 0.50 to below 0.51 is rule 3 when K is odd (up); when K is
//     even it rounds up only when the fractional part of S x 10 exceeds
//     0.00001 (F above 0.500001), that is, when a non-zero digit follows
//     the 5;
//   - a negative value is rounded by its magnitude and takes its sign back.

namespace {

constexpr double Tolerancia = 0.00001;

double RoundHalfAwayFromZero(double value, int decimals) {
    double factor = std::pow(10.0, decimals);
    return std::round(value * factor) / factor;
}

}  // namespace

double RoundABNT(double value, int decimals) {
    if (!std::isfinite(value)) {
        return value;
    }
    bool negativo = value < 0;
    double magnitude = std::fabs(value);
    double dezenas = std::floor(magnitude / 10) * 10;
    double resto = magnitude - dezenas;
    double fator = std::pow(10.0, decimals);

    double s = RoundHalfAwayFromZero(resto * fator, 9);
    double k = std::floor(s);
    double f = s - k;
    bool sobe;
    if (f >= 0.51) {
        sobe = true;
    } else if (f < 0.50) {
        sobe = false;
    } else if (std::fmod(k, 2) != 0) {
        sobe = true;
    } else {
        double s10 = s * 10;
        sobe = (s10 - std::floor(s10)) > Tolerancia;
    }
    double resultado = dezenas + (k + (sobe ? 1 : 0)) / fator;
    return negativo ? -resultado : resultado;
}
