#pragma once
// What the client, supplier and product readers of the Fire Sistemas, Safe
// System, GFIL and Puma Sistemas systems, and of the Access systems, do
// alike: the column conversions
// their maps share and the product values none of these systems has a
// column for. Each reader keeps its own map and named operations; these
// are the pieces those call.

#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UProdutoVorn.h"
#include "domain/masterdata/UPessoa.h"
#include "platform/Currency.h"
#include "platform/Utf8.h"
#include "platform/Variant.h"

#include <string>
#include <string_view>

class TEndereco;

namespace ULeitoresComuns {

// ---- People ----

// The identity document: its number, no issuing body, issued now.
TRG Identidade(std::string_view numero);
// The spouse's name (no spouse code); the parents' names, one at a time.
void NomeConjuge(TPessoaFisica& pf, std::string_view nome);
void NomePai(TPessoaFisica& pf, std::string_view nome);
void NomeMae(TPessoaFisica& pf, std::string_view nome);

// ---- Addresses ----

// Upper case only, accents kept: UMapaLeitura::Maiuscula.
// The city of the IBGE code (none: no city), whose CEP the address takes.
void CidadePorCodigoIBGE(TEndereco& endereco, std::string_view codigo);

// ---- Values ----

// A money column (or a number) as money, rounded once to four decimals,
// handed on as the double the product's prices and costs keep; NULL gives 0.
double Dinheiro(const Variant& valor);

// ---- Products ----
// Setters for a reader's map; P is the reader, which gives its own
// CodigoDeBarras.

template <class P>
void IdProduto(P& p, int id) {
    p.SetIdProduto(id);
}
// Accents removed, upper case, trimmed, at most 50 characters.
template <class P>
void Descricao(P& p, std::string_view texto) {
    p.SetDescricao(Utf8::Left(UMapaLeitura::MaiusculaSemAcentoAparado(texto), 50));
}
template <class P>
void NCM(P& p, std::string_view codigo) {
    p.GetNCM().SetCodigo(codigo);
}
// The barcode the reader's own rule makes of the source's.
template <class P>
void CodigoDeBarras(P& p, std::string_view codigo) {
    p.SetCodBarras(p.CodigoDeBarras(codigo));
}
template <class P>
void PrecoVenda(P& p, Currency preco) {
    p.SetPrecoVenda(preco.ToDouble());
}
template <class P>
void CustoNota(P& p, Currency valor) {
    p.CustoNota = valor.ToDouble();
}

// National, two decimals, no lot, free price, fraction, automatic stock,
// manufacture, import, discount, stock limits or commission; PIS/COFINS
// group 1. The user, brand and subgroup stay as they are.
void ValoresSemColuna(UProdutoVorn::TProduto& produto);

}  // namespace ULeitoresComuns
