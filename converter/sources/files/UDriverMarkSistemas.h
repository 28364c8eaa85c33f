#pragma once
// The Mark Sistemas system: its products (TBPRODUTO), each with its price
// (TBPRECO_PRODUTO) and its first barcode (TBEAN), out of its Firebird
// database file. No other import.

#include "converter/engine/UDriver.h"
#include "converter/engine/UProdutoVorn.h"

#include <memory>

class TMemDataSet;
class TSourceConnection;

class TDriverMarkSistemas : public TDriver {
public:
    TDriverMarkSistemas();
    ~TDriverMarkSistemas() override;

    // Asks for the database file, opens it as a Firebird source with the
    // source credentials (the driver's connection) and offers the products.
    void Inicializar() override;

    static const char* const Filtro;
    static const char* const SQLProdutos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

class TProdutoMarkSistemas : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoMarkSistemas, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // No opening stock: the source's stock is not migrated.
    Currency GetEstoque() override { return Currency(0); }
};
