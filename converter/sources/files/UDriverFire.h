#pragma once
// The Fire Sistemas system: suppliers, clients, products and open
// receivables out of its Firebird database file "Fire.fdb".

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;

class TDriverFire : public TDriver {
public:
    TDriverFire();
    ~TDriverFire() override;

    // Asks for the database file, opens it as a Firebird source with the
    // source credentials and offers its imports.
    void Inicializar() override;

    // The file question's filter: the file's name, without a description.
    static const char* const Filtro;
    // The source queries, in button order.
    static const char* const SQLFornecedores;
    static const char* const SQLClientes;
    static const char* const SQLProdutos;
    static const char* const SQLReceber;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
