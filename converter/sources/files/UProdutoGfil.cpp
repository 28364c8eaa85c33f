/*
 * Loads a product from one source row, writing most columns straight into the object and passing
 * the tax unit and its factor through a temporary. Both maps are registered for the class during
 * start-up. CarregaOrigem applies them after the inherited load and then sets fixed values;
 * GetEstoque later returns the stock left in the object.
 */
#include "converter/sources/files/UProdutoGfil.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeitoresComuns.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;
using namespace ULeitoresComuns;

namespace {

using TProdutoVorn = UProdutoVorn::TProduto;

// What the row's unit and its factor make together.
struct TUnidadeGfil {
    std::string Unidade;
    int Fator = 0;
};

using P = TProdutoGfil;

const TMapaLeitura<TProdutoGfil>& mapaProduto() {
    // CODIGO stands before CODIGOBARRAS because a short barcode is replaced by a code made from
    // the id. In the other order that code would come from whatever id the object held before.
    static const TMapaLeitura<TProdutoGfil> mapa{
        Campo("CODIGO", &IdProduto<P>, Inteiro),
        Campo("DESCRICAO", &Descricao<P>, Texto),
        Campo("REFERENCIA", &TProdutoVorn::CodReferencia),
        Campo("NCM", &NCM<P>, Texto),
        Campo("CODIGOBARRAS", &CodigoDeBarras<P>, Texto),
        Campo("PRECO_VENDA", &PrecoVenda<P>, Decimal),
        Campo("PRECO_CUSTO", &CustoNota<P>, Decimal),
        Campo("ATUAL", &TProdutoGfil::Estoque),
    };
    return mapa;
}

const TMapaLeitura<TUnidadeGfil>& mapaUnidade() {
    // The text is already normalised by TProdutoGfil::Unidade here, so CarregaOrigem passes it on
    // unchanged.
    static const TMapaLeitura<TUnidadeGfil> mapa{
        Campo("UN_TRIBUTAVEL", &TUnidadeGfil::Unidade, TProdutoGfil::Unidade),
        Campo("QTDE_UN_TRIBUTAVEL", &TUnidadeGfil::Fator, InteiroOuZero),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoGfil::ClassInfo(), mapaProduto());
[[maybe_unused]] const bool kMapaUnidade = Registra(TProdutoGfil::ClassInfo(), mapaUnidade());

}  // namespace

std::string TProdutoGfil::Unidade(std::string_view unidade) { return URegrasLeitura::Unidade(unidade); }

std::string TProdutoGfil::CodigoDeBarras(std::string_view codigo) const {
    return URegrasLeitura::CodigoDeBarrasOuInterno(codigo, IdProduto, 12);
}

std::string TProdutoGfil::CodigoInterno() const { return URegrasLeitura::CodigoInterno(IdProduto); }

void TProdutoGfil::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    // Drops the previous stock before the map runs, so a reused object does not start from the
    // last row's quantity.
    Estoque = Currency();
    mapaProduto().Aplica(*this, ds);
    TUnidadeGfil unidade;
    mapaUnidade().Aplica(unidade, ds);
    SetUnidade(MontaUndMedida(unidade.Unidade, unidade.Fator));
    // The values the system has no column for.
    IdMarca = 1;
    IdSubGrupo = 1;
    ULeitoresComuns::ValoresSemColuna(*this);
    Usuario = "IMPLANTACAO";
}
