/*
 * Computes the tax, cost and price figures of a purchase item and chooses its CEST, with free
 * functions that read an input struct and return a value or fill a record. Nothing is kept between
 * calls, so the order lies with the caller. The ST and the DIFAL come before the FCP, which takes
 * its base from one of them, and the ST still to pay comes before the replacement cost that
 * includes it. The CEST choice tries its configured modes in turn through a small helper class and
 * logs each outcome in the record's message trail.
 */
#include "converter/engine/UCalculosNFEntrada.h"

#include "domain/masterdata/UCEST.h"
#include "domain/masterdata/UNCM.h"
#include "domain/masterdata/UProduto.h"
#include "domain/masterdata/UTributacao.h"
#include "foundation/DovMath.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace UCalculosNFEntrada {

namespace {

double arredonda(double valor) { return RoundDecimals(valor, 2); }

// Keeps a zero quantity, or a tax load of 100% or more, from producing an infinite or negative
// quotient: the result is then 0.
double divide(double dividendo, double divisor) { return double(SafeDivide(dividendo, divisor, Currency(0), -1)); }

// The own-ICMS rate a limited credit allows.
double aliquotaLimitada(const TCreditoIcms& credito, double aliquota) {
    // With a ceiling of 7, a rate of 12 becomes 7 and a rate of 4 stays 4; a forced calculation
    // gives 7 in both cases.
    return credito.ForcarCalculo ? credito.LimiteMaximo : std::min(credito.LimiteMaximo, aliquota);
}

// Picks the rate of the own ICMS that is deducted from the ST. The first matching case wins:
// internal purchase, then the supplier's credit limit, then the company's, then the group's limit.
double aliquotaPropria(const TTributacaoICMS& icms, const TEntradaICMSST& e) {
    if (!e.Interestadual) {
        return e.Aliquotas.AliqVenda;
    }
    if (e.CreditoFornecedor.Limitado) {
        return aliquotaLimitada(e.CreditoFornecedor, icms.Aliquota);
    }
    if (e.CreditoEmpresa.Limitado) {
        return aliquotaLimitada(e.CreditoEmpresa, icms.Aliquota);
    }
    // The item's own rate counts when it has one, otherwise the purchase rate. The group's limit
    // then caps it: 12 with a limit of 7 gives 7, and 4 stays 4. When the credit is taken in full,
    // the max after the min makes the result exactly the limit, so 4 becomes 7.
    double aliquota = icms.Aliquota > 0 ? icms.Aliquota : AliquotaCompra(e);
    aliquota = std::min(e.LimiteMaximo, aliquota);
    if (e.AproveitarCredito) {
        aliquota = std::max(aliquota, e.LimiteMaximo);
    }
    return aliquota;
}

// Shared by the ST, where it can change the MVA, and the DIFAL, where it rules out the supplier's
// own ICMS value.
bool beneficioConvenio52(uint8_t beneficio) { return beneficio == 1 || beneficio == 2; }

// An interstate purchase owes ST whatever the supplier's activity; an internal one needs a
// qualified supplier. Both need a substitution item in one of the company's segments.
bool deveST(const TEntradaICMSST& e) {
    return e.Substituicao && e.SegmentoDaEmpresa && (e.Interestadual || FornecedorQualificado(e.AtividadeFornecedor));
}

}  // namespace

// ---------------------------------------------------------------------------
// ICMS substitution

bool OrigemImportada(uint8_t origem) { return origem == 1 || origem == 2 || origem == 6 || origem == 7; }

double AliquotaCompra(const TEntradaICMSST& e) {
    return OrigemImportada(e.OrigMercadoria) ? 4.0 : e.Aliquotas.AliqCompra;
}

bool FornecedorQualificado(uint8_t atividade) { return atividade == 2 || atividade == 6 || atividade == 7; }

