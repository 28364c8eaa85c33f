#pragma once
// The Sicnet system: suppliers, products and clients out of its SQL Server
// database. Every product keeps the target's brand 1, which is named
// "INDEFINIDA" before the first product is written. Suppliers and clients
// lie in the target city of their city name and state, else in city 1.

#include "converter/engine/UDriver.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UProdutoVorn.h"
#include "domain/masterdata/UCliente.h"

#include <memory>
#include <string>

class TMemDataSet;
class TSourceConnection;
class TSQLConnection;

class TDriverSicnet : public TDriver {
public:
    TDriverSicnet();
    ~TDriverSicnet() override;

    // Asks for the server under the section "sicnet" (nothing offered when
    // the dialog is closed), writes the user ODBC data source "sicnet" for
    // it (without the password) and offers the three imports on one
    // connection.
    void Inicializar() override;
    // The products' pre-step: the target's brand 1 becomes "INDEFINIDA".
    void AjustaMarcaIndefinida(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);

    static const char* const Secao;
    static const char* const NomeDSN;
    static const char* const SQLFornecedores;
    static const char* const SQLProdutos;
    static const char* const SQLClientes;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

class TFornecedorSicnet : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorSicnet, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// The base opening stock applies (GetEstoque is not overridden).
class TProdutoSicnet : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoSicnet, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// The ERP client itself, filled from the row only.
class TClienteSicnet : public ::TCliente {
    DOV_ACTIVE_RECORD(TClienteSicnet, ::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The row's insc trimmed, or its identidade trimmed when insc is blank.
    static std::string DocumentoIdentidade(TMemDataSet& dataSet);
};
