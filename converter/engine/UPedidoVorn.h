#pragma once
// Veredor's own order record for imported sales history: one row of
// TVdaPedido with its items (stock movements with their commissions) and a
// settled financial record ("IMPORTAÇÃO") for its net total, written with
// plain INSERTs and without the ERP's order model. The readers of the
// source drivers derive from it and fill it in CarregaOrigem; they may read
// detail rows (the items) from the source through QueryOrigem. The orders'
// clean-up lives here too.

#include "converter/engine/UMovimentoProdutoVorn.h"
#include "foundation/DovActiveRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TMemDataSet;
class TSourceConnection;
class TSQLConnection;

namespace UPedidoVorn {

class TPedido : public TActiveRecord {
    DOV_ACTIVE_RECORD(TPedido, TActiveRecord)
public:
    // A new reader of the class (which must be a TPedido), finished by its
    // CreateOrigem.
    static std::unique_ptr<TPedido> Cria(TClass classe, TSourceConnection* conexaoOrigem);
    ~TPedido() override;

    int32_t Empresa = 1;
    int32_t IdPedido = 0;
    int32_t IdCliente = 0;
    std::string ClienteNome;
    int32_t IdComissionado = 1;
    int32_t IdCondicao = 1;
    int32_t IdNatureza = 1;
    int32_t TipoVenda = 1;
    int32_t Status = 3;
    std::string Inf_Adicionais;
    std::string Observacao;
    std::string Usuario = "IMPORTACAO";
    std::string Terminal = "LOCAL";
    Currency TotalBruto;
    Currency Desconto;
    Currency TotalLiquido;
    Currency Entrada;
    TDateTime Data;
    // The order's items, in the order they are written (owned).
    std::vector<std::unique_ptr<UMovimentoProdutoVorn::TMovimentoProduto>> Itens;

    TSourceConnection* ConexaoOrigem = nullptr;  // not owned
    // The reader's own source query (detail rows).
    std::unique_ptr<TMemDataSet> QueryOrigem;

    void Initialize() override;
    // Keeps the source connection and makes QueryOrigem. An override calls
    // this one first.
    virtual void CreateOrigem(TSourceConnection* conexaoOrigem);
    // The readers' hook: the header from the row, the items appended to
    // Itens; nothing here.
    virtual void CarregaOrigem(TMemDataSet& dataSet) {}

    // Always inserts (importing the same order twice fails on its key):
    // the header, every item with its commissions (of the order's date
    // unless its reader dated it, and delivered whole: it reserves
    // nothing), the financial record of the net total with its one form,
    // in the active register's period and of the order's date and time,
    // then the header with its Status (3, registered, unless the reader
    // set another) with the record's id and the registration's date and
    // time.
    bool Save() override;
    TPrimaryKey GetPrimaryKey() const override;
    static std::string GetTableName() { return "TVdaPedido"; }

private:
    void GravaRegistro();
};

// Whether the order, named P in the condition, is a service order's.
const std::string& CondicaoOrdemServico();

// What deletes the orders that meet the condition (on the order as P) and
// what the order import wrote for each of them, in order: their items'
// commissions and movements, their financial records and the orders
// themselves. Movements, commissions and records of no such order (a
// product's opening stock, a purchase invoice's items, the shop's own
// records) stay.
std::vector<std::string> ComandosLimpaPedidosOnde(const std::string& condicao);

// What the orders' "Limpar registros" runs: the orders that are no service
// order's (those are the service orders' clean-up's).
const std::vector<std::string>& ComandosLimpaPedidos();
void LimpaPedidos(TSQLConnection& conexao);

}  // namespace UPedidoVorn
