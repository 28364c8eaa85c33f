// Products saved through the product record against a raw prepared insert
// of the same rows, in the same run. Each product has two packagings (the
// unit and a box of 12, two TEstProduto rows) and its company row; both
// paths write to a fresh embedded target made from the schema fixture and
// commit every 1000 products. The record path runs inside an import's key
// allocator, as the import runner sets it up.
//
//   build/bench/ProdutoSave_bench [--manter] [--escrita-forcada] [N ...]   (default: 50000 100000)
//
// It prints both rates, their ratio, each N's time against the first, and
// how many statements the record path had prepared.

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
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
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

struct TTempo {
    double Parede = 0;
    double Cpu = 0;
    uint64_t Preparos = 0;  // statements the connection prepared
};

TTempo PeloRegistro(const std::string& destino, int n) {
    TSQLConnection conexao;
    Configura(conexao, destino);
    conexao.Open();
    TServicos servicos(conexao);
    // As the import runner does around each import: keys counted from the
    // highest read once.
    DovKeys::TImportacao importacao(conexao);
    const double inicio = Agora();
    const double cpu = Processador();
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
    TTempo t{Agora() - inicio, Processador() - cpu};
    t.Preparos = conexao.PrepareCount();
    if (Conta(conexao, "TEstProduto") != 2 * n || Conta(conexao, "TEstProdutoEmpresa") != n) {
        std::fprintf(stderr, "the record wrote %d product rows and %d company rows\n", Conta(conexao, "TEstProduto"),
                     Conta(conexao, "TEstProdutoEmpresa"));
    }
    return t;
}

TTempo Bruto(const std::string& destino, int n) {
    TSQLConnection conexao;
    Configura(conexao, destino);
    conexao.Open();
    TSQLQuery produto(&conexao);
    produto.SQL().SetText(
        "INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, DescComum, Complemento, CodBarras, "
        "Embalagem, QtdeEmbalagem, UnidadeMedida, UnidadeMedidaQtde, UnidadeTributada, UndTributadaQtde, "
        "VarejoPreco, PrecoVenda, PrecoPrazo, AtacadoPreco, CodNCM, IdSubGrupo, IdTributacao, Ativo, Visivel, "
        "DataCadastro, Usuario) VALUES (:Id, :Principal, :Descricao, :DescComum, :Complemento, :CodBarras, "
        ":Embalagem, :Qtde, 'UN', 1, 'UN', 1, :Preco, :Preco2, :Preco3, :Atacado, '22030000', 1, 600, 'S', 'S', "
        ":Data, 'IMPORTACAO')");
    TSQLQuery empresa(&conexao);
    empresa.SQL().SetText("INSERT INTO TEstProdutoEmpresa (Empresa, IdProduto, IdGrupoPisCofins) VALUES (1, :Id, 1)");
    const double inicio = Agora();
    const double cpu = Processador();
    const TDateTime hoje = SysUtils::Date();
    conexao.StartTransaction();
    auto linha = [&](int id, int principal, const std::string& descricao, const std::string& complemento,
                     const std::string& codBarras, const std::string& embalagem, int qtde, double preco) {
        produto.ParamByName("Id").SetAsInteger(id);
        produto.ParamByName("Principal").SetAsInteger(principal);
        produto.ParamByName("Descricao").SetAsString(complemento.empty() ? descricao : descricao + " " + complemento);
        produto.ParamByName("DescComum").SetAsString(descricao);
        produto.ParamByName("Complemento").SetAsString(complemento);
        produto.ParamByName("CodBarras").SetAsString(codBarras);
        produto.ParamByName("Embalagem").SetAsString(embalagem);
        produto.ParamByName("Qtde").SetAsInteger(qtde);
        produto.ParamByName("Preco").SetAsFloat(preco);
        produto.ParamByName("Preco2").SetAsFloat(preco);
        produto.ParamByName("Preco3").SetAsFloat(preco);
        produto.ParamByName("Atacado").SetAsFloat(10);
        produto.ParamByName("Data").SetAsDateTime(hoje);
        produto.ExecSQL();
    };
    for (int i = 1; i <= n; ++i) {
        const int id = 2 * i - 1;
        const std::string descricao = "PRODUTO " + std::to_string(i);
        linha(id, id, descricao, "", Ean(i, 1), "UN", 1, 10);
        linha(id + 1, id, descricao, "CX 12", Ean(i, 2), "CX", 12, 110);
        empresa.ParamByName("Id").SetAsInteger(id);
        empresa.ExecSQL();
        if (i % 1000 == 0) {
            conexao.Commit();
            conexao.StartTransaction();
        }
    }
    conexao.Commit();
    return {Agora() - inicio, Processador() - cpu};
}

}  // namespace

int main(int argc, char** argv) {
    bool manter = false;
    std::vector<int> tamanhos;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--manter") {
            manter = true;
        } else if (a == "--escrita-forcada") {
            EscritaForcada = true;
        } else {
            tamanhos.push_back(std::atoi(a.c_str()));
        }
    }
    if (tamanhos.empty()) {
        tamanhos = {50000, 100000};
    }
    try {
        const fs::path pasta = fs::temp_directory_path() / ("veredor_bench_produto_" + std::to_string(getpid()));
        fs::create_directories(pasta);
        std::printf("%8s %10s %10s %7s %9s %9s\n", "products", "record/s", "raw/s", "ratio", "record s", "raw s");
        double primeiro = 0;
        int n0 = 0;
        for (int n : tamanhos) {
            const std::string registro = (pasta / ("registro_" + std::to_string(n) + ".fdb")).string();
            const std::string bruto = (pasta / ("bruto_" + std::to_string(n) + ".fdb")).string();
            CriaDestinoProdutos(registro);
            CriaDestinoProdutos(bruto);
            const TTempo r = PeloRegistro(registro, n);
            const TTempo b = Bruto(bruto, n);
            std::printf("%8d %10.0f %10.0f %7.3f %9.2f %9.2f", n, n / r.Parede, n / b.Parede,
                        (n / r.Parede) / (n / b.Parede), r.Parede, b.Parede);
            std::printf("  (processor: record %.2f s, raw %.2f s; record prepared %llu statements)", r.Cpu, b.Cpu,
                        static_cast<unsigned long long>(r.Preparos));
            if (primeiro == 0) {
                primeiro = r.Parede;
                n0 = n;
            } else {
                std::printf("  %.2f x the time of %d", r.Parede / primeiro, n0);
            }
            std::printf("\n");
            std::fflush(stdout);
            if (!manter) {
                fs::remove(registro);
                fs::remove(bruto);
            }
        }
        if (!manter) {
            fs::remove_all(pasta);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
