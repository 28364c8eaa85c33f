#pragma once
// Reading single values out of an XML text by XPath, over libxml2.
//
// The parser is used as a reader of documents that come from outside
// (suppliers' invoices, settings files written by other programs): it never
// fetches a network resource, never loads an external DTD or an external
// entity (references to one read as empty text), and refuses documents
// nested deeper than the library's limit of 256 levels or whose entities
// expand without bound.

#include "foundation/DovInterfaces.h"
#include "platform/Exception.h"

#include <memory>
#include <string>
#include <string_view>

struct _xmlDoc;
struct _xmlXPathContext;

// An XPath that selects nothing (or cannot be evaluated).
class XMLInvalidXPath : public Exception {
public:
    using Exception::Exception;
};

class IXPathDocument : public virtual IInterface {
public:
    static constexpr TGUID IID{"IXPathDocument"};
    // Registers prefix for the later expressions of this document; the
    // library's result code (0 on success, -1 on failure).
    virtual int RegisterNamespace(std::string_view prefix, std::string_view uri) = 0;
    // The text content of the first node the expression selects (the
    // concatenated text of an element with children); XMLInvalidXPath
    // Error: invalid path "<xpath>" when it selects no node.
    virtual std::string GetValue(std::string_view xpath) = 0;
};

namespace DovXml {

struct TDocumentDeleter {
    void operator()(_xmlDoc* doc) const;
};
using TDocumentPtr = std::unique_ptr<_xmlDoc, TDocumentDeleter>;

// The document of bytes, parsed as described at the top; encoding names
// the encoding of the bytes (nullptr: the declaration or byte-order mark of
// the text decides, UTF-8 without one). Malformed XML raises Exception with
// the parser's message.
TDocumentPtr Parse(std::string_view bytes, const char* encoding);

// The whole file as bytes, its lines joined with CR LF; EInOutError when
// it cannot be read.
std::string ReadLines(const std::string& fileName);

}  // namespace DovXml

// One parsed document and an XPath context over it; reference counted.
class TXMLDocument : public TInterfacedObject, public IXPathDocument {
public:
    // The text is UTF-8, as all text in memory (an encoding declaration in
    // it is not followed); malformed XML raises Exception with the
    // parser's message.
    explicit TXMLDocument(std::string_view xml);
    ~TXMLDocument() override;

    static TInterfacePtr<IXPathDocument> Create(std::string_view xml);
    // The file's lines joined with CR LF; its bytes are read in the
    // encoding its declaration (or byte-order mark) names, UTF-8 without
    // one. A file that cannot be read raises EInOutError.
    static TInterfacePtr<IXPathDocument> CreateFromFile(const std::string& fileName);

    HRESULT QueryInterface(const TGUID& iid, void** obj) override;

    int RegisterNamespace(std::string_view prefix, std::string_view uri) override;
    std::string GetValue(std::string_view xpath) override;

private:
    TXMLDocument(DovXml::TDocumentPtr document);

    DovXml::TDocumentPtr FDocument;
    _xmlXPathContext* FContext = nullptr;
};

// CreateFromFile and GetValue; any failure (missing file, malformed XML,
// nothing selected) gives the empty text.
std::string ReadXPathValue(const std::string& fileName, std::string_view xpath);
