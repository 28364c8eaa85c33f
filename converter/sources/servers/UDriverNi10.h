#pragma once
// The Ni10, Ergontech and Alpha systems, one family under three names:
// clients, suppliers, products, receivables and payables out of their SQL
// Server database, reached through an ODBC data source the user names in
// the connection dialog (remembered under "Ergontech" whichever name was
// chosen). Every receivable and payable row is one document with its one
// instalment.

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;

class TDriverNi10 : public TDriver {
public:
    TDriverNi10();
    ~TDriverNi10() override;

    // Asks for the data source (none raises EDriverInitializationError) and
    // offers the five imports on one connection to it, not yet connected.
    void Inicializar() override;

    static const char* const Secao;
    static const char* const SQLClientes;
    static const char* const SQLFornecedores;
    static const char* const SQLProdutos;
    static const char* const SQLReceber;
    static const char* const SQLPagar;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
