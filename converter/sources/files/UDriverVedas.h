#pragma once
// The Vedas system: clients, suppliers, product sub-groups, active
// products, open receivables and open payables out of its Firebird database
// file (".VDS"). Clients and suppliers are rows of one table; every id of a
// client, supplier or group is its source code plus one.

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;

class TDriverVedas : public TDriver {
public:
    TDriverVedas();
    ~TDriverVedas() override;

    // Asks for the database file, opens it as a Firebird source with the
    // source credentials and offers its six imports. Its two routines of
    // its own do their preparation themselves: no step is registered.
    void Inicializar() override;

    static const char* const Filtro;
    static const char* const SQLClientes;
    static const char* const SQLFornecedores;
    static const char* const SQLSubGrupos;
    static const char* const SQLProdutos;
    static const char* const SQLReceber;
    static const char* const SQLPagar;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
