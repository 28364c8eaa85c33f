#pragma once
// The Celta system: clients, suppliers, products with their groups,
// sub-groups, brands and scale class, open receivables, payables and
// received cheques of its Firebird database file. The imports read the
// source company the import options name ("Id Empresa Origem"), as it is
// when each import is opened; the groups come from company 1.

#include "converter/engine/UDriver.h"

#include <memory>
#include <string>

class TSourceConnection;
class TSQLConnection;

class TDriverCelta : public TDriver {
public:
    TDriverCelta();
    ~TDriverCelta() override;

    // Asks for the database file, opens it as a Firebird source with the
    // source credentials, offers the six imports and copies groups,
    // brands and the scale class before the products.
    void Inicializar() override;

    // Before products, in this order.
    void CopiaGruposCelta(TSourceConnection* origem, TSQLConnection* destino);
    void CopiaMarcasCelta(TSourceConnection* origem, TSQLConnection* destino);
    // Class 2 "BALANCA", written once per source group.
    void CopiaClasseCelta(TSourceConnection* origem, TSQLConnection* destino);

    // The source queries, for the company of the import options.
    static std::string SQLClientesCelta(TDriver& driver);
    static std::string SQLFornecedoresCelta(TDriver& driver);
    static std::string SQLProdutosCelta(TDriver& driver);
    static std::string SQLReceberCelta(TDriver& driver);
    static std::string SQLPagarCelta(TDriver& driver);
    static std::string SQLChequesCelta(TDriver& driver);

    static const char* const Filtro;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
