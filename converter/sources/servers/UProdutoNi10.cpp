/*
 * Loads a product from one static map and then sets the fields that no column of the map supplies.
 * Unit and barcode pass through the class's own rules, Unidade and CodigoBarras, on their way to
 * the setters. The stock is converted and limited in the same pass and stays in the record's
 * Estoque field.
 */
#include "converter/sources/servers/UProdutoNi10.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeitoresComuns.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

using TProdutoVorn = UProdutoVorn::TProduto;

// A stock above it is a code the column was filled with.
const Currency kEstoqueMaximo(9999999);

// Sets both ids from one code; it has to run before codigoBarras, which reads IdProduto.
void id(TProdutoNi10& p, int codigo) {
    p.SetIdProduto(codigo);
    p.IdProdutoPrincipal = codigo;
}
void custoNota(TProdutoVorn& p, Currency valor) { p.CustoNota = valor.ToDouble(); }
// The text goes through the class's unit rule first, and the factor is 1 as the column carries no
// quantity.
void unidade(TProdutoVorn& p, std::string_view texto) {
    p.SetUnidade(MontaUndMedida(TProdutoNi10::Unidade(texto), 1));
}
void codigoBarras(TProdutoNi10& p, std::string_view ean) { p.SetCodBarras(p.CodigoBarras(ean)); }
// The limit itself is still accepted: 9999999 stays as it is, while 10000000 becomes 0. Negative
// quantities pass unchanged.
Currency estoque(const Variant& valor) {
    Currency quantidade = UValoresServidor::Moeda(valor);
    return quantidade > kEstoqueMaximo ? Currency() : quantidade;
}

const TMapaLeitura<TProdutoNi10>& mapaProduto() {
    using UValoresServidor::Moeda;
    static const TMapaLeitura<TProdutoNi10> mapa{
        Campo("codigo", &id, Inteiro),
        Campo("Descricao", &ULeitoresComuns::Descricao<TProdutoNi10>, Texto),
        Campo("PrecoCusto", &UValoresServidor::CustoReposicao, Moeda),
        Campo("PrecoFabrica", &UValoresServidor::CustoFabrica, Moeda),
        Campo("PrecoCompra", &custoNota, Moeda),
        Campo("DataCad", &TProdutoVorn::DataCadastro, Data),
        Campo("NCM", &ULeitoresComuns::NCM<TProdutoNi10>, Texto),
        Campo("Numero", &TProdutoVorn::CodReferencia, Texto),
        Campo("PrecoVenda", &UValoresServidor::PrecoVenda, Moeda),
        Campo("Unidade", &unidade, Texto),
        // Whatever "Gerar novo código de barras" says; after the id.
        Campo("EAN", &codigoBarras, Texto),
        Campo("Fornecedor", &TProdutoVorn::IdFornecedor, Inteiro),
        Campo("estoque", &TProdutoNi10::Estoque, estoque),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoNi10::ClassInfo(), mapaProduto());

}  // namespace

std::string TProdutoNi10::Unidade(std::string_view unidade) {
    return URegrasLeitura::Unidade(unidade, URegrasLeitura::TUnidadeSemNome::ComoUN);
}

// Depends on IdProduto, so the id must be set before the call; the record itself is not changed.
std::string TProdutoNi10::CodigoBarras(std::string_view ean) const {
    return URegrasLeitura::CodigoDeBarrasOuInterno(ean, IdProduto);
}

void TProdutoNi10::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    // From here on the values are the same for every product. They are assigned after the map, so
    // adding a column for one of these fields also means removing its line here, or the constant
    // would overwrite what was read.
    IdMarca = 1;
    IdSubGrupo = 1;
    Importacao = true;
    Nacional = true;
    Fabricacao = false;
    EstoqueAutomatico = false;
    ControlaLote = false;
    PrecoLivre = false;
    Fracionado = false;
    DescontoMaximo = false;
    // Zero in the stock limits, discount and commission rates means that no such figure is taken
    // from the source.
    EstoqueMaximo = 0;
    EstoqueMinimo = 0;
    EstoqueCritico = 0;
    Desconto = 0;
    Decimais = 2;
    Comissao().PagaComissao = false;
    Comissao().ComissaoEspecial = false;
    Comissao().ComissaoVista = 0;
    Comissao().ComissaoPrazo = 0;
    IdGrupoPisCofins = 1;
    Usuario = "IMPLANTACAO";
}
