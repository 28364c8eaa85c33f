#pragma once
// The rules that the readers of many source systems apply to their rows,
// each written once: the readers differ only in the limits they give (how
// long a barcode is kept, from how many digits a document is a company's,
// which IBGE code stands for an unknown city). Each reader keeps its own
// operation (TProdutoX::CodigoDeBarras, TClienteX::EhPessoaFisica) and
// answers it with the rule here and its own limit.
//
// Lengths are counted in characters, not bytes. Nothing here shows a
// message; the city look-ups read the target, the rest touch no database.

#include "domain/masterdata/UCidade.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Variant;

namespace URegrasLeitura {

// --- products -------------------------------------------------------------

// The internal EAN-13 of a product id: "110010", the id padded with zeros
// to six digits, and the GS1 check digit. The product save replaces a code
// beginning with "11001" by the one of the id it draws, so a product whose
// id is still 0 may carry the code of id 0.
std::string CodigoInterno(int idProduto);

// The source barcode when it is longer than mantemAcimaDe characters,
// else the internal code of the product's id.
std::string CodigoDeBarrasOuInterno(std::string_view codigo, int idProduto, size_t mantemAcimaDe = 12);

// A short source code taken as the product's id: the code as an integer
// when it has fewer than menorQue characters and is a whole number;
// nothing otherwise (the id is left to the generator).
std::optional<int> IdDoCodigoCurto(std::string_view codigo, size_t menorQue = 5);

// What a unit code the source left empty or numbered becomes.
enum class TUnidadeSemNome {
    Mantem,  // kept as it is (an empty unit stays empty)
    ComoUN,  // empty, "1" and "81" become "UN"
};
// The product's description: the source's trimmed; "SEM DESCRICAO" when
// that is empty.
std::string DescricaoOuSemDescricao(std::string_view descricao);

// The unit of measure: upper case, trimmed, its first two characters;
// then the rule for codes without a name.
std::string Unidade(std::string_view unidade, TUnidadeSemNome semNome = TUnidadeSemNome::Mantem);

// The packaging factor: one above maximo (a source that stores a price or
// a code there) becomes 1; any other is kept.
double FatorEmbalagem(double fator, double maximo = 999);

// The cost, or 0 when it is above the sale price (a cost equal to the
// price is kept).
Currency CustoAtePreco(Currency custo, Currency preco);

// What a negative stock quantity gives as opening stock.
enum class TEstoqueNegativo {
    Zera,     // 0
    Repassa,  // the quantity (a count not above 0 writes no movement)
};
// The opening stock of a source quantity: 0 above maximo (a source that
// filled the column with a code or a barcode), a negative one as the rule
// says, else the quantity.
double EstoqueInicial(double quantidade, TEstoqueNegativo negativo = TEstoqueNegativo::Zera,
                      double maximo = std::numeric_limits<double>::infinity());

// --- persons --------------------------------------------------------------

// How a document is measured.
enum class TContagemDocumento {
    Digitos,     // its digits only (a formatted CPF counts 11)
    Caracteres,  // the text as read (a formatted CPF counts 14)
};
// A natural person's document: at most maximoPessoaFisica digits (or
// characters). The readers' limits: "fewer than 12" is 11, "at most 12"
// and "fewer than 13" are 12. An empty document is a natural person's.
bool EhPessoaFisica(std::string_view documento, size_t maximoPessoaFisica = 11,
                    TContagemDocumento contagem = TContagemDocumento::Digitos);
// The same as a person kind letter: "F" natural, "J" legal.
std::string TipoPessoa(std::string_view documento, size_t maximoPessoaFisica = 11,
                       TContagemDocumento contagem = TContagemDocumento::Digitos);

// The house number of a source that keeps it inside the street text: every
// digit of the street, joined in order; empty when it holds none.
std::string NumeroDaRua(std::string_view rua);

// The trade name: the source's when it is not blank, else the name; accents
// removed, upper case, trimmed.
std::string FantasiaOuNome(std::string_view fantasia, std::string_view nome);

// A registration date of a source that may hold a counter in its place:
// the column's date; a whole number above 0 (its text trimmed) gives today;
// none gives none (0).
TDateTime DataCadastroOuHoje(const Variant& valor);

// --- cities ---------------------------------------------------------------

// An IBGE code as the source gives it: the whole number of the trimmed
// text, or padrao when it is no number (empty, blanks, letters).
int CodigoIBGE(std::string_view texto, int padrao = 0);

// The city with the IBGE code of the text (padrao when the text is no
// number); an empty city (IdCidade 0) when none has it.
std::unique_ptr<TCidade> CidadePorIBGE(std::string_view codigoIBGE, int padrao = 0);

// The city with the IBGE code of the text (padrao when the text is no
// number), as CidadePorIBGE finds it. A code no target city has gives an
// empty city (no city, never the address's default one, which may lie in
// another state) and a note of the row (AnotaLinha): "Cidade de código
// IBGE <code> não cadastrada: gravado sem cidade". No code (0) gives an
// empty city without a note.
std::unique_ptr<TCidade> CidadePorIBGEOuNenhuma(std::string_view codigoIBGE, int padrao = 0);

// The city of the postal code's digits when it has any, else the one of
// the IBGE code (padrao when that is no number); an empty city when none.
std::unique_ptr<TCidade> CidadePorCEPOuIBGE(std::string_view cep, std::string_view codigoIBGE, int padrao = 0);

}  // namespace URegrasLeitura
