#pragma once
// The Uniplus system: suppliers, clients, products (after its ten PIS/COFINS
// groups are written into the target), open receivables and open payables,
// out of its PostgreSQL database.

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;
class TSQLConnection;

class TDriverUniplus : public TDriver {
public:
    TDriverUniplus();
    ~TDriverUniplus() override;

    // Asks for the server under the section "Uniplus" and offers the five
    // imports on the driver's connection, the PIS/COFINS groups written
    // before the products.
    void Inicializar() override;
    // The products' pre-step: each group of the table updated or inserted.
    void GravaGruposPisCofins(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);

    static const char* const Secao;
    static const char* const SQLFornecedores;
    static const char* const SQLClientes;
    static const char* const SQLProdutos;
    static const char* const SQLReceber;
    static const char* const SQLPagar;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
