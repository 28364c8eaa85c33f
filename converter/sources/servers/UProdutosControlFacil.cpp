/*
 * Loads a product whose price and stock arrive as text. CarregaOrigem runs the base loader, clears
 * the stock, applies the column map and sets the fixed values. Price and stock go through
 * numeroComPonto, which turns unreadable text into 0 instead of refusing the row. GetEstoque later
 * puts the stored quantity through the opening-stock rule.
 */
#include "converter/sources/servers/UProdutosControlFacil.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeitoresComuns.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <cctype>

using namespace UMapaLeitura;
using TProdutoVorn = UProdutoVorn::TProduto;

namespace {

// A number written with "." as its decimal point (an optional sign, digits,
// at most one point), rounded once to four decimals; 0 for anything else,
// an empty text included.
Currency numeroComPonto(std::string_view texto) {
    std::string aparado = SysUtils::Trim(texto);
    // Skips one leading sign, so a sign anywhere else is refused by the loop.
    size_t inicio = !aparado.empty() && (aparado[0] == '-' || aparado[0] == '+') ? 1 : 0;
    bool digito = false;
    bool ponto = false;
    for (size_t i = inicio; i < aparado.size(); ++i) {
        // Only the first point is accepted and rewritten as the configured decimal separator
        // before parsing: with a comma configured, "12.5" becomes "12,5". Both "1.250.00" and
        // "1.250,00" give 0, the first for its second point, the second for its comma.
        if (aparado[i] == '.' && !ponto) {
            ponto = true;
            aparado[i] = SysUtils::FormatSettings.DecimalSeparator;
        } else if (std::isdigit(static_cast<unsigned char>(aparado[i]))) {
            // The cast above is needed because std::isdigit is undefined for negative char values,
            // which accented bytes can be.
            digito = true;
        } else {
            return Currency(0);
        }
    }
    // Catches texts such as "-" or ".", which pass the loop without a digit.
    if (!digito) {
        return Currency(0);
    }
    return Currency::TryParse(aparado).value_or(Currency(0));
}

void codigo(TProdutoControlFacil& p, int id) {
    p.SetIdProduto(id);
    p.IdProdutoPrincipal = id;
}
void unidade(TProdutoControlFacil& p, std::string_view texto) {
    p.SetUnidade(MontaUndMedida(TProdutoControlFacil::Unidade(texto), 1));
}
void codigoBarras(TProdutoControlFacil& p, std::string_view ean) { p.SetCodBarras(p.CodigoBarras(ean)); }
void preco(TProdutoControlFacil& p, std::string_view texto) { p.SetPrecoVenda(numeroComPonto(texto).ToDouble()); }
void estoque(TProdutoControlFacil& p, std::string_view texto) { p.Estoque = numeroComPonto(texto); }

// The code stands ahead of EAN because a short barcode is replaced by one made from IdProduto.
const TMapaLeitura<TProdutoControlFacil>& mapa() {
    static const TMapaLeitura<TProdutoControlFacil> m{
        Campo("codigo", &codigo, Inteiro),
        Campo("Descricao", &ULeitoresComuns::Descricao<TProdutoControlFacil>, Texto),
        Campo("DataCad", &TProdutoVorn::DataCadastro, Data),
        Campo("PrecoVenda", &preco, Texto),
        Campo("Unidade", &unidade, Texto),
        Campo("EAN", &codigoBarras, Texto),
        Campo("ESTOQUE", &estoque, Texto),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TProdutoControlFacil::ClassInfo(), mapa());

}  // namespace

std::string TProdutoControlFacil::Unidade(std::string_view unidade) {
    std::string texto = SysUtils::UpperCase(SysUtils::Trim(unidade));
    if (texto.empty() || texto == "UND") {
        return "UN";
    }
    // Handled apart because the general cut would give "PC" rather than "PT". "caixa" takes the
    // general path and gives "CA".
    if (texto == "PCT") {
        return "PT";
    }
    return Utf8::Left(texto, 2);
}

std::string TProdutoControlFacil::CodigoBarras(std::string_view ean) const {
    return URegrasLeitura::CodigoDeBarrasOuInterno(ean, IdProduto, 12);
}

void TProdutoControlFacil::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    // Clears any quantity left from an earlier load before the map runs.
    Estoque = Currency(0);
    mapa().Aplica(*this, ds);
    IdMarca = 1;
    IdSubGrupo = 1;
    ULeitoresComuns::ValoresSemColuna(*this);
    Importacao = true;
    Usuario = "IMPLANTACAO";
}

Currency TProdutoControlFacil::GetEstoque() {
    double quantidade = URegrasLeitura::EstoqueInicial(Estoque.ToDouble(), URegrasLeitura::TEstoqueNegativo::Repassa,
                                                       9999999);
    return Currency(quantidade);
}
