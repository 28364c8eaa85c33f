// A Mark Sistemas database file migrated without a window: its products,
// one per product however many barcodes it has, with the import options at
// their defaults (new ids, internal barcodes) through the conformance suite,
// and with both off, when the source's ids and barcodes are kept.
#include "converter/sources/files/UDriverMarkSistemas.h"

#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"
#include "tests/support/StartupServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace EngineTest;

namespace {

void CriaOrigem(const std::string& caminho, const std::vector<std::string>& alteracoes = {}) {
    OrigemFirebirdTeste::CriaOrigem("marksistemas_source.sql", caminho, alteracoes);
}

// What the products hold, column by column.
const char* const SQLProdutos =
    "SELECT Descricao, DescComum, CodBarras, Embalagem, Ativo, Fracionado, EstoqueMinimo, "
    "CAST(PesoBruto * 1000 AS INTEGER), CAST(PesoLiquido * 1000 AS INTEGER), CodNCM, CodCEST, "
    "CAST(VarejoPreco * 100 AS INTEGER), CAST(Reposicao_Atual * 100 AS INTEGER), "
    "CAST(Reposicao_MedioAtual * 100 AS INTEGER), CAST(DataCadastro AS VARCHAR(24)), "
    "CAST(ULTENTRADA_DATA AS VARCHAR(24)), ULTENTRADA_QTDE, IdMarca, "
    "IdSubGrupo, Usuario FROM TEstProduto ORDER BY Descricao";

class TContextoMarkSistemas : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "MarkSistemas"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverMarkSistemas>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/MARK.FDB";
        CriaOrigem(*respostas.Arquivo);
    }
    std::string SementeDestino() const override { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            // One row per product (product 12 has two barcodes); no stock
            // movement at all.
            {"Produtos", 11, 11, {}, {{"TESTPRODUTO", 11}, {"TESTPRODUTOEMPRESA", 11}},
             {{SQLProdutos,
               // New ids and internal barcodes; names trimmed only; the
               // cost as the source has it, above the price too (pilha).
               {{"Arroz Tipo 1 5kg", "Arroz Tipo 1 5kg", "1100100000012", "PCT", "S", "N", "10", "5050", "5000",
                 "10063021", "", "2890", "2135", "2135", "2019-04-02", "2024-11-20", "0", "1", "1", "CONVERSAO"},
                {"Arroz Tipo 1 5kg (cadastro repetido)", "Arroz Tipo 1 5kg (cadastro repetido)", "1100100000081",
                 "PCT", "S", "N", "0", "5050", "5000", "10063021", "", "2890", "2135", "2135", "2023-02-02", "", "0",
                 "1", "1", "CONVERSAO"},
                // NULLs: inactive, no unit, no price, no dates.
                {"Brinde", "Brinde", "1100100000074", "", "N", "N", "0", "0", "0", "", "", "0", "0", "0", "", "", "0",
                 "1", "1", "CONVERSAO"},
                {"Carne Moída Patinho kg", "Carne Moída Patinho kg", "1100100000104", "KG", "S", "S", "5", "1000",
                 "1000", "02013000", "", "4490", "3190", "3190", "2021-01-20", "2024-12-04", "0", "1", "1",
                 "CONVERSAO"},
                {"Detergente Líquido 500ml", "Detergente Líquido 500ml", "1100100000098", "UN", "S", "N", "36", "520",
                 "500", "34022000", "11.001.00", "249", "169", "169", "2020-05-05", "2024-11-28", "0", "1", "1",
                 "CONVERSAO"},
                {"Feijão Carioca 1kg", "Feijão Carioca 1kg", "1100100000029", "PCT", "S", "N", "12", "1020", "1000",
                 "07133399", "", "899", "610", "610", "2019-04-02", "2024-11-20", "0", "1", "1", "CONVERSAO"},
                // Inactive, without price row or barcode.
                {"Fita Cassete 60min", "Fita Cassete 60min", "1100100000050", "UN", "N", "N", "0", "50", "40",
                 "85232900", "", "0", "250", "250", "2005-03-01", "2008-02-10", "0", "1", "1", "CONVERSAO"},
                {"Pilha Alcalina AA c/2", "Pilha Alcalina AA c/2", "1100100000111", "CART", "S", "N", "6", "60", "50",
                 "85061019", "", "990", "1200", "1200", "2022-11-11", "2024-09-30", "0", "1", "1", "CONVERSAO"},
                // Stored in Windows-1252: what it lacks becomes "?".
                {"Páprika Húngara K?vári 80g", "Páprika Húngara K?vári 80g", "1100100000067", "UN", "S", "N", "3",
                 "90", "80", "09042200", "", "1290", "740", "740", "2022-09-09", "2024-10-10", "0", "1", "1",
                 "CONVERSAO"},
                {"Queijo Minas Frescal kg", "Queijo Minas Frescal kg", "1100100000043", "KG", "S", "S", "2", "1000",
                 "1000", "04061010", "", "4290", "2890", "2890", "2021-06-15", "2024-12-03", "0", "1", "1",
                 "CONVERSAO"},
                // Two barcodes in the source, one product.
                {"Refrigerante Guaraná 2L", "Refrigerante Guaraná 2L", "1100100000036", "UN", "S", "N", "24", "2100",
                 "2000", "22021000", "03.007.00", "949", "580", "580", "2020-01-10", "2024-12-01", "0", "1", "1",
                 "CONVERSAO"}}}}},
        };
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string&) const override {
        return {true, "with new barcodes on, a product has no barcode to be found by, so it is written again"};
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        return {tabela == "TESTPRODUTOEMPRESA", "the product clean-up leaves the products' company rows"};
    }
};

