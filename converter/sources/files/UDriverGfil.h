#pragma once
// The GFIL system: clients, active suppliers, products and the receivables
// of branch 1 out of its Firebird database file "Gfil.fdb".

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;

class TDriverGfil : public TDriver {
public:
    TDriverGfil();
    ~TDriverGfil() override;

    // Asks for the database file, opens it as a Firebird source with the
    // source credentials and offers its four imports.
    void Inicializar() override;

    // The file question's filter: the file's name, without a description.
    static const char* const Filtro;
    static const char* const SQLClientes;
    static const char* const SQLFornecedores;
    static const char* const SQLProdutos;
    static const char* const SQLReceber;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
