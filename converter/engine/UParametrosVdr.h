#pragma once
// The import options: process-wide for the run, edited on the conversion
// screen or set by drivers, read by readers and routines.

#include <string>

struct TConfigCliente {
    std::string CEPPadrao;  // postal code for clients without one
};

// Company id to read in a multi-company source.
extern int IdEmpresaOrigem;
// Write opening stock movements.
extern bool GravarEstoque;
// When off, product readers keep the source code as the product id.
extern bool GerarNovoIdProduto;
// When on, product readers leave the barcode empty for an internal one.
extern bool GerarNovoCodigoBarras;
// Sub-group and supplier for products whose source gives none.
extern int IdSubGrupoPadrao;
extern int IdFornecedorPadrao;
extern TConfigCliente ConfigCliente;
// First service-order id.
extern int IniciarIdOS;

namespace UParametrosVdr {
// Every option back to its initial value.
void Reinicia();
}  // namespace UParametrosVdr
