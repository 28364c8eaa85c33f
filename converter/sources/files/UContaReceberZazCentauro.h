#pragma once
// The receivable reader of the ZazCentauro system: one open instalment that
// was not renegotiated becomes a document of one instalment of its value,
// with what was received of it settled. A document that came from a sale
// ("VEN") carries the text of the sale's products.

#include "converter/engine/UContaReceberVorn.h"

#include <string>

class TMemDataSet;

class TContaReceberZazCentauro : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberZazCentauro, UContaReceberVorn::TContaReceber)
public:
    // The document and its one instalment; the client must be in the
    // target ("Cliente %d não encontrado!").
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // "Produtos do Pedido #<sale>:" and a line per item of the sale of the
    // source company: two blanks, "- ", the description and "Qtde: " with
    // the quantity.
    std::string ProdutosDoPedido(const std::string& pedido);

    static const char* const SQLProdutosDoPedido;
};