// Runs in two stages: the first picks base, MVA, reduction and rate, the second computes the
// values from them. A manual ST skips the first, so what the user entered reaches the second stage
// untouched.
void CalculaICMSST(TTributacaoICMS& icms, const TEntradaICMSST& e) {
    const bool manual = icms.STExtraManual;
    if (!manual) {
        icms.AliquotaProprio = aliquotaPropria(icms, e);
        // The operation's reduction wins when it is not 0; otherwise the item's own reduction
        // applies.
        icms.ReducaoProprio = e.Aliquotas.AliqCompraRed != 0 ? e.Aliquotas.AliqCompraRed : icms.Reducao;
    }

    icms.BaseDoRemetente = e.BaseDoRemetente;
    // With the sender's base, just the product value is replaced, and freight, insurance and other
    // expenses keep what the record already held.
    if (e.BaseDoRemetente) {
        icms.ValorProduto = icms.Base;
    } else {
        icms.ValorProduto = e.TotalLiquido;
        icms.Frete = e.FreteNota;
        icms.Seguro = e.SeguroIncluso;
        icms.OutrasDespesas = e.Outros;
    }

    if (!manual) {
        // Set before the early returns below, so that ValorSTAPagar still has the collected amount
        // when nothing is due. A collected 30.00 against a due 0 then gives -30.00.
        icms.ValorSTRecolhido = icms.ValorST;
        // Clears the results of an earlier calculation, which would otherwise survive the early
        // returns when the item no longer owes ST.
        icms.BaseBrutaSTExtra = 0;
        icms.MVAExtra = 0;
        icms.ValorMVAExtra = 0;
        icms.BaseSTExtra = 0;
        icms.AliquotaSTExtra = 0;
        icms.ValorSTExtra = 0;
        icms.ValorSTDevido = 0;
        if (!deveST(e)) {
            return;
        }

        // The company's credit regime selects one of the CEST's two MVAs. For a benefit of 1 or 2
        // with the parameter on, the larger of the two is used instead.
        double mva = e.CreditoOutorgado ? e.MVA : e.MVANaoOptante;
        if (beneficioConvenio52(e.BeneficioFiscal) && e.NaoAproveitaReducaoMVA) {
            mva = std::max(e.MVA, e.MVANaoOptante);
        }
        // Without an MVA or a drug price there is nothing to build a base from, so the due ST
        // stays at 0.
        if (mva == 0 && e.PMC == 0) {
            icms.ValorSTDevido = arredonda(std::max(0.0, icms.ValorSTDevido));
            return;
        }
        // A drug price replaces the margin: the base is quantity times PMC, for example 10 x 25.00
        // = 250.00, and the MVA is 0 so that nothing is added on top of it.
        if (e.PMC != 0) {
            icms.MVAExtra = 0;
            icms.BaseBrutaSTExtra = e.Quantidade * e.PMC;
        } else {
            // The company's reduction takes precedence over the supplier's; they are not added
            // together. An MVA of 40 with a reduction of 30 becomes 40 - 12 = 28.
            const double reducao = e.ReducaoMVAEmpresa > 0 ? e.ReducaoMVAEmpresa : e.ReducaoMVAFornecedor;
            icms.MVAExtra = mva - mva * reducao / 100;
            icms.BaseBrutaSTExtra = e.TotalLiquido + e.OutrasDespesasST;
        }
        icms.ReducaoSTExtra = e.Aliquotas.ICMSST_Reducao;
        icms.AliquotaSTExtra = e.Aliquotas.ICMSST_Aliquota;
    }

    // An MVA reduced to 0 without a drug price skips the calculation and leaves the due ST at 0. A
    // manual ST enters even with an MVA of 0.
    if (icms.MVAExtra != 0 || e.PMC != 0 || manual) {
        icms.ValorSTRecolhido = icms.ValorST;
        // Example: a gross base of 1000 with an MVA of 40 gives 1400; a reduction of 10% takes off
        // 140 and leaves 1260; at 18% the ST is 226.80. If ValorICMS() returns 120, the due ST is
        // 106.80.
        icms.ValorMVAExtra = icms.BaseBrutaSTExtra * icms.MVAExtra / 100;
        icms.BaseSTExtra = icms.BaseBrutaSTExtra + icms.ValorMVAExtra;
        icms.ValorReducaoSTExtra = arredonda(icms.BaseSTExtra * icms.ReducaoSTExtra / 100);
        icms.BaseSTExtra -= icms.ValorReducaoSTExtra;
        icms.ValorSTExtra = arredonda(icms.BaseSTExtra * icms.AliquotaSTExtra / 100);
        icms.ValorSTDevido = icms.ValorSTExtra - icms.ValorICMS();
    }
    // An own ICMS larger than the ST would make the due amount negative, so it is held at 0.
    icms.ValorSTDevido = arredonda(std::max(0.0, icms.ValorSTDevido));
}

