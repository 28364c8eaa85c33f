// The purchase-invoice import by product through the import runner,
// without a window, against a raw prepared insert of the same target rows
// (one invoice header per source invoice; per product its purchase
// movement, its invoice-item row and its last-entry columns), in the same
// run. Each size gets a Firebird source file with that many products bought
// five to an invoice, and two fresh embedded targets made from the schema
// fixture, one per path, both holding the products, their supplier and the
// inbound operation beforehand; a commit every 1000 rows on both.
//
//   build/bench/ImportacaoNotasEntrada_bench [N ...]   (default: 20000 40000)
//
// It prints both rates, their ratio, and the import's time of each N
// against the first.

#include "bench/BenchSupport.h"
#include "converter/engine/UImportNotasEntrada.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/UProdutoVorn.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"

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

double Importa(const std::string& origem, const std::string& destino, int n) {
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
    auto rotina = TImportNotasEntrada::ClassInfo()->Cria(&conexaoOrigem, TProdutoBench::ClassInfo(), &conexao);
    TImportador importador(*rotina, conexao, nullptr);
    importador.ArquivoLog.clear();
    const double inicio = Agora();
    const double cpu = Processador();
    TResultadoImportacao resultado = importador.Executa(dados);
    const double tempo = Agora() - inicio;
    std::fprintf(stderr, "import: %.2f s of processor time\n", Processador() - cpu);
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

// The same target rows through prepared statements, read from the source in
// one pass.
double Bruto(const std::string& origem, const std::string& destino) {
    TSQLConnection leitura;
    Configura(leitura, origem);
    leitura.Open();
    TSQLQuery fonte(&leitura);
    fonte.SQL().SetText(
        "SELECT A.Produto, Nfe.CodigoId, Nfe.DataEmissao, Nfe.NumeroNfe, Nfe.ChaveNfe, Nfe.QtdeItems, "
        "Nfe.TotalNota, Nfe.TotalProdutos, Nfe.Desconto, Nfe.Fornecedor, A.CFOP, A.Qtde, A.CustoFabrica, "
        "A.CustoReposicao, A.CustoTotal "
        "FROM TEstNfeProd A JOIN TestNfe Nfe ON Nfe.Empresa = A.Empresa AND Nfe.CodigoId = A.CodigoId "
        "WHERE A.Empresa = 1 AND Nfe.EstTransito = 'N' ORDER BY A.Produto");
    fonte.Open();
    TMemDataSet& dados = fonte.DataSet();
    TSQLConnection conexao;
    Configura(conexao, destino);
    conexao.Open();
    TSQLQuery nota(&conexao);
    nota.SQL().SetText(
        "INSERT INTO TNFNNota (Empresa, IdNota, Situacao, IdFornecedor, IdOperacao, IdAlmoxarifado, Nota, "
        "DataEmissao, DataChegada, DataConclusao, ChaveAcesso, Modelo, Serie, CFOP, Descontos, Quantidade, "
        "TotalProdutos, TotalNota, Financeiro, DataSPED, ProdutosEmMaos, EntradaSaida, EntradaComXML, Usuario) "
        "VALUES (1, :IdNota, 'CONCLUIDA', :Fornecedor, 1, 1, :Nota, :Emissao, :Emissao2, :Emissao3, :Chave, '55', "
        "'1', :CFOP, :Desconto, :Qtde, :TotalProdutos, :TotalNota, 'PENDENTE', :Emissao4, 'S', 'ENTRADA', 'N', "
        "'IMPORTACAO')");
    TSQLQuery movimento(&conexao);
    movimento.SQL().SetText(
        "INSERT INTO TEstProdutoMovimento (Empresa, IdMovimento, IdProduto, IdProdutoPrincipal, IdAlmox, Descricao, "
        "MovimentaEstoque, MovimentaEstoqueContabil, IdTipoMovimento, IdNotaEntrada, Qtde, QtdeEmbalagem, Valor, "
        "TotalBruto, Desconto, DescontoEmValor, UnitarioLiquido, TotalLiquido, Fabrica_Atual, Nota_Atual, "
        "Reposicao_Atual, Data, Valido) VALUES (1, :IdMovimento, :Id, :Id2, 1, :Descricao, 1, 1, 9, :IdNota, :Qtde, "
        "1, :Valor, :Total, 0, 'N', :Unitario, :Total2, :Fabrica, :Reposicao, :Reposicao2, CURRENT_TIMESTAMP, 'S')");
    TSQLQuery item(&conexao);
    item.SQL().SetText(
        "INSERT INTO TNFNProduto (Empresa, IdMovimento, IdNota, CFOP, OrigMercadoria, PisCST, CofinsCST) "
        "VALUES (1, :IdMovimento, :IdNota, :CFOP, '0', '50', '50')");
    TSQLQuery produto(&conexao);
    produto.SQL().SetText(
        "UPDATE TEstProduto SET IdGrupoPisCofins = 0, Ultentrada_Idnota = :IdNota, Ultentrada_Idfornecedor = "
        ":Fornecedor WHERE IdProduto = :Id");
    const double inicio = Agora();
    conexao.StartTransaction();
    int linha = 0;
    int ultimaNota = 0;
    int idNota = 0;
    for (dados.First(); !dados.Eof(); dados.Next()) {
        ++linha;
        const int id = dados.FieldByName("Produto").AsInteger();
        const int notaOrigem = dados.FieldByName("CodigoId").AsInteger();
        const int fornecedor = dados.FieldByName("Fornecedor").AsInteger();
        if (notaOrigem != ultimaNota) {
            ultimaNota = notaOrigem;
            ++idNota;
            const TDateTime emissao = dados.FieldByName("DataEmissao").AsDateTime();
            nota.ParamByName("IdNota").SetAsInteger(idNota);
            nota.ParamByName("Fornecedor").SetAsInteger(fornecedor);
            nota.ParamByName("Nota").SetAsInteger(dados.FieldByName("NumeroNfe").AsInteger());
            for (const char* c : {"Emissao", "Emissao2", "Emissao3", "Emissao4"}) {
                nota.ParamByName(c).SetAsDateTime(emissao);
            }
            nota.ParamByName("Chave").SetAsString(dados.FieldByName("ChaveNfe").AsString());
            nota.ParamByName("CFOP").SetAsString(dados.FieldByName("CFOP").AsString());
            nota.ParamByName("Desconto").SetAsFloat(dados.FieldByName("Desconto").AsFloat());
            nota.ParamByName("Qtde").SetAsFloat(dados.FieldByName("QtdeItems").AsFloat());
            nota.ParamByName("TotalProdutos").SetAsFloat(dados.FieldByName("TotalProdutos").AsFloat());
            nota.ParamByName("TotalNota").SetAsFloat(dados.FieldByName("TotalNota").AsFloat());
            nota.ExecSQL();
        }
        const double qtde = dados.FieldByName("Qtde").AsFloat();
        const double total = dados.FieldByName("CustoTotal").AsFloat();
        const double reposicao = dados.FieldByName("CustoReposicao").AsFloat();
        movimento.ParamByName("IdMovimento").SetAsInteger(linha);
        movimento.ParamByName("Id").SetAsInteger(id);
        movimento.ParamByName("Id2").SetAsInteger(id);
        movimento.ParamByName("Descricao").SetAsString("PRODUTO " + std::to_string(id));
        movimento.ParamByName("IdNota").SetAsInteger(idNota);
        movimento.ParamByName("Qtde").SetAsFloat(qtde);
        movimento.ParamByName("Valor").SetAsFloat(dados.FieldByName("CustoFabrica").AsFloat());
        movimento.ParamByName("Total").SetAsFloat(total);
        movimento.ParamByName("Total2").SetAsFloat(total);
        movimento.ParamByName("Unitario").SetAsFloat(qtde != 0 ? total / qtde : 0);
        movimento.ParamByName("Fabrica").SetAsFloat(dados.FieldByName("CustoFabrica").AsFloat());
        movimento.ParamByName("Reposicao").SetAsFloat(reposicao);
        movimento.ParamByName("Reposicao2").SetAsFloat(reposicao);
        movimento.ExecSQL();
        item.ParamByName("IdMovimento").SetAsInteger(linha);
        item.ParamByName("IdNota").SetAsInteger(idNota);
        item.ParamByName("CFOP").SetAsString(dados.FieldByName("CFOP").AsString());
        item.ExecSQL();
        produto.ParamByName("IdNota").SetAsInteger(idNota);
        produto.ParamByName("Fornecedor").SetAsInteger(fornecedor);
        produto.ParamByName("Id").SetAsInteger(id);
        produto.ExecSQL();
        if (linha % 1000 == 999) {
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
        tamanhos = {20000, 40000};
    }
    const fs::path pasta = fs::temp_directory_path() / ("veredor_bench_notas_" + std::to_string(getpid()));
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
        PreparaDestino(destinoRotina, n);
        PreparaDestino(destinoBruto, n);
        const double rotina = Importa(origem, destinoRotina, n);
        const double bruto = Bruto(origem, destinoBruto);
        if (primeiroN == 0) {
            primeiro = rotina;
            primeiroN = n;
        }
        std::printf("%d products (%d per invoice): import %.2f s (%.0f rows/s), raw %.2f s (%.0f rows/s), "
                    "import/raw rate %.2f, time against %d: %.2f\n",
                    n, kItensPorNota, rotina, n / rotina, bruto, n / bruto, bruto / rotina, primeiroN,
                    rotina / primeiro);
        std::fflush(stdout);
        fs::remove(origem);
        fs::remove(destinoRotina);
        fs::remove(destinoBruto);
    }
    fs::remove_all(pasta);
    return 0;
}
