// The products import (each product with one opening stock movement)
// through the import runner, without a window, against raw prepared inserts
// of exactly the rows, columns and values the import wrote (product, company
// row, movement; read back from its target, the movement's id drawn from its
// generator inside the INSERT), in the same run. Each size gets a Firebird
// source file with that many products and two fresh embedded targets made
// from the schema fixture, forced writes off, one per path; a commit every
// 1000 rows on both.
//
//   build/bench/ImportacaoProdutos_bench [N ...]   (default: 50000 100000)
//
// It prints both rates, the wall and processor ratios (raw time over the
// import's), the statements the import prepared and executed per product,
// and the import's time of each N against the first.

#include "bench/BenchSupport.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/UProdutoVorn.h"
#include "domain/masterdata/UEmpresa.h"
#include "foundation/DovConnectionPool.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovSqlScript.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace BenchSupport;

const char* SQLOrigem = "SELECT ID, NOME, BARRAS, PRECO, ESTOQUE FROM PRODUTOS ORDER BY ID";

void CriaOrigem(const std::string& caminho, int n) {
    TSQLConnection conexao;
    Configura(conexao, caminho);
    conexao.CreateDatabase("UTF8");
    conexao.ExecuteDirect(
        "CREATE TABLE PRODUTOS (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), BARRAS VARCHAR(20), "
        "PRECO DOUBLE PRECISION, ESTOQUE DOUBLE PRECISION)");
    conexao.StartTransaction();
    TSQLQuery insere(&conexao);
    insere.SQL().SetText("INSERT INTO PRODUTOS VALUES (:ID, :NOME, :BARRAS, :PRECO, :ESTOQUE)");
    for (int i = 1; i <= n; ++i) {
        insere.ParamByName("ID").SetAsInteger(i);
        insere.ParamByName("NOME").SetAsString("Sabão em pó número " + std::to_string(i));
        insere.ParamByName("BARRAS").SetAsString(std::to_string(7890000000000LL + i));
        insere.ParamByName("PRECO").SetAsFloat(1.5 + i % 100);
        insere.ParamByName("ESTOQUE").SetAsFloat(1 + i % 50);
        insere.ExecSQL();
        if (i % 10000 == 0) {
            conexao.Commit();
            conexao.StartTransaction();
        }
    }
    conexao.Commit();
    conexao.Close();
}

class TProdutoBench : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoBench, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& ds) override {
        UProdutoVorn::TProduto::CarregaOrigem(ds);
        SetDescricao(SysUtils::UpperCase(ds.FieldByName("NOME").AsString()));
        SetCodBarras(ds.FieldByName("BARRAS").AsString());
        SetPrecoVenda(ds.FieldByName("PRECO").AsFloat());
        IdSubGrupo = 0;
        IdClasse = 0;
        IdMarca = 0;
    }
    Currency GetEstoque() override { return Currency(DataSetOrigem->FieldByName("ESTOQUE").AsFloat()); }
};

// The tables the import writes, as the raw side writes them again.
const std::vector<TTabelaBruta> Tabelas = {
    {"TEstProduto", "IdProduto"},
    {"TEstProdutoEmpresa", "Empresa, IdProduto"},
    {"TEstProdutoMovimento", "IdMovimento", "IdMovimento", "TEstProdutoMovimento_Gen"},
};

struct TTempos {
    TMedida Importacao;
    int Recusadas = 0;
    std::vector<TCarga> Carga;  // what the import wrote, for the raw side
};

TTempos Importa(const std::string& origem, const std::string& destino, int n) {
    TSQLConnection leitura;
    Configura(leitura, origem);
    leitura.Open();
    TSQLQuery fonte(&leitura);
    fonte.SQL().SetText(SQLOrigem);
    fonte.Open();
    TMemDataSet& dados = fonte.DataSet();
    TSQLConnection conexao;
    Configura(conexao, destino);
    conexao.Open();
    TServicos servicos(conexao);
    std::vector<int> antes = ContaAntes(conexao, Tabelas);
    auto rotina = TImportProdutos::ClassInfo()->Cria(nullptr, TProdutoBench::ClassInfo(), &conexao);
    TImportador importador(*rotina, conexao, nullptr);
    importador.ArquivoLog.clear();
    TTempos tempos;
    TResultadoImportacao resultado;
    {
        TColunasEscritas colunas;
        TCronometro cronometro(conexao);
        resultado = importador.Executa(dados);
        tempos.Importacao = cronometro.Fim();
        tempos.Carga = LeCarga(conexao, Tabelas, antes, colunas);
    }
    tempos.Recusadas = int(resultado.Recusadas.size());
    if (resultado.Gravadas != n || Conta(conexao, "TEstProduto") != n || Conta(conexao, "TEstProdutoMovimento") != n) {
        std::fprintf(stderr, "import: %d written, %zu refused, %d products, %d movements\n", resultado.Gravadas,
                     resultado.Recusadas.size(), Conta(conexao, "TEstProduto"), Conta(conexao, "TEstProdutoMovimento"));
    }
    return tempos;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> tamanhos;
    bool semServidor = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--sem-servidor") {
            semServidor = true;
        } else {
            tamanhos.push_back(std::atoi(argv[i]));
        }
    }
    if (tamanhos.empty()) {
        tamanhos = {50000, 100000};
    }
    const fs::path pasta = fs::temp_directory_path() / ("veredor_bench_produtos_" + std::to_string(getpid()));
    fs::create_directories(pasta);
    for (bool servidor : Lados(semServidor)) {
        UsaServidor(servidor);
        Cabecalho("products");
        double primeiro = 0;
        double primeiroCpu = 0;
        int primeiroN = 0;
        for (int n : tamanhos) {
            const std::string origem = (pasta / ("origem_" + std::to_string(n) + ".fdb")).string();
            const std::string destinoRotina = CaminhoDestino(pasta, "rotina_" + std::to_string(n) + ".fdb");
            const std::string destinoBruto = CaminhoDestino(pasta, "bruto_" + std::to_string(n) + ".fdb");
            CriaOrigem(origem, n);
            CriaDestino(destinoRotina, false);
            CriaDestino(destinoBruto, false);
            const TTempos rotina = Importa(origem, destinoRotina, n);
            const TMedida bruto = EscreveBruto(destinoBruto, rotina.Carga, n);
            Relata("products", n, rotina.Recusadas, rotina.Importacao, bruto);
            if (primeiroN == 0) {
                primeiro = rotina.Importacao.Parede;
                primeiroCpu = rotina.Importacao.Cpu;
                primeiroN = n;
            } else {
                std::printf("  %.2f x the time of %d, %.2f x its processor time\n", rotina.Importacao.Parede / primeiro,
                            primeiroN, rotina.Importacao.Cpu / primeiroCpu);
            }
            std::fflush(stdout);
            fs::remove(origem);
            RemoveDestino(destinoRotina);
            RemoveDestino(destinoBruto);
        }
    }
    UsaServidor(false);
    fs::remove_all(pasta);
    return 0;
}