double ValorSTAPagar(const TTributacaoICMS& icms) {
    const double valor = arredonda(icms.ValorSTDevido - icms.ValorSTRecolhido);
    // A negative zero compares equal to 0, so this returns a plain 0 in its place and no "-0.00"
    // can reach a text.
    return valor == 0 ? 0.0 : valor;
}

// ---------------------------------------------------------------------------
// FCP of the ST

void CalculaFCPST(TFCPST& fcp, const TEntradaFCPST& e) {
    // All three conditions must hold. Only the Devido part is written, in either case.
    if (!(e.Interestadual && e.Substituicao && e.NCMCalculaFCPST)) {
        fcp.Devido.Base = 0;
        fcp.Devido.Aliquota = 0;
        fcp.Devido.Valor = 0;
        return;
    }
    // When the DIFAL applies, its grossed-up ST base takes the place of the extra ST base. A base
    // of 1400 at 2% gives 28.00.
    fcp.Devido.Base = e.DIFALAplica ? e.DIFALBaseST : e.BaseSTExtra;
    fcp.Devido.Aliquota = e.Percentual;
    fcp.Devido.Valor = arredonda(fcp.Devido.Base * fcp.Devido.Aliquota / 100);
}

// ---------------------------------------------------------------------------
// DIFAL

