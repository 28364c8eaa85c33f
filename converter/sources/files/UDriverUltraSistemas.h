#pragma once
// The Ultra Sistemas system: clients, suppliers (both out of its PARCEIROS
// table), products with their groups and sub-groups rebuilt first,
// receivables with their instalments and payables, out of its Firebird
// database file.

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;
class TSQLConnection;

class TDriverUltraSistemas : public TDriver {
public:
    TDriverUltraSistemas();
    ~TDriverUltraSistemas() override;

    // Asks for the database file, opens it as a Firebird source with the
    // source credentials, offers its five imports, rebuilds the groups
    // before the products and checks the instalments' table before the
    // receivables.
    void Inicializar() override;
    // The products' pre-step: every group and sub-group but 1 deleted, then
    // the top-level groupings copied as groups and every grouping as a
    // sub-group of its master (master 5 in group 2, none in group 1).
    void RecriaGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);
    // The receivables' pre-step: the source has the instalments' table and
    // the columns the reader takes of it (else the import fails before its
    // first row instead of refusing every row).
    void ConfereParcelas(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);

    static const char* const Filtro;
    static const char* const SQLClientes;
    static const char* const SQLFornecedores;
    static const char* const SQLProdutos;
    static const char* const SQLReceber;
    static const char* const SQLPagar;
    static const char* const SQLGrupos;
    static const char* const SQLSubGrupos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
