#pragma once
// Brazilian document rules: CPF, CNPJ (numeric and alphanumeric), state
// registration (IE) of every state, CEP and GTIN check digits, and the
// CPF/CNPJ layout.
//
// Every Valida... answers the reason a document is refused, in Portuguese and
// ready to show, or an empty text when the document is valid. Documents may
// come formatted: blanks around them and the layout separators ".", "-", "/"
// and inner blanks are ignored (GTIN: blanks around only). An empty document
// is always refused; callers that accept an empty field test it first.

#include <string>
#include <string_view>

namespace DocumentosBR {

// 11 digits with the two modulo-11 check digits. Eleven equal digits
// (000.000.000-00, 111.111.111-11, ...) are refused.
std::string ValidaCPF(std::string_view cpf);

// 14 characters: 12 of A-Z or 0-9 (upper case) and two numeric check digits,
// modulo 11 over the character values (ASCII code minus 48) with the weights
// 2 to 9 from the right. A numeric CNPJ is the same rule over digits only.
// Fourteen equal digits are refused.
std::string ValidaCNPJ(std::string_view cnpj);

// By the number of characters: 11 a CPF, 14 a CNPJ, any other count refused.
std::string ValidaCPFCNPJ(std::string_view documento);

// State registration for the state uf (two letters, any case). "ISENTO" (any
// case) is accepted for every state. São Paulo also takes its rural-producer
// form, "P" followed by 12 digits. A registration of zeros only is refused.
std::string ValidaIE(std::string_view ie, std::string_view uf);

// 8 digits (99999-999 and 99.999-999 accepted).
std::string ValidaCEP(std::string_view cep);

// GTIN-8, GTIN-12 (UPC-A), GTIN-13 (EAN-13) or GTIN-14, digits only, with the
// GS1 modulo-10 check digit in the last place.
std::string ValidaGTIN(std::string_view gtin);

// The GS1 check digit (0-9) of the data digits (the code without its check
// digit). Raises EConvertError when dados is empty or holds a non-digit.
int DigitoGTIN(std::string_view dados);

// CPF/CNPJ layout of the document's characters with the separators above
// left out: 11 digits as 999.999.999-99, 14 letters or digits as
// XX.XXX.XXX/XXXX-XX; any other text comes back unchanged.
std::string FormataCPFCNPJ(std::string_view documento);

}  // namespace DocumentosBR
