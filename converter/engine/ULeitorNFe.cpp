/*
 * Reads the XML text of an NF-e into a TNFe, or raises ENFeInvalida naming the origin of the text
 * and what was wrong. LeNFe parses the text, checks the root, the namespace and the access key,
 * then hands each group to a function that fills one part of the note. Those functions go through
 * TNo, which pairs an element with its path and turns its children into texts, numbers, dates and
 * codes, refusing what it cannot convert. TNo only borrows the parsed document and the origin
 * text, so both must outlive it. A failure at any step leaves by exception, so a half-read note is
 * not returned.
 */
#include "converter/engine/ULeitorNFe.h"

#include "foundation/DovXml.h"
#include "platform/NFeTipos.h"
#include "platform/SysUtils.h"

#include <libxml/tree.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

// Keeps just the digits of Id, so the letters in front of the key drop out: "NFe" followed by 44
// digits gives those 44 digits. An empty Id gives an empty key. LeNFe relies on the length of this
// result to accept the note.
std::string TNFe::ChaveAcesso() const {
    std::string chave;
    for (char c : Id) {
        // The cast is needed because isdigit is undefined for negative values, which bytes of
        // accented text have where char is signed.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            chave += c;
        }
    }
    return chave;
}

namespace ULeitorNFe {

namespace {

// Compared as plain text with the namespace of the nfeProc and NFe elements; it is an identifier
// and nothing is fetched from it.
constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

// Every value of the note ends in a Currency (quantities and unit values
// too, when the invoice is worked out): a number beyond what one holds is
// refused here, where the file and the field can still be named.
constexpr double kMaiorNumero = 9.2e14;

// The local name without prefix, so "nfe:det" and "det" compare equal. The view points into the
// document and lives as long as it does.
std::string_view nome(const xmlNode* no) { return reinterpret_cast<const char*>(no->name); }

// An element without a namespace gives an empty view, because building a string_view from a null
// pointer is undefined.
std::string_view espacoDeNomes(const xmlNode* no) {
    return no->ns != nullptr && no->ns->href != nullptr ? reinterpret_cast<const char*>(no->ns->href) : "";
}

// True for an empty text too, as the loop then finds nothing against it; Texto uses that to refuse
// both an empty and a blank required field.
bool soBrancos(const std::string& texto) {
    for (char c : texto) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// An element of the document with its path, for the messages.
class TNo {
public:
    // Keeps the node and the origin as borrowed references, and only the path as its own copy.
    // Copies of a TNo are therefore cheap but depend on the same document.
    TNo(const xmlNode* no, std::string caminho, std::string_view origem)
        : FNo(no), FCaminho(std::move(caminho)), FOrigem(origem) {}

    // Being noreturn, it lets callers dereference an optional right after the failing branch
    // without a return of their own.
    [[noreturn]] void Falha(const std::string& motivo) const {
        throw ENFeInvalida(std::string(FOrigem) + ": " + motivo);
    }

    const std::string& Caminho() const { return FCaminho; }
    std::string_view EspacoDeNomes() const { return espacoDeNomes(FNo); }

    // The first child element of that name, if any.
    std::optional<TNo> Opcional(std::string_view filho) const {
        // Looks at direct children only. The type test skips the text nodes that line breaks and
        // indentation leave between elements; with a repeated name the first one wins.
        for (const xmlNode* c = FNo->children; c != nullptr; c = c->next) {
            if (c->type == XML_ELEMENT_NODE && nome(c) == filho) {
                return TNo(c, FCaminho + "/" + std::string(filho), FOrigem);
            }
        }
        return std::nullopt;
    }
    // For groups the note cannot do without: a missing one is a failure, reported with the
    // parent's path and the name sought.
    TNo Grupo(std::string_view filho) const {
        auto no = Opcional(filho);
        if (!no) {
            Falha("falta o grupo " + FCaminho + "/" + std::string(filho));
        }
        return *no;
    }
    // Every child element of that name, in order.
    std::vector<TNo> Todos(std::string_view filho) const {
        // No match gives an empty list, not a failure; the caller decides whether that is
        // acceptable, as LeNFe does for det and leDet for med.
        std::vector<TNo> nos;
        for (const xmlNode* c = FNo->children; c != nullptr; c = c->next) {
            if (c->type == XML_ELEMENT_NODE && nome(c) == filho) {
                nos.emplace_back(c, FCaminho + "/" + std::string(filho), FOrigem);
            }
        }
        return nos;
    }
    // The first child element, whatever its name (the ICMS00, ICMS10...
    // variant of a tax group).
    std::optional<TNo> PrimeiroFilho() const {
        for (const xmlNode* c = FNo->children; c != nullptr; c = c->next) {
            if (c->type == XML_ELEMENT_NODE) {
                // The path takes the element's real name, so a message about a tax shows which
                // variant the note used, as in ".../ICMS/ICMS00/CST".
                return TNo(c, FCaminho + "/" + std::string(nome(c)), FOrigem);
            }
        }
        return std::nullopt;
    }
    // The variant inside the optional tax group filho: none without the
    // group, a failure when the group is empty.
    std::optional<TNo> Variante(std::string_view filho) const {
        auto grupo = Opcional(filho);
        if (!grupo) {
            return std::nullopt;
        }
        auto variante = grupo->PrimeiroFilho();
        if (!variante) {
            grupo->Falha("falta o grupo de " + grupo->Caminho());
        }
        return variante;
    }

    std::string Conteudo() const {
        // libxml2 returns a newly allocated copy here, which has to be released with xmlFree once
        // it is in the string. The text is not trimmed, so surrounding blanks reach the
        // conversions.
        xmlChar* texto = xmlNodeGetContent(FNo);
        std::string valor = texto != nullptr ? reinterpret_cast<const char*>(texto) : "";
        xmlFree(texto);
        return valor;
    }
    // A missing attribute and an empty one both give "", so callers test for emptiness rather than
    // presence.
    std::string Atributo(const char* atributo) const {
        xmlChar* texto = xmlGetProp(FNo, reinterpret_cast<const xmlChar*>(atributo));
        std::string valor = texto != nullptr ? reinterpret_cast<const char*>(texto) : "";
        xmlFree(texto);
        return valor;
    }

    // Texts; a required one may not be blank either, as the layout gives
    // every required text at least one letter.
    std::string Texto(std::string_view campo, bool obrigatorio = false) const {
        // An optional field gives "" both when it is missing and when it is empty, and the numeric
        // readers build their defaults on that.
        auto no = Opcional(campo);
        if (!no) {
            if (obrigatorio) {
                Falha("falta o campo " + FCaminho + "/" + std::string(campo));
            }
            return {};
        }
        std::string texto = no->Conteudo();
        if (obrigatorio && soBrancos(texto)) {
            Falha("campo vazio em " + FCaminho + "/" + std::string(campo));
        }
        return texto;
    }

    // Numbers: an optional minus, digits and an optional point and digits.
    double Numero(std::string_view campo, bool obrigatorio = false) const {
        const std::string texto = Texto(campo, obrigatorio);
        // Only a truly empty text counts as zero: an optional field holding just blanks goes on
        // and is refused as invalid.
        if (texto.empty() && !obrigatorio) {
            return 0;
        }
        double valor = 0;
        // The check on the form comes first because from_chars alone would also take "1e5", "inf"
        // or "nan", which are not numbers of the layout.
        if (!numeroValido(texto)) {
            invalido(campo, texto);
        }
        auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
        // The limit itself is excluded, so 920000000000000 is refused, and so is its negative.
        // Writing the test as a negated "less than" also refuses a NaN, for which every comparison
        // is false.
        if (erro != std::errc() || fim != texto.data() + texto.size() || !(std::fabs(valor) < kMaiorNumero)) {
            Falha("valor fora do intervalo em " + FCaminho + "/" + std::string(campo) + ": '" + texto + "'");
        }
        return valor;
    }
    // A quantity, which the layout never gives below zero.
    double Quantidade(std::string_view campo, bool obrigatorio = false) const {
        const double valor = Numero(campo, obrigatorio);
        // "-0.5" passes Numero and is stopped here. The field is read again so that the message
        // shows the text as written, not the converted number.
        if (valor < 0) {
            Falha("quantidade negativa em " + FCaminho + "/" + std::string(campo) + ": '" + Texto(campo) + "'");
        }
        return valor;
    }
    Currency Valor(std::string_view campo, bool obrigatorio = false) const {
        return Currency(Numero(campo, obrigatorio));
    }
    // A whole number that fills the field exactly: "12.0", "+5" or a value beyond 32 bits is
    // refused. Leading zeros are accepted and lost, so a CEP of "01310100" becomes 1310100. The
    // default stands in for a missing or empty optional field, not for a written zero.
    int32_t Inteiro(std::string_view campo, bool obrigatorio = false, int32_t padrao = 0) const {
        const std::string texto = Texto(campo, obrigatorio);
        if (texto.empty() && !obrigatorio) {
            return padrao;
        }
        int32_t valor = 0;
        auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
        if (erro != std::errc() || fim != texto.data() + texto.size()) {
            invalido(campo, texto);
        }
        return valor;
    }
    // "yyyy-mm-dd" or "yyyy-mm-ddThh:nn:ss" with a zone.
    TDateTime Data(std::string_view campo) const {
        const std::string texto = Texto(campo, true);
        // Reads a fixed-width piece and fails unless the number takes up its whole width. It does
        // not check the bounds of the text, so it may be called only after the length tests below.
        auto parte = [&](size_t pos, size_t tam) {
            int valor = 0;
            auto [fim, erro] = std::from_chars(texto.data() + pos, texto.data() + pos + tam, valor);
            if (erro != std::errc() || fim != texto.data() + pos + tam) {
                invalido(campo, texto);
            }
            return valor;
        };
        // The length test must stay first: it keeps the two index reads, and the three date pieces
        // after them, inside the text.
        if (texto.size() < 10 || texto[4] != '-' || texto[7] != '-') {
            invalido(campo, texto);
        }
        TDateTime data;
        if (!SysUtils::TryEncodeDate(parte(0, 4), parte(5, 2), parte(8, 2), data)) {
            invalido(campo, texto);
        }
        // Nineteen characters reach the end of the seconds. What follows, such as the zone, is not
        // applied: "2024-03-05T14:30:00-03:00" is kept as 14:30 of that day, the issuer's local
        // time.
        if (texto.size() >= 19 && texto[10] == 'T') {
            TDateTime hora;
            if (!SysUtils::TryEncodeTime(parte(11, 2), parte(14, 2), parte(17, 2), 0, hora)) {
                invalido(campo, texto);
            }
            // A TDateTime counts days, with the time as a fraction of a day, so the sum joins
            // them: 06:00 adds 0.25.
            data = TDateTime(double(data) + double(hora));
        } else if (texto.size() != 10) {
            // Reached by a text that is neither a bare date nor long enough for a full time, for
            // instance "2024-03-05T14:30".
            invalido(campo, texto);
        }
        return data;
    }
    // A code of one of the NF-e lists.
    template <class E>
    E Codigo(std::string_view campo, E padrao, bool obrigatorio = false) const {
        // The default is returned only for an optional field that is missing or empty. A code
        // outside the list fails even when the field is optional, so an unknown code does not turn
        // into the default.
        const std::string texto = Texto(campo, obrigatorio);
        if (texto.empty() && !obrigatorio) {
            return padrao;
        }
        auto valor = TryNFeValor<E>(texto);
        if (!valor) {
            invalido(campo, texto);
        }
        return *valor;
    }

private:
    const xmlNode* FNo;
    std::string FCaminho;
    std::string_view FOrigem;

    // Accepts "12", "-12.50", ".5" and "5."; refuses "", "-", ".", "+1", "1,5" and "1e3". The
    // digits on both sides of the point are counted together, which is what rules out a lone sign
    // or point.
    static bool numeroValido(const std::string& texto) {
        size_t i = 0;
        if (i < texto.size() && texto[i] == '-') {
            ++i;
        }
        size_t digitos = 0;
        while (i < texto.size() && std::isdigit(static_cast<unsigned char>(texto[i]))) {
            ++i;
            ++digitos;
        }
        if (i < texto.size() && texto[i] == '.') {
            ++i;
            while (i < texto.size() && std::isdigit(static_cast<unsigned char>(texto[i]))) {
                ++i;
                ++digitos;
            }
        }
        return digitos > 0 && i == texto.size();
    }

    [[noreturn]] void invalido(std::string_view campo, const std::string& texto) const {
        Falha("valor inválido em " + FCaminho + "/" + std::string(campo) + ": '" + texto + "'");
    }
};

// Serves issuer and recipient alike. No field is required, so missing texts become "" and missing
// numbers 0.
void leEndereco(const TNo& no, TEnderEmit& e) {
    e.xLgr = no.Texto("xLgr");
    e.nro = no.Texto("nro");
    e.xCpl = no.Texto("xCpl");
    e.xBairro = no.Texto("xBairro");
    e.cMun = no.Inteiro("cMun");
    e.xMun = no.Texto("xMun");
    e.UF = no.Texto("UF");
    e.CEP = no.Inteiro("CEP");
    e.cPais = no.Inteiro("cPais");
    e.xPais = no.Texto("xPais");
    e.fone = no.Texto("fone");
}

// The CNPJ takes precedence, and the CPF is read only when it is missing or empty. With neither,
// the issuer is refused while the recipient is left with an empty document.
std::string documento(const TNo& no, bool obrigatorio) {
    std::string doc = no.Texto("CNPJ");
    if (doc.empty()) {
        doc = no.Texto("CPF");
    }
    if (doc.empty() && obrigatorio) {
        no.Falha("falta o campo " + no.Caminho() + "/CNPJ ou CPF");
    }
    return doc;
}

void leIde(const TNo& no, TIdeNFe& ide) {
    ide.nNF = no.Inteiro("nNF", true);
    ide.mod = no.Texto("mod", true);
    ide.serie = no.Texto("serie", true);
    // Older layouts carry only the date, in dEmi. The choice depends on dhEmi being present, so an
    // empty dhEmi fails instead of falling back; with neither field the message names dEmi.
    ide.dEmi = no.Opcional("dhEmi") ? no.Data("dhEmi") : no.Data("dEmi");
    ide.tpNF = no.Inteiro("tpNF", true);
    // May stay empty here; LeNFe then looks for it in the payment group.
    ide.indPag = no.Texto("indPag");
}

void leEmit(const TNo& no, TEmit& emit) {
    emit.CNPJCPF = documento(no, true);
    emit.xNome = no.Texto("xNome", true);
    emit.xFant = no.Texto("xFant");
    emit.IE = no.Texto("IE");
    emit.IEST = no.Texto("IEST");
    emit.IM = no.Texto("IM");
    emit.CNAE = no.Texto("CNAE");
    // A missing CRT counts as 1. The range is checked before the code is stored counting from
    // zero, so 3 is kept as 2; without the check a 0 would wrap to 255 in the unsigned byte.
    const int32_t crt = no.Inteiro("CRT", false, 1);
    if (crt < 1 || crt > 4) {
        no.Falha("valor inválido em " + no.Caminho() + "/CRT: '" + std::to_string(crt) + "'");
    }
    emit.CRT = uint8_t(crt - 1);
    leEndereco(no.Grupo("enderEmit"), emit.EnderEmit);
}

void leDest(const TNo& no, TDestNFe& dest) {
    // Unlike the issuer's, the recipient's fields are all optional, and so is the address.
    dest.CNPJCPF = documento(no, false);
    dest.xNome = no.Texto("xNome");
    dest.IE = no.Texto("IE");
    dest.email = no.Texto("email");
    dest.indIEDest = no.Inteiro("indIEDest");
    if (auto ender = no.Opcional("enderDest")) {
        leEndereco(*ender, dest.EnderDest);
    }
}

// Reads one list of fields whichever variant the note uses: those a variant lacks come out as
// zero. Without an ICMS group the record is left as it was, while an empty group fails.
void leICMS(const TNo& imposto, TICMS& icms) {
    auto variante = imposto.Variante("ICMS");
    if (!variante) {
        return;
    }
    const TNo& v = *variante;
    icms.orig = v.Codigo<TOrigemMercadoria>("orig", oeNacional, true);
    // The field present decides which code is filled, not the variant's name; the other one keeps
    // its initial value. When both are missing, the failure names CST.
    if (v.Opcional("CSOSN")) {
        icms.CSOSN = v.Codigo<TCSOSNIcms>("CSOSN", csosnVazio, true);
    } else {
        icms.CST = v.Codigo<TCSTIcms>("CST", cstVazio, true);
    }
    // The default also stands in when the variant has no modBC, so this value alone does not show
    // that the note stated it. The same goes for modBCST below.
    icms.modBC = v.Codigo<TDeterminacaoBaseIcms>("modBC", dbiMargemValorAgregado);
    icms.pRedBC = v.Valor("pRedBC");
    icms.vBC = v.Valor("vBC");
    icms.pICMS = v.Valor("pICMS");
    icms.vICMS = v.Valor("vICMS");
    icms.modBCST = v.Codigo<TDeterminacaoBaseIcmsST>("modBCST", dbisPrecoTabelado);
    icms.pMVAST = v.Valor("pMVAST");
    icms.pRedBCST = v.Valor("pRedBCST");
    icms.vBCST = v.Valor("vBCST");
    icms.pICMSST = v.Valor("pICMSST");
    icms.vICMSST = v.Valor("vICMSST");
    icms.vBCFCPST = v.Valor("vBCFCPST");
    icms.pFCPST = v.Valor("pFCPST");
    icms.vFCPST = v.Valor("vFCPST");
    icms.vBCSTRet = v.Valor("vBCSTRet");
    icms.vICMSSTRet = v.Valor("vICMSSTRet");
    icms.pCredSN = v.Valor("pCredSN");
    icms.vCredICMSSN = v.Valor("vCredICMSSN");
    icms.vICMSDeson = v.Valor("vICMSDeson");
}

void leIPI(const TNo& imposto, NFeImposto::TIPI& ipi) {
    // Variante does not fit here, because IPI holds fields such as cEnq beside its variant and the
    // first child need not be the variant.
    auto grupo = imposto.Opcional("IPI");
    if (!grupo) {
        return;
    }
    ipi.cEnq = grupo->Texto("cEnq");
    auto trib = grupo->Opcional("IPITrib");
    auto nt = grupo->Opcional("IPINT");
    // The last Grupo call is reached only when both variants are missing, and serves to raise the
    // failure. As one branch gives a value, the whole expression gives a copy, which the reference
    // keeps alive until the function ends.
    const TNo& v = trib ? *trib : nt ? *nt : grupo->Grupo("IPITrib");
    ipi.CST = v.Codigo<TCSTIpi>("CST", ipi00, true);
    ipi.vBC = v.Valor("vBC");
    ipi.pIPI = v.Valor("pIPI");
    ipi.vIPI = v.Valor("vIPI");
    ipi.qUnid = v.Valor("qUnid");
    ipi.vUnid = v.Valor("vUnid");
}

// PIS and COFINS share this layout and differ in the names of the rate and the amount. The caller
// passes each as a pair, the member to fill and the tag to read, and the two must match.
template <class TGrupo, class ECST>
void lePisCofins(const TNo& imposto, std::string_view tag, TGrupo& grupo, ECST padrao,
                 Currency TGrupo::*aliquota, Currency TGrupo::*valor, std::string_view tagAliquota,
                 std::string_view tagValor) {
    auto variante = imposto.Variante(tag);
    if (!variante) {
        return;
    }
    const TNo& v = *variante;
    grupo.CST = v.template Codigo<ECST>("CST", padrao, true);
    grupo.vBC = v.Valor("vBC");
    grupo.*aliquota = v.Valor(tagAliquota);
    grupo.*valor = v.Valor(tagValor);
    grupo.qBCProd = v.Valor("qBCProd");
    grupo.vAliqProd = v.Valor("vAliqProd");
}

void leDet(const TNo& no, TDetNFe& det) {
    // A missing nItem leaves 0, but one that is not a whole number fails. The item number in
    // LeNFe's messages does not come from here: it is the position in the note.
    det.nItem = 0;
    const std::string nItem = no.Atributo("nItem");
    if (!nItem.empty()) {
        auto [fim, erro] = std::from_chars(nItem.data(), nItem.data() + nItem.size(), det.nItem);
        if (erro != std::errc() || fim != nItem.data() + nItem.size()) {
            no.Falha("valor inválido em " + no.Caminho() + "/@nItem: '" + nItem + "'");
        }
    }
    const TNo prod = no.Grupo("prod");
    TProd& p = det.Prod;
    p.cProd = prod.Texto("cProd", true);
    p.cEAN = prod.Texto("cEAN");
    p.xProd = prod.Texto("xProd", true);
    p.NCM = prod.Texto("NCM", true);
    p.CEST = prod.Texto("CEST");
    p.CFOP = prod.Texto("CFOP", true);
    p.uCom = prod.Texto("uCom", true);
    p.qCom = prod.Quantidade("qCom", true);
    p.vUnCom = prod.Numero("vUnCom", true);
    det.vProd = prod.Valor("vProd", true);
    det.cEANTrib = prod.Texto("cEANTrib");
    p.uTrib = prod.Texto("uTrib");
    // Optional, unlike qCom, so 0 can mean that the note gave no taxable quantity; both refuse a
    // negative one.
    p.qTrib = prod.Quantidade("qTrib");
    det.vUnTrib = prod.Numero("vUnTrib");
    det.vFrete = prod.Valor("vFrete");
    det.vSeg = prod.Valor("vSeg");
    det.vDesc = prod.Valor("vDesc");
    p.vOutro = prod.Valor("vOutro");
    // Each med group is kept in document order, and an item without one simply has an empty list.
    for (const TNo& med : prod.Todos("med")) {
        det.med.push_back({med.Texto("cProdANVISA"), med.Valor("vPMC")});
    }
    // The group itself is required, though each tax inside it may be missing.
    const TNo imposto = no.Grupo("imposto");
    TImposto& i = det.Imposto;
    i.vTotTrib = imposto.Valor("vTotTrib");
    leICMS(imposto, i.ICMS);
    leIPI(imposto, i.IPI);
    lePisCofins<TPIS, TCSTPis>(imposto, "PIS", i.PIS, pis01, &TPIS::pPIS, &TPIS::vPIS, "pPIS", "vPIS");
    lePisCofins<TCOFINS, TCSTCofins>(imposto, "COFINS", i.COFINS, cof01, &TCOFINS::pCOFINS, &TCOFINS::vCOFINS,
                                     "pCOFINS", "vCOFINS");
}

// Only the products' total and the note's total are required; any other missing total is read as
// zero. The sums are taken as written and are not compared with the items here.
void leTotais(const TNo& no, TICMSTotNFe& t) {
    t.vBC = no.Valor("vBC");
    t.vICMS = no.Valor("vICMS");
    t.vICMSDeson = no.Valor("vICMSDeson");
    t.vFCPST = no.Valor("vFCPST");
    t.vBCST = no.Valor("vBCST");
    t.vST = no.Valor("vST");
    t.vProd = no.Valor("vProd", true);
    t.vFrete = no.Valor("vFrete");
    t.vSeg = no.Valor("vSeg");
    t.vDesc = no.Valor("vDesc");
    t.vIPI = no.Valor("vIPI");
    t.vPIS = no.Valor("vPIS");
    t.vCOFINS = no.Valor("vCOFINS");
    t.vOutro = no.Valor("vOutro");
    t.vNF = no.Valor("vNF", true);
}

}  // namespace

TNFe LeNFe(std::string_view xml, std::string_view origem) {
    // Owns the tree the TNo objects point into, so it has to stay in scope until the last group is
    // read.
    DovXml::TDocumentPtr documento;
    try {
        documento = DovXml::Parse(xml, "UTF-8");
    } catch (const std::exception& e) {
        // Parser errors are turned into the same exception as layout errors, with the origin in
        // front, so a caller handles one type for both.
        throw ENFeInvalida(std::string(origem) + ": " + e.what());
    }
    const xmlNode* raiz = xmlDocGetRootElement(documento.get());
    if (raiz == nullptr) {
        throw ENFeInvalida(std::string(origem) + ": documento vazio");
    }
    // The parser reads a DTD without loading what it names; a note has
    // none, and one that declares entities is refused rather than read
    // with the entities left out.
    if (documento->intSubset != nullptr || documento->extSubset != nullptr) {
        throw ENFeInvalida(std::string(origem) + ": o documento declara um DTD, que uma NF-e não tem");
    }
    TNo no(raiz, std::string(nome(raiz)), origem);
    const auto daNFe = [](const TNo& elemento) {
        if (elemento.EspacoDeNomes() != kNamespaceNFe) {
            elemento.Falha("o elemento " + elemento.Caminho() + " não é do espaço de nomes da NF-e ('" +
                           std::string(elemento.EspacoDeNomes()) + "')");
        }
    };
    // nfeProc is the envelope of an authorised note. Its namespace is checked before stepping into
    // NFe, which is then checked in turn. After the step the messages' paths begin with
    // "nfeProc/NFe" rather than "NFe".
    if (nome(raiz) == "nfeProc") {
        daNFe(no);
        no = no.Grupo("NFe");
    } else if (nome(raiz) != "NFe") {
        no.Falha("o elemento raiz " + std::string(nome(raiz)) + " não é de uma NF-e");
    }
    daNFe(no);
    const TNo inf = no.Grupo("infNFe");

    TNFe nfe;
    nfe.Id = inf.Atributo("Id");
    // An access key has 44 digits. A missing Id gives an empty key and fails here too, before any
    // group is read.
    if (nfe.ChaveAcesso().size() != 44) {
        inf.Falha("valor inválido em " + inf.Caminho() + "/@Id: '" + nfe.Id + "'");
    }
    leIde(inf.Grupo("ide"), nfe.ide);
    // Newer layouts carry indPag inside pag/detPag instead of ide. Only the first detPag is
    // consulted, and the field stays empty if that has none.
    if (nfe.ide.indPag.empty()) {
        if (auto pag = inf.Opcional("pag")) {
            if (auto detPag = pag->Opcional("detPag")) {
                nfe.ide.indPag = detPag->Texto("indPag");
            }
        }
    }
    leEmit(inf.Grupo("emit"), nfe.emit);
    if (auto dest = inf.Opcional("dest")) {
        leDest(*dest, nfe.dest);
    }
    const std::vector<TNo> dets = inf.Todos("det");
    if (dets.empty()) {
        inf.Falha("falta o grupo " + inf.Caminho() + "/det");
    }
    for (size_t i = 0; i < dets.size(); ++i) {
        try {
            // The item is appended first and filled in place. If reading it fails, the whole note
            // is abandoned with the exception, so the incomplete item goes with it.
            leDet(dets[i], nfe.det.emplace_back());
        } catch (const ENFeInvalida& e) {
            // The path of a field is the same in every item: the message
            // says which one (its place in the note).
            throw ENFeInvalida(std::string(e.what()) + " (item " + std::to_string(i + 1) + ")");
        }
    }
    leTotais(inf.Grupo("total").Grupo("ICMSTot"), nfe.ICMSTot);
    if (auto transp = inf.Opcional("transp")) {
        // The 9 applies when transp exists without a modFrete; with no transp group the field
        // keeps the value TNFe starts with.
        nfe.modFrete = transp->Inteiro("modFrete", false, 9);
    }
    // Keeps the text exactly as received, not a rewritten form of the parsed tree, and only once
    // the whole note has been accepted.
    nfe.XML = std::string(xml);
    return nfe;
}

}  // namespace ULeitorNFe
