#pragma once
// The ZazCentauro system (version 1.4.550), whose data is one Firebird
// database file ".zaz": suppliers, products, the last purchase invoice of
// each product, clients, open receivables and payables, sellers, served
// objects, service orders and sales orders. Most queries follow the source
// company chosen on the import screen, read when the import is opened;
// purchase invoices and sales orders are always those of company 1.
//
// Around the imports: the brands, groups and sub-groups are copied before
// the products, the objects' brands and models before the objects. Before
// the service orders and before the sales orders the orders' financial
// period of the register is opened (or the one an earlier run opened is
// taken again) and five stock triggers of the target are switched off (the
// order items' movements then leave the stock bookkeeping alone); after
// them the triggers are switched on again. Before the sales orders the
// active cash register also starts afresh.
//
// Of the five, only those the target has and keeps on are switched off, and
// they go back on however the import ends; when they cannot, the end of the
// import says so on screen, and those a killed run left off go back on at
// the driver's next start, and the technician is told. A login without the
// right to alter the stock movements' table is told so before anything
// changes.

#include "converter/engine/UDriver.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TRegistradoraAtiva;
class TSourceConnection;
class TSQLConnection;

class TDriverZazCentauro : public TDriver {
public:
    TDriverZazCentauro();
    ~TDriverZazCentauro() override;

    // Switches on the stock triggers a killed run left off, asks for the
    // database file, opens it as a Firebird source with the source
    // credentials, offers the ten imports and registers the steps.
    void Inicializar() override;

    // The queries that follow the source company (IdEmpresaOrigem).
    std::string SQLProdutosZaz();
    std::string SQLClientesZaz();
    std::string SQLReceberZaz();
    std::string SQLPagarZaz();
    std::string SQLComissionadosZaz();
    std::string SQLOrdensServicoZaz();

    // Before products.
    void CopiaMarcasZaz(TSourceConnection* origem, TSQLConnection* destino);
    void CopiaGruposZaz(TSourceConnection* origem, TSQLConnection* destino);
    // Before sales orders.
    void PreparaPedidosZaz(TSourceConnection* origem, TSQLConnection* destino);
    // Before service orders.
    void PreparaOrdensServicoZaz(TSourceConnection* origem, TSQLConnection* destino);
    // After service or sales orders: the triggers on again.
    void FinalizaPedidosZaz(TSourceConnection* origem, TSQLConnection* destino);
    // After service or sales orders however they ended: what is still off
    // goes back on; what cannot is said on screen, with what to do, and the
    // failure passes on.
    void EncerraPedidosZaz(TSourceConnection* origem, TSQLConnection* destino);
    // Before objects.
    void CopiaMarcasObjetoZaz(TSourceConnection* origem, TSQLConnection* destino);
    void CopiaModelosObjetoZaz(TSourceConnection* origem, TSQLConnection* destino);

    // The triggers switched off around the service and sales orders, in
    // order (those of them the target has and keeps on).
    static const std::vector<std::string_view>& GatilhosEstoque();

    static const char* const Filtro;
    static const char* const SQLFornecedores;
    static const char* const SQLNotasEntrada;
    static const char* const SQLObjetos;
    static const char* const SQLPedidosVenda;

private:
    // What a killed run left off on the target goes back on, and the
    // technician is told.
    void ReligaGatilhosDeixados();
    // Before service or sales orders: the right to switch the triggers
    // checked, the register started afresh when asked, the orders' period,
    // the triggers off.
    void PreparaOrdens(TSQLConnection& destino, bool reiniciaRegistradora);
    // The open period of the register with the orders' opening date, taken
    // again when an earlier run opened it, else opened now.
    void PeriodoDasOrdens();
    // The program's active cash register, or the driver's own when the
    // program made none (a run without the data module), which is then the
    // active one while the driver lives.
    TRegistradoraAtiva& Registradora();

    std::unique_ptr<TSourceConnection> FConexao;
    std::unique_ptr<TRegistradoraAtiva> FRegistradora;
};
