#pragma once
// The LC Sistemas system: clients, suppliers, receivables and products out
// of its MySQL database; the target's product sub-groups are replaced by
// the source's product categories before the products.

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UProdutoVorn.h"

#include <memory>

class TMemDataSet;
class TSourceConnection;
class TSQLConnection;

class TDriverLcSistemas : public TDriver {
public:
    TDriverLcSistemas();
    ~TDriverLcSistemas() override;

    // Asks for the server under the section "lc_sistemas" (no import
    // offered when the dialog is closed) and offers clients, suppliers,
    // receivables and products on one MySQL connection.
    void Inicializar() override;
    // Before the products: every target sub-group removed (which fails
    // while target rows refer to one), then the source's categories
    // written as sub-groups of group 1.
    void CopiaCategorias(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);

    static const char* const Secao;
    static const char* const SQLClientes;
    static const char* const SQLFornecedores;
    static const char* const SQLReceber;
    static const char* const SQLProdutos;
    static const char* const SQLCategorias;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

// A client with its main address; a company's state registration only when
// it is valid for the state.
class TClienteLcSistemas : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteLcSistemas, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    void CarregaEndereco(TMemDataSet& dataSet);
    // A document of fewer than 12 digits (none: a natural person too).
    bool EhPessoaFisica() const;
};

class TFornecedorLcSistemas : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorLcSistemas, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// One receivable document of one instalment per row, settled in full when
// the source has a receipt date, open in full otherwise. A row without an
// issue or due date is refused.
class TContaReceberLcSistemas : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberLcSistemas, UContaReceberVorn::TContaReceber)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};

// A product of a source category (its sub-group); the source id and
// barcode are kept as the import's options say.
class TProdutoLcSistemas : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoLcSistemas, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The source's stock balance.
    Currency GetEstoque() override { return Estoque; }

    Currency Estoque;
};
