// Sale orders closed and saved through the orders model against raw
// prepared inserts of exactly the rows, columns and values the model wrote
// (read back from its target), in the same run. Each sale holds five items
// of five products and is paid by one payment form (cash); it is prepared
// for closing, closed and saved, as the sales screen does. Both paths write
// to a fresh embedded target made from the schema fixture and commit every
// 1000 sales.
//
//   build/bench/PedidosVenda_bench [--manter] [--sem-servidor] [N ...]   (default: 10000 20000)
//
// It prints both rates (sales a second), the wall and processor ratios (raw
// time over the model's), the statements the model prepared and executed
// per sale, and each N's time against the first.

#include "bench/BenchSupport.h"
#include "domain/masterdata/UProduto.h"
#include "domain/orders/UItemPedido.h"
#include "domain/orders/UPedidoVenda.h"
#include "domain/orders/URecebimentoPedido.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UParametros.h"
#include "platform/SqlExpr.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace BenchSupport;

constexpr int kItensPorPedido = 5;
constexpr int kCliente = 5;

// The target, with the sale's operation and terms, the group, sub-group
// and products the items name and the client that buys.
void CriaDestinoVendas(const std::string& caminho) {
    CriaDestino(caminho, false);
    TSQLConnection conexao;
    Configura(conexao, caminho);
    conexao.Open();
    conexao.StartTransaction();
    conexao.ExecuteDirect("INSERT INTO TEstNatureza (IdNatureza, Descricao, TipoOperacao, Ativa, MovimentaFinanceiro, "
                          "MovimentaEstatistica, MovimentaEstoque) VALUES (1, 'VENDA', 1, 1, 'S', 'S', 'S')");
    conexao.ExecuteDirect("INSERT INTO TVdaCondicao (IdCondicao, Descricao, Ativa, Tipo) VALUES (1, 'A VISTA', 'S', 0)");
    conexao.ExecuteDirect("INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) "
                          "VALUES (1, 'GERAL', 0, 1, 'REV')");
    conexao.ExecuteDirect("INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 1, 'GERAL')");
    for (int p = 1; p <= kItensPorPedido; ++p) {
        conexao.ExecuteDirect("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, IdSubGrupo, "
                              "VarejoPreco) VALUES (" +
                              std::to_string(p) + ", " + std::to_string(p) + ", 'PRODUTO " + std::to_string(p) +
                              "', 1, 10)");
    }
    conexao.ExecuteDirect("INSERT INTO TGerPessoa (IdPessoa, Nome, Ativo) VALUES (" + std::to_string(kCliente) +
                          ", 'CLIENTE', 'S')");
    conexao.Commit();
    conexao.Close();
}

// The tables the model writes, as the raw side writes them again.
const std::vector<TTabelaBruta> Tabelas = {
    {"TVdaPedido", "IdPedido", "IdPedido", "TVDAPEDIDO_EMPRESA_1_GEN"},
    {"TEstProdutoMovimento", "IdMovimento", "IdMovimento", "TEstProdutoMovimento_Gen"},
    {"TVdaPedidoForma", "IdPedidoForma", "IdPedidoForma", "TVdaPedidoForma_Gen"},
};

// Tables a sale might also write: none of them may get a row, or the raw
// side would write less than the model.
const char* const OutrasTabelas[] = {"TVdaPedidoComissao", "TVdaConsumidor", "TVDAPEDIDORELACIONADO",
                                     "TVdaProdutoComissionado", "TEstProdutoMovimentoTributos"};

struct TTempo {
    TMedida Medida;
    std::vector<TCarga> Carga;
};

std::unique_ptr<TProduto> ProdutoDoItem(int p) {
    auto produto = TProduto::Create();
    produto->IdProduto = p;
    produto->IdProdutoPrincipal = p;
    produto->Descricao = "PRODUTO " + std::to_string(p);
    produto->IdSubGrupo = 1;
    produto->VarejoPreco = 10;
    produto->UnidadeMedida.Fator = 1;
    return produto;
}

TTempo PeloModelo(const std::string& destino, int n) {
    TSQLConnection conexao;
    Configura(conexao, destino);
    conexao.Open();
    TServicos servicos(conexao);
    GravaParametro(TParametroEnum::VdaNaturezaPadrao, 1);
    GravaParametro(TParametroEnum::VdaCondicaoPadrao, 1);
    std::vector<int> antes = ContaAntes(conexao, Tabelas);
    TTempo t;
    {
        TColunasEscritas colunas;
        {
            DovKeys::TImportacao importacao(conexao);
            TCronometro cronometro(conexao);
            conexao.StartTransaction();
            for (int i = 1; i <= n; ++i) {
                auto venda = TPedidoVenda::Create();
                venda->SetIdCliente(kCliente);
                for (int p = 1; p <= kItensPorPedido; ++p) {
                    auto item = TItemPedido::CreateProduto(ProdutoDoItem(p), 1 + (i + p) % 4);
                    item->SetValorUnitario(10 + 0.05 * p);
                    venda->AdicionaItem(std::move(item));
                }
                venda->PreparaFechamento();
                venda->GetRecebimento()->SetValorDinheiro(venda->GetTotalLiquido());
                venda->Finaliza();
                venda->Save();
                if (i % 1000 == 0) {
                    conexao.Commit();
                    conexao.StartTransaction();
                }
            }
            conexao.Commit();
            t.Medida = cronometro.Fim();
        }
        t.Carga = LeCarga(conexao, Tabelas, antes, colunas);
    }
    // Count what reached the target, not what the loop meant to write.
    const int pedidos = Conta(conexao, "TVdaPedido");
    const int movimentos = Conta(conexao, "TEstProdutoMovimento");
    const int formas = Conta(conexao, "TVdaPedidoForma");
    if (pedidos != n || movimentos != kItensPorPedido * n || formas != n) {
        std::fprintf(stderr, "the model wrote %d sales, %d movements and %d payment forms\n", pedidos, movimentos,
                     formas);
    }
    for (const char* tabela : OutrasTabelas) {
        if (const int linhas = Conta(conexao, tabela); linhas != 0) {
            std::fprintf(stderr, "the model also wrote %d rows of %s, which the raw side does not\n", linhas, tabela);
        }
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    return ExecutaComparacao(argc, argv, "sales", "veredor_bench_vendas", {10000, 20000},
                             [](const std::string& modelo, const std::string& bruto, int n) {
                                 CriaDestinoVendas(modelo);
                                 CriaDestinoVendas(bruto);
                                 const TTempo r = PeloModelo(modelo, n);
                                 return TComparacao{r.Medida, EscreveBruto(bruto, r.Carga, n)};
                             });
}
