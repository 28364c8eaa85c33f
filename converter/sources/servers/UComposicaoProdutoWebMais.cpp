/*
 * Copies the four columns of a composition row straight into the component through one static map,
 * adding no default or check of its own.
 */
#include "converter/sources/servers/UComposicaoProdutoWebMais.h"

#include "converter/engine/UMapaLeitura.h"
#include "domain/masterdata/UProduto.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

const TMapaLeitura<TProdutoComponente>& mapa() {
    using C = TProdutoComponente;
    // Built on the first call, so it is ready even when the registration below asks for it during
    // static initialisation.
    static const TMapaLeitura<C> m{
        Campo("CodigoProdutoEngenharia", &C::IdProdutoPrincipal),
        Campo("CodigoProdutoInsumo", &C::IdProduto),
        Campo("Qtde", &C::Qtde),
        Campo("SobreopesoLiq", &C::Medida),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TComposicaoProdutoWebMais::ClassInfo(), mapa());

}  // namespace

// The component may own its product, complete here.
TComposicaoProdutoWebMais::~TComposicaoProdutoWebMais() = default;

void TComposicaoProdutoWebMais::LoadFromDataSet(TMemDataSet& ds) { mapa().Aplica(*this, ds); }
