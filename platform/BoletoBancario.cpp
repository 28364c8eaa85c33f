/*
 * Builds the texts of a Brazilian bank slip: the formatted nosso número, the bank's free field,
 * the 44-digit bar code and the line that can be typed in its place. MontarCodigoBarras joins
 * bank, due date, amount and free field and inserts a check digit; MontarLinhaDigitavel rearranges
 * the finished code. Banco.TipoCobranca selects the layout, which exists for Sicredi and Unicred,
 * while other kinds raise an exception. The check-digit functions at the end expect texts made of
 * digits only.
 */
#include "platform/BoletoBancario.h"

#include <array>
#include <cmath>
#include <utility>

namespace {

// Being listed here only gives a bank its collection kind; a layout is a separate matter, so bank
// 1 is recognised but TamanhoMaximoNossoNumero still raises for it.
constexpr std::array<std::pair<int, TACBrTipoCobranca>, 14> BancosConhecidos{{
    {1, TACBrTipoCobranca::cobBancoDoBrasil},
    {33, TACBrTipoCobranca::cobSantander},
    {104, TACBrTipoCobranca::cobCaixaEconomica},
    {237, TACBrTipoCobranca::cobBradesco},
    {341, TACBrTipoCobranca::cobItau},
    {41, TACBrTipoCobranca::cobBanrisul},
    {21, TACBrTipoCobranca::cobBanestes},
    {4, TACBrTipoCobranca::cobBancoDoNordeste},
    {70, TACBrTipoCobranca::cobBRB},
    {422, TACBrTipoCobranca::cobBancoSafra},
    {748, TACBrTipoCobranca::cobSicred},
    {756, TACBrTipoCobranca::cobBancoob},
    {77, TACBrTipoCobranca::cobBancoInter},
    {136, TACBrTipoCobranca::cobUnicredES},
}};

// A text of digits right-aligned in width, zero-filled; longer texts keep
// their rightmost digits only when cut is set, else raise.
std::string Zeros(const std::string& texto, size_t largura, const char* campo) {
    // Separators are dropped before the length is measured, so "12-3" in width 5 gives "00123".
    // Too many digits always raise, with campo naming the field in the message; nothing is cut.
    std::string digitos = BoletoBancario::SoDigitos(texto);
    if (digitos.size() > largura) {
        throw EACBrBoleto(std::string(campo) + " com mais de " + std::to_string(largura) + " dígitos");
    }
    return std::string(largura - digitos.size(), '0') + digitos;
}

int AnoDoTitulo(const TACBrTitulo& titulo) {
    // A document date of zero counts as not filled in, and the processing date supplies the year
    // instead.
    TDateTime data = double(titulo.DataDocumento) != 0 ? titulo.DataDocumento : titulo.DataProcessamento;
    int ano = 0, mes = 0, dia = 0;
    SysUtils::DecodeDate(data, ano, mes, dia);
    return ano % 100;
}

// Sicredi: year (2) + generation byte "2" (numbered by the beneficiary) +
// sequence (5), then the modulo-11 digit over agency (4), post (2),
// beneficiary code (5) and those 8 digits; 11 - remainder, 0 above 9.
std::string NossoNumeroSicredi(const TACBrBoleto& boleto, const TACBrTitulo& titulo) {
    std::string ano = Zeros(std::to_string(AnoDoTitulo(titulo)), 2, "Ano");
    // Gives 8 digits: year 2024 and sequence 123 make "24200123".
    std::string numero = ano + "2" + Zeros(titulo.NossoNumero(), 5, "Nosso Número");
    const TACBrCedente& cedente = boleto.Cedente;
    std::string codigo = cedente.CodigoCedente.empty() ? cedente.Conta : cedente.CodigoCedente;
    // The post is taken from AgenciaDigito. The order of the parts matters, because each digit's
    // weight depends on its distance from the right end.
    std::string base = Zeros(cedente.Agencia, 4, "Agência") + Zeros(cedente.AgenciaDigito, 2, "Posto") +
                       Zeros(codigo, 5, "Código do Beneficiário") + numero;
    int digito = 11 - BoletoBancario::Modulo11Resto(base);
    if (digito > 9) {
        digito = 0;
    }
    return numero + std::to_string(digito);
}

// Unicred: the sequence in 10 digits and its modulo-11 digit (weights 2 to
// 9); 11 - remainder, 0 for the remainders 0 and 1.
std::string NossoNumeroUnicred(const TACBrTitulo& titulo) {
    std::string numero = Zeros(titulo.NossoNumero(), 10, "Nosso Número");
    int resto = BoletoBancario::Modulo11Resto(numero);
    int digito = resto < 2 ? 0 : 11 - resto;
    return numero + std::to_string(digito);
}

}  // namespace

EACBrBancoDesconhecido::EACBrBancoDesconhecido(int numero)
    : Exception("Banco " + std::to_string(numero) + " não suportado para cobrança") {}

