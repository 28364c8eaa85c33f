#pragma once
// The magnetic (CMC7) line of a Brazilian cheque: 30 digits in three groups,
// laid out as the clearing-house standard prints them under the MICR band
// (Febraban / Banco Central "padrão CMC-7"):
//
//   group 1 (8 digits):  bank (3), branch (4), C2 = check digit of group 2
//   group 2 (10 digits): clearing-house code (3), cheque number (6),
//                        kind of cheque ("tipificação", 1)
//   group 3 (12 digits): C1 = check digit of group 1, account (10),
//                        C3 = check digit of group 3
//
// Each check digit is modulo 10 with weights 2, 1, 2, 1... from the right,
// the digits of each product summed (the Luhn scheme): C1 over bank and
// branch, C2 over clearing code, number and kind, C3 over the account.

#include <string>
#include <string_view>

namespace CMC7 {

struct TCMC7 {
    std::string Banco;
    std::string Agencia;
    std::string Comp;
    std::string Numero;
    std::string Tipificacao;
    std::string Conta;
    // The check digits as printed ('\0' when the group is too short).
    char C1 = 0;
    char C2 = 0;
    char C3 = 0;
    // Each group holds only digits and has its length.
    bool Completo = false;
    // Complete and every check digit matches.
    bool Valido = false;
};

// The modulo-10 check digit of a text of digits; -1 when it holds anything
// else or nothing.
int Modulo10(std::string_view digitos);

// Splits the three groups into their fields (a short group gives what it
// holds) and checks their digits.
TCMC7 Decodifica(std::string_view grupo1, std::string_view grupo2, std::string_view grupo3);
// The same from the 30 digits of a line; characters other than digits
// (the reader's group marks "<", ">", ":") are dropped first.
TCMC7 DecodificaLinha(std::string_view linha);

}  // namespace CMC7
