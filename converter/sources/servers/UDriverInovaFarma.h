#pragma once
// The Inova Farma pharmacy system: suppliers, clients and products out of
// its SQL Server database. The products' own import writes the source's
// product groups and manufacturers as the target's sub-groups and brands
// first.

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;

class TDriverInovaFarma : public TDriver {
public:
    TDriverInovaFarma();
    ~TDriverInovaFarma() override;

    // Asks for the server under the section "inovafarma" (a closed dialog
    // ends the start with EDriverInitializationError) and offers the three
    // imports on one connection.
    void Inicializar() override;

    static const char* const Secao;
    static const char* const SemConexao;
    static const char* const SQLFornecedores;
    static const char* const SQLClientes;
    static const char* const SQLProdutos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