void CalculaDIFAL(TDIFAL& difal, const TEntradaDIFAL& e) {
    // Fills the collected side from the item's ST, then the origin ICMS, then the destination
    // ICMS. The order matters because the substitution formula subtracts the origin value. pFCP is
    // read but not set here, so it must be in the record before the call.
    TDetalheDIFAL& devido = difal.Devido;
    if (!e.Aplica) {
        devido.ValorOperacao = 0;
        devido.OutrosEncargos = 0;
        devido.pICMSOrigem = 0;
        devido.pRedBCOrigem = 0;
        devido.vICMSOrigem = 0;
        devido.pRedBCDestino = 0;
        devido.pICMSDestino = 0;
        return;
    }
    difal.SubstituicaoTributaria = UICMS::TipoSubstituicao(e.TipoGrupo);

    TDetalheDIFAL& recolhido = difal.Recolhido;
    // The collected side counts only for a substitution group with the parameter on. Otherwise it
    // is zeroed, so that values from an earlier call do not remain.
    if (e.UtilizarSTRecolhido && difal.SubstituicaoTributaria) {
        recolhido.ValorOperacao = e.IcmsSubBaseCalculo;
        recolhido.pICMSOrigem = e.IcmsSubAliquota;
        recolhido.vICMSOrigem = e.IcmsSubValor;
    } else {
        recolhido.ValorOperacao = 0;
        recolhido.pICMSOrigem = 0;
        recolhido.vICMSOrigem = 0;
    }

    devido.ValorOperacao = e.TotalLiquido;
    devido.OutrosEncargos = e.OutrosEncargos;
    devido.pICMSDestino = e.Aliquotas.AliqVenda;
    devido.pRedBCDestino = e.Aliquotas.AliqReducao;
    const double baseOrigem = devido.ValorOperacao + devido.OutrosEncargos;
    // A rate given by the supplier brings its reduction and value along as they are; only the
    // reduced amount is derived. Without a rate, the operation's rates take over.
    if (e.IcmsAliquota > 0) {
        devido.pICMSOrigem = e.IcmsAliquota;
        devido.pRedBCOrigem = e.IcmsReducao;
        devido.vICMSOrigem = e.IcmsValor;
        devido.vRedBCOrigem = baseOrigem * devido.pRedBCOrigem / 100;
    } else {
        devido.pICMSOrigem = OrigemImportada(e.OrigMercadoria) ? 4.0 : e.Aliquotas.AliqCompra;
        devido.pRedBCOrigem = e.Aliquotas.AliqCompraRed;
        devido.vRedBCOrigem = baseOrigem * devido.pRedBCOrigem / 100;
        // The supplier's ICMS value can still be used without a rate, given the parameter and no
        // benefit of 1 or 2. Otherwise it is computed: 1000 without reduction at 12% gives 120.00.
        if (!beneficioConvenio52(e.BeneficioFiscal) && e.UtilizarICMSProprio && e.IcmsValor > 0) {
            devido.vICMSOrigem = e.IcmsValor;
        } else {
            devido.vICMSOrigem = arredonda((baseOrigem - devido.vRedBCOrigem) * devido.pICMSOrigem / 100);
        }
    }

    devido.vBCDestino = e.TotalLiquido + devido.OutrosEncargos;
    // For a substitution group the origin ICMS is taken out and the destination tax is put inside
    // its own base. With 1000, origin ICMS 120, destination 18% and FCP 2%: 880 / 0.80 = 1100, and
    // 18% of that is 198.00 when there is no reduction.
    if (difal.SubstituicaoTributaria) {
        devido.vBCSemICMS = devido.vBCDestino - devido.vICMSOrigem;
        devido.vBCST = divide(devido.vBCSemICMS, 1 - (devido.pICMSDestino + devido.pFCP) / 100);
        devido.vRedBCDestino = devido.vBCST * devido.pRedBCDestino / 100;
        devido.vBCDestinoRed = devido.vBCST - devido.vRedBCDestino;
    } else {
        // Outside substitution the base is not grossed up: 1000 at 18% without reduction gives
        // 180.00.
        devido.vRedBCDestino = devido.vBCDestino * devido.pRedBCDestino / 100;
        devido.vBCDestinoRed = baseOrigem - devido.vRedBCDestino;
    }
    devido.vICMSDestino = arredonda(devido.pICMSDestino / 100 * devido.vBCDestinoRed);
}

// ---------------------------------------------------------------------------
// Costs and prices

double TotalNota(const TEntradaCustos& e) {
    // Includes the ST the supplier charged on the note. The ST the buyer still has to pay is left
    // to TotalReposicao.
    return e.TotalBruto + e.FreteNota + e.SeguroIncluso + e.IPIValor + e.Outros + e.Acrescimo + e.IcmsSubValor -
           e.Desconto;
}

// Adds what is paid outside the note. A negative ST to pay does not lower the cost.
double TotalReposicao(const TEntradaCustos& e) {
    return TotalNota(e) + e.FreteExtra + e.SeguroNaoIncluso + (e.STAPagar > 0 ? e.STAPagar : 0.0) + e.Despesas;
}

TCustosItem CalculaCustos(const TEntradaCustos& e) {
    // A negative stock would shrink the divisor of the average and distort it, or bring it to 0.
    const double estoque = std::max(0.0, e.Estoque);
    // The old values come from the costs before the note, but the stock is weighed at the
    // product's present average. A total of 120 for 10 units costs 12 each; with 5 in stock at 9,
    // the average is (120 + 45) / 15 = 11. A quantity of 0 gives a unit cost of 0 and leaves the
    // average of a positive stock as it was.
    const auto calcula = [&](const TValoresCusto& anterior, const TValoresCusto& produto, double total) {
        TValoresCusto custo;
        custo.Anterior = anterior.Atual;
        custo.MedioAnterior = anterior.MedioAtual;
        custo.Atual = divide(total, e.Quantidade);
        custo.MedioAtual = divide(custo.Atual * e.Quantidade + estoque * produto.MedioAtual, e.Quantidade + estoque);
        return custo;
    };
    TCustosItem custos;
    custos.Fabrica = calcula(e.Anteriores.Fabrica, e.Produto.Fabrica, e.TotalBruto);
    custos.Nota = calcula(e.Anteriores.Nota, e.Produto.Nota, TotalNota(e));
    custos.Reposicao = calcula(e.Anteriores.Reposicao, e.Produto.Reposicao, TotalReposicao(e));
    return custos;
}

