#pragma once
// The Conectiva system: products, clients and suppliers out of its Firebird
// database file. Clients and suppliers share one table, told apart by their
// flags; the product classes are copied from the source's categories before
// the products, whose class ids they are.

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;
class TSQLConnection;

class TDriverConectiva : public TDriver {
public:
    TDriverConectiva();
    ~TDriverConectiva() override;

    // Asks for the database file, opens it as a Firebird source with the
    // source credentials and offers products, clients and suppliers, each
    // on that connection.
    void Inicializar() override;
    // Before the products: the source's categories into TEstClasse.
    void CopiaClasses(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);

    // The file question's filter.
    static const char* const Filtro;
    // The source queries, in button order.
    static const char* const SQLProdutos;
    static const char* const SQLClientes;
    static const char* const SQLFornecedores;
    // The copy of the categories.
    static const char* const SQLClasses;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
