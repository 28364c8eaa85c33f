/*
 * Cleans one raw source value at a time and puts a fixed fallback in place of an empty result.
 * Emptiness is tested after the cleaning, so a text of blanks alone takes the fallback too. Names,
 * free texts and states go through normaliza, while house numbers and districts are only trimmed
 * and keep their case and accents.
 */
#include "converter/sources/leitura/UPadroesLeitura.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovStrUtils.h"
#include "platform/DocumentosBR.h"
#include "platform/SysUtils.h"

#include <array>
#include <cctype>
#include <utility>

namespace {

// Accents go first because the upper-casing reaches ASCII letters only; the trim comes last
// because RemoveAccents can leave new blanks at the ends.
std::string normaliza(std::string_view texto) { return SysUtils::Trim(SysUtils::UpperCase(RemoveAccents(texto))); }

// 10 January 2000, whatever the machine's locale.
const TDateTime kDataMinima = SysUtils::EncodeDate(2000, 1, 10);

// The names must stay in the form normaliza produces (upper case, no accents), or SiglaUF never
// matches them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 27> kEstados{{
    {"ACRE", "AC"},
    {"ALAGOAS", "AL"},
    {"AMAPA", "AP"},
    {"AMAZONAS", "AM"},
    {"BAHIA", "BA"},
    {"CEARA", "CE"},
    {"DISTRITO FEDERAL", "DF"},
    {"ESPIRITO SANTO", "ES"},
    {"GOIAS", "GO"},
    {"MATO GROSSO", "MT"},
    {"MATO GROSSO DO SUL", "MS"},
    {"MINAS GERAIS", "MG"},
    {"PARA", "PA"},
    {"PARAIBA", "PB"},
    {"PARANA", "PR"},
    {"PERNAMBUCO", "PE"},
    {"PIAUI", "PI"},
    {"MARANHAO", "MA"},
    {"RIO DE JANEIRO", "RJ"},
    {"RIO GRANDE DO NORTE", "RN"},
    {"RIO GRANDE DO SUL", "RS"},
    {"RONDONIA", "RO"},
    {"RORAIMA", "RR"},
    {"SANTA CATARINA", "SC"},
    {"SAO PAULO", "SP"},
    {"SERGIPE", "SE"},
    {"TOCANTINS", "TO"},
}};

}  // namespace

// An earlier date is replaced whole, its time of day included; a date of 0 therefore also becomes
// the minimum.
TDateTime DataMinima(TDateTime data) { return data.Value() < kDataMinima.Value() ? kDataMinima : data; }

std::string NomeOuPadrao(std::string_view nome, std::string_view alternativo) {
    std::string resultado = normaliza(nome);
    if (resultado.empty()) {
        resultado = normaliza(alternativo);
    }
    return resultado.empty() ? std::string("NOME NÃO INFORMADO") : resultado;
}

bool EhCPF(std::string_view documento) {
    int alfanumericos = 0;
    // Read as unsigned char because isalnum is undefined for negative values, which accented bytes
    // would give where char is signed.
    for (unsigned char c : documento) {
        if (std::isalnum(c)) {
            ++alfanumericos;
        }
    }
    return alfanumericos < 12;
}

TEstadoCivil EstadoCivilOuOutros(std::string_view texto) {
    TEstadoCivil estado = EstadoCivil(texto, "");
    // Only the status text gets a fallback; whatever else EstadoCivil filled in is returned
    // untouched.
    if (estado.EstadoCivil.empty()) {
        estado.EstadoCivil = "OUTROS";
    }
    return estado;
}

std::string TextoOuNaoInformado(std::string_view texto) {
    std::string resultado = normaliza(texto);
    return resultado.empty() ? std::string("NÃO INFORMADO") : resultado;
}

std::string NumeroOuSN(std::string_view numero) {
    std::string resultado = SysUtils::Trim(numero);
    return resultado.empty() ? std::string("S/N") : resultado;
}

std::string BairroOuCentro(std::string_view bairro) {
    std::string resultado = SysUtils::Trim(bairro);
    return resultado.empty() ? std::string("CENTRO") : resultado;
}

std::string CEPOuPadrao(std::string_view cep) {
    std::string resultado = OnlyNumbers(cep);
    return resultado.empty() ? std::string("78580000") : resultado;
}

std::string SiglaUF(std::string_view estado) {
    std::string texto = normaliza(estado);
    // One or two letters pass without a look at the table, so the cut at the end sees longer texts
    // only.
    if (texto.size() <= 2) {
        return texto;
    }
    for (const auto& [nome, sigla] : kEstados) {
        // Whole names are compared, so "PARA" and "PARANA" cannot be mixed up.
        if (texto == nome) {
            return std::string(sigla);
        }
    }
    return texto.substr(0, 2);
}

std::string GeraCodigoBarrasInterno(std::string_view id) {
    std::string digitos = StrZero(OnlyNumbers(id), 6);
    // A longer id would make a code longer than thirteen digits, which the
    // normaliser cuts, so that distinct products would share a code.
    if (digitos.size() > 6) {
        throw DovInvalidArgument("Código de barras interno só para ids de até 6 dígitos: " + std::string(id));
    }
    // Id "42" gives 110010000042; its check digit is 5, so the code is 1100100000425.
    std::string dados = "110010" + digitos;
    return dados + std::to_string(DocumentosBR::DigitoGTIN(dados));
}
