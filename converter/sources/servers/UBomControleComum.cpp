/*
 * Turns the loose texts of the Bom Controle exports into values: money, dates, unit names and city
 * ids. Money goes through two stages: ValorBomControle strips the symbol and blanks and settles
 * which mark is the decimal one, then decimalComPonto parses the plain number strictly. Bad input
 * is handled unevenly on purpose of the result type: money that cannot be read raises an
 * exception, while a date, a unit or a city falls back to a default. The functions share no state,
 * so they may be called in any order.
 */
#include "converter/sources/servers/UBomControleComum.h"

#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "foundation/DovStrUtils.h"
#include "platform/SysUtils.h"

#include <cctype>
#include <cstdint>
#include <optional>

namespace {

// The city of a client or supplier whose own is unknown.
constexpr int kCidadePadrao = 3998;

bool ehDigito(char c) { return c >= '0' && c <= '9'; }

// A plain decimal with "." as its mark: an optional sign, digits and at
// most one mark with digits on one side at least; rounded to four decimals.
std::optional<Currency> decimalComPonto(std::string_view texto) {
    size_t i = 0;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == '+' || texto[i] == '-')) {
        negativo = texto[i] == '-';
        ++i;
    }
    int64_t inteiro = 0;
    int digitosInteiros = 0;
    while (i < texto.size() && ehDigito(texto[i])) {
        if (inteiro > (INT64_MAX / 10 - 9) / Currency::Scale) {
            return std::nullopt;  // beyond what money holds
        }
        inteiro = inteiro * 10 + (texto[i] - '0');
        ++digitosInteiros;
        ++i;
    }
    int64_t fracao = 0;  // in ten-thousandths
    int digitosFracao = 0;
    bool arredondaParaCima = false;
    if (i < texto.size() && texto[i] == '.') {
        ++i;
        while (i < texto.size() && ehDigito(texto[i])) {
            // Four decimals are kept and the fifth alone decides the rounding: "1.23456" keeps
            // 2345 and rounds up to 1.2346. Later digits are read but change nothing.
            if (digitosFracao < 4) {
                fracao = fracao * 10 + (texto[i] - '0');
            } else if (digitosFracao == 4) {
                arredondaParaCima = texto[i] >= '5';
            }
            ++digitosFracao;
            ++i;
        }
    }
    // Refuses whatever is left unread, such as a letter or a second mark, and a text without a
    // digit, such as "-" or ".".
    if (i != texto.size() || digitosInteiros + digitosFracao == 0) {
        return std::nullopt;
    }
    // Short fractions are padded to ten-thousandths: ".5" goes from 5 to 5000.
    for (int d = std::min(digitosFracao, 4); d < 4; ++d) {
        fracao *= 10;
    }
    // The carry may reach the whole part: "0.99996" gives 9999 + 1 = 10000, which is 1.0000. The
    // sign is applied afterwards, so halves round away from zero.
    int64_t escalado = inteiro * Currency::Scale + fracao + (arredondaParaCima ? 1 : 0);
    return Currency::FromScaled(negativo ? -escalado : escalado);
}

}  // namespace

Currency ValorBomControle(std::string_view texto) {
    std::string valor = SysUtils::Trim(texto);
    // "R$" in any case, then every blank.
    std::string limpo;
    for (size_t i = 0; i < valor.size(); ++i) {
        // The pair is dropped wherever it stands, so a sign before it survives: "-R$ 5" becomes
        // "-5".
        if (i + 1 < valor.size() && (valor[i] == 'R' || valor[i] == 'r') && valor[i + 1] == '$') {
            ++i;
            continue;
        }
        if (valor[i] != ' ') {
            limpo += valor[i];
        }
    }
    if (limpo.empty()) {
        return Currency(0);
    }
    size_t virgula = limpo.rfind(',');
    size_t ponto = limpo.rfind('.');
    std::string numero;
    // With "1.234,56" the comma comes last, so the points go and the comma becomes the mark:
    // "1234.56". Two commas would leave two points, which decimalComPonto refuses.
    if (virgula != std::string::npos && (ponto == std::string::npos || virgula > ponto)) {
        for (char c : limpo) {
            if (c != '.') {
                numero += c == ',' ? '.' : c;
            }
        }
    } else if (ponto != std::string::npos) {
        // A point with no comma after it is the decimal mark, even when alone: "1.234" is read as
        // 1.234, not as 1234.
        for (char c : limpo) {
            if (c != ',') {
                numero += c;
            }
        }
    } else {
        numero = limpo;
    }
    std::optional<Currency> lido = decimalComPonto(numero);
    if (!lido) {
        throw EValorNumericoInvalidoBC("Valor numerico invalido no arquivo do Bom Controle: \"" + std::string(texto) +
                                       "\"");
    }
    return *lido;
}

TDateTime DataBomControle(std::string_view texto, TDateTime padrao) {
    std::string data = SysUtils::Trim(texto);
    if (data.empty()) {
        return padrao;
    }
    TDateTime lida;
    if (!SysUtils::TryStrToDate(data, lida)) {
        return padrao;
    }
    return lida;
}

std::string UnidadeBomControle(std::string_view texto) {
    std::string letras;
    for (char c : SysUtils::UpperCase(SysUtils::Trim(texto))) {
        if (c >= 'A' && c <= 'Z') {
            letras += c;
        }
    }
    // The prefix test needs all four letters: "UNIDADE" gives "UN", but "UNI" stays "UNI". Digits
    // are already gone, so "CX 12" gives "CX".
    if (letras.empty() || letras.rfind("UNID", 0) == 0) {
        return "UN";
    }
    return letras.substr(0, 3);
}

int IdCidadeBomControle(std::string_view codigoIBGE, std::string_view uf, std::string_view cidade, bool& fallback) {
    fallback = false;
    int codigo = URegrasLeitura::CodigoIBGE(OnlyNumbers(codigoIBGE), 0);
    int id = 0;
    if (codigo > 0) {
        id = CidadePorCodigoIBGE(codigo)->IdCidade;
    }
    if (id == 0) {
        id = IdCidadePorNome(uf, cidade);
    }
    // The flag is set here and not deduced from the id, so a city really found as 3998 can be told
    // from the last resort.
    if (id == 0) {
        fallback = true;
        id = kCidadePadrao;
    }
    return id;
}

int IdCidadeBomControle(std::string_view codigoIBGE, std::string_view uf, std::string_view cidade) {
    bool fallback = false;
    return IdCidadeBomControle(codigoIBGE, uf, cidade, fallback);
}
