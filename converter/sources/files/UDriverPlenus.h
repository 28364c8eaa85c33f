#pragma once
// The Plenus system: products (with their brands, sections and groups
// copied first) and active clients out of its Firebird database file.

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;
class TSQLConnection;

class TDriverPlenus : public TDriver {
public:
    TDriverPlenus();
    ~TDriverPlenus() override;

    // Asks for the database file, opens it as a Firebird source with the
    // source credentials, offers the products and the clients and copies
    // the product classification before the products.
    void Inicializar() override;

    // The pre-steps of the products import, in this order.
    void CopiaMarcas(TSourceConnection* origem, TSQLConnection* destino);
    void CopiaClasses(TSourceConnection* origem, TSQLConnection* destino);
    // Every source group becomes a sub-group of target group 1, keeping its
    // id, which the products point to.
    void CopiaSubGrupos(TSourceConnection* origem, TSQLConnection* destino);

    static const char* const Filtro;
    static const char* const SQLProdutos;
    static const char* const SQLClientes;
    static const char* const SQLSubGrupos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
