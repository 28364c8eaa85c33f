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
    inherited::Initialize();
    TipoVenda = tvOrdemServico;
}

bool TOrdemServico::Save() {
    IdPedido = IdOrdem;
    inherited::Save();
    IdUsuario = 1;
    TQueryBuilder& b = Builder();
    b.Start(qkInsert, "TOrdemServico");
    b.AddField("Empresa", Empresa);
    b.AddField("IdOrdem", IdOrdem);
    b.AddField("IdUsuario", IdUsuario);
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
    // Every order goes, as it always has; their financial records and item
    // commissions go with them, or a second import would count them twice.
    static const std::vector<std::string> comandos = [] {
        std::vector<std::string> lista = {"DELETE FROM TOrdemServico"};
        const std::vector<std::string>& pedidos = UPedidoVorn::ComandosLimpaPedidos();
        lista.insert(lista.end(), pedidos.begin(), pedidos.end());
        return lista;
    }();
    return comandos;
}

void LimpaOrdensServico(TSQLConnection& conexao) { ULimpeza::Executa(conexao, ComandosLimpaOrdensServico()); }

}  // namespace UOrdemServicoVorn