EACBrBoleto::EACBrBoleto(const std::string& mensagem) : Exception(mensagem) {}

TACBrTipoCobranca TACBrBoleto::TipoCobrancaDoNumero(int numero) const {
    for (const auto& [codigo, tipo] : BancosConhecidos) {
        if (codigo == numero) {
            return tipo;
        }
    }
    throw EACBrBancoDesconhecido(numero);
}

TACBrBoleto::TACBrBoleto() = default;
TACBrBoleto::~TACBrBoleto() = default;

TACBrTitulo& TACBrBoleto::CriarTituloNaLista() {
    // Each title is allocated on its own, so the reference returned stays valid when the list
    // grows. The title also keeps a pointer to this object, which SetNossoNumero uses.
    FTitulos.push_back(std::unique_ptr<TACBrTitulo>(new TACBrTitulo(this)));
    return *FTitulos.back();
}

// The limit covers only the sequence the caller supplies, not the year or check digit added later.
// Other methods call this just for its exception.
size_t TACBrBoleto::TamanhoMaximoNossoNumero() const {
    switch (Banco.TipoCobranca) {
        case TACBrTipoCobranca::cobSicred:
            return 5;
        case TACBrTipoCobranca::cobUnicredES:
            return 10;
        default:
            throw EACBrBoleto("Boleto do banco " + std::to_string(Banco.Numero) + " não disponível");
    }
}

void TACBrTitulo::SetNossoNumero(const std::string& nossoNumero) {
    std::string digitos = BoletoBancario::SoDigitos(nossoNumero);
    // The limit depends on the bank, so Banco.TipoCobranca must be set before the nosso número.
    // The digits are stored without zero filling, which happens when a field is built.
    size_t maximo = FBoleto->TamanhoMaximoNossoNumero();
    if (digitos.size() > maximo) {
        throw EACBrBoleto("Tamanho Máximo do Nosso Número é " + std::to_string(maximo));
    }
    FNossoNumero = digitos;
}

std::string TACBrBoleto::MontarCampoNossoNumero(const TACBrTitulo& titulo) const {
    switch (Banco.TipoCobranca) {
        case TACBrTipoCobranca::cobSicred: {
            std::string n = NossoNumeroSicredi(*this, titulo);
            // The 9 digits are split 2, 6 and 1, so "24200123" with its check digit 5 would read
            // "24/200123-5".
            return n.substr(0, 2) + "/" + n.substr(2, 6) + "-" + n.substr(8, 1);
        }
        case TACBrTipoCobranca::cobUnicredES: {
            std::string n = NossoNumeroUnicred(titulo);
            return n.substr(0, 10) + "-" + n.substr(10, 1);
        }
        default:
            TamanhoMaximoNossoNumero();  // raises for the banks without a layout
            return {};
    }
}

// Both layouts return 25 digits: Sicredi 2 + 9 + 4 + 2 + 5 + 1 + 1 and a check digit, Unicred 4 +
// 10 + 11. MontarCodigoBarras needs that length to reach 44.
std::string TACBrBoleto::MontarCampoLivre(const TACBrTitulo& titulo) const {
    switch (Banco.TipoCobranca) {
        case TACBrTipoCobranca::cobSicred: {
            // Collection kind "1" (registered), wallet "1" (simple), the
            // nosso número with its digit, agency, post, beneficiary code,
            // "1" when the amount is printed, a filler "0", then the
            // modulo-11 digit of these 24 (0 for the remainders 0 and 1).
            const TACBrCedente& cedente = Cedente;
            std::string codigo = cedente.CodigoCedente.empty() ? cedente.Conta : cedente.CodigoCedente;
            std::string campo = "11" + NossoNumeroSicredi(*this, titulo) + Zeros(cedente.Agencia, 4, "Agência") +
                                Zeros(cedente.AgenciaDigito, 2, "Posto") + Zeros(codigo, 5, "Código do Beneficiário") +
                                (titulo.ValorDocumento > Currency(0) ? "1" : "0") + "0";
            int resto = BoletoBancario::Modulo11Resto(campo);
            int digito = resto < 2 ? 0 : 11 - resto;
            return campo + std::to_string(digito);
        }
        case TACBrTipoCobranca::cobUnicredES:
            // Agency (4), account with its digit (10), nosso número with its
            // digit (11).
            return Zeros(Cedente.Agencia, 4, "Agência") + Zeros(Cedente.Conta + Cedente.ContaDigito, 10, "Conta") +
                   NossoNumeroUnicred(titulo);
        default:
            TamanhoMaximoNossoNumero();
            return {};
    }
}

