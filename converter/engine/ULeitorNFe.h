#pragma once
// A supplier's NF-e (layout 4.00, alone or inside its nfeProc) read into
// plain values named after the XML tags: what a purchase invoice is filled
// from. The whole document is read and checked before anything is handed
// on, so a document that is not an NF-e registers nothing.
//
// The XML comes from outside: it is parsed with network access, external
// DTDs and entity substitution off (foundation/DovXml.h), and a document
// that declares a DTD is refused. A document that is not well formed, has
// another root or a root outside the NF-e namespace, lacks a group or a
// field the invoice needs (or has it blank), or holds a value of the wrong
// type, a negative quantity or a number no Currency holds is refused with
// ENFeInvalida, naming the source, the field and, inside an item, the
// item.

#include "foundation/DovExceptions.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/NFeEmitente.h"
#include "platform/NFeImposto.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ENFeInvalida : public DovException {
public:
    using DovException::DovException;
};

// The identification group (ide).
struct TIdeNFe {
    int32_t nNF = 0;
    std::string mod;    // "55", "65"
    std::string serie;
    TDateTime dEmi;     // dhEmi (or dEmi), the time of day kept
    int32_t tpNF = 1;   // 0 entry, 1 exit, for the issuer
    std::string indPag; // of ide, else of the first detPag; empty when neither
};

// The recipient (dest); its document is empty when the note names none.
struct TDestNFe {
    std::string CNPJCPF;
    std::string xNome;
    std::string IE;
    std::string email;
    int32_t indIEDest = 0;
    TEnderEmit EnderDest;
};

// A medicine of an item (prod/med).
struct TMedNFe {
    std::string cProdANVISA;
    Currency vPMC;
};

// One item (det): the tax values and the fields TProd keeps, and the
// rest of prod.
class TDetNFe : public TDetItem {
public:
    Currency vProd;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    std::string cEANTrib;
    double vUnTrib = 0;
    std::vector<TMedNFe> med;
};

// The totals (total/ICMSTot).
struct TICMSTotNFe {
    Currency vBC, vICMS, vICMSDeson, vFCPST, vBCST, vST, vProd, vFrete, vSeg, vDesc, vIPI, vPIS, vCOFINS, vOutro, vNF;
};

struct TNFe {
    std::string Id;  // infNFe's Id ("NFe" + the access key)
    TIdeNFe ide;
    TEmit emit;
    TDestNFe dest;
    std::vector<TDetNFe> det;
    TICMSTotNFe ICMSTot;
    int32_t modFrete = 9;  // transp/modFrete
    std::string XML;       // the text read

    // The access key: the digits of Id.
    std::string ChaveAcesso() const;
};

namespace ULeitorNFe {

// The note of the text; origem names where the text came from in the
// messages (a file name). ENFeInvalida "<origem>: <what is wrong>".
TNFe LeNFe(std::string_view xml, std::string_view origem);

}  // namespace ULeitorNFe
