#pragma once
// The NewStandard system: clients, products and open receivables out of its
// Firebird database file (a ".vorn" file, whatever the chooser's name says
// of CSV), whose tables have lower-case quoted column names.

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;

class TDriverNewStandard : public TDriver {
public:
    TDriverNewStandard();
    ~TDriverNewStandard() override;

    // Asks for the database file, opens it as a Firebird source with the
    // source credentials and offers the three imports, each on that
    // connection as its own.
    void Inicializar() override;

    static const char* const Filtro;
    static const char* const SQLClientes;
    static const char* const SQLProdutos;
    // One row per open document, with the date of its last payment.
    static const char* const SQLReceber;

private:
    static TSourceConnection* conexao(TDriver& driver);
    std::unique_ptr<TSourceConnection> FConexao;
};
