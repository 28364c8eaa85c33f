/*
 * Converts the cell values of a server source to amounts, flags, dates and texts, and puts amounts
 * into product fields. The functions share no state and can be called in any order; a NULL amount,
 * flag or date gets its substitute here.
 */
#include "converter/sources/servers/UValoresServidor.h"

#include "converter/engine/UMapaLeitura.h"
#include "platform/SysUtils.h"

namespace UValoresServidor {

Currency Moeda(const Variant& valor) {
    if (valor.IsNull()) {
        return Currency(0);
    }
    if (valor.VarType() == varDouble) {
        // Very small and very large values are written with an exponent,
        // which no decimal text takes: those are rounded as they are.
        if (auto exato = Currency::TryParse(SysUtils::FloatToStr(valor.AsDouble()))) {
            return *exato;
        }
        return Currency(valor.AsDouble());
    }
    if (valor.IsText()) {
        return Currency::Parse(valor.AsString());
    }
    return valor.AsCurrency();
}

// NULL is ruled out first, so AsBoolean is asked only of a cell that holds a value.
bool Marcado(const Variant& valor) { return !valor.IsNull() && valor.AsBoolean(); }

TDateTime DataOuHoje(const Variant& valor) { return UMapaLeitura::Data(valor).value_or(SysUtils::Date()); }

std::string Minusculo(std::string_view texto) { return SysUtils::LowerCase(SysUtils::Trim(std::string(texto))); }

std::string NomeOuNaoInformado(std::string_view nome) {
    // Cleaned before the test for empty, so a name of blanks alone also becomes NAO INFORMADO.
    std::string texto = UMapaLeitura::MaiusculaSemAcentoAparado(nome);
    return texto.empty() ? "NAO INFORMADO" : texto;
}

TRG Identidade(std::string_view numero) { return ::RG(numero, "", SysUtils::Now()); }

void PrecoVenda(UProdutoVorn::TProduto& produto, Currency preco) { produto.SetPrecoVenda(preco.ToDouble()); }

void CustoReposicao(UProdutoVorn::TProduto& produto, Currency custo) { produto.CustoReposicao = custo.ToDouble(); }

void CustoFabrica(UProdutoVorn::TProduto& produto, Currency custo) { produto.CustoFabrica = custo.ToDouble(); }

}  // namespace UValoresServidor
