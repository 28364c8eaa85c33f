/*
 * Turns one source row into a product. CarregaOrigem runs the base loader, clears the stock,
 * applies the column map and then sets the values fixed for this source. The map hands unit and
 * barcode texts through the class's own rules before the product's setters see them. GetEstoque
 * applies the stock limit later, to the figure the map stored.
 */
#include "converter/sources/servers/UProdutoPrime.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeitoresComuns.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;
using UValoresServidor::Moeda;

namespace {

using P = TProdutoPrime;
using TProdutoVorn = UProdutoVorn::TProduto;

void unidade(P& p, std::string texto) { p.SetUnidade(MontaUndMedida(P::Unidade(texto), 1)); }
void codigoBarras(P& p, std::string ean) { p.SetCodBarras(p.CodigoBarras(ean)); }
void cest(P& p, std::string codigo) { p.GetCEST().SetCodigo(codigo); }

const TMapaLeitura<TProdutoPrime>& mapaProduto() {
    // Built once, on the first call, so the registration and each load share the same map.
    static const TMapaLeitura<TProdutoPrime> mapa{
        Campo("Codigo", &ULeitoresComuns::IdProduto<P>, Inteiro),
        Campo("Descricao", &ULeitoresComuns::Descricao<P>, Texto),
        Campo("CustoReposicao", &UValoresServidor::CustoReposicao, Moeda),
        Campo("NCM", &ULeitoresComuns::NCM<P>, Texto),
        Campo("CEST", &cest, Texto),
        Campo("PrecoVenda", &UValoresServidor::PrecoVenda, Moeda),
        Campo("Unidade", &unidade, Texto),
        // After the code: the internal barcode is the id's.
        Campo("EAN", &codigoBarras, Texto),
        Campo("Estoque", &TProdutoPrime::Estoque, Moeda),
    };
    return mapa;
}

// Registration happens while this constant is initialised; its value is not used.
[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoPrime::ClassInfo(), mapaProduto());

}  // namespace

std::string TProdutoPrime::Unidade(std::string_view unidade) {
    return URegrasLeitura::Unidade(unidade, URegrasLeitura::TUnidadeSemNome::ComoUN);
}

std::string TProdutoPrime::CodigoBarras(std::string_view ean) const {
    // Needs IdProduto already set. A 13-character code is kept, while a 12-character one gives way
    // to the internal code.
    return URegrasLeitura::CodigoDeBarrasOuInterno(ean, IdProduto, 12);
}

Currency TProdutoPrime::GetEstoque() {
    return Currency(URegrasLeitura::EstoqueInicial(Estoque.ToDouble(), URegrasLeitura::TEstoqueNegativo::Repassa,
                                                   EstoqueMaximo));
}

void TProdutoPrime::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    // Keeps an earlier row's quantity from remaining if the map writes none.
    Estoque = Currency();
    mapaProduto().Aplica(*this, ds);
    DataCadastro = SysUtils::Now();
    IdMarca = 1;
    IdSubGrupo = 1;
    // The values PrimeSistemas has no column for.
    ULeitoresComuns::ValoresSemColuna(*this);
    Importacao = true;
    Usuario = "IMPLANTACAO";
}
