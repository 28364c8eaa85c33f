#pragma once
// The PrimeSistemas system: its clients and products, out of the database
// behind an ODBC data source the user names (with its user and password)
// in the connection dialog.

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;

class TDriverPrime : public TDriver {
public:
    TDriverPrime();
    ~TDriverPrime() override;

    // Asks for the data source under the section "PrimeSistemas" (none
    // raises EDriverInitializationError "A Conexão não foi configurada
    // corretamente") and offers the clients and the products on a
    // connection to it, not yet connected.
    void Inicializar() override;

    static const char* const Secao;
    static const char* const SQLClientes;
    static const char* const SQLProdutos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
