#pragma once
// The Vegas system: clients and suppliers out of its SQL Server database,
// both read from its one table of registrations and told apart by its
// flags.

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;

class TDriverVegas : public TDriver {
public:
    TDriverVegas();
    ~TDriverVegas() override;

    // Asks for the server under the section "Vegas" (a closed dialog ends
    // the start with EDriverInitializationError) and offers clients and
    // suppliers on one connection.
    void Inicializar() override;

    static const char* const Secao;
    static const char* const SemConexao;
    static const char* const SQLClientes;
    static const char* const SQLFornecedores;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
