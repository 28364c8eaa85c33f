#pragma once
// The Clipp system: clients, products (their groups and sub-groups copied
// first), sellers, served objects and service orders with their items out
// of its Firebird database file.

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;
class TSQLConnection;

class TDriverClipp : public TDriver {
public:
    TDriverClipp();
    ~TDriverClipp() override;

    // Asks for the database file, opens it as a Firebird source with the
    // source credentials and offers the five imports on it.
    void Inicializar() override;

    // Before the products: the source's groups and sub-groups, with their
    // numbers, into TEstGrupo and TEstSubGrupo.
    void CopiaGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);
    // Before the objects: the brand 1 and the model 1 (of brand 1) that
    // every Clipp object is of; the models are emptied first.
    void GaranteMarcaOS(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);
    void GaranteModeloOS(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);

    // The file question's filter.
    static const char* const Filtro;
    // The source queries, in button order.
    static const char* const SQLClientes;
    static const char* const SQLProdutos;
    static const char* const SQLComissionados;
    static const char* const SQLObjetos;
    static const char* const SQLOrdensServico;
    // The copies of the groups and sub-groups.
    static const char* const SQLGrupos;
    static const char* const SQLSubGrupos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
