// The products import (each product with one opening stock movement)
// through the import runner, without a window, against a raw prepared
// insert of the same target rows (product, company row, movement), in the
// same run. Each size gets a Firebird source file with that many products
// and two fresh embedded targets made from the schema fixture, one per
// path; a commit every 1000 rows on both.
//
//   build/bench/ImportacaoProdutos_bench [N ...]   (default: 50000 100000)
//
// It prints both rates, their ratio, and the import's time of each N
// against the first.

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

double Importa(const std::string& origem, const std::string& destino, int n) {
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
    auto rotina = TImportProdutos::ClassInfo()->Cria(nullptr, TProdutoBench::ClassInfo(), &conexao);
    TImportador importador(*rotina, conexao, nullptr);
    importador.ArquivoLog.clear();
    double inicio = Agora();
    TResultadoImportacao resultado = importador.Executa(dados);
    double tempo = Agora() - inicio;
    if (resultado.Gravadas != n || Conta(conexao, "TEstProduto") != n || Conta(conexao, "TEstProdutoMovimento") != n) {
        std::fprintf(stderr, "import: %d written, %zu refused, %d products, %d movements\n", resultado.Gravadas,
                     resultado.Recusadas.size(), Conta(conexao, "TEstProduto"), Conta(conexao, "TEstProdutoMovimento"));
    }
    return tempo;
}

// The same target rows through three prepared inserts.
double Bruto(const std::string& origem, const std::string& destino) {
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
    TSQLQuery produto(&conexao);
    produto.SQL().SetText(
        "INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Ativo, Descricao, DescComum, CodReferencia, "
        "Decimais, EstoqueAutomatico, EstoqueMaximo, EstoqueMinimo, EstoqueCritico, Nacional, MargemLucro, "
        "PrecoVenda, PrecoPrazo, CodBarras, Embalagem, QtdeEmbalagem, VarejoPreco, PrecoVendaAnterior, "
        "DataPrecoAtual, PagaComissao, ComissaoEspecial, Usuario) VALUES (:Id, :Id2, 'S', :Descricao, :DescComum, "
        "'0', 2, 'N', 0, 0, 0, 'S', 0, :Preco, :Preco2, :CodBarras, 'UN', 1, :Preco3, 0, CURRENT_DATE, 'S', 'N', "
        "'IMPLANTACAO')");
    TSQLQuery empresa(&conexao);
    empresa.SQL().SetText(
        "UPDATE OR INSERT INTO TEstProdutoEmpresa (Empresa, IdProduto, IdGrupoPisCofins) VALUES (1, :Id, 1) "
        "MATCHING (Empresa, IdProduto)");
    TSQLQuery movimento(&conexao);
    movimento.SQL().SetText(
        "INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdProduto, IdProdutoPrincipal, IdAlmox, Descricao, "
        "MovimentaEstoque, IdTipoMovimento, Qtde, QtdeEntregue, QtdeEmbalagem, PrVenda, Valor, TotalBruto, "
        "Desconto, DescontoEmValor, UnitarioLiquido, TotalLiquido, Data, EstDisponivel) VALUES (1, "
        "GEN_ID(TEstProdutoMovimento_Gen, 1), :Id, :Id2, 1, :Descricao, 1, 6, :Qtde, 0, 1, :Preco, :Preco2, 0, 0, "
        "'N', 0, 0, CURRENT_TIMESTAMP, :Qtde2)");
    double inicio = Agora();
    conexao.StartTransaction();
    int id = 0;
    for (dados.First(); !dados.Eof(); dados.Next()) {
        ++id;
        const std::string descricao = SysUtils::UpperCase(dados.FieldByName("NOME").AsString());
        const double preco = dados.FieldByName("PRECO").AsFloat();
        const double qtde = dados.FieldByName("ESTOQUE").AsFloat();
        produto.ParamByName("Id").SetAsInteger(id);
        produto.ParamByName("Id2").SetAsInteger(id);
        produto.ParamByName("Descricao").SetAsString(descricao);
        produto.ParamByName("DescComum").SetAsString(descricao);
        produto.ParamByName("Preco").SetAsFloat(preco);
        produto.ParamByName("Preco2").SetAsFloat(preco);
        produto.ParamByName("Preco3").SetAsFloat(preco);
        produto.ParamByName("CodBarras").SetAsString(dados.FieldByName("BARRAS").AsString());
        produto.ExecSQL();
        empresa.ParamByName("Id").SetAsInteger(id);
        empresa.ExecSQL();
        movimento.ParamByName("Id").SetAsInteger(id);
        movimento.ParamByName("Id2").SetAsInteger(id);
        movimento.ParamByName("Descricao").SetAsString(descricao);
        movimento.ParamByName("Qtde").SetAsFloat(qtde);
        movimento.ParamByName("Qtde2").SetAsFloat(qtde);
        movimento.ParamByName("Preco").SetAsFloat(preco);
        movimento.ParamByName("Preco2").SetAsFloat(preco);
        movimento.ExecSQL();
        if (id % 1000 == 999) {
            conexao.Commit();
            conexao.StartTransaction();
        }
    }
    conexao.Commit();
    return Agora() - inicio;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> tamanhos;
    for (int i = 1; i < argc; ++i) {
        tamanhos.push_back(std::atoi(argv[i]));
    }
    if (tamanhos.empty()) {
        tamanhos = {50000, 100000};
    }
    const fs::path pasta = fs::temp_directory_path() / ("veredor_bench_produtos_" + std::to_string(getpid()));
    fs::create_directories(pasta);
    double primeiro = 0;
    int primeiroN = 0;
    for (int n : tamanhos) {
        const std::string origem = (pasta / ("origem_" + std::to_string(n) + ".fdb")).string();
        const std::string destinoRotina = (pasta / ("rotina_" + std::to_string(n) + ".fdb")).string();
        const std::string destinoBruto = (pasta / ("bruto_" + std::to_string(n) + ".fdb")).string();
        CriaOrigem(origem, n);
        CriaDestino(destinoRotina);
        CriaDestino(destinoBruto);
        const double rotina = Importa(origem, destinoRotina, n);
        const double bruto = Bruto(origem, destinoBruto);
        if (primeiroN == 0) {
            primeiro = rotina;
            primeiroN = n;
        }
        std::printf("%d products: import %.2f s (%.0f rows/s), raw %.2f s (%.0f rows/s), import/raw rate %.2f, "
                    "time against %d: %.2f\n",
                    n, rotina, n / rotina, bruto, n / bruto, bruto / rotina, primeiroN, rotina / primeiro);
        std::fflush(stdout);
        fs::remove(origem);
        fs::remove(destinoRotina);
        fs::remove(destinoBruto);
    }
    fs::remove_all(pasta);
    return 0;
}
