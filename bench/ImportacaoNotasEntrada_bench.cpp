// The purchase-invoice import by product through the import runner,
// without a window, against raw prepared inserts of exactly the rows,
// columns and values the import wrote (invoice headers, purchase movements,
// invoice items and the month of account; read back from its target, the
// movement ids drawn from the same generator inside the INSERT) and one
// prepared UPDATE per product of what the import wrote to it, in the same
// run. Each size gets a Firebird source file with that many products bought
// five to an invoice, and two fresh targets made from the schema fixture,
// forced writes off (as the other import benches make them: a page write
// does not wait for the disk a machine shares), one per path, both holding
// the products, their supplier and the inbound operation beforehand; a
// commit every 1000 rows on both.
//
//   build/bench/ImportacaoNotasEntrada_bench [--manter] [--sem-servidor] [N ...]   (default: 20000 40000)
//
// It prints both rates, the wall and processor ratios, the statements the
// import prepared and executed per product, and the import's time of each N
// against the first, on the embedded engine and then on the test server.

#include "bench/BenchSupport.h"
#include "converter/engine/UImportNotasEntrada.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/UProdutoVorn.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"

#include <algorithm>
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

constexpr int kItensPorNota = 5;
const char* SQLOrigem = "SELECT ID FROM PRODUTOS ORDER BY ID";

std::string Chave(int nota) {
    std::string numero = std::to_string(nota);
    return "5124121144477700016155001" + std::string(19 - numero.size(), '0') + numero;
}

void CriaOrigem(const std::string& caminho, int n) {
    TSQLConnection conexao;
    Configura(conexao, caminho);
    conexao.CreateDatabase("UTF8");
    conexao.ExecuteDirect("CREATE TABLE PRODUTOS (ID INTEGER NOT NULL PRIMARY KEY)");
    conexao.ExecuteDirect("CREATE TABLE TestModeloDocumento (IdModeloDocumento INTEGER, ModeloDocumento VARCHAR(2))");
    conexao.ExecuteDirect(
        "CREATE TABLE TestNfe (Empresa INTEGER NOT NULL, CodigoId INTEGER NOT NULL, DataEntrada TIMESTAMP, "
        "DataEmissao TIMESTAMP, DataChegada TIMESTAMP, NumeroNfe VARCHAR(20), ChaveNfe VARCHAR(44), "
        "QtdeItems NUMERIC(15,4), TotalNota NUMERIC(15,2), TotalProdutos NUMERIC(15,2), Desconto NUMERIC(15,2), "
        "IdModeloDocumento INTEGER, Fornecedor INTEGER, EstTransito CHAR(1), Natureza INTEGER, "
        "PRIMARY KEY (Empresa, CodigoId))");
    conexao.ExecuteDirect(
        "CREATE TABLE TEstNfeProd (Empresa INTEGER, CodigoId INTEGER, Produto INTEGER, Identificador INTEGER, "
        "CsosnRevenda VARCHAR(3), VendaCsf1 VARCHAR(2), CFOP VARCHAR(4), Almox INTEGER, Qtde NUMERIC(15,4), "
        "ValorDesconto NUMERIC(15,2), CustoFabrica NUMERIC(15,4), CustoOrigem NUMERIC(15,4), "
        "CustoReposicao NUMERIC(15,4), CustoMedioReposicao NUMERIC(15,4), CustoTotal NUMERIC(15,4), "
        "CustoMedio NUMERIC(15,4), MargemLucro NUMERIC(15,4), CustoMeiaNota NUMERIC(15,4), "
        "PrSugerido NUMERIC(15,4), PrPraticado NUMERIC(15,4), UtilizarCusto CHAR(1))");
    conexao.ExecuteDirect("CREATE INDEX TESTNFEPROD_PRODUTO ON TEstNfeProd (Empresa, Produto)");
    conexao.ExecuteDirect("INSERT INTO TestModeloDocumento VALUES (1, '55')");
    conexao.StartTransaction();
    TSQLQuery produto(&conexao);
    produto.SQL().SetText("INSERT INTO PRODUTOS VALUES (:ID)");
    TSQLQuery nota(&conexao);
    nota.SQL().SetText(
        "INSERT INTO TestNfe VALUES (1, :Id, :Data, :Data2, :Data3, :Numero, :Chave, 5, :Total, :Total2, 0, 1, 3, "
        "'N', 11)");
    TSQLQuery item(&conexao);
    item.SQL().SetText(
        "INSERT INTO TEstNfeProd VALUES (1, :Nota, :Produto, 1, '102', '50', '1102', 1, :Qtde, 0, :Custo, :Custo2, "
        ":Custo3, :Custo4, :Total, :Custo5, 30, 0, 0, :Preco, 'S')");
    for (int i = 1; i <= n; ++i) {
        const int idNota = (i - 1) / kItensPorNota + 1;
        if ((i - 1) % kItensPorNota == 0) {
            const std::string data = "2024-0" + std::to_string(1 + idNota % 9) + "-1" + std::to_string(idNota % 10) +
                                     " 10:00:00";
            nota.ParamByName("Id").SetAsInteger(idNota);
            nota.ParamByName("Data").SetAsString(data);
            nota.ParamByName("Data2").SetAsString(data);
            nota.ParamByName("Data3").SetAsString(data);
            nota.ParamByName("Numero").SetAsString(std::to_string(idNota));
            nota.ParamByName("Chave").SetAsString(Chave(idNota));
            nota.ParamByName("Total").SetAsFloat(100);
            nota.ParamByName("Total2").SetAsFloat(100);
            nota.ExecSQL();
        }
        produto.ParamByName("ID").SetAsInteger(i);
        produto.ExecSQL();
        const double qtde = 1 + i % 7;
        const double custo = 1.25 + i % 40;
        item.ParamByName("Nota").SetAsInteger(idNota);
        item.ParamByName("Produto").SetAsInteger(i);
        item.ParamByName("Qtde").SetAsFloat(qtde);
        for (const char* c : {"Custo", "Custo2", "Custo3", "Custo4", "Custo5"}) {
            item.ParamByName(c).SetAsFloat(custo);
        }
        item.ParamByName("Total").SetAsFloat(qtde * custo);
        item.ParamByName("Preco").SetAsFloat(custo * 1.3);
        item.ExecSQL();
        if (i % 10000 == 0) {
            conexao.Commit();
            conexao.StartTransaction();
        }
    }
    conexao.Commit();
    conexao.Close();
}

