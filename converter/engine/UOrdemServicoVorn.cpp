/*
 * Saves an imported service order as two linked things: the order with its items and financial
 * record, written by the inherited Save, and a row of TOrdemServico. Both share one id and one
 * company. The clean-up uses that link to pick out the orders that belong to service orders.
 */
#include "converter/engine/UOrdemServicoVorn.h"

#include "converter/engine/ULeitorImportacao.h"
#include "converter/engine/ULimpeza.h"
#include "domain/masterdata/UTipoVenda.h"
#include "foundation/DovQueryBuilder.h"

namespace UOrdemServicoVorn {

std::unique_ptr<TOrdemServico> TOrdemServico::Cria(TClass classe, TSourceConnection* conexaoOrigem) {
    std::unique_ptr<TOrdemServico> ordem = ULeitorImportacao::Cria<TOrdemServico>(classe, "ordens de serviço");
    ordem->CreateOrigem(conexaoOrigem);
    return ordem;
}

void TOrdemServico::Initialize() {
    // The inherited version sets TipoVenda to 1, so it must run first or it would overwrite the
    // kind set below.
    inherited::Initialize();
    TipoVenda = tvOrdemServico;
}

bool TOrdemServico::Save() {
    // Must precede the inherited Save, which copies IdPedido to the header, the items and the
    // financial record: IdOrdem 57 makes all of them 57.
    IdPedido = IdOrdem;
    inherited::Save();
    IdUsuario = 1;
    TQueryBuilder& b = Builder();
    b.Start(qkInsert, "TOrdemServico");
    b.AddField("Empresa", Empresa);
    b.AddField("IdOrdem", IdOrdem);
    b.AddField("IdUsuario", IdUsuario);
    // Together with Empresa, this is what CondicaoOrdemServico matches.
    b.AddField("IdPedido", IdPedido);
    b.AddField("IdObjeto", IdObjeto);
    b.AddField("Lacre", Lacre);
    b.AddField("Selo", Selo);
    b.AddField("Prisma", Prisma);
    b.AddField("IdResponsavel", IdResponsavel);
    b.AddField("IdMecanico", IdMecanico);
    b.AddField("AberturaData", AberturaData);
    b.AddField("PrevisaoData", PrevisaoData);
    b.AddField("Fechamento", Fechamento);
    b.AddField("DescricaoObjeto", DescricaoObjeto);
    b.AddField("Defeito", Defeito);
    b.AddField("Pertences", Pertences);
    b.AddField("Situacao", Situacao);
    b.Execute();
    return true;
}

const std::vector<std::string>& ComandosLimpaOrdensServico() {
    // The orders of the service orders, with their items, commissions and
    // financial records, or a second import would count them twice; the
    // service orders last, since they tell which orders are theirs.
    static const std::vector<std::string> comandos = [] {
        std::vector<std::string> lista = UPedidoVorn::ComandosLimpaPedidosOnde(UPedidoVorn::CondicaoOrdemServico());
        lista.push_back("DELETE FROM TOrdemServico");
        return lista;
    }();
    return comandos;
}

void LimpaOrdensServico(TSQLConnection& conexao) { ULimpeza::Executa(conexao, ComandosLimpaOrdensServico()); }

}  // namespace UOrdemServicoVorn
