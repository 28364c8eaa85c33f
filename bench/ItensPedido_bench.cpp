// Order item collections saved through the order-items model against raw
// prepared inserts of exactly the rows, columns and values the model wrote
// (read back from its target), in the same run. Each collection belongs to
// a sale of its own and holds five items of five products, each item with
// one commissioned seller; both paths write to a fresh embedded target made
// from the schema fixture and commit every 1000 collections.
//
//   build/bench/ItensPedido_bench [--manter] [N ...]   (default: 20000 40000)
//
// It prints both rates (collections a second), the wall and processor
// ratios (raw time over the model's), the statements the model prepared and
// executed per collection, and each N's time against the first.

#include "bench/BenchSupport.h"
#include "domain/masterdata/UNaturezaOperacao.h"
#include "domain/masterdata/UProduto.h"
#include "domain/orders/UComissionado.h"
#include "domain/orders/UComissoesDoItem.h"
#include "domain/orders/UCondicaoPagto.h"
#include "domain/orders/UEntrega.h"
#include "domain/orders/UItemPedido.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/SqlExpr.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>


namespace {

using namespace BenchSupport;

constexpr int kItensPorPedido = 5;

// The sale a collection belongs to, as its items see it.
class TPedidoBench : public IPedido {
public:
    int32_t IdPedido = 0;
    std::unique_ptr<TNaturezaOperacao> Operacao = TNaturezaOperacao::Create();
    std::unique_ptr<TCondicaoPagto> Condicao = TCondicaoPagto::Create();
    TEntrega Entrega;

    TPedidoBench() {
        Condicao->Limpa();
        Operacao->TipoOperacao = tvVenda;
        Operacao->MovimentaEstoque = true;
        Operacao->MovimentaFinanceiro = true;
    }
    int32_t GetIdPedido() override { return IdPedido; }
    int32_t GetEmpresa() override { return 1; }
    uint8_t GetStatus() override { return spAguardandoRegistro; }
    int32_t GetIdComissionado() override { return 1; }
    Currency GetTotalLiquido() override { return {}; }
    Currency GetValorEntrada() override { return {}; }
    IDestinatario* GetDestinatario() override { return nullptr; }
    TCondicaoPagto* GetCondicaoPagto() override { return Condicao.get(); }
    TNaturezaOperacao* GetNaturezaOperacao() override { return Operacao.get(); }
    TEntrega* GetEntrega() override { return &Entrega; }
    bool EhInterestadual() override { return false; }
    TPedido* GetPedido() override { return nullptr; }
    double GetTaxaIssRetido() override { return 0; }
    bool RetemISS() override { return false; }
    std::string ToString() override { return LegendaPedido(tvVenda, IdPedido); }
    int32_t GetIdCliente() override { return 0; }
    void SetIdCliente(int32_t) override {}
    void VinculaNotaEletronica(int32_t) override {}
};

// The target, with the group, sub-group, products and seller the items name.
void CriaDestinoItens(const std::string& caminho) {
    CriaDestino(caminho, false);
    TSQLConnection conexao;
    Configura(conexao, caminho);
    conexao.Open();
    conexao.StartTransaction();
    conexao.ExecuteDirect("INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) "
                          "VALUES (1, 'GERAL', 0, 1, 'REV')");
    conexao.ExecuteDirect("INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 1, 'GERAL')");
    for (int p = 1; p <= kItensPorPedido; ++p) {
        conexao.ExecuteDirect("INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, IdSubGrupo, "
                              "VarejoPreco) VALUES (" +
                              std::to_string(p) + ", " + std::to_string(p) + ", 'PRODUTO " + std::to_string(p) +
                              "', 1, 10)");
    }
    conexao.ExecuteDirect("INSERT INTO TVdaComissionado (Empresa, IdComissionado, Nome) VALUES (1, 1, 'VENDEDOR')");
    conexao.Commit();
    conexao.Close();
}

// The tables the model writes, as the raw side writes them again.
const std::vector<TTabelaBruta> Tabelas = {
    {"TEstProdutoMovimento", "IdMovimento", "IdMovimento", "TEstProdutoMovimento_Gen"},
    {"TVdaProdutoComissionado", "Identificador, IdComissionado"},
};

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
    return produto;
}

TTempo PeloModelo(const std::string& destino, int n) {
    TSQLConnection conexao;
    Configura(conexao, destino);
    conexao.Open();
    TServicos servicos(conexao);
    std::unique_ptr<TComissionado> vendedor = TComissionado::Localiza(1);
    std::vector<int> antes = ContaAntes(conexao, Tabelas);
    TTempo t;
    {
        TColunasEscritas colunas;
        {
            DovKeys::TImportacao importacao(conexao);
            TCronometro cronometro(conexao);
            conexao.StartTransaction();
            TPedidoBench pedido;
            for (int i = 1; i <= n; ++i) {
                pedido.IdPedido = i;
                auto itens = TItensPedido::Create(&pedido);
                // Prices as the source gives them: no price rules.
                itens->IniciaAtualizacao();
                for (int p = 1; p <= kItensPorPedido; ++p) {
                    auto item = TItemPedido::CreateProduto(ProdutoDoItem(p), 1 + (i + p) % 4);
                    item->SetValorUnitario(10 + 0.05 * p);
                    item->SetValorDesconto(Currency::FromScaled(1234 * p));
                    item->GetComissoes().Add(TComissionado::CreateCopia(*vendedor));
                    itens->Adiciona(std::move(item));
                }
                itens->FinalizaAtualizacao();
                itens->PreparaGravacao();
                itens->Grava();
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
    if (Conta(conexao, "TEstProdutoMovimento") != kItensPorPedido * n ||
        Conta(conexao, "TVdaProdutoComissionado") != kItensPorPedido * n) {
        std::fprintf(stderr, "the model wrote %d movements and %d commissions\n",
                     Conta(conexao, "TEstProdutoMovimento"), Conta(conexao, "TVdaProdutoComissionado"));
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    return ExecutaComparacao(argc, argv, "collections", "veredor_bench_itens", {20000, 40000},
                             [](const std::string& modelo, const std::string& bruto, int n) {
                                 CriaDestinoItens(modelo);
                                 CriaDestinoItens(bruto);
                                 const TTempo r = PeloModelo(modelo, n);
                                 return TComparacao{r.Medida, EscreveBruto(bruto, r.Carga, n)};
                             });
}
