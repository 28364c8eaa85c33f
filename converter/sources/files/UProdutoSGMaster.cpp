/*
 * Fills a product straight from one source row through small setter functions, one for each column
 * that needs more than a plain copy. CarregaOrigem runs the inherited load, applies the map and
 * then fixes the settings that no mapped column supplies. The raw quantity stays in the object,
 * and its limits are applied when GetEstoque is called.
 */
#include "converter/sources/files/UProdutoSGMaster.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "platform/DataSet.h"
#include "platform/Utf8.h"

using TProdutoVorn = UProdutoVorn::TProduto;
using namespace UMapaLeitura;

namespace {

// Trims before cutting, so outer blanks do not use up the 50 characters: three leading blanks and
// 50 letters keep all 50 letters.
std::string descricao50(std::string_view texto) { return Utf8::Left(MaiusculaSemAcentoAparado(texto), 50); }

// Both ids get the same value, which makes the product its own main product.
void id(TProdutoSGMaster& produto, int valor) {
    produto.SetIdProduto(valor);
    produto.IdProdutoPrincipal = valor;
}
void descricao(TProdutoSGMaster& produto, std::string texto) { produto.SetDescricao(texto); }
void ncm(TProdutoSGMaster& produto, std::string_view codigo) { produto.GetNCM().SetCodigo(codigo); }
void preco(TProdutoSGMaster& produto, Currency valor) { produto.SetPrecoVenda(valor.ToDouble()); }
void unidade(TProdutoSGMaster& produto, std::string_view texto) {
    produto.SetUnidade(MontaUndMedida(TProdutoSGMaster::Unidade(texto), 1));
}
void codigoDeBarras(TProdutoSGMaster& produto, std::string_view codigo) {
    // CodigoDeBarras reads the product's current id, so CODIGO has to come before EAN in the map.
    produto.SetCodBarras(produto.CodigoDeBarras(codigo));
}

const TMapaLeitura<TProdutoSGMaster>& mapa() {
    static const TMapaLeitura<TProdutoSGMaster> m{
        Campo("CODIGO", &id, Inteiro),
        Campo("DESCRICAO", &descricao, descricao50),
        Campo("PRECOCUSTO", &TProdutoVorn::CustoReposicao, Real),
        Campo("DATACAD", &TProdutoVorn::DataCadastro, Data),
        Campo("NCM", &ncm, Texto),
        Campo("NUMERO", &TProdutoVorn::CodReferencia, Texto),
        Campo("PRECOVENDA", &preco, Decimal),
        Campo("UNIDADE", &unidade, Texto),
        Campo("EAN", &codigoDeBarras, Texto),
        Campo("ESTOQUE", &TProdutoSGMaster::Quantidade, Real),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TProdutoSGMaster::ClassInfo(), mapa());

}  // namespace

void TProdutoSGMaster::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    mapa().Aplica(*this, ds);
    // These assignments follow the map and none of them touches a mapped field, so the values read
    // from the row survive.
    IdMarca = 1;
    IdSubGrupo = 1;
    ControlaLote = false;
    PrecoLivre = false;
    Fracionado = false;
    Decimais = 2;
    DescontoMaximo = false;
    Desconto = 0;
    Comissao().PagaComissao = false;
    Comissao().ComissaoEspecial = false;
    Comissao().ComissaoVista = 0;
    Comissao().ComissaoPrazo = 0;
    EstoqueAutomatico = false;
    EstoqueMaximo = 0;
    EstoqueMinimo = 0;
    EstoqueCritico = 0;
    Fabricacao = false;
    Nacional = true;
    Importacao = true;
    IdGrupoPisCofins = 1;
    Usuario = "IMPLANTACAO";
}

Currency TProdutoSGMaster::GetEstoque() {
    // Negative stock passes through, so -3 stays -3. The upper limit catches codes typed as
    // quantities: 10000000 gives 0, while 9999999 is kept.
    return Currency(URegrasLeitura::EstoqueInicial(Quantidade, URegrasLeitura::TEstoqueNegativo::Repassa, 9999999));
}

std::string TProdutoSGMaster::Unidade(std::string_view unidade) {
    // ComoUN makes the source's unnamed units usable: "1" becomes "UN", while "cx" becomes "CX".
    return URegrasLeitura::Unidade(unidade, URegrasLeitura::TUnidadeSemNome::ComoUN);
}

std::string TProdutoSGMaster::CodigoDeBarras(std::string_view codigo) const {
    return URegrasLeitura::CodigoDeBarrasOuInterno(codigo, IdProduto, 12);
}

std::string TProdutoSGMaster::CodigoInterno(int idProduto) { return URegrasLeitura::CodigoInterno(idProduto); }