double PrecoVenda(double custoReposicao, double margem, double cargaOperacional, double cargaTributaria) {
    // Cut and not rounded, so the price never ends above the computed one. A cost of 60 with
    // margin 20, load 10 and burden 10 gives 60 / 0.60 = 100.
    return double(TruncDecimals(PrecoPorDivisor(custoReposicao, margem, cargaOperacional, cargaTributaria), 5));
}

double MargemDoPreco(double preco, double custoReposicao, double cargaOperacional, double cargaTributaria) {
    const double carga = double(TruncDecimals(preco * cargaOperacional / 100, 5));
    const double impostos = AcrescentaPercentual(custoReposicao, preco, cargaTributaria);
    // The part of the price that cost, load and taxes use up. A quotient of 0.8 leaves a margin of
    // 20, and one of 1.1 gives -10, a price below its costs.
    const double quociente = preco > 0 ? (carga + impostos) / preco : 0.0;
    return (1 - quociente) * 100;
}

// ---------------------------------------------------------------------------
// Drug price

TResultadoPMC PreparaPMC(const TEntradaPMC& e) {
    static constexpr const char* kHistorico = "PMC definido pelo histórico de movimentação anterior.\r\n";
    TResultadoPMC r;
    // A quantity of 0 has no unit cost.
    r.Custo = divide(e.TotalLiquido, e.Quantidade);
    r.Preco = e.PMCXML;
    if (e.PMCXML == 0) {
        // Without a price in the XML, the one from the supplier's link steps in and the message
        // says so. If that is missing too, the price stays 0 and the message tells whether the XML
        // had an ANVISA code.
        if (e.PMCHistorico > 0) {
            r.Preco = e.PMCHistorico;
            r.Mensagem = std::string(kHistorico) + "PMC não informado no arquivo xml !!!";
        } else if (!e.AnvisaXML.empty()) {
            r.Mensagem = "Código da ANVISA no xml " + e.AnvisaXML + ".\r\nPMC não informado no arquivo xml !!!";
        } else {
            r.Mensagem = "Produto sem informações referente a ANVISA no arquivo xml.";
        }
        return r;
    }
    const std::string valor = "Valor do PMC (" + SysUtils::FormatFloat("#0.00", e.PMCXML) + ") informado no arquivo xml !!!";
    if (!e.AnvisaHistorico.empty() && e.PMCHistorico == 0) {
        r.Preco = e.PMCHistorico;
        r.Mensagem = kHistorico + valor;
    } else if (!e.AnvisaXML.empty()) {
        r.Mensagem = "Código da ANVISA no xml " + e.AnvisaXML + "\r\n" + valor;
    } else {
        r.Mensagem = "Produto sem código da ANVISA no xml. \r\n" + valor;
    }
    return r;
}

// ---------------------------------------------------------------------------
// Distribution of a note value

std::vector<double> Rateia(double valor, double totalProdutos, const std::vector<double>& totaisBrutos) {
    double soma = 0;
    for (double total : totaisBrutos) {
        soma += total;
    }
    // When the products total exceeds the items' sum, part of the value stays undistributed: 10
    // over a total of 200 with two items of 50 gives 2.50 each and leaves 5.
    double base = std::max(totalProdutos, soma);
    double resto = valor;
    std::vector<double> partes;
    partes.reserve(totaisBrutos.size());
    for (double total : totaisBrutos) {
        // Value and base shrink together, so rounding differences move on to later items. Sharing
        // 10.01 over 30, 30 and 40 gives 3.00, 3.00 and 4.01. A base used up or at 0 gives a share
        // of 0.
        double parte = base > 0 ? arredonda(resto * total / base) : 0.0;
        parte = std::min(parte, resto);
        partes.push_back(parte);
        resto -= parte;
        base -= total;
    }
    return partes;
}

