#pragma once
// The product reader of the ZazCentauro system: one product of
// TEstProdutoGeral with the source company's data of it (TEstProduto). The
// sub-group is numbered by the group's number followed by the sub-group's
// (as the driver copies them); a replacement cost above the sale price is
// dropped (0); a packaging factor above 999 is 1. The source code is kept
// with the product (UCodigoOrigem), by which the driver's orders and
// purchases find it whatever id it took.

#include "converter/engine/UProdutoVorn.h"
#include "platform/Currency.h"

#include <string_view>

class TMemDataSet;

class TProdutoZazCentauro : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoZazCentauro, UProdutoVorn::TProduto)
public:
    // The inherited hook, then the product's columns.
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The available stock (ESTDISPONIVEL) of the row read last; none is 0.
    Currency GetEstoque() override;

    // The target sub-group of a group and sub-group: the number written by
    // their decimal texts one after the other (1 and 10 give 110, as do 11
    // and 0). EConvertError when that does not fit an integer.
    static int32_t IdSubGrupoDe(int32_t grupo, int32_t subGrupo);
    // The sale unit of a packaging and its factor, a factor above 999
    // taken as 1.
    static TUndMedidaRec UnidadeDe(std::string_view embalagem, int32_t fator);

    Currency Estoque;
};