// What both targets hold before the import: the inbound operation, the
// supplier and the products.
void PreparaDestino(const std::string& caminho, int n) {
    TSQLConnection conexao;
    Configura(conexao, caminho);
    conexao.Open();
    conexao.ExecuteDirect(
        "INSERT INTO TNFNOperacao (IdOperacao, Descricao, MovimentaEstoque, MovimentaEstoqueContabil, AtualizaCusto, "
        "AtualizaEstatistica, AjustarPisCofinsPeloGrupo) VALUES (1, 'COMPRA', 'S', 'S', 'S', 'S', 'N')");
    conexao.ExecuteDirect("INSERT INTO TPagFornecedor (IdFornecedor, Nome, CPFCNPJ, IdCidade) "
                          "VALUES (3, 'DISTRIBUIDORA', '11444777000161', 3998)");
    conexao.StartTransaction();
    TSQLQuery produto(&conexao);
    produto.SQL().SetText(
        "INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal, Descricao, Embalagem, QtdeEmbalagem, IdFornecedor, "
        "Ativo) VALUES (:Id, :Id2, :Descricao, 'UN', 1, 3, 'S')");
    for (int i = 1; i <= n; ++i) {
        produto.ParamByName("Id").SetAsInteger(i);
        produto.ParamByName("Id2").SetAsInteger(i);
        produto.ParamByName("Descricao").SetAsString("PRODUTO " + std::to_string(i));
        produto.ExecSQL();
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
        SetIdProduto(ds.FieldByName("ID").AsInteger());
        SetDescricao("PRODUTO " + std::to_string(IdProduto));
    }
};

// The tables the import writes, as the raw side writes them again.
const std::vector<TTabelaBruta> Tabelas = {
    {"TNFNNota", "Empresa, IdNota"},
    {"TEstProdutoMovimento", "IdMovimento", "IdMovimento", "TEstProdutoMovimento_Gen"},
    {"TNFNProduto", "Empresa, IdMovimento"},
    {"TNFNCompetencia", "Competencia, IdPessoa"},
};

// What the import wrote of each product it took: its PIS/COFINS group and
// its last entry.
const char* const SQLProdutosEscritos =
    "SELECT IdProduto, IdGrupoPisCofins, Ultentrada_Idnota, Ultentrada_Idfornecedor FROM TEstProduto "
    "WHERE Ultentrada_Idnota IS NOT NULL ORDER BY IdProduto";

struct TTempo {
    TMedida Medida;
    std::vector<TCarga> Carga;  // what the import wrote, for the raw side
    std::shared_ptr<TMemDataSet> Produtos;  // SQLProdutosEscritos on its target
};