// ---------------------------------------------------------------------------
// CEST choice

namespace {

// The outcome of one attempt, stored in the record's Status by RegistraMensagemCEST. Values 1 to 5
// mean a CEST was settled; the others say why none was. The numbers are explicit and 11 is not
// used, so a new outcome must not shift them.
enum TSituacaoCEST : uint8_t {
    scSemCEST = 0,
    scXML = 1,
    scUnicoSelecionado = 2,
    scHistorico = 3,
    scUsuario = 4,
    scPrimeiroDaLista = 5,
    scVariasOpcoes = 6,
    scSegmentoNaoHabilitado = 7,
    scFornecedorNaoQualificado = 8,
    scIncompativel = 9,
    scNaoEncontrado = 10,
    scTributado = 12,
    scIsento = 13,
    scOutrasTributacoes = 14,
    scUnicoEncontrado = 15,
};

// The words of each origin in the texts, by origin 1-5.
struct TTextosOrigem {
    // A whole sentence, while the other fields are fragments that MensagemCEST puts after the
    // quoted CEST.
    const char* SemCEST;
    const char* Sincronizado;
    const char* Segmento;
    const char* Incompativel;
    const char* NaoEncontrado;
};

// Indexed by origin minus 1, so the rows must keep the order of TOrigemCEST from ocCadastro to
// ocSistema. The empty NaoEncontrado of the last row is never shown, because MensagemCEST words
// that case separately.
constexpr TTextosOrigem kTextos[5] = {
    {"Produto sem CEST no cadastro.", "do cadastro do produto foi sincronizado com sucesso",
     "do cadastro do produto", "do cadastro do produto", "do cadastro do produto"},
    {"Produto sem CEST no arquivo XML.", "do xml foi sincronizado com sucesso", "do xml", "do xml", "do xml"},
    {"Produto sem historico de entrada anterior.", "do histórico de entrada anterior foi sincronizado com sucesso",
     "do historico de entrada anterior", "do histórico de entrada anterior", "do histórico"},
    {"CEST excluido pelo usuário do sistema.", "digitado pelo usuário foi sincronizado com sucesso",
     "digitado pelo usuário", "digitado pelo usuário", "digitado pelo usuário"},
    {"", "definido automaticamente pelo sistema", "definido automaticamente pelo sistema",
     "definido automaticamente pelo sistema", ""},
};

std::string cestFmt(std::string_view cest) { return "'" + FormataCEST(cest) + "'"; }
std::string ncmFmt(std::string_view ncm) { return "'" + FormataNCM(ncm) + "'"; }
std::string cru(std::string_view texto) { return "'" + std::string(texto) + "'"; }

}  // namespace

std::string MensagemCEST(uint8_t origem, uint8_t situacao, std::string_view cest, std::string_view ncm) {
    // These outcomes read the same for each origin, including ocNenhuma, so they are handled
    // before the origin is checked.
    switch (situacao) {
        case scPrimeiroDaLista:
            return "CEST " + cru(cest) + " selecionado automaticamente entre outros que tiveram relação com o NCM " +
                   cru(ncm) + " do xml ou suas partes";
        case scVariasOpcoes:
            return "Foi encontrado mais de opção de CEST para o NCM " + cru(ncm);
        case scFornecedorNaoQualificado:
            return "Fornecedor não qualificado !!!\r\nCompra DENTRO DO ESTADO e fornecedor não é indústria e/ou "
                   "distribuidor";
        case scTributado:
            return "Produto Tributado";
        case scIsento:
            return "Produto ISENTO";
        case scOutrasTributacoes:
            return "Produto pertence a outras tributações";
        case scUnicoEncontrado:
            return "Foi encontrado CEST no sistema compativel com o NCM " + cru(ncm);
        default:
            break;
    }
    // Origin 0 has no row in the table and would index before its start.
    if (origem < 1 || origem > 5) {
        return {};
    }
    const TTextosOrigem& t = kTextos[origem - 1];
    switch (situacao) {
        case scSemCEST:
            return t.SemCEST;
        case scXML:
        case scUnicoSelecionado:
        case scHistorico:
        case scUsuario:
            if (origem == ocSistema) {
                return "CEST " + cestFmt(cest) + " definido automaticamente pelo sistema para o NCM " + ncmFmt(ncm) + " ";
            }
            return "CEST " + cestFmt(cest) + " " + t.Sincronizado + " para o NCM " + ncmFmt(ncm) + " ";
        case scSegmentoNaoHabilitado:
            return "CEST " + cestFmt(cest) + " " + t.Segmento +
                   " pertence a um SEGMENTO não habilitado no cadastro do Destinário/Cliente.";
        case scIncompativel:
            return "CEST " + cestFmt(cest) + " " + t.Incompativel + " não é compatível com o NCM " + ncmFmt(ncm) + " ";
        case scNaoEncontrado:
            if (origem == ocSistema) {
                return "Não foi encontrado nenhuma opção de CEST habilitado que tenha relação com o NCM " + ncmFmt(ncm) +
                       ".";
            }
            return "CEST " + cestFmt(cest) + " " + t.NaoEncontrado + " não foi encontrado no sistema.";
        default:
            return {};
    }
}

