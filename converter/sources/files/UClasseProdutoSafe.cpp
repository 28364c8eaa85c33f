/*
 * Copies the code and name of a source row into a product class through one field map, which is
 * also registered for the class.
 */
#include "converter/sources/files/UClasseProdutoSafe.h"

#include "converter/engine/UMapaLeitura.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;
using UClasseProdutoVorn::TClasseProduto;

namespace {

// Built on first call, so the registration below finds it ready.
const TMapaLeitura<TClasseProdutoSafe>& mapaClasse() {
    static const TMapaLeitura<TClasseProdutoSafe> mapa{
        Campo("CODIGO", &TClasseProduto::IdClasse),
        Campo("NOME", &TClasseProduto::Descricao),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaClasse = Registra(TClasseProdutoSafe::ClassInfo(), mapaClasse());

}  // namespace

void TClasseProdutoSafe::LoadFromDataSet(TMemDataSet& ds) { mapaClasse().Aplica(*this, ds); }
