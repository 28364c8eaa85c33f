/*
 * Turns one source row into a product. The inherited loading runs first, then the row is read into
 * a plain local record whose values are handed to the product, replacing what the inherited step
 * left in those fields.
 */
#include "converter/sources/files/UNotaEntradaZazCentauro.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/files/UProdutoZazCentauro.h"
#include "platform/DataSet.h"

#include <string>

using namespace UMapaLeitura;

namespace {

struct TLinhaNota {
    int32_t Codigo = 0;
    std::string Descricao;
    std::string Embalagem;
    int32_t Fator = 0;
};

const TMapaLeitura<TLinhaNota>& mapa() {
    static const TMapaLeitura<TLinhaNota> m{
        Campo("CODIGO", &TLinhaNota::Codigo, Inteiro),
        Campo("DESCRICAO", &TLinhaNota::Descricao, Aparado),
        Campo("EMBALAGEM", &TLinhaNota::Embalagem),
        Campo("QTDEEMBALAGEM", &TLinhaNota::Fator, Inteiro),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TNotaEntradaZazCentauro::ClassInfo(), mapa());

}  // namespace

void TNotaEntradaZazCentauro::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    TLinhaNota linha;
    mapa().Aplica(linha, ds);
    // The source's number, by which its entries are read; the import finds
    // the target's product by the code.
    SetIdProduto(linha.Codigo);
    IdProdutoPrincipal = linha.Codigo;
    CodigoOrigem = std::to_string(linha.Codigo);
    SetDescricao(linha.Descricao);
    // The unit depends on the packaging text and the pack quantity together, so both are read into
    // the record before the rule of the product reader's class is applied.
    SetUnidade(TProdutoZazCentauro::UnidadeDe(linha.Embalagem, linha.Fator));
}
