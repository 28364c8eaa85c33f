/*
 * Defines the import options with their starting values, which Reinicia restores; a changed
 * default must be changed in both places, or a reset gives another value.
 */
#include "converter/engine/UParametrosVdr.h"

int IdEmpresaOrigem = 1;
bool GravarEstoque = true;
bool GerarNovoIdProduto = true;
bool GerarNovoCodigoBarras = true;
int IdSubGrupoPadrao = 0;
int IdFornecedorPadrao = 0;
TConfigCliente ConfigCliente;
int IniciarIdOS = 1;

namespace UParametrosVdr {

void Reinicia() {
    IdEmpresaOrigem = 1;
    GravarEstoque = true;
    GerarNovoIdProduto = true;
    GerarNovoCodigoBarras = true;
    IdSubGrupoPadrao = 0;
    IdFornecedorPadrao = 0;
    ConfigCliente = TConfigCliente{};
    IniciarIdOS = 1;
}

}  // namespace UParametrosVdr
