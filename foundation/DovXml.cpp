#include "foundation/DovXml.h"

#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>

namespace {

// Network access off; no external DTD, no substitution of entities (so an
// external entity is never read), no lifting of the depth and size limits;
// the parser's reports go to the error kept in its context, not to stderr.
constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

void initParser() {
    // Once per process: the library's global state is made here and freed
    // when the process ends (cleaning it up after each document would pull
    // it from under documents still open on other threads).
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

std::string messageOf(const xmlError* error) {
    std::string message = error != nullptr && error->message != nullptr ? error->message : "XML inválido";
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

// XPath reports go nowhere: a failed evaluation answers no result.
void ignoraErro(void*, xmlErrorPtr) {}

struct TContextDeleter {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

}  // namespace

namespace DovXml {

void TDocumentDeleter::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

TDocumentPtr Parse(std::string_view bytes, const char* encoding) {
    initParser();
    if (bytes.size() > size_t(std::numeric_limits<int>::max())) {
        throw Exception("Documento XML grande demais");
    }
    std::unique_ptr<xmlParserCtxt, TContextDeleter> ctxt(xmlNewParserCtxt());
    if (!ctxt) {
        throw Exception("Sem memória para ler o XML");
    }
    TDocumentPtr doc(xmlCtxtReadMemory(ctxt.get(), bytes.data(), int(bytes.size()), nullptr, encoding, ParseOptions));
    const xmlError* error = xmlCtxtGetLastError(ctxt.get());
    if (!doc || (error != nullptr && error->level >= XML_ERR_ERROR)) {
        throw Exception(messageOf(error));
    }
    return doc;
}

std::string ReadLines(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        throw EInOutError("Não foi possível abrir o arquivo " + fileName);
    }
    // A UTF-16 text has no lines of single bytes: it is taken whole.
    char bom[2] = {};
    file.read(bom, 2);
    bool utf16 = file.gcount() == 2 && ((bom[0] == '\xFF' && bom[1] == '\xFE') || (bom[0] == '\xFE' && bom[1] == '\xFF'));
    file.clear();
    file.seekg(0);
    if (utf16) {
        std::ostringstream whole;
        whole << file.rdbuf();
        return whole.str();
    }
    std::string text;
    std::string line;
    bool first = true;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!first) {
            text += "\r\n";
        }
        text += line;
        first = false;
    }
    if (file.bad()) {
        throw EInOutError("Erro ao ler o arquivo " + fileName);
    }
    return text;
}

}  // namespace DovXml

TXMLDocument::TXMLDocument(std::string_view xml) : TXMLDocument(DovXml::Parse(xml, "UTF-8")) {}

TXMLDocument::TXMLDocument(DovXml::TDocumentPtr document) : FDocument(std::move(document)) {
    FContext = xmlXPathNewContext(FDocument.get());
    if (FContext == nullptr) {
        throw Exception("Sem memória para ler o XML");
    }
    FContext->error = ignoraErro;
}

TXMLDocument::~TXMLDocument() { xmlXPathFreeContext(FContext); }

TInterfacePtr<IXPathDocument> TXMLDocument::Create(std::string_view xml) {
    return TInterfacePtr<IXPathDocument>(new TXMLDocument(xml));
}

TInterfacePtr<IXPathDocument> TXMLDocument::CreateFromFile(const std::string& fileName) {
    return TInterfacePtr<IXPathDocument>(new TXMLDocument(DovXml::Parse(DovXml::ReadLines(fileName), nullptr)));
}

HRESULT TXMLDocument::QueryInterface(const TGUID& iid, void** obj) {
    return DovInterfaces::QueryInterfaceOf<IXPathDocument>(this, iid, obj);
}

int TXMLDocument::RegisterNamespace(std::string_view prefix, std::string_view uri) {
    std::string p(prefix);
    std::string u(uri);
    return xmlXPathRegisterNs(FContext, reinterpret_cast<const xmlChar*>(p.c_str()),
                              reinterpret_cast<const xmlChar*>(u.c_str()));
}

std::string TXMLDocument::GetValue(std::string_view xpath) {
    std::string expression(xpath);
    xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression.c_str()), FContext);
    if (result != nullptr && result->type == XPATH_NODESET && result->nodesetval != nullptr &&
        result->nodesetval->nodeNr > 0) {
        xmlChar* content = xmlNodeGetContent(result->nodesetval->nodeTab[0]);
        std::string value = content != nullptr ? reinterpret_cast<const char*>(content) : "";
        xmlFree(content);
        xmlXPathFreeObject(result);
        return value;
    }
    xmlXPathFreeObject(result);
    throw XMLInvalidXPath(SysUtils::Format("Error: invalid path \"%s\"", {Variant(expression)}));
}

std::string ReadXPathValue(const std::string& fileName, std::string_view xpath) {
    try {
        return TXMLDocument::CreateFromFile(fileName)->GetValue(xpath);
    } catch (const std::exception&) {
        return {};
    }
}
