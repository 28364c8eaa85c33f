#pragma once
// The product reader of the Maestro system: a product with a new id that
// keeps the source code in Matricula; one sold by weight ("SIM" in BALANCA)
// is fractional and in sub-group 6. The opening stock is the record's 1.

#include "converter/engine/UProdutoVorn.h"

class TMemDataSet;

class TProdutoMaestro : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoMaestro, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
