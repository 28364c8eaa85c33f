/*
 * Cuts the digits of a cheque's magnetic line into fields and tells whether the printed check
 * digits agree with them. DecodificaLinha strips a raw line to its digits, cuts them by length
 * into three groups and hands those to Decodifica, which can also be called with the groups
 * directly. Decodifica fills in whatever the groups hold, then tests their lengths and characters,
 * and last their check digits through Modulo10.
 */
#include "platform/CMC7.h"

#include <algorithm>
#include <cctype>

namespace CMC7 {

namespace {

constexpr size_t TamanhoGrupo1 = 8;
constexpr size_t TamanhoGrupo2 = 10;
constexpr size_t TamanhoGrupo3 = 12;

bool SoDigitos(std::string_view texto) {
    for (char c : texto) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// Up to count characters from position; what the text holds of them.
std::string Trecho(std::string_view texto, size_t posicao, size_t count) {
    return posicao < texto.size() ? std::string(texto.substr(posicao, count)) : std::string();
}

char Caractere(std::string_view texto, size_t posicao) { return posicao < texto.size() ? texto[posicao] : '\0'; }

bool Confere(std::string_view digitos, char impresso) {
    const int dv = Modulo10(digitos);
    return dv >= 0 && impresso == char('0' + dv);
}

}  // namespace

// For "341" the products from the right are 2, 4 and 6; their sum 12 gives 10 - 2 = 8. The outer %
// 10 turns the 10 that comes from a sum ending in 0 into the digit 0.
int Modulo10(std::string_view digitos) {
    if (digitos.empty() || !SoDigitos(digitos)) {
        return -1;
    }
    int soma = 0;
    int peso = 2;
    for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
        const int produto = (*it - '0') * peso;
        soma += produto / 10 + produto % 10;
        peso = peso == 2 ? 1 : 2;
    }
    return (10 - soma % 10) % 10;
}

TCMC7 Decodifica(std::string_view grupo1, std::string_view grupo2, std::string_view grupo3) {
    TCMC7 cmc7;
    cmc7.Banco = Trecho(grupo1, 0, 3);
    cmc7.Agencia = Trecho(grupo1, 3, 4);
    cmc7.C2 = Caractere(grupo1, 7);
    cmc7.Comp = Trecho(grupo2, 0, 3);
    cmc7.Numero = Trecho(grupo2, 3, 6);
    cmc7.Tipificacao = Trecho(grupo2, 9, 1);
    cmc7.C1 = Caractere(grupo3, 0);
    cmc7.Conta = Trecho(grupo3, 1, 10);
    cmc7.C3 = Caractere(grupo3, 11);
    cmc7.Completo = grupo1.size() == TamanhoGrupo1 && grupo2.size() == TamanhoGrupo2 &&
                    grupo3.size() == TamanhoGrupo3 && SoDigitos(grupo1) && SoDigitos(grupo2) && SoDigitos(grupo3);
    // Completo has to be tested first: it keeps the substr calls away from short groups, where
    // substr(1, 10) of an empty one would throw. The digit of group 1 is printed in group 3 and
    // that of group 2 in group 1, hence the crossed pairs.
    cmc7.Valido = cmc7.Completo && Confere(grupo1.substr(0, 7), cmc7.C1) && Confere(grupo2, cmc7.C2) &&
                  Confere(grupo3.substr(1, 10), cmc7.C3);
    return cmc7;
}

TCMC7 DecodificaLinha(std::string_view linha) {
    std::string digitos;
    for (char c : linha) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digitos += c;
        }
    }
    const std::string_view d(digitos);
    // The size tests keep substr from starting past the end, which would throw; a group the line
    // does not reach goes on as an empty view.
    return Decodifica(d.substr(0, std::min(d.size(), TamanhoGrupo1)),
                      d.size() > TamanhoGrupo1 ? d.substr(TamanhoGrupo1, TamanhoGrupo2) : std::string_view(),
                      d.size() > TamanhoGrupo1 + TamanhoGrupo2 ? d.substr(TamanhoGrupo1 + TamanhoGrupo2, TamanhoGrupo3)
                                                                : std::string_view());
}

}  // namespace CMC7
