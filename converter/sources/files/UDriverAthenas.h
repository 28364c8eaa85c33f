#pragma once
// The Athenas system: clients, suppliers, products with their groups and
// sub-groups, payables, open receivables and received cheques of company 1
// of its Firebird database file.

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;
class TSQLConnection;

class TDriverAthenas : public TDriver {
public:
    TDriverAthenas();
    ~TDriverAthenas() override;

    // Asks for the database file, opens it as a Firebird source with the
    // source credentials, offers the six imports and copies the groups
    // before the products.
    void Inicializar() override;

    // Before products: the source's groups and sub-groups.
    void CopiaGruposAthenas(TSourceConnection* origem, TSQLConnection* destino);

    static const char* const Filtro;
    static const char* const SQLClientes;
    static const char* const SQLFornecedores;
    static const char* const SQLProdutos;
    static const char* const SQLPagar;
    static const char* const SQLReceber;
    static const char* const SQLCheques;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
