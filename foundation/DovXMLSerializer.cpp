/*
 * Checks that the file is there, parses it through DovXml and walks the root's children once,
 * converting each element's text to the kind of the property it names and handing it to that
 * property's setter. The number helpers raise EConvertError on text they cannot read, and the
 * public method adds the class and the cause to the message. Setters run as elements are met, so a
 * failure leaves the earlier properties already changed.
 */
#include "foundation/DovXMLSerializer.h"

#include "foundation/DovPersistent.h"
#include "foundation/DovXml.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

#include <libxml/tree.h>

#include <charconv>
#include <cxxabi.h>
#include <filesystem>
#include <memory>
#include <string_view>
#include <typeinfo>

namespace {

std::string nomeDaClasse(const std::exception& e) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                                      std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(typeid(e).name());
}

std::string textoDe(xmlNode* node) {
    // The content is a copy that the caller must release with xmlFree.
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

[[noreturn]] void valorInvalido(const TPropertyInfo& property, const std::string& text) {
    throw EConvertError("'" + text + "' não é um valor válido para a propriedade " + property.Name);
}

int64_t inteiro(const TPropertyInfo& property, const std::string& text) {
    std::string t = SysUtils::Trim(text);
    int64_t value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole trimmed text must be consumed: "12" passes, "12a" stops at the "a" and is refused,
    // as is a number too large for int64_t.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
        valorInvalido(property, text);
    }
    return value;
}

double numero(const TPropertyInfo& property, const std::string& text) {
    std::string t = SysUtils::Trim(text);
    double value = 0;
    // from_chars ignores the process locale, so "1,5" stops at the comma and is refused.
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
        valorInvalido(property, text);
    }
    return value;
}

Variant valorDe(const TPropertyInfo& property, const std::string& text) {
    switch (property.Kind) {
        case TPropertyKind::Integer:
        case TPropertyKind::Enumeration:
            return Variant(int(inteiro(property, text)));
        case TPropertyKind::Int64:
            return Variant((long long)inteiro(property, text));
        case TPropertyKind::Float:
            return Variant(numero(property, text));
        case TPropertyKind::Boolean:
            return Variant(DovPersistent::TextIsTrue(SysUtils::Trim(text)));
        case TPropertyKind::Char:
        case TPropertyKind::String:
            break;
    }
    // Texts keep their surrounding spaces, unlike numbers and Booleans, which are trimmed.
    return Variant(text);
}

void carrega(TPersistent& object, const std::string& fileName) {
    DovXml::TDocumentPtr doc = DovXml::Parse(DovXml::ReadLines(fileName), nullptr);
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (root == nullptr) {
        throw Exception("Documento XML sem elemento raiz");
    }
    for (xmlNode* node = root->children; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) {
            continue;
        }
        const TPropertyInfo* property = object.ClassType()->FindProperty(reinterpret_cast<const char*>(node->name));
        if (property == nullptr || !property->Set) {
            continue;
        }
        // When an element is repeated, the setter runs again and the later one wins.
        property->Set(object, valorDe(*property, textoDe(node)));
    }
}

}  // namespace

void TSerializador::Deserializa(TPersistent& object, const std::string& fileName) {
    std::error_code ec;
    // With the error_code overload a failed lookup answers false instead of throwing, so it ends
    // in the same message as a folder or a missing file.
    if (!std::filesystem::is_regular_file(fileName, ec)) {
        throw Exception("Arquivo não existe! File: " + fileName);
    }
    try {
        carrega(object, fileName);
    } catch (Exception& e) {
        e.SetMessage(SysUtils::Format("Erro ao deserializar XML para a classe %s ! Motivo: %s (%s)",
                                      {object.ClassName(), e.Message(), nomeDaClasse(e)}));
        // The bare throw raises the caught object itself, keeping its dynamic type and the new
        // message; "throw e" would slice it to Exception.
        throw;
    }
}
