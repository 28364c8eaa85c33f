#include "platform/DocumentosBR.h"

#include "platform/Exception.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace DocumentosBR {

namespace {

bool EhEspaco(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool EhSeparador(char c) {
    return c == '.' || c == '-' || c == '/' || EhEspaco(c);
}

bool EhDigito(char c) {
    return c >= '0' && c <= '9';
}

bool EhMaiusculaOuDigito(char c) {
    return EhDigito(c) || (c >= 'A' && c <= 'Z');
}

bool EhLetraOuDigito(char c) {
    return EhMaiusculaOuDigito(c) || (c >= 'a' && c <= 'z');
}

// The document's own characters: the layout separators and blanks left out.
std::string SemSeparadores(std::string_view texto) {
    std::string saida;
    saida.reserve(texto.size());
    for (char c : texto) {
        if (!EhSeparador(c)) {
            saida += c;
        }
    }
    return saida;
}

std::string_view SemEspacosAoRedor(std::string_view texto) {
    while (!texto.empty() && EhEspaco(texto.front())) {
        texto.remove_prefix(1);
    }
    while (!texto.empty() && EhEspaco(texto.back())) {
        texto.remove_suffix(1);
    }
    return texto;
}

bool SoDigitos(std::string_view texto) {
    for (char c : texto) {
        if (!EhDigito(c)) {
            return false;
        }
    }
    return true;
}

bool TodosIguais(std::string_view texto) {
    for (char c : texto) {
        if (c != texto.front()) {
            return false;
        }
    }
    return true;
}

// Value of a character in the check-digit sums: its code minus that of "0",
// which gives the digits their value and the CNPJ letters 17 (A) to 42 (Z).
int Valor(char c) {
    return c - '0';
}

// Sum of the characters weighted from the right 2, 3, ... up to pesoMaximo,
// then again from 2 (CNPJ: 2 to 9; a large pesoMaximo never restarts).
int SomaDaDireita(std::string_view texto, int pesoMaximo) {
    int soma = 0;
    int peso = 2;
    for (size_t i = texto.size(); i-- > 0;) {
        soma += Valor(texto[i]) * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    return soma;
}

// Sum of the characters weighted from the left by the given weights.
int SomaComPesos(std::string_view texto, std::initializer_list<int> pesos) {
    int soma = 0;
    size_t i = 0;
    for (int peso : pesos) {
        soma += Valor(texto[i++]) * peso;
    }
    return soma;
}

// The usual modulo-11 digit: remainders 0 and 1 give 0, the others 11 minus
// the remainder.
int Modulo11(int soma) {
    int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

int Digito(std::string_view texto, size_t posicao) {
    return Valor(texto[posicao]);
}

constexpr int SemCiclo = 99;

bool ConfereCPF(std::string_view cpf) {
    return Modulo11(SomaDaDireita(cpf.substr(0, 9), SemCiclo)) == Digito(cpf, 9) &&
           Modulo11(SomaDaDireita(cpf.substr(0, 10), SemCiclo)) == Digito(cpf, 10);
}

bool ConfereCNPJ(std::string_view cnpj) {
    return Modulo11(SomaDaDireita(cnpj.substr(0, 12), 9)) == Digito(cnpj, 12) &&
           Modulo11(SomaDaDireita(cnpj.substr(0, 13), 9)) == Digito(cnpj, 13);
}

std::string CNPJ(const std::string& cnpj) {
    if (cnpj.size() != 14) {
        return "CNPJ deve ter 14 caracteres";
    }
    for (size_t i = 0; i < cnpj.size(); ++i) {
        bool aceito = i < 12 ? EhMaiusculaOuDigito(cnpj[i]) : EhDigito(cnpj[i]);
        if (!aceito) {
            return "CNPJ deve ter letras maiúsculas ou números nas 12 primeiras posições e números nas 2 "
                   "últimas";
        }
    }
    if (TodosIguais(cnpj) || !ConfereCNPJ(cnpj)) {
        return "CNPJ inválido";
    }
    return {};
}

std::string CPF(const std::string& cpf) {
    if (!SoDigitos(cpf)) {
        return "CPF deve conter apenas números";
    }
    if (cpf.size() != 11) {
        return "CPF deve ter 11 dígitos";
    }
    if (TodosIguais(cpf) || !ConfereCPF(cpf)) {
        return "CPF inválido";
    }
    return {};
}

// ---------------------------------------------------------------------------
// State registrations. Each rule gets the registration's digits (for São
// Paulo's rural producers the leading "P" too) and answers what is wrong.

enum class Falha { Nenhuma, Tamanho, Inicio, Digito, Formato };

using Texto = std::string_view;

bool ComecaComAlgum(Texto ie, std::initializer_list<Texto> inicios) {
    for (Texto inicio : inicios) {
        if (ie.starts_with(inicio)) {
            return true;
        }
    }
    return false;
}

int Numero(Texto digitos) {
    int n = 0;
    for (char c : digitos) {
        n = n * 10 + Valor(c);
    }
    return n;
}

bool DoisDigitosEntre(Texto ie, int menor, int maior) {
    int inicio = Numero(ie.substr(0, 2));
    return inicio >= menor && inicio <= maior;
}

// One modulo-11 digit at position n over the n digits before it, weights
// from the right 2 up to pesoMaximo.
bool ConfereModulo11(Texto ie, size_t n, int pesoMaximo) {
    return Modulo11(SomaDaDireita(ie.substr(0, n), pesoMaximo)) == Digito(ie, n);
}

// Nine digits, one modulo-11 digit with the weights 9 to 2.
Falha NoveDigitosModulo11(Texto ie) {
    if (ie.size() != 9) {
        return Falha::Tamanho;
    }
    return ConfereModulo11(ie, 8, SemCiclo) ? Falha::Nenhuma : Falha::Digito;
}

// Thirteen digits, two modulo-11 digits with the weights 2 to 9 from the right.
Falha TrezeDigitosDoisModulo11(Texto ie) {
    if (ie.size() != 13) {
        return Falha::Tamanho;
    }
    return ConfereModulo11(ie, 11, 9) && ConfereModulo11(ie, 12, 9) ? Falha::Nenhuma : Falha::Digito;
}

// The digit of the sum times ten modulo 11, 10 giving 0.
int DezVezesModulo11(int soma) {
    int digito = soma * 10 % 11;
    return digito == 10 ? 0 : digito;
}

Falha IE_AC(Texto ie) {
    if (ie.size() != 13) {
        return Falha::Tamanho;
    }
    if (!ie.starts_with("01")) {
        return Falha::Inicio;
    }
    return TrezeDigitosDoisModulo11(ie);
}

Falha IE_AL(Texto ie) {
    if (ie.size() != 9) {
        return Falha::Tamanho;
    }
    if (!ie.starts_with("24")) {
        return Falha::Inicio;
    }
    return DezVezesModulo11(SomaDaDireita(ie.substr(0, 8), SemCiclo)) == Digito(ie, 8) ? Falha::Nenhuma
                                                                                         : Falha::Digito;
}

// Amapá adds a constant to the sum and fixes the digit for remainder 0 by
// number range.
Falha IE_AP(Texto ie) {
    if (ie.size() != 9) {
        return Falha::Tamanho;
    }
    if (!ie.starts_with("03")) {
        return Falha::Inicio;
    }
    int numero = Numero(ie.substr(0, 8));
    int p = 0;
    int d = 0;
    if (numero >= 3000001 && numero <= 3017000) {
        p = 5;
        d = 0;
    } else if (numero >= 3017001 && numero <= 3019022) {
        p = 9;
        d = 1;
    }
    int digito = 11 - (p + SomaDaDireita(ie.substr(0, 8), SemCiclo)) % 11;
    if (digito == 10) {
        digito = 0;
    } else if (digito == 11) {
        digito = d;
    }
    return digito == Digito(ie, 8) ? Falha::Nenhuma : Falha::Digito;
}

Falha IE_AM(Texto ie) {
    if (ie.size() != 9) {
        return Falha::Tamanho;
    }
    int soma = SomaDaDireita(ie.substr(0, 8), SemCiclo);
    int digito = soma < 11 ? 11 - soma : Modulo11(soma);
    return digito == Digito(ie, 8) ? Falha::Nenhuma : Falha::Digito;
}

// Bahia: 8 or 9 digits ending in two check digits; the second is computed
// first and takes part in the first. The first digit (8 digits) or the second
// (9 digits) chooses modulo 11 (6, 7, 9) or modulo 10 (the others).
Falha IE_BA(Texto ie) {
    if (ie.size() != 8 && ie.size() != 9) {
        return Falha::Tamanho;
    }
    size_t base = ie.size() - 2;
    char escolha = ie.size() == 8 ? ie[0] : ie[1];
    bool modulo11 = escolha == '6' || escolha == '7' || escolha == '9';
    auto digitoDe = [modulo11](int soma) {
        if (modulo11) {
            return Modulo11(soma);
        }
        int resto = soma % 10;
        return resto == 0 ? 0 : 10 - resto;
    };
    int segundo = digitoDe(SomaDaDireita(ie.substr(0, base), SemCiclo));
    if (segundo != Digito(ie, base + 1)) {
        return Falha::Digito;
    }
    std::string comSegundo(ie.substr(0, base));
    comSegundo += ie[base + 1];
    int primeiro = digitoDe(SomaDaDireita(comSegundo, SemCiclo));
    return primeiro == Digito(ie, base) ? Falha::Nenhuma : Falha::Digito;
}

Falha IE_DF(Texto ie) {
    if (ie.size() != 13) {
        return Falha::Tamanho;
    }
    if (!ComecaComAlgum(ie, {"07", "08"})) {
        return Falha::Inicio;
    }
    return TrezeDigitosDoisModulo11(ie);
}

// Goiás: remainder 1 gives 1 inside one number range and 0 outside it;
// 11.094.402 takes 0 and 1 alike.
Falha IE_GO(Texto ie) {
    if (ie.size() != 9) {
        return Falha::Tamanho;
    }
    if (!ComecaComAlgum(ie, {"10", "11", "15"}) && !DoisDigitosEntre(ie, 20, 29)) {
        return Falha::Inicio;
    }
    Texto base = ie.substr(0, 8);
    int informado = Digito(ie, 8);
    if (base == "11094402" && (informado == 0 || informado == 1)) {
        return Falha::Nenhuma;
    }
    int resto = SomaDaDireita(base, SemCiclo) % 11;
    int digito = 11 - resto;
    if (resto == 0) {
        digito = 0;
    } else if (resto == 1) {
        int numero = Numero(base);
        digito = numero >= 10103105 && numero <= 10119997 ? 1 : 0;
    }
    return digito == informado ? Falha::Nenhuma : Falha::Digito;
}

Falha IE_MA(Texto ie) {
    if (ie.size() != 9) {
        return Falha::Tamanho;
    }
    if (!ie.starts_with("12")) {
        return Falha::Inicio;
    }
    return NoveDigitosModulo11(ie);
}

// Minas Gerais: the first digit is a modulo-10 digit over the 11 digits with
// a "0" put after the municipality code, weights 1 and 2 alternating from
// the left, the digits of the products summed; the second a modulo-11 digit
// over the 12 digits before it.
Falha IE_MG(Texto ie) {
    if (ie.size() != 13) {
        return Falha::Tamanho;
    }
    std::string comZero(ie.substr(0, 3));
    comZero += '0';
    comZero += ie.substr(3, 8);
    int soma = 0;
    for (size_t i = 0; i < comZero.size(); ++i) {
        int produto = Valor(comZero[i]) * (i % 2 == 0 ? 1 : 2);
        soma += produto / 10 + produto % 10;
    }
    int primeiro = (10 - soma % 10) % 10;
    if (primeiro != Digito(ie, 11)) {
        return Falha::Digito;
    }
    return ConfereModulo11(ie, 12, 11) ? Falha::Nenhuma : Falha::Digito;
}

Falha IE_MS(Texto ie) {
    if (ie.size() != 9) {
        return Falha::Tamanho;
    }
    if (!ComecaComAlgum(ie, {"28", "50"})) {
        return Falha::Inicio;
    }
    return NoveDigitosModulo11(ie);
}

// Mato Grosso: 11 digits; shorter numbers are written without their leading
// zeros.
Falha IE_MT(Texto ie) {
    if (ie.size() < 9 || ie.size() > 11) {
        return Falha::Tamanho;
    }
    std::string onze(11 - ie.size(), '0');
    onze += ie;
    return ConfereModulo11(onze, 10, 9) ? Falha::Nenhuma : Falha::Digito;
}

Falha IE_PA(Texto ie) {
    if (ie.size() != 9) {
        return Falha::Tamanho;
    }
    if (!ie.starts_with("15") && !DoisDigitosEntre(ie, 75, 79)) {
        return Falha::Inicio;
    }
    return NoveDigitosModulo11(ie);
}

// Pernambuco: the current 9 digits with two modulo-11 digits, or the former
// 14 digits with one digit whose values 10 and 11 become 0 and 1.
Falha IE_PE(Texto ie) {
    if (ie.size() == 9) {
        return ConfereModulo11(ie, 7, SemCiclo) && ConfereModulo11(ie, 8, SemCiclo) ? Falha::Nenhuma
                                                                                   : Falha::Digito;
    }
    if (ie.size() == 14) {
        int digito = 11 - SomaComPesos(ie, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        if (digito > 9) {
            digito -= 10;
        }
        return digito == Digito(ie, 13) ? Falha::Nenhuma : Falha::Digito;
    }
    return Falha::Tamanho;
}

Falha IE_PR(Texto ie) {
    if (ie.size() != 10) {
        return Falha::Tamanho;
    }
    return ConfereModulo11(ie, 8, 7) && ConfereModulo11(ie, 9, 7) ? Falha::Nenhuma : Falha::Digito;
}

Falha IE_RJ(Texto ie) {
    if (ie.size() != 8) {
        return Falha::Tamanho;
    }
    return ConfereModulo11(ie, 7, 7) ? Falha::Nenhuma : Falha::Digito;
}

Falha IE_RN(Texto ie) {
    if (ie.size() != 9 && ie.size() != 10) {
        return Falha::Tamanho;
    }
    if (!ie.starts_with("20")) {
        return Falha::Inicio;
    }
    size_t n = ie.size() - 1;
    return DezVezesModulo11(SomaDaDireita(ie.substr(0, n), SemCiclo)) == Digito(ie, n) ? Falha::Nenhuma
                                                                                       : Falha::Digito;
}

// Rondônia: the current 14 digits, or the former 9 (municipality, five
// digits of the company and the digit over those five); values 10 and 11 of
// the digit become 0 and 1.
Falha IE_RO(Texto ie) {
    Texto base;
    if (ie.size() == 14) {
        base = ie.substr(0, 13);
    } else if (ie.size() == 9) {
        base = ie.substr(3, 5);
    } else {
        return Falha::Tamanho;
    }
    int digito = 11 - SomaDaDireita(base, 9) % 11;
    if (digito > 9) {
        digito -= 10;
    }
    return digito == Digito(ie, ie.size() - 1) ? Falha::Nenhuma : Falha::Digito;
}

Falha IE_RR(Texto ie) {
    if (ie.size() != 9) {
        return Falha::Tamanho;
    }
    if (!ie.starts_with("24")) {
        return Falha::Inicio;
    }
    return SomaComPesos(ie, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == Digito(ie, 8) ? Falha::Nenhuma : Falha::Digito;
}

Falha IE_RS(Texto ie) {
    if (ie.size() != 10) {
        return Falha::Tamanho;
    }
    return ConfereModulo11(ie, 9, 9) ? Falha::Nenhuma : Falha::Digito;
}

// São Paulo: 12 digits with a digit in the 9th and one in the 12th place, or
// a rural producer's "P" and 12 digits with one digit in the 9th digit's
// place; each digit is the last figure of the remainder modulo 11.
Falha IE_SP(Texto ie) {
    auto primeiroDigito = [](Texto digitos) {
        return SomaComPesos(digitos, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10 == Digito(digitos, 8);
    };
    if (!ie.empty() && ie.front() == 'P') {
        Texto digitos = ie.substr(1);
        if (digitos.size() != 12) {
            return Falha::Tamanho;
        }
        return primeiroDigito(digitos) ? Falha::Nenhuma : Falha::Digito;
    }
    if (ie.size() != 12) {
        return Falha::Tamanho;
    }
    bool segundo = SomaDaDireita(ie.substr(0, 11), 10) % 11 % 10 == Digito(ie, 11);
    return primeiroDigito(ie) && segundo ? Falha::Nenhuma : Falha::Digito;
}

// Tocantins: the current 9 digits, or the former 11 with a company-kind code
// (01, 02, 03 or 99) in the 3rd and 4th places that the digit leaves out.
Falha IE_TO(Texto ie) {
    if (ie.size() == 9) {
        return NoveDigitosModulo11(ie);
    }
    if (ie.size() != 11) {
        return Falha::Tamanho;
    }
    Texto tipo = ie.substr(2, 2);
    if (tipo != "01" && tipo != "02" && tipo != "03" && tipo != "99") {
        return Falha::Formato;
    }
    std::string base(ie.substr(0, 2));
    base += ie.substr(4, 7);
    return ConfereModulo11(base, 8, SemCiclo) ? Falha::Nenhuma : Falha::Digito;
}

struct RegraIE {
    Texto uf;
    Texto tamanho;  // for the message: "9 dígitos", "8 ou 9 dígitos"
    Texto inicio;   // for the message; empty when the state fixes none
    Falha (*confere)(Texto ie);
};

constexpr std::array<RegraIE, 27> RegrasIE{{
    {"AC", "13 dígitos", "01", IE_AC},
    {"AL", "9 dígitos", "24", IE_AL},
    {"AM", "9 dígitos", "", IE_AM},
    {"AP", "9 dígitos", "03", IE_AP},
    {"BA", "8 ou 9 dígitos", "", IE_BA},
    {"CE", "9 dígitos", "", NoveDigitosModulo11},
    {"DF", "13 dígitos", "07 ou 08", IE_DF},
    {"ES", "9 dígitos", "", NoveDigitosModulo11},
    {"GO", "9 dígitos", "10, 11, 15 ou 20 a 29", IE_GO},
    {"MA", "9 dígitos", "12", IE_MA},
    {"MG", "13 dígitos", "", IE_MG},
    {"MS", "9 dígitos", "28 ou 50", IE_MS},
    {"MT", "11 dígitos (9 ou 10 sem os zeros à esquerda)", "", IE_MT},
    {"PA", "9 dígitos", "15 ou 75 a 79", IE_PA},
    {"PB", "9 dígitos", "", NoveDigitosModulo11},
    {"PE", "9 ou 14 dígitos", "", IE_PE},
    {"PI", "9 dígitos", "", NoveDigitosModulo11},
    {"PR", "10 dígitos", "", IE_PR},
    {"RJ", "8 dígitos", "", IE_RJ},
    {"RN", "9 ou 10 dígitos", "20", IE_RN},
    {"RO", "9 ou 14 dígitos", "", IE_RO},
    {"RR", "9 dígitos", "24", IE_RR},
    {"RS", "10 dígitos", "", IE_RS},
    {"SC", "9 dígitos", "", NoveDigitosModulo11},
    {"SE", "9 dígitos", "", NoveDigitosModulo11},
    {"SP", "12 dígitos, ou P e 12 dígitos (produtor rural)", "", IE_SP},
    {"TO", "9 ou 11 dígitos", "", IE_TO},
}};

const RegraIE* RegraDaUF(Texto uf) {
    for (const RegraIE& regra : RegrasIE) {
        if (regra.uf == uf) {
            return &regra;
        }
    }
    return nullptr;
}

std::string MaiusculasASCII(Texto texto) {
    std::string saida(texto);
    for (char& c : saida) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return saida;
}

}  // namespace

std::string ValidaCPF(std::string_view cpf) {
    std::string documento = SemSeparadores(cpf);
    if (documento.empty()) {
        return "CPF não informado";
    }
    return CPF(documento);
}

std::string ValidaCNPJ(std::string_view cnpj) {
    std::string documento = SemSeparadores(cnpj);
    if (documento.empty()) {
        return "CNPJ não informado";
    }
    return CNPJ(documento);
}

std::string ValidaCPFCNPJ(std::string_view documento) {
    std::string texto = SemSeparadores(documento);
    if (texto.empty()) {
        return "CPF/CNPJ não informado";
    }
    if (texto.size() == 11) {
        return CPF(texto);
    }
    if (texto.size() == 14) {
        return CNPJ(texto);
    }
    return "CPF/CNPJ deve ter 11 (CPF) ou 14 (CNPJ) caracteres";
}

std::string ValidaIE(std::string_view ie, std::string_view uf) {
    std::string inscricao = SemSeparadores(ie);
    if (inscricao.empty()) {
        return "Inscrição Estadual não informada";
    }
    if (MaiusculasASCII(inscricao) == "ISENTO") {
        return {};
    }
    std::string sigla = MaiusculasASCII(SemEspacosAoRedor(uf));
    if (sigla.empty()) {
        return "UF da Inscrição Estadual não informada";
    }
    const RegraIE* regra = RegraDaUF(sigla);
    if (regra == nullptr) {
        return "UF desconhecida: " + sigla;
    }
    if (sigla == "SP" && inscricao.front() == 'p') {
        inscricao.front() = 'P';
    }
    Texto digitos = sigla == "SP" && inscricao.front() == 'P' ? Texto(inscricao).substr(1) : Texto(inscricao);
    if (!SoDigitos(digitos)) {
        return "Inscrição Estadual deve conter apenas números";
    }
    if (digitos.find_first_not_of('0') == Texto::npos) {
        return "Inscrição Estadual inválida para " + sigla;
    }
    switch (regra->confere(inscricao)) {
    case Falha::Nenhuma:
        return {};
    case Falha::Tamanho:
        return "Inscrição Estadual de " + sigla + " deve ter " + std::string(regra->tamanho);
    case Falha::Inicio:
        return "Inscrição Estadual de " + sigla + " deve começar com " + std::string(regra->inicio);
    case Falha::Digito:
        return "Dígito verificador da Inscrição Estadual de " + sigla + " não confere";
    case Falha::Formato:
        break;
    }
    return "Inscrição Estadual inválida para " + sigla;
}

std::string ValidaCEP(std::string_view cep) {
    std::string digitos = SemSeparadores(cep);
    if (digitos.empty()) {
        return "CEP não informado";
    }
    if (!SoDigitos(digitos)) {
        return "CEP deve conter apenas números";
    }
    if (digitos.size() != 8) {
        return "CEP deve ter 8 dígitos";
    }
    return {};
}

std::string ValidaGTIN(std::string_view gtin) {
    Texto codigo = SemEspacosAoRedor(gtin);
    if (codigo.empty()) {
        return "GTIN não informado";
    }
    if (!SoDigitos(codigo)) {
        return "GTIN deve conter apenas números";
    }
    size_t n = codigo.size();
    if (n != 8 && n != 12 && n != 13 && n != 14) {
        return "GTIN deve ter 8, 12, 13 ou 14 dígitos";
    }
    if (DigitoGTIN(codigo.substr(0, n - 1)) != Digito(codigo, n - 1)) {
        return "Dígito verificador do GTIN não confere";
    }
    return {};
}

int DigitoGTIN(std::string_view dados) {
    if (dados.empty() || !SoDigitos(dados)) {
        throw EConvertError("Código GTIN inválido para o cálculo do dígito: \"" + std::string(dados) + "\"");
    }
    int soma = 0;
    bool peso3 = true;  // the data digit next to the check digit weighs 3
    for (size_t i = dados.size(); i-- > 0;) {
        soma += Valor(dados[i]) * (peso3 ? 3 : 1);
        peso3 = !peso3;
    }
    return (10 - soma % 10) % 10;
}

std::string FormataCPFCNPJ(std::string_view documento) {
    std::string texto = SemSeparadores(documento);
    if (texto.size() == 11 && SoDigitos(texto)) {
        return texto.substr(0, 3) + "." + texto.substr(3, 3) + "." + texto.substr(6, 3) + "-" + texto.substr(9, 2);
    }
    bool alfanumerico = true;
    for (char c : texto) {
        alfanumerico = alfanumerico && EhLetraOuDigito(c);
    }
    if (texto.size() == 14 && alfanumerico) {
        return texto.substr(0, 2) + "." + texto.substr(2, 3) + "." + texto.substr(5, 3) + "/" + texto.substr(8, 4) +
               "-" + texto.substr(12, 2);
    }
    return std::string(documento);
}

}  // namespace DocumentosBR
