/*
 * Builds a product from one row in two passes: one map writes straight into the product, the other
 * fills a temporary TLinhaProduto with values that must be combined or checked first.
 * CarregaOrigem then derives the barcode, unit, sub-group and stock from that temporary row. The
 * cost check comes after the maps because it needs both the cost and the sale price already
 * loaded.
 */
#include "converter/sources/files/UProdutoZazCentauro.h"

#include "converter/engine/UCodigoOrigem.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UNCM.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <string>

using namespace UMapaLeitura;
using TProdutoLido = UProdutoVorn::TProduto;

namespace {

// What the row says beside the product's own fields.
struct TLinhaProduto {
    // Embalagem and Fator together make the unit, and Grupo and SubGrupo together make one id, so
    // none of them can go to the product alone.
    std::string Embalagem;
    int32_t Fator = 0;
    int32_t Grupo = 0;
    int32_t SubGrupo = 0;
    std::string CodigoBarra;
    Currency Estoque;
};

void ncm(TProdutoLido& produto, std::string_view codigo) { produto.GetNCM().SetCodigo(codigo); }
// Money: four decimals.
double dinheiro(const Variant& valor) { return Decimal(valor).ToDouble(); }

const TMapaLeitura<TProdutoLido>& mapaProduto() {
    using P = TProdutoLido;
    static const TMapaLeitura<P> mapa{
        // Kept whatever the product's id; its id only when the option keeps
        // the ids.
        Campo("CODIGO", &UCodigoOrigem::DefineCodigoProduto, Texto),
        Campo("DESCRICAO", &P::SetDescricao, Aparado),
        Campo("REFERENCIA", &P::CodReferencia),
        Campo("CLASSIFICACAOFISCAL", &ncm, Texto),
        Campo("DATACADASTRO", &P::DataCadastro),
        Campo("USUARIO", &P::Usuario),
        Campo("MARCA", &P::IdMarca, Inteiro),
        Campo("ULTENTRADAQTDE", &P::UltEntradaQtde, Real),
        Campo("ULTENTRADADATA", &P::UltEntradaData),
        Campo("CUSTOREPOSICAO", &P::CustoReposicao, dinheiro),
        Campo("PRSUGERIDO", &P::SetPrecoVenda, dinheiro),
    };
    return mapa;
}

const TMapaLeitura<TLinhaProduto>& mapaLinha() {
    static const TMapaLeitura<TLinhaProduto> mapa{
        Campo("EMBALAGEM", &TLinhaProduto::Embalagem),
        Campo("QTDEEMBALAGEM", &TLinhaProduto::Fator, Inteiro),
        Campo("GRUPO", &TLinhaProduto::Grupo, Inteiro),
        Campo("SUBGRUPO", &TLinhaProduto::SubGrupo, Inteiro),
        Campo("CODIGOBARRA", &TLinhaProduto::CodigoBarra),
        Campo("ESTDISPONIVEL", &TLinhaProduto::Estoque),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoZazCentauro::ClassInfo(), mapaProduto());
[[maybe_unused]] const bool kMapaLinha = Registra(TProdutoZazCentauro::ClassInfo(), mapaLinha());

}  // namespace

int32_t TProdutoZazCentauro::IdSubGrupoDe(int32_t grupo, int32_t subGrupo) {
    // Joined as text, not added: 12 and 3 give 123, and 0 and 5 give "05", read as 5. A negative
    // sub-group would put a minus sign in the middle, which is not a number and fails the
    // conversion.
    return SysUtils::StrToInt(std::to_string(grupo) + std::to_string(subGrupo));
}

TUndMedidaRec TProdutoZazCentauro::UnidadeDe(std::string_view embalagem, int32_t fator) {
    // A factor of 24 is kept, while 1000 is already over the limit and becomes 1.
    return MontaUndMedida(embalagem, URegrasLeitura::FatorEmbalagem(fator, 999));
}

void TProdutoZazCentauro::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    TLinhaProduto linha;
    mapaLinha().Aplica(linha, ds);
    // With new codes the save gives the product its internal code.
    SetCodBarras(GerarNovoCodigoBarras ? std::string() : linha.CodigoBarra);
    SetUnidade(UnidadeDe(linha.Embalagem, linha.Fator));
    IdSubGrupo = IdSubGrupoDe(linha.Grupo, linha.SubGrupo);
    // With a price of 10, a cost of 12 becomes 0 and a cost of 8 stays. Both are compared as
    // Currency, then the result goes back to the double the product keeps.
    CustoReposicao = URegrasLeitura::CustoAtePreco(Currency(CustoReposicao), Currency(PrecoVenda)).ToDouble();
    Estoque = linha.Estoque;
}

Currency TProdutoZazCentauro::GetEstoque() { return Estoque; }
