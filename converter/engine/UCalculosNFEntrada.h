#pragma once
// The figures of a purchase-invoice item that follow from its values, its
// note, its supplier, the receiving company's tax profile and the tax
// tables: the ICMS substitution (ST) the buyer still owes, the FCP of that
// ST, the interstate ICMS difference (DIFAL), the new costs, the sale price
// and margin, the drug price (PMC) of a medicine, the share of a note value
// each item takes, and the trail of messages of the CEST choice.
//
// Everything here is computed from what the caller hands in: the item
// gathers the values from its note, supplier, product and the system
// parameters, so the rules can be checked case by case without a database.
//
// Rates and percentages are percent values (18.00 is 18%). "Rounded" is to
// two decimals with halves to even (RoundDecimals); a division whose
// divisor is not above 0 gives 0.

#include "domain/masterdata/UContribuinte.h"
#include "domain/masterdata/UICMS.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TCEST;
class TDIFAL;
class TFCPST;
struct TPesquisaCEST;

namespace UCalculosNFEntrada {

// ---------------------------------------------------------------------------
// ICMS substitution

// What the ST computation reads besides the item's ICMS record.
struct TEntradaICMSST {
    bool Interestadual = false;
    // The supplier.
    uint8_t AtividadeFornecedor = 0;
    TCreditoIcms CreditoFornecedor;
    double ReducaoMVAFornecedor = 0;
    // The receiving company's profile.
    bool CreditoOutorgado = false;
    TCreditoIcms CreditoEmpresa;
    double ReducaoMVAEmpresa = 0;
    // The segment of the item's CEST belongs to the company's segments.
    bool SegmentoDaEmpresa = false;
    // The item's ICMS group.
    double LimiteMaximo = 0;
    bool AproveitarCredito = false;
    // The operation's rates for the group between the two states.
    TIcmsInterestadual Aliquotas;
    uint8_t OrigMercadoria = 0;
    // The item is a substitution item.
    bool Substituicao = false;
    // The CEST's two MVAs and the NCM's fiscal benefit.
    double MVA = 0;
    double MVANaoOptante = 0;
    uint8_t BeneficioFiscal = 0;
    // Parameters NaoAproveitaReducaoMVA and PROPRIO_BaseDoRemetente.
    bool NaoAproveitaReducaoMVA = false;
    bool BaseDoRemetente = false;
    // The item.
    double PMC = 0;
    double Quantidade = 0;
    double TotalLiquido = 0;
    double FreteNota = 0;
    double SeguroIncluso = 0;
    double Outros = 0;
    double OutrasDespesasST = 0;
};

// Imported goods (origins 1, 2, 6 and 7) are bought at the 4% rate.
bool OrigemImportada(uint8_t origem);
// The purchase rate of the operation for the item: 4.00 for imported goods.
double AliquotaCompra(const TEntradaICMSST& e);
// Whether a supplier of that activity is an industry or a distributor
// (activities 2, 6 and 7), which makes an internal purchase owe ST.
bool FornecedorQualificado(uint8_t atividade);

// The ST the buyer owes on the item, into icms (its extra-ST fields, the own
// ICMS rate and reduction of the deduction, the own-base parts and the
// collected ST). A manually entered ST keeps its base, MVA, reduction and
// rate and is only recomputed from them.
void CalculaICMSST(TTributacaoICMS& icms, const TEntradaICMSST& e);
// The ST still to pay: due minus collected, rounded (negative stands).
double ValorSTAPagar(const TTributacaoICMS& icms);

// ---------------------------------------------------------------------------
// FCP of the ST

struct TEntradaFCPST {
    bool Interestadual = false;
    bool Substituicao = false;
    bool NCMCalculaFCPST = false;
    bool DIFALAplica = false;
    double DIFALBaseST = 0;  // vBCST of the DIFAL's due side
    double BaseSTExtra = 0;  // IcmsSubExtraBase
    double Percentual = 0;   // parameter PercentualFCPST
};

// The due part of the FCP of the ST into fcp.Devido (base, rate, value);
// all three 0 when it does not apply.
void CalculaFCPST(TFCPST& fcp, const TEntradaFCPST& e);

// ---------------------------------------------------------------------------
// DIFAL

struct TEntradaDIFAL {
    bool Aplica = false;
    uint8_t TipoGrupo = 0;  // the ICMS group's kind
    // Parameters DIFAL_UtilizarICMS_ST_Recolhido and DIFAL_UtilizarICMSProprio.
    bool UtilizarSTRecolhido = false;
    bool UtilizarICMSProprio = false;
    uint8_t BeneficioFiscal = 0;
    // The item's ICMS as the supplier gave it.
    double IcmsAliquota = 0;
    double IcmsReducao = 0;
    double IcmsValor = 0;
    double IcmsSubBaseCalculo = 0;
    double IcmsSubAliquota = 0;
    double IcmsSubValor = 0;
    double TotalLiquido = 0;
    double OutrosEncargos = 0;  // OutrosEncargosDIFAL of the item
    TIcmsInterestadual Aliquotas;
    uint8_t OrigMercadoria = 0;
};

void CalculaDIFAL(TDIFAL& difal, const TEntradaDIFAL& e);

// ---------------------------------------------------------------------------
// Costs and prices

struct TValoresCusto {
    double Atual = 0;
    double Anterior = 0;
    double MedioAtual = 0;
    double MedioAnterior = 0;
};

struct TCustosItem {
    TValoresCusto Fabrica;
    TValoresCusto Nota;
    TValoresCusto Reposicao;
};

struct TEntradaCustos {
    double Estoque = 0;  // the product's total stock (a negative one counts as 0)
    double Quantidade = 0;
    double TotalBruto = 0;
    double Desconto = 0;  // discount value
    double FreteNota = 0;
    double FreteExtra = 0;
    double SeguroIncluso = 0;
    double SeguroNaoIncluso = 0;
    double IPIValor = 0;
    double Outros = 0;
    double Acrescimo = 0;
    double Despesas = 0;
    double IcmsSubValor = 0;
    double STAPagar = 0;  // counted only when above 0
    TCustosItem Anteriores;  // the costs before the note
    TCustosItem Produto;     // the product's current costs (its averages weigh the stock)
};

double TotalNota(const TEntradaCustos& e);
double TotalReposicao(const TEntradaCustos& e);
TCustosItem CalculaCustos(const TEntradaCustos& e);

// The sale price that leaves the margin after the operational load and the
// tax burden: cost / (1 - (margin + load + burden) / 100), cut to 5
// decimals.
double PrecoVenda(double custoReposicao, double margem, double cargaOperacional, double cargaTributaria);
// The margin a sale price leaves (100 for a price that is not above 0).
double MargemDoPreco(double preco, double custoReposicao, double cargaOperacional, double cargaTributaria);

// ---------------------------------------------------------------------------
// Drug price

struct TEntradaPMC {
    double TotalLiquido = 0;
    double Quantidade = 0;
    double PMCXML = 0;
    std::string AnvisaXML;
    // The supplier's link to the product.
    double PMCHistorico = 0;
    std::string AnvisaHistorico;
};

struct TResultadoPMC {
    double Custo = 0;
    double Preco = 0;
    std::string Mensagem;
};

TResultadoPMC PreparaPMC(const TEntradaPMC& e);

// ---------------------------------------------------------------------------
// Distribution of a note value

// The share of value each item takes, by the items' gross totals over the
// larger of the products total and their sum: each share is the remainder
// times the item's gross total over the remaining base, rounded, and never
// more than the remainder, so the last items absorb the rounding.
std::vector<double> Rateia(double valor, double totalProdutos, const std::vector<double>& totaisBrutos);

// ---------------------------------------------------------------------------
// CEST choice

// Where the item's CEST came from.
enum TOrigemCEST : uint8_t {
    ocNenhuma = 0,
    ocCadastro = 1,
    ocXML = 2,
    ocHistorico = 3,
    ocUsuario = 4,
    ocSistema = 5,
};

// The text an outcome of the CEST choice adds to the item's trail (empty
// for the pairs that add none).
std::string MensagemCEST(uint8_t origem, uint8_t situacao, std::string_view cest, std::string_view ncm);

// Sets the CEST's origin and outcome and adds the outcome's text to its
// trail (after a line break when the trail is not empty).
void RegistraMensagemCEST(TCEST& cest, uint8_t origem, uint8_t situacao, std::string_view codigo,
                          std::string_view ncm);

// Finds CEST rows for an NCM (and a code, when given) among segments.
using TPesquisaCESTFn = std::function<void(std::string_view ncm, std::string_view cest,
                                           const std::vector<std::string>& segmentos, TPesquisaCEST& resultado)>;

struct TEntradaSincroniaCEST {
    bool Interestadual = false;
    uint8_t AtividadeFornecedor = 0;
    uint8_t TipoGrupo = 0;
    std::string NCM;  // eight digits
    std::string CESTXML;
    std::string CESTHistorico;  // the supplier's link
    // Parameters CEST_ModoDeSincronismo1 and 2, EstLocalizarCEST,
    // EstSelecionarPrimeiroCEST and EstSelecionarPrimeiroCESTnaLista.
    std::string Modo1 = "HISTORICO";
    std::string Modo2 = "XML";
    bool Localizar = true;
    bool SelecionarUnico = false;
    bool SelecionarPrimeiro = false;
    // The company's goods segments, and whether a segment is one of them.
    std::vector<std::string> Segmentos;
    std::function<bool(std::string_view segmento)> PertenceAoSegmento;
    TPesquisaCESTFn Pesquisa;
};

// The CEST of a substitution item by the configured modes, each outcome
// leaving its text in the trail; other items only get the outcome of their
// group's kind. The caller recomputes the ST afterwards.
void SincronizaCEST(TCEST& cest, const TEntradaSincroniaCEST& e);
// The origin of a CEST the choice did not set: the XML's, else the
// supplier link's, else unchanged (also for an empty CEST).
uint8_t OrigemDoCEST(std::string_view cest, std::string_view cestXML, std::string_view cestHistorico, uint8_t atual);

}  // namespace UCalculosNFEntrada
