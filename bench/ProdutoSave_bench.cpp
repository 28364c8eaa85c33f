// Products saved through the product record against raw prepared inserts
// of exactly the rows, columns and values the record wrote (read back from
// its target), in the same run. Each product has two packagings (the
// unit and a box of 12, two TEstProduto rows) and its company row; both
// paths write to a fresh embedded target made from the schema fixture and
// commit every 1000 products. The record path runs inside an import's key
// allocator, as the import runner sets it up.
//
//   build/bench/ProdutoSave_bench [--manter] [--escrita-forcada] [N ...]   (default: 50000 100000)
//
// It prints both rates, the wall and processor ratios (raw time over the
// record's), the statements the record path prepared and executed per
// product, and each N's time against the first.

#include "bench/BenchSupport.h"
#include "domain/masterdata/UCodigoEAN.h"
#include "domain/masterdata/UEmbalagem.h"
#include "domain/masterdata/UEmpresa.h"
#include "domain/masterdata/UProduto.h"
#include "foundation/DovConnectionPool.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovSqlScript.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DateTime.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>


namespace {

using namespace BenchSupport;

// Forced writes are off unless asked for: with them every page write
// waits for the disk, which on a shared machine measures the disk.
bool EscritaForcada = false;

// The target, with the group, sub-group and tax code every product names.
void CriaDestinoProdutos(const std::string& caminho) {
    CriaDestino(caminho, EscritaForcada);
    TSQLConnection conexao;
    Configura(conexao, caminho);
    conexao.Open();
    conexao.StartTransaction();
    conexao.ExecuteDirect("INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto) VALUES (1, 'GERAL', 0)");
    conexao.ExecuteDirect("INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao) VALUES (1, 1, 'GERAL')");
    conexao.ExecuteDirect("INSERT INTO TEstTributacao (IdTributacao, Tipo, Descricao) VALUES (600, 0, 'TRIBUTADO')");
    conexao.Commit();
    conexao.Close();
}

// The EAN-13 of product n (distinct for every n and packaging).
std::string Ean(int n, int embalagem) {
    TCodigoEAN ean(SysUtils::Format("78%.9d%d0", {n, embalagem}));
    ean.CorrigeDigito();
    return ean.Codigo;
}

// The tables the record writes, as the raw side writes them again.
const std::vector<TTabelaBruta> Tabelas = {
    {"TEstProduto", "IdProduto"},
    {"TEstProdutoEmpresa", "Empresa, IdProduto"},
};

struct TTempo {
    TMedida Medida;
    std::vector<TCarga> Carga;  // what the record wrote, for the raw side
};

TTempo PeloRegistro(const std::string& destino, int n) {
    TSQLConnection conexao;
    Configura(conexao, destino);
    conexao.Open();
    TServicos servicos(conexao);
    std::vector<int> antes = ContaAntes(conexao, Tabelas);
    TTempo t;
    {
        TColunasEscritas colunas;
        {
            // As the import runner does around each import: keys counted
            // from the highest read once.
            DovKeys::TImportacao importacao(conexao);
            TCronometro cronometro(conexao);
            conexao.StartTransaction();
            for (int i = 1; i <= n; ++i) {
                auto p = TProduto::CreateCompleto("PRODUTO " + std::to_string(i), Ean(i, 1), "22030000", 10);
                auto caixa = TEmbalagem::Create();
                caixa->Embalagem = "CX";
                caixa->QtdeEmbalagem = 12;
                caixa->VarejoPreco = 110;
                caixa->Complemento = "CX 12";
                caixa->CodBarras = Ean(i, 2);
                p->Embalagens().Adiciona(std::move(caixa));
                p->Save();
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
    if (Conta(conexao, "TEstProduto") != 2 * n || Conta(conexao, "TEstProdutoEmpresa") != n) {
        std::fprintf(stderr, "the record wrote %d product rows and %d company rows\n", Conta(conexao, "TEstProduto"),
                     Conta(conexao, "TEstProdutoEmpresa"));
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    return ExecutaComparacao(
        argc, argv, "products", "veredor_bench_produto", {50000, 100000},
        [](const std::string& registro, const std::string& bruto, int n) {
            CriaDestinoProdutos(registro);
            CriaDestinoProdutos(bruto);
            const TTempo r = PeloRegistro(registro, n);
            return TComparacao{r.Medida, EscreveBruto(bruto, r.Carga, n)};
        },
        [](const std::string& opcao) {
            if (opcao != "--escrita-forcada") {
                return false;
            }
            EscritaForcada = true;
            return true;
        });
}