const TContextoMarkSistemas Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(MarkSistemas, ConformidadeDriver, ::testing::Values(&Contexto),
                         Conformidade::NomeDoContexto);

namespace {

// The driver started over the fixture's source before each test.
class DriverMarkSistemasTest : public OrigemFirebirdTeste::TTesteDriver<TDriverMarkSistemas> {
protected:
    DriverMarkSistemasTest()
        : TTesteDriver("Mark Sistemas", [](const std::string& caminho) { CriaOrigem(caminho); },
                       Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(), "mark.fdb") {}

    void SetUp() override {
        TTesteDriver::SetUp();
        Inicia();
    }
    // Runs the driver's only import, the products; the rows it refused.
    std::vector<TLinhaRecusada> Importa() { return TTesteDriver::Importa(DriverAtual->Implementacoes.front()->Nome); }
    std::vector<std::vector<std::string>> Le(const std::string& sql) { return OrigemFirebirdTeste::Linhas(*Leitura, sql); }
};

}  // namespace

TEST_F(DriverMarkSistemasTest, ChoosingTheDriverAsksForTheFileAndOffersTheProductsOnItsConnection) {
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "Abrir banco de Origem");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "Firebird database|*.fdb");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    EXPECT_EQ(DriverAtual->GetNome(), "MarkSistemas");
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 1u);
    EXPECT_EQ(DriverAtual->Implementacoes[0]->Nome, "Produtos");
    EXPECT_EQ(DriverAtual->Implementacoes[0]->SQL, TDriverMarkSistemas::SQLProdutos);
    // The driver's default connection.
    EXPECT_EQ(DriverAtual->Implementacoes[0]->Conexao, nullptr);
    EXPECT_NE(DriverAtual->Conexao, nullptr);
}

// With both options off the source's ids and first barcodes are kept, so a
// barcode two products share gives one product; no stock is written even
// with "Gravar Estoque" on.
TEST_F(DriverMarkSistemasTest, WithTheOptionsOffTheSourceIdsAndBarcodesAreKept) {
    GerarNovoIdProduto = false;
    GerarNovoCodigoBarras = false;
    ASSERT_TRUE(GravarEstoque);
    EXPECT_TRUE(Importa().empty());
    EXPECT_EQ(Le("SELECT IdProduto, IdProdutoPrincipal, CodBarras, CAST(VarejoPreco * 100 AS INTEGER) "
                 "FROM TEstProduto ORDER BY IdProduto"),
              (std::vector<std::vector<std::string>>{
                  {"10", "10", "7896006711117", "2890"},
                  {"11", "11", "7896006744115", "899"},
                  {"12", "12", "7894900530001", "949"},  // the first of its two
                  {"13", "13", "2000130000004", "4290"},
                  // No barcode: the internal code of its id; no price row: 0.
                  {"14", "14", "1100100000142", "0"},
                  {"15", "15", "7891000100103", "1290"},
                  {"16", "16", "1100100000166", "0"},
                  // 17 shares the barcode of 10: passed over.
                  {"18", "18", "7891022100105", "249"},
                  {"19", "19", "2000190000001", "4490"},
                  {"20", "20", "7891000055502", "990"},
              }));
    EXPECT_EQ(Le("SELECT COUNT(*) FROM TEstProdutoMovimento"), (std::vector<std::vector<std::string>>{{"0"}}));
}

// The query takes every product column, so a column the reader needs that
// the source lacks is found missing by the reader when the import is
// opened; a missing table by the query.
TEST_F(DriverMarkSistemasTest, ASourceLackingATableOrAColumnFailsWhenTheImportIsOpened) {
    struct Caso {
        const char* ddl;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"DROP TABLE TBEAN", "TBEAN"},
        {"DROP TABLE TBPRECO_PRODUTO", "TBPRECO_PRODUTO"},
        {"ALTER TABLE TBPRODUTO DROP PROD_PESADO",
         "Leitor TProdutoMarkSistemas: coluna PROD_PESADO não encontrada na origem"},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.ddl);
        std::string arquivo = Dir.File("faltando" + std::to_string(++n) + ".fdb");
        CriaOrigem(arquivo, {caso.ddl});
        Respostas.Arquivo = arquivo;
        Registro.Ativa(Registro.GetClasse(0), &Respostas);
        TImplementacao& produtos = *DriverAtual->Implementacoes.front();
        try {
            produtos.Abre();
            auto rotina =
                produtos.ClasseRotina->Cria(produtos.GetConexao(), produtos.ClasseLeitor, &Destino.Connection());
            TImportador importador(*rotina, Destino.Connection());
            importador.ArquivoLog = Dir.File("veredor_importacao.log");
            importador.Executa(*produtos.DataSet());
            ADD_FAILURE() << "the import ran";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(caso.mensagem), std::string::npos) << e.what();
        }
        produtos.Fecha();
        EXPECT_EQ(Le("SELECT COUNT(*) FROM TEstProduto"), (std::vector<std::vector<std::string>>{{"0"}}));
    }
}
