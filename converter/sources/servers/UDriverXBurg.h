#pragma once
// The xBurg system (the installation at Pontes e Lacerda): the product list
// out of the table cardpro of its Access database file.

#include "converter/engine/UDriver.h"
#include "converter/engine/UProdutoVorn.h"

#include <memory>

class TMemDataSet;
class TSourceConnection;

class TDriverXBurg : public TDriver {
public:
    TDriverXBurg();
    ~TDriverXBurg() override;

    // Asks for the file (starting at the drive's root), opens it without a
    // password and offers the products.
    void Inicializar() override;

    static const char* const PastaInicial;
    static const char* const Filtro;
    static const char* const SQLProdutos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

// A product of cardpro: its name upper-cased (the letters a to z only),
// its sale price, unit UN, brand and sub-group 1; the source code is its id
// only when the option GerarNovoIdProduto is off. No barcode is read (the
// save gives the internal one) and the opening stock is the record's 1.
class TProdutoXBurg : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoXBurg, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
