#pragma once
// The ControlFacil system: its products and clients out of the ODBC data
// source "controlfacil", which is made outside the program; the connection
// dialog only gives its user and password.

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;

class TDriverControlFacil : public TDriver {
public:
    TDriverControlFacil();
    ~TDriverControlFacil() override;

    // Asks for the user and password (section "controlfacil"; the server
    // and database answered are not used) and offers products and clients
    // on the data source; no answer offers nothing and says nothing.
    void Inicializar() override;

    static const char* const Secao;  // "controlfacil"
    static const char* const DSN;    // "controlfacil"
    static const char* const SQLProdutos;
    static const char* const SQLClientes;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
