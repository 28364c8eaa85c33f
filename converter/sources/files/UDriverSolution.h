#pragma once
// The Solution system: clients out of its Firebird database file.

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;

class TDriverSolution : public TDriver {
public:
    TDriverSolution();
    ~TDriverSolution() override;

    // Asks for the database file, opens it as a Firebird source with the
    // source credentials and offers the clients import.
    void Inicializar() override;

    // The file question's filter.
    static const char* const Filtro;
    // The source query of the clients import.
    static const char* const SQLClientes;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