std::string TACBrBoleto::MontarCodigoBarras(const TACBrTitulo& titulo) const {
    // Scaled counts ten-thousandths, so dividing by 100 gives cents. An amount of 12.345 is
    // 123450, leaves 50 over and is rounded to 1235 cents.
    int64_t centavos = titulo.ValorDocumento.Scaled() / 100;
    if (titulo.ValorDocumento.Scaled() % 100 != 0) {
        // Amounts hold cents only; round half away from zero.
        centavos = (titulo.ValorDocumento.Scaled() + (titulo.ValorDocumento.Scaled() < 0 ? -50 : 50)) / 100;
    }
    // This must come before the padding: with more than ten digits the unsigned subtraction there
    // would wrap round.
    if (centavos < 0 || centavos > 9999999999LL) {
        throw EACBrBoleto("Valor do documento fora do que o código de barras comporta");
    }
    std::string valor = std::to_string(centavos);
    valor = std::string(10 - valor.size(), '0') + valor;
    std::string banco = Zeros(std::to_string(Banco.Numero), 3, "Banco");
    std::string codigo = banco + "9" + BoletoBancario::FatorVencimento(titulo.Vencimento) + valor +
                         MontarCampoLivre(titulo);
    // The digit is computed over the 43 digits without itself and then inserted as the fifth
    // character, so 3 + 1 + 1 + 4 + 10 + 25 make 44.
    int digito = BoletoBancario::DigitoGeralCodigoBarras(codigo);
    return codigo.substr(0, 4) + std::to_string(digito) + codigo.substr(4);
}

std::string TACBrBoleto::MontarLinhaDigitavel(const std::string& codigoBarras) const {
    // Guarantees that the fixed positions below exist and that the check-digit arithmetic sees
    // only digits.
    if (codigoBarras.size() != 44 || BoletoBancario::SoDigitos(codigoBarras) != codigoBarras) {
        throw EACBrBoleto("Código de barras deve ter 44 dígitos");
    }
    using BoletoBancario::Modulo10;
    // The 25 digits of the free field, from position 19 on, are spread 5, 10 and 10 over the three
    // fields. The general digit and the 14 digits of due date and amount follow at the end,
    // without a check digit of their own.
    std::string campo1 = codigoBarras.substr(0, 4) + codigoBarras.substr(19, 5);
    std::string campo2 = codigoBarras.substr(24, 10);
    std::string campo3 = codigoBarras.substr(34, 10);
    campo1 += std::to_string(Modulo10(campo1));
    campo2 += std::to_string(Modulo10(campo2));
    campo3 += std::to_string(Modulo10(campo3));
    return campo1.substr(0, 5) + "." + campo1.substr(5) + " " + campo2.substr(0, 5) + "." + campo2.substr(5) +
           " " + campo3.substr(0, 5) + "." + campo3.substr(5) + " " + codigoBarras.substr(4, 1) + " " +
           codigoBarras.substr(5, 14);
}

namespace BoletoBancario {

// Weights 2 and 1 alternate from the right, and the digits of each product are added. For "27", 7
// x 2 = 14 counts as 5 and 2 x 1 as 2; the sum 7 gives the digit 3.
int Modulo10(const std::string& digitos) {
    int soma = 0;
    int peso = 2;
    for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
        int produto = (*it - '0') * peso;
        soma += produto / 10 + produto % 10;
        peso = peso == 2 ? 1 : 2;
    }
    return (10 - soma % 10) % 10;
}

// Weights climb from 2 at the right to pesoMaximo and start again at 2. For "123" with a maximum
// of 9 the sum is 3 x 2 + 2 x 3 + 1 x 4 = 16, remainder 5. The bare remainder is returned because
// callers turn it into a digit by different rules.
int Modulo11Resto(const std::string& digitos, int pesoMaximo) {
    int soma = 0;
    int peso = 2;
    for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
        soma += (*it - '0') * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    return soma % 11;
}

int DigitoGeralCodigoBarras(const std::string& codigo43) {
    int digito = 11 - Modulo11Resto(codigo43);
    // Remainders 0 and 1 give 11 and 10, which do not fit one digit and become 1, so the general
    // digit is never 0.
    return (digito == 0 || digito == 10 || digito == 11) ? 1 : digito;
}

std::string FatorVencimento(TDateTime vencimento) {
    if (double(vencimento) == 0) {
        return "0000";
    }
    // Counts whole days from 7 October 1997; floor drops the time of day so that it cannot shift
    // the count.
    long dias = std::lround(std::floor(double(vencimento)) - double(SysUtils::EncodeDate(1997, 10, 7)));
    if (dias < 1000) {
        throw EACBrBoleto("Vencimento anterior ao primeiro fator de vencimento");
    }
    // The factor has four digits and returns to 1000 after 9999: day 10000, 22 February 2025,
    // gives 10000 - 9000 = 1000.
    while (dias > 9999) {
        dias -= 9000;
    }
    return std::to_string(dias);
}

std::string SoDigitos(const std::string& texto) {
    std::string digitos;
    for (char c : texto) {
        if (c >= '0' && c <= '9') {
            digitos += c;
        }
    }
    return digitos;
}

}  // namespace BoletoBancario