void RegistraMensagemCEST(TCEST& cest, uint8_t origem, uint8_t situacao, std::string_view codigo,
                          std::string_view ncm) {
    // Origin and outcome are stored even when the pair has no text, so Status always reflects the
    // last attempt.
    cest.Origem = origem;
    cest.Status = situacao;
    const std::string texto = MensagemCEST(origem, situacao, codigo, ncm);
    if (texto.empty()) {
        return;
    }
    if (!cest.Mensagem.empty()) {
        cest.Mensagem += "\r\n";
    }
    cest.Mensagem += texto;
}

uint8_t OrigemDoCEST(std::string_view cest, std::string_view cestXML, std::string_view cestHistorico, uint8_t atual) {
    // An item without a CEST took it from nowhere.
    if (cest.empty()) {
        return atual;
    }
    // The XML is compared first, so a code found in both the XML and the supplier's link counts as
    // the XML's.
    if (cest == cestXML) {
        return ocXML;
    }
    if (cest == cestHistorico) {
        return ocHistorico;
    }
    return atual;
}

namespace {

// Runs single synchronisation modes on one CEST record. It holds references to the record and the
// input, so both must outlive it; SincronizaCEST creates it on the stack for one run.
class TSincroniaCEST {
public:
    TSincroniaCEST(TCEST& cest, const TEntradaSincroniaCEST& e) : C(cest), E(e) {}

    // Whether the mode settled the CEST.
    bool Executa(std::string_view modo) {
        // True stops the search for a CEST, false lets the next mode run. An empty XML or history
        // code fails without leaving a message. "NENHUM" counts as settled and ends the search,
        // while an unknown mode name counts as failed.
        if (modo == "XML") {
            return !E.CESTXML.empty() && codigo(E.CESTXML, ocXML, scXML);
        }
        if (modo == "HISTORICO") {
            return !E.CESTHistorico.empty() && codigo(E.CESTHistorico, ocHistorico, scHistorico);
        }
        if (modo == "USUARIO") {
            // Copied because codigo receives a reference and assigns the found row to the record
            // before it writes the message with the code.
            const std::string atual = C.CEST;
            return !atual.empty() && codigo(atual, ocUsuario, scUsuario);
        }
        if (modo == "LOCALIZAR") {
            return localiza();
        }
        return modo == "NENHUM";
    }

private:
    TCEST& C;
    const TEntradaSincroniaCEST& E;

    // Without a callback each segment is accepted.
    bool pertence(std::string_view segmento) const { return !E.PertenceAoSegmento || E.PertenceAoSegmento(segmento); }

    void pesquisa(std::string_view codigo, TPesquisaCEST& resultado) const {
        // Reset first, so that without a search callback the caller sees a default result and not
        // an old one.
        resultado = TPesquisaCEST{};
        if (E.Pesquisa) {
            E.Pesquisa(E.NCM, codigo, E.Segmentos, resultado);
        }
    }

