#pragma once
// The Lotus Sistemas system (version 182): brands, groups, sub-groups,
// products, clients, suppliers, open receivables and open payables out of
// its SQL Server database, reached through the user ODBC data source
// "Lotus VornVdr" that the driver writes from the connection dialog's
// answer (server, database and user; never the password, which is given
// when the connection opens).

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;

class TDriverLotus : public TDriver {
public:
    TDriverLotus();
    ~TDriverLotus() override;

    // Asks for the server under the section "lotus" (none raises
    // EDriverInitializationError), writes the data source and offers the
    // eight imports on one connection through it, not yet connected.
    void Inicializar() override;

    static const char* const Secao;
    static const char* const NomeDSN;
    static const char* const SemConexao;
    static const char* const SQLMarcas;
    static const char* const SQLGrupos;
    static const char* const SQLSubGrupos;
    static const char* const SQLProdutos;
    static const char* const SQLClientes;
    static const char* const SQLFornecedores;
    static const char* const SQLPagar;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
