#pragma once
// Veredor's own service order for imported service history: an order
// (UPedidoVorn.TPedido, with its items and financial record) whose id is the
// service order's, and its row of TOrdemServico. The service-order readers
// of the source drivers derive from it and fill it in CarregaOrigem. The
// service orders' clean-up lives here too.

#include "converter/engine/UPedidoVorn.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TSQLConnection;

namespace UOrdemServicoVorn {

class TOrdemServico : public UPedidoVorn::TPedido {
    DOV_ACTIVE_RECORD(TOrdemServico, UPedidoVorn::TPedido)
public:
    // A new reader of the class (which must be a TOrdemServico), finished by
    // its CreateOrigem.
    static std::unique_ptr<TOrdemServico> Cria(TClass classe, TSourceConnection* conexaoOrigem);

    // Also the order's IdPedido.
    int32_t IdOrdem = 0;
    int32_t IdObjeto = 0;
    int32_t IdResponsavel = 0;
    int32_t IdMecanico = 0;
    int32_t Prisma = 0;
    TDateTime AberturaData;
    TDateTime PrevisaoData;
    TDateTime Fechamento;
    std::string Situacao;
    std::string Defeito;
    std::string DescricaoObjeto;
    std::string Lacre;
    std::string Selo;
    std::string Pertences;
    // Set to 1 on saving.
    int32_t IdUsuario = 0;

    // An order of the service-order kind.
    void Initialize() override;
    // The order under IdOrdem (all the order's Save writes), then the
    // service order's row. Always inserts.
    bool Save() override;
};

// What the service orders' "Limpar registros" runs, in order: the orders
// of the service orders with what hangs on them (their items, commissions
// and financial records), then the service orders.
const std::vector<std::string>& ComandosLimpaOrdensServico();
void LimpaOrdensServico(TSQLConnection& conexao);

}  // namespace UOrdemServicoVorn
