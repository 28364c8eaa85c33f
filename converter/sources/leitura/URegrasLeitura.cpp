/*
 * Decides, from one source value and a limit the reader passes, what a product, person or city
 * field receives. The rules build on one another: inteiro parses both short product codes and IBGE
 * codes, and CodigoIBGE feeds the city look-ups by code. Unusable input mostly becomes a default,
 * but the internal barcode lets the exception of GeraCodigoBarrasInterno through.
 */
#include "converter/sources/leitura/URegrasLeitura.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/URecusaLinha.h"
#include "converter/sources/leitura/UPadroesLeitura.h"
#include "foundation/DovStrUtils.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <charconv>

namespace URegrasLeitura {

namespace {

std::string normaliza(std::string_view texto) { return SysUtils::Trim(SysUtils::UpperCase(RemoveAccents(texto))); }

// A whole number written with digits only (an optional minus sign first);
// nothing for anything else, blanks included.
std::optional<int> inteiro(std::string_view texto) {
    int valor = 0;
    const char* fim = texto.data() + texto.size();
    auto [resto, erro] = std::from_chars(texto.data(), fim, valor);
    // from_chars stops at the first character it cannot use, so "12A" yields 12 and is refused
    // only because resto falls short of fim. A number too large for int is refused through erro.
    if (texto.empty() || erro != std::errc() || resto != fim) {
        return std::nullopt;
    }
    return valor;
}

}  // namespace

std::string CodigoInterno(int idProduto) { return GeraCodigoBarrasInterno(std::to_string(idProduto)); }

std::string CodigoDeBarrasOuInterno(std::string_view codigo, int idProduto, size_t mantemAcimaDe) {
    // With the default of 12, a thirteen-digit EAN is kept and a code of twelve characters is
    // replaced.
    if (Utf8::Length(codigo) > mantemAcimaDe) {
        return std::string(codigo);
    }
    return CodigoInterno(idProduto);
}

std::optional<int> IdDoCodigoCurto(std::string_view codigo, size_t menorQue) {
    if (Utf8::Length(codigo) >= menorQue) {
        return std::nullopt;
    }
    // The code is not trimmed: "1234" gives 1234, but " 123" gives nothing.
    return inteiro(codigo);
}

std::string Unidade(std::string_view unidade, TUnidadeSemNome semNome) {
    // Trimming before the cut keeps leading blanks from using up the two places: " kgs" becomes
    // "KG". The test below sees the cut text.
    std::string resultado = Utf8::Left(SysUtils::Trim(Utf8::UpperCase(unidade)), 2);
    if (semNome == TUnidadeSemNome::ComoUN && (resultado.empty() || resultado == "1" || resultado == "81")) {
        return "UN";
    }
    return resultado;
}

double FatorEmbalagem(double fator, double maximo) { return fator > maximo ? 1.0 : fator; }

Currency CustoAtePreco(Currency custo, Currency preco) { return custo > preco ? Currency() : custo; }

double EstoqueInicial(double quantidade, TEstoqueNegativo negativo, double maximo) {
    // Under the default limit, infinity, no quantity is dropped for its size.
    if (quantidade > maximo) {
        return 0;
    }
    if (quantidade < 0 && negativo == TEstoqueNegativo::Zera) {
        return 0;
    }
    return quantidade;
}

bool EhPessoaFisica(std::string_view documento, size_t maximoPessoaFisica, TContagemDocumento contagem) {
    // At the default limit of 11 a formatted CPF passes when digits are counted (11) but not when
    // characters are (14), so a reader counting characters of formatted documents needs a higher
    // limit.
    size_t tamanho = contagem == TContagemDocumento::Digitos ? OnlyNumbers(documento).size() : Utf8::Length(documento);
    return tamanho <= maximoPessoaFisica;
}

std::string TipoPessoa(std::string_view documento, size_t maximoPessoaFisica, TContagemDocumento contagem) {
    return EhPessoaFisica(documento, maximoPessoaFisica, contagem) ? "F" : "J";
}

std::string NumeroDaRua(std::string_view rua) { return OnlyNumbers(rua); }

std::string FantasiaOuNome(std::string_view fantasia, std::string_view nome) {
    return normaliza(SysUtils::Trim(fantasia).empty() ? nome : fantasia);
}

int CodigoIBGE(std::string_view texto, int padrao) { return inteiro(SysUtils::Trim(texto)).value_or(padrao); }

TDateTime DataCadastroOuHoje(const Variant& valor) {
    int numero = 0;
    // A counter such as "153" gives today; "0", a negative number or a text that is no whole
    // number goes on to be read as a date.
    if (SysUtils::TryStrToInt(SysUtils::Trim(VarToStr(valor)), numero) && numero > 0) {
        return SysUtils::Date();
    }
    return UMapaLeitura::Data(valor).value_or(TDateTime(0));
}

std::unique_ptr<TCidade> CidadePorIBGE(std::string_view codigoIBGE, int padrao) {
    return CidadePorCodigoIBGE(CodigoIBGE(codigoIBGE, padrao));
}

std::unique_ptr<TCidade> CidadePorIBGEOuNenhuma(std::string_view codigoIBGE, int padrao) {
    const int codigo = CodigoIBGE(codigoIBGE, padrao);
    std::unique_ptr<TCidade> cidade = CidadePorCodigoIBGE(codigo);
    // Code 0 stands for no code, so only a code that found nothing is noted. The city is
    // dereferenced unchecked: the look-up must return an empty object, not null, when none
    // matches.
    if (codigo != 0 && cidade->IdCidade == 0) {
        AnotaLinha("Cidade de código IBGE " + std::to_string(codigo) + " não cadastrada: gravado sem cidade");
    }
    return cidade;
}

std::unique_ptr<TCidade> CidadePorCEPOuIBGE(std::string_view cep, std::string_view codigoIBGE, int padrao) {
    std::string digitos = OnlyNumbers(cep);
    // Any digit in the postal code settles the choice: if CidadePorCEP then finds no city, the
    // IBGE code is not tried.
    if (!digitos.empty()) {
        return CidadePorCEP(digitos);
    }
    return CidadePorIBGE(codigoIBGE, padrao);
}

std::string DescricaoOuSemDescricao(std::string_view descricao) {
    std::string aparada = SysUtils::Trim(descricao);
    return aparada.empty() ? "SEM DESCRICAO" : aparada;
}

}  // namespace URegrasLeitura
