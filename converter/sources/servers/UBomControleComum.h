#pragma once
// What the Bom Controle readers share: the parsers of the values its CSV
// exports write (money with or without "R$" and thousands marks, dates in
// the short date format, unit names) and the city of a row, found by its
// IBGE code, else by its name and state.

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"

#include <string>
#include <string_view>

class TMemDataSet;

// A money text the parser cannot read; the row that holds it is refused.
class EValorNumericoInvalidoBC : public EConvertError {
public:
    using EConvertError::EConvertError;
};

// "R$ 1.234,56", "1,234.56", "12,5" and "12.5" alike: "R$" (any case) and
// blanks dropped, the last of "," and "." taken as the decimal mark and the
// other one dropped. Empty: 0. Anything else raises EValorNumericoInvalidoBC
// "Valor numerico invalido no arquivo do Bom Controle: \"<text>\"".
Currency ValorBomControle(std::string_view texto);
// The trimmed text read in the short date format; padrao when it is empty
// or cannot be read.
TDateTime DataBomControle(std::string_view texto, TDateTime padrao);
// The letters A to Z of the upper-cased text; none, or a unit starting with
// "UNID", gives "UN"; else its first three letters.
std::string UnidadeBomControle(std::string_view texto);

// The city of the IBGE code's digits, else of the name in the state (uf a
// two-letter code), else 3998; fallback tells whether 3998 was the last
// resort.
int IdCidadeBomControle(std::string_view codigoIBGE, std::string_view uf, std::string_view cidade, bool& fallback);
int IdCidadeBomControle(std::string_view codigoIBGE, std::string_view uf, std::string_view cidade);
