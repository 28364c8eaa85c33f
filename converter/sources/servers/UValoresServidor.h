#pragma once
// How the readers of the server drivers read the values their sources
// give: currency amounts read once, from the value the source holds, and
// the product fields filled from them, each a target of a reader's column
// map.

#include "converter/engine/UProdutoVorn.h"
#include "domain/masterdata/UPessoa.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Variant.h"

#include <string>
#include <string_view>

namespace UValoresServidor {

// A currency amount of four decimals, rounded half up from the value the
// source holds: a decimal of more places arrives as a floating-point
// value, which is read from its shortest decimal text (15 digits) so that
// 41.12345 gives 41.1235, not the 41.1234 of its binary neighbour. NULL
// gives 0; a text that is no number raises EConvertError.
Currency Moeda(const Variant& valor);
// A bit column: NULL is not set.
bool Marcado(const Variant& valor);
// A date-time column; today when it is NULL (a text that is no date
// refuses the row, as UMapaLeitura::Data does).
TDateTime DataOuHoje(const Variant& valor);
// Trimmed and lower case (an e-mail address).
std::string Minusculo(std::string_view texto);

// --- persons ---
// The client's name accents removed, upper case, trimmed; empty: "NAO
// INFORMADO".
std::string NomeOuNaoInformado(std::string_view nome);
// The identity document: its number, no issuing body, issued now.
TRG Identidade(std::string_view numero);

// --- products ---
void PrecoVenda(UProdutoVorn::TProduto& produto, Currency preco);
// The replacement cost (its current, previous and both average columns).
void CustoReposicao(UProdutoVorn::TProduto& produto, Currency custo);
// The factory cost (its current, previous and both average columns).
void CustoFabrica(UProdutoVorn::TProduto& produto, Currency custo);

}  // namespace UValoresServidor