// The raw side's share of the products: one prepared UPDATE per product
// (the import's two, the item's and its own, in one), a commit after every
// 1000.
TMedida AtualizaProdutosBruto(const std::string& destino, TMemDataSet& produtos) {
    TSQLConnection conexao;
    Configura(conexao, destino);
    conexao.Open();
    TSQLQuery update(&conexao);
    update.SQL().SetText("UPDATE TEstProduto SET IdGrupoPisCofins = :Grupo, Ultentrada_Idnota = :IdNota, "
                         "Ultentrada_Idfornecedor = :Fornecedor WHERE IdProduto = :Id");
    TCronometro cronometro(conexao);
    conexao.StartTransaction();
    int linha = 0;
    for (produtos.First(); !produtos.Eof(); produtos.Next()) {
        update.ParamByName("Grupo").SetAsInteger(produtos.Fields(1).AsInteger());
        update.ParamByName("IdNota").SetAsInteger(produtos.Fields(2).AsInteger());
        update.ParamByName("Fornecedor").SetAsInteger(produtos.Fields(3).AsInteger());
        update.ParamByName("Id").SetAsInteger(produtos.Fields(0).AsInteger());
        update.ExecSQL();
        if (++linha % 1000 == 0) {
            conexao.Commit();
            conexao.StartTransaction();
        }
    }
    conexao.Commit();
    return cronometro.Fim();
}

// Both shares of the raw side as one.
TMedida Soma(const TMedida& a, const TMedida& b) {
    return {a.Parede + b.Parede, a.Cpu + b.Cpu, a.Preparos + b.Preparos, a.Execucoes + b.Execucoes,
            std::max(a.PicoKb, b.PicoKb)};
}

TTempo Importa(const std::string& origem, const std::string& destino, int n) {
    TSQLConnection leitura;
    Configura(leitura, origem);
    leitura.Open();
    TSQLQuery fonte(&leitura);
    fonte.SQL().SetText(SQLOrigem);
    fonte.Open();
    TMemDataSet& dados = fonte.DataSet();
    TSourceSettings ajustes;
    ajustes.Protocol = "firebird-2.5";
    ajustes.Database = origem;
    ajustes.User = "SYSDBA";
    ajustes.Password = "masterkey";
    TSourceConnection conexaoOrigem(ajustes);
    TSQLConnection conexao;
    Configura(conexao, destino);
    conexao.Open();
    TServicos servicos(conexao);
    IdEmpresaOrigem = 1;
    const std::vector<int> antes = ContaAntes(conexao, Tabelas);
    auto rotina = TImportNotasEntrada::ClassInfo()->Cria(&conexaoOrigem, TProdutoBench::ClassInfo(), &conexao);
    TImportador importador(*rotina, conexao, nullptr);
    importador.ArquivoLog.clear();
    TTempo tempo;
    TResultadoImportacao resultado;
    {
        TColunasEscritas colunas;
        TCronometro cronometro(conexao);
        resultado = importador.Executa(dados);
        tempo.Medida = cronometro.Fim();
        tempo.Carga = LeCarga(conexao, Tabelas, antes, colunas);
    }
    {
        TSQLQuery produtos(&conexao);
        produtos.SQL().SetText(SQLProdutosEscritos);
        produtos.Open();
        tempo.Produtos = std::make_shared<TMemDataSet>(std::move(produtos.DataSet()));
    }
    const int notas = (n + kItensPorNota - 1) / kItensPorNota;
    if (resultado.Gravadas != n || Conta(conexao, "TNFNNota") != notas || Conta(conexao, "TNFNProduto") != n ||
        Conta(conexao, "TEstProdutoMovimento") != n) {
        std::fprintf(stderr, "import: %d written, %zu refused (%s), %d invoices, %d items, %d movements\n",
                     resultado.Gravadas, resultado.Recusadas.size(),
                     resultado.Recusadas.empty() ? "" : resultado.Recusadas.front().Mensagem.c_str(),
                     Conta(conexao, "TNFNNota"), Conta(conexao, "TNFNProduto"), Conta(conexao, "TEstProdutoMovimento"));
    }
    return tempo;
}

}  // namespace

int main(int argc, char** argv) {
    // The size loop makes this folder for the targets and removes it
    // unless --manter; the sources are kept beside them.
    const fs::path pasta = fs::temp_directory_path() / ("veredor_bench_notas_" + std::to_string(getpid()));
    return ExecutaComparacao(argc, argv, "products", "veredor_bench_notas", {20000, 40000},
                             [&](const std::string& registro, const std::string& bruto, int n) {
                                 // The source is a plain file the embedded engine reads on both sides.
                                 const std::string origem =
                                     (pasta / ("origem_" + std::to_string(n) + ".fdb")).string();
                                 if (!fs::exists(origem)) {
                                     CriaOrigem(origem, n);
                                 }
                                 CriaDestino(registro, false);
                                 CriaDestino(bruto, false);
                                 PreparaDestino(registro, n);
                                 PreparaDestino(bruto, n);
                                 const TTempo t = Importa(origem, registro, n);
                                 const TMedida linhas = EscreveBruto(bruto, t.Carga, n);
                                 return TComparacao{t.Medida, Soma(linhas, AtualizaProdutosBruto(bruto, *t.Produtos))};
                             });
}
