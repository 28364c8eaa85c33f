#include "converter/sources/servers/UProdutoLion.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/servers/UCamposProdutoCSV.h"
#include "converter/sources/servers/UValoresCSV.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;
using TProdutoVorn = UProdutoVorn::TProduto;

namespace {

// The export writes "NULL" for a product without a barcode; that one, like
// an empty one, is left to the product save, which gives the internal code.
void codigoDeBarras(TProdutoVorn& produto, std::string codigo) {
    std::string aparado = SysUtils::Trim(codigo);
    if (!aparado.empty() && aparado != "NULL") {
        produto.SetCodBarras(codigo);
    }
}

// The export writes "NULL" for a value it lacks: no price or cost, 0.
double numero(const Variant& valor) {
    if (valor.IsText() && SysUtils::Trim(valor.AsString()) == "NULL") {
        return 0;
    }
    return UValoresCSV::Numero(valor);
}


const TMapaLeitura<TProdutoLion>& mapaProduto() {
    static const TMapaLeitura<TProdutoLion> mapa{
        Campo("id", &TProdutoVorn::SetIdProduto, Inteiro),
        Campo("name", &TProdutoVorn::SetDescricao, Texto),
        Campo("internal_code", &TProdutoVorn::CodReferencia, Texto),
        Campo("price", &TProdutoVorn::SetPrecoVenda, numero),
        Campo("cost", &UCamposProdutoCSV::Custos, numero),
        Campo("cest", &UCamposProdutoCSV::CodigoCEST, SoDigitos),
        Campo("ncm", &UCamposProdutoCSV::CodigoNCM, SoDigitos),
        Campo("bar_code", &codigoDeBarras, Texto),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoLion::ClassInfo(), mapaProduto());

}  // namespace

void TProdutoLion::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    DataCadastro = SysUtils::Now();
    mapaProduto().Aplica(*this, ds);
    UnidadeMedida = MontaUndMedida("UN", 1);
    UnidadeTributada = "UN";
    UndTributadaQtde = 1;
}
