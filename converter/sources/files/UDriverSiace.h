#pragma once
// The Siace system (version 1060): suppliers, products and clients out of
// its Firebird/InterBase database file (".gdb").

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;

class TDriverSiace : public TDriver {
public:
    TDriverSiace();
    ~TDriverSiace() override;

    // Asks for the database file, opens it as a Firebird source with the
    // source credentials and offers suppliers, products and clients.
    void Inicializar() override;

    static const char* const Filtro;
    static const char* const SQLFornecedores;
    static const char* const SQLProdutos;
    static const char* const SQLClientes;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
