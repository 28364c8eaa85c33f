#include "foundation/controls/DovValidacoes.h"

#include "foundation/DovRegEx.h"
#include "platform/DocumentosBR.h"

#include <string>

bool CpfCnpjValido(std::string_view texto) {
    return DocumentosBR::ValidaCPFCNPJ(texto).empty();
}

bool CpfValido(std::string_view texto) {
    return DocumentosBR::ValidaCPF(texto).empty();
}

bool EmailValido(std::string_view texto) {
    // The class [\w-\.] is written [\w.\-]: the same characters, in a form
    // every engine reads alike.
    static const TRegEx pattern(R"(^[\w.\-]+@([\w\-]+\.)+[\w\-]{2,4}$)");
    return pattern.Match(texto).Success;
}

bool HoraValida(std::string_view texto) {
    static const TRegEx pattern(R"((\d+):(\d+))");
    TMatch match = pattern.Match(texto);
    if (!match.Success) {
        return false;
    }
    // Digit runs of any length are compared without converting them, so a
    // long one cannot overflow.
    auto below = [](const std::string& digits, int limit) {
        size_t first = digits.find_first_not_of('0');
        if (first == std::string::npos) {
            return true;
        }
        std::string significant = digits.substr(first);
        return significant.size() <= 2 && std::stoi(significant) < limit;
    };
    return below(match.Groups[1].Value, 24) && below(match.Groups[2].Value, 60);
}
