#pragma once
// The product reader of the Plenus system: one product with its base data
// (group, section, brand), its stock of company 1 at place 1 and its
// latest price of company 1. Its columns are declared once, in the
// product's column map, which an import checks when it is opened.

#include "converter/engine/UProdutoVorn.h"
#include "platform/Currency.h"

#include <string_view>

class TMemDataSet;

class TProdutoPlenus : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoPlenus, UProdutoVorn::TProduto)
public:
    // The source id only when new ids are not drawn; the group is the
    // sub-group copied from it, the section the class.
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The stock of company 1 at place 1.
    Currency GetEstoque() override;
    // The tax unit with its factor: one above 999 becomes 1.
    static TUndMedidaRec Unidade(std::string_view unidade, int fator);

private:
    Currency FEstoque;  // of the row read last
};