    bool codigo(const std::string& codigo, uint8_t origem, uint8_t sucesso) {
        if (codigo.empty()) {
            RegistraMensagemCEST(C, origem, scSemCEST, codigo, E.NCM);
            return false;
        }
        TPesquisaCEST resultado;
        pesquisa(codigo, resultado);
        if (resultado.Quantidade == 0) {
            RegistraMensagemCEST(C, origem, scIncompativel, codigo, E.NCM);
            return false;
        }
        // Assigned before the segment test, which reads the segment from the record. A row whose
        // segment is not enabled therefore stays in the record although the attempt fails, until a
        // later mode replaces it.
        C.AtribuiPesquisa(resultado);
        if (pertence(C.Segmento())) {
            RegistraMensagemCEST(C, origem, sucesso, codigo, E.NCM);
            return true;
        }
        RegistraMensagemCEST(C, origem, scSegmentoNaoHabilitado, C.CEST, E.NCM);
        return false;
    }

    // Searches by NCM alone, among the company's segments. A single match and a list of matches
    // each need their own parameter to be accepted; otherwise the trail only reports that options
    // exist and the record's CEST stays unchanged.
    bool localiza() {
        TPesquisaCEST resultado;
        pesquisa({}, resultado);
        if (resultado.Quantidade == 0) {
            RegistraMensagemCEST(C, ocSistema, scNaoEncontrado, {}, E.NCM);
            return false;
        }
        if (resultado.Quantidade == 1) {
            if (!E.SelecionarUnico) {
                RegistraMensagemCEST(C, ocSistema, scUnicoEncontrado, {}, E.NCM);
                return false;
            }
            C.AtribuiPesquisa(resultado);
            RegistraMensagemCEST(C, ocSistema, scUnicoSelecionado, C.CEST, E.NCM);
            return true;
        }
        if (!E.SelecionarPrimeiro) {
            RegistraMensagemCEST(C, ocSistema, scVariasOpcoes, {}, E.NCM);
            return false;
        }
        C.AtribuiPesquisa(resultado);
        RegistraMensagemCEST(C, ocSistema, scPrimeiroDaLista, C.CEST, E.NCM);
        return true;
    }
};

}  // namespace

void SincronizaCEST(TCEST& cest, const TEntradaSincroniaCEST& e) {
    cest.Mensagem.clear();
    // The same supplier rule as in the ST calculation: an internal purchase from an unqualified
    // supplier gets a message, and its CEST and origin are kept.
    if (!e.Interestadual && !FornecedorQualificado(e.AtividadeFornecedor)) {
        RegistraMensagemCEST(cest, cest.Origem, scFornecedorNaoQualificado, cest.CEST, e.NCM);
        return;
    }
    if (!UICMS::TipoSubstituicao(e.TipoGrupo)) {
        cest.Mensagem.clear();
        // Group kind 0 is reported as taxed, 1 as exempt and higher ones as other taxation.
        const uint8_t situacao = e.TipoGrupo > 1 ? scOutrasTributacoes : e.TipoGrupo == 0 ? scTributado : scIsento;
        RegistraMensagemCEST(cest, cest.Origem, situacao, cest.CEST, e.NCM);
        return;
    }
    TSincroniaCEST sincronia(cest, e);
    // A CEST typed by the user is only validated; if it fails, no other mode replaces it.
    // Otherwise the modes run until one succeeds, each failure adding its line. With the defaults,
    // an incompatible history code followed by a valid XML code leaves two lines.
    if (cest.Origem == ocUsuario) {
        sincronia.Executa("USUARIO");
    } else if (!sincronia.Executa(e.Modo1) && !sincronia.Executa(e.Modo2) && e.Localizar) {
        sincronia.Executa("LOCALIZAR");
    }
    // Runs after each attempt, failed or not. A typed code equal to the XML's is recorded as
    // ocXML, while one that matches neither source keeps the origin set by the last attempt.
    cest.Origem = OrigemDoCEST(cest.CEST, e.CESTXML, e.CESTHistorico, cest.Origem);
}

}  // namespace UCalculosNFEntrada
