/*
 * Converts source cells into numbers, money and dates, and splits text into lines. Values that are
 * not text are converted by the Variant itself; text is trimmed and parsed by LeitorCSV. An empty
 * cell counts as 0 for numbers and money but is an error for dates, and text that cannot be parsed
 * throws EConvertError.
 */
#include "converter/sources/servers/UValoresCSV.h"

#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/LeitorCSV.h"
#include "platform/SysUtils.h"

namespace UValoresCSV {

namespace {

std::string textoDe(const Variant& valor) { return SysUtils::Trim(valor.AsString()); }

}  // namespace

double Numero(const Variant& valor) {
    if (valor.IsNullOrEmpty()) {
        return 0;
    }
    if (!valor.IsText()) {
        return valor.AsDouble();
    }
    std::string texto = textoDe(valor);
    // A cell holding only blanks becomes empty after trimming and counts as 0, not as an error.
    if (texto.empty()) {
        return 0;
    }
    double numero = 0;
    if (!LeitorCSV::LeReal(texto, 0, numero)) {
        throw EConvertError("\"" + texto + "\" não é um número válido");
    }
    return numero;
}

Currency Moeda(const Variant& valor) {
    if (valor.IsNullOrEmpty()) {
        return Currency(0);
    }
    if (!valor.IsText()) {
        return valor.AsCurrency();
    }
    std::string texto = textoDe(valor);
    if (texto.empty()) {
        return Currency(0);
    }
    // Money is read as a scaled integer, so no rounding through double takes place.
    int64_t escalado = 0;
    if (!LeitorCSV::LeMoeda(texto, 0, escalado)) {
        throw EConvertError("\"" + texto + "\" não é um valor válido");
    }
    return Currency::FromScaled(escalado);
}

TDateTime Data(const Variant& valor) {
    if (valor.IsNullOrEmpty()) {
        throw EConvertError("Data não informada");
    }
    if (!valor.IsText()) {
        return valor.AsDateTime();
    }
    std::string texto = textoDe(valor);
    double dia = 0;
    if (texto.empty() || !LeitorCSV::LeData(texto, "", dia)) {
        throw EConvertError("\"" + texto + "\" não é uma data válida");
    }
    return TDateTime(dia);
}

TDateTime UmMesAntes(TDateTime data) { return SysUtils::IncMonth(data, -1); }

// An empty text gives no lines, but a final line break adds an empty last one: "a\n" gives "a" and
// "".
std::vector<std::string> Linhas(std::string_view texto) {
    std::vector<std::string> linhas;
    if (texto.empty()) {
        return linhas;
    }
    std::string atual;
    for (size_t i = 0; i < texto.size(); ++i) {
        char c = texto[i];
        if (c == '\r' || c == '\n') {
            linhas.push_back(std::move(atual));
            // Makes the moved-from string certainly empty before it is filled again.
            atual.clear();
            // Takes "\r\n" as one break; otherwise each pair would add an empty line.
            if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') {
                ++i;
            }
            continue;
        }
        atual += c;
    }
    linhas.push_back(std::move(atual));
    return linhas;
}

}  // namespace UValoresCSV
