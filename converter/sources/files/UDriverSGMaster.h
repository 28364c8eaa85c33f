#pragma once
// The SGMaster system: its products (stock table TEstoque) out of its
// Firebird database file. No other import.

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;

class TDriverSGMaster : public TDriver {
public:
    TDriverSGMaster();
    ~TDriverSGMaster() override;

    // Asks for the database file, opens it as a Firebird source with the
    // source credentials and offers the products on it.
    void Inicializar() override;

    static const char* const Filtro;
    static const char* const SQLProdutos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
