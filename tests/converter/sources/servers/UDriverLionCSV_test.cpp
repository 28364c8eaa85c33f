// The Lion product export migrated end to end without a window: the
// export's ids are the products', "NULL" stands for no barcode, and no
// opening stock is written. The driver passes the conformance suite.
#include "converter/sources/servers/UDriverLionCSV.h"

#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/servers/UArquivosCSV.h"
#include "platform/LeitorCSV.h"
#include "platform/OdbcIni.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/ExportacaoCSV.h"
#include "tests/support/StartupServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace ExportacaoCSV;
using EngineTest::ReadFile;

namespace {

// Position matters in this list: linha lays out each value in this order, the record cut short in
// exportacao fills the first twelve columns by it, and the schema numbers the same order from one,
// so price, at index 13 here, is Col14 there.
const std::vector<std::string> Colunas = {
    "id", "company_id", "unity_id", "trib_unity_id", "category_id", "fiscal_classification_id", "fiscal_id",
    "internal_code", "bar_code", "supplier_code", "pos_controle_id", "name", "cost", "price", "stock", "ncm", "cest",
    "mva", "cbenef", "c_prod_anp", "desc_anp", "p_glp", "p_gnn", "p_gni", "p_bio", "v_part", "codif", "q_temp",
    "uf_cons", "q_bc_prod", "v_aliq_prod", "v_cide", "active", "inf_ad", "dh_sync_pos_controle", "dh_sync_pagzilla",
    "created_at", "updated_at", "cfop_v", "cst_icms", "cst_pis", "cst_cofins"};

using TValores = std::map<std::string, std::string>;

// The export writes NULL for what it lacks and quotes a field only when it
// holds the delimiter, a quote or a line break.
std::string linha(const TValores& valores) {
    std::vector<std::string> campos;
    // Walks the column list and not the map, whose keys sort alphabetically, so the fields come
    // out in file order. A key that is no column name is dropped silently.
    for (const std::string& coluna : Colunas) {
        auto achado = valores.find(coluna);
        // A column left out becomes NULL, while one given as an empty text stays empty; products
        // 11 and 12 use this to cover both forms of having no barcode.
        std::string valor = achado == valores.end() ? "NULL" : achado->second;
        if (valor.find_first_of(";\"\r\n") != std::string::npos) {
            valor = Registro({valor});
        }
        campos.push_back(valor);
    }
    // The fields that need quotes carry them by now, so the record is joined with false, unlike
    // the call above.
    return Registro(campos, false);
}

// Six records come out: 10, 11, 12 and 15 are to be stored, 13 repeats the barcode of 10 and 14
// has an unreadable price. Importacoes expects 6 read and 4 written from exactly this text, so a
// change here must be carried over there.
std::string exportacao() {
    std::string texto;
    for (size_t i = 0; i < Colunas.size(); ++i) {
        texto += (i ? ";" : "") + Colunas[i];
    }
    texto += "\r\n";
    const TValores linhas[] = {
        {{"id", "10"}, {"company_id", "1"}, {"internal_code", "A-10"}, {"bar_code", "7891000100103"},
         {"name", "Arroz Tipo 1 5kg"}, {"cost", "18,40"}, {"price", "24,90"}, {"stock", "50"},
         {"ncm", "1006.30.21"}, {"cest", "17.031.00"}, {"active", "1"}, {"created_at", "2023-05-01 10:00:00"}},
        // No barcode, written as NULL with blanks around it; a name with the
        // delimiter, a doubled quote and a line break inside its quotes.
        {{"id", "11"}, {"internal_code", "A-11"}, {"bar_code", " NULL "}, {"name", "Feijão \"Carioca\"; 1kg\r\nnovo"},
         {"cost", "6.10"}, {"price", "8.99"}, {"stock", "-3"}},
        // An empty barcode; no cost (NULL), which reads as 0.
        {{"id", "12"}, {"internal_code", "A-12"}, {"bar_code", ""}, {"name", "Óleo de Soja"}, {"cost", "NULL"},
         {"price", "7,49"}},
        // The first barcode again: passed over.
        {{"id", "13"}, {"internal_code", "A-13"}, {"bar_code", "7891000100103"}, {"name", "Arroz repetido"},
         {"cost", "1"}, {"price", "2"}},
        // A price that is no number: refused.
        {{"id", "14"}, {"internal_code", "A-14"}, {"bar_code", "7891000100141"}, {"name", "Preço ruim"},
         {"cost", "1"}, {"price", "R$ 2,00"}},
    };
    for (size_t i = 0; i < std::size(linhas); ++i) {
        texto += linha(linhas[i]) + "\r\n";
        // Index 1 is product 11, so the blank line falls between records 11 and 12. It is no
        // record: the expected count stays at 6.
        if (i == 1) {
            texto += "\r\n";  // a blank line
        }
    }
    // The last record cut short after its name, without its line break.
    texto += "15;1;1;1;1;1;1;A-15;7891000100158;NULL;NULL;Açúcar ═ Cristal";
    // Converted once, at the end, so that header, names and line breaks all reach the file in the
    // code page the schema declares as OEM.
    return Oem850(texto);
}

class TContextoLion : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "Lion"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverLionCSV>(); }
    std::string SementeDestino() const override { return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        OdbcIniEm(pasta);
        // The name has to be Produto.csv, because the driver's statement selects from that file
        // whatever the dialog answered.
        Grava(pasta + "/Produto.csv", exportacao());
        respostas.Arquivo = pasta + "/Produto.csv";
    }
    // Amounts are compared as whole cents, so no decimal formatting enters the comparison: "24,90"
    // and "8.99" are both read, as 2490 and 899. The CASE turns a generated barcode into INTERNO
    // when it is 110010, the product id padded to six digits and any last digit; for product 11
    // that is 110010000011 and one digit more.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            // The repeated barcode is passed over (counted as done), the
            // unreadable price refused. No stock movement at all.
            {"Produtos", 6, 4, {"Produto: 14 Mensagem: \"R$ 2,00\" não é um número válido"},
             {{"TESTPRODUTO", 4}, {"TESTPRODUTOEMPRESA", 4}},
             {{"SELECT IdProduto, IdProdutoPrincipal, Descricao, CodReferencia, "
               "CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) THEN 'INTERNO' "
               "ELSE CodBarras END, CAST(PrecoVenda * 100 AS INTEGER), CAST(Fabrica_Atual * 100 AS INTEGER), "
               "CAST(Nota_Atual * 100 AS INTEGER), CAST(Reposicao_Atual * 100 AS INTEGER), COALESCE(CodNCM, ''), "
               "COALESCE(CodCEST, ''), UnidadeMedida, CAST(UnidadeMedidaQtde AS INTEGER), UnidadeTributada, "
               "CAST(UndTributadaQtde AS INTEGER) FROM TEstProduto ORDER BY IdProduto",
               {{"10", "10", "Arroz Tipo 1 5kg", "A-10", "7891000100103", "2490", "1840", "1840", "1840", "10063021",
                 "1703100", "UN", "1", "UN", "1"},
                {"11", "11", "Feijão  Carioca ; 1kg\r\nnovo", "A-11", "INTERNO", "899", "610", "610", "610", "", "",
                 "UN", "1", "UN", "1"},
                {"12", "12", "Óleo de Soja", "A-12", "INTERNO", "749", "0", "0", "0", "", "", "UN", "1", "UN", "1"},
                {"15", "15", "Açúcar ? Cristal", "A-15", "7891000100158", "0", "0", "0", "0", "", "", "UN", "1",
                 "UN", "1"}}}}},
        };
    }
    // Of 6 records 4 are written and 1 refused; the suite has to be told that the remaining one,
    // product 13, is left out without a refusal.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        return {};
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        return {};
    }
};

// Lives at namespace scope because the suite below keeps its address until the tests run.
const TContextoLion Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Lion, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

class DriverLionTest : public ::testing::Test {
protected:
    // The import parameters outlive a single test, so they are reset first; the data source
    // settings then go to the test's own folder.
    void SetUp() override {
        UParametrosVdr::Reinicia();
        OdbcIniEm(Dir.Path().string());
    }
    TestSupport::TempDir Dir;
    TRespostasOrigem Respostas;
    TDrivers Registro;
};

}  // namespace

TEST_F(DriverLionTest, TheFileIsAskedForAndItsFolderGetsTheExportsLayout) {
    fs::create_directories(Dir.Path() / "lion");
    std::string pasta = (Dir.Path() / "lion").string();
    Grava(pasta + "/schema.ini", "[Outro.csv]\r\nFormat=TabDelimited\r\n");
    // The chosen name differs from Produto.csv on purpose: what counts is the folder it lies in.
    Respostas.Arquivo = pasta + "/exportado.csv";
    Registro.Registra("Lion (csv) ", ClasseDriver<TDriverLionCSV>());
    Registro.Ativa(Registro.GetClasse(0), &Respostas);
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "Arquivo .csv|*.csv");
    // Replaced whole, whatever file was chosen.
    std::string schema = ReadFile(pasta + "/schema.ini");
    EXPECT_EQ(schema, TDriverLionCSV::Schema());
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // schema begins with this section.
    EXPECT_EQ(schema.rfind("[Produto.csv]\r\nColNameHeader=True\r\nFormat=Delimited(;)\r\nMaxScanRows=10\r\n"
                           "CharacterSet=OEM\r\nCol1=id Integer\r\nCol2=company_id Integer\r\n",
                           0),
              0u);
    // Column numbers count from one: internal_code, at index 7 of Colunas, is Col8. The last text
    // also fixes that the schema.ini section follows column 42 directly.
    for (const char* linha : {"Col8=internal_code Char Width 255\r\n", "Col11=pos_controle_id Integer\r\n",
                              "Col32=v_cide Integer\r\n", "Col42=cst_cofins Char Width 255\r\n[schema.ini]\r\n"}) {
        EXPECT_NE(schema.find(linha), std::string::npos) << linha;
    }
    EXPECT_EQ(schema.find("Col43"), std::string::npos);
    EXPECT_EQ(schema.substr(schema.size() - std::string(UArquivosCSV::SecaoDoSchema).size()),
              UArquivosCSV::SecaoDoSchema);
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("ProdutoCSV", "DefaultDir"), pasta + "/");
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 1u);
    EXPECT_EQ(DriverAtual->Implementacoes[0]->SQL, "SELECT * FROM Produto.csv");
    EXPECT_EQ(DriverAtual->GetNome(), "LionCSV");

    // Without Produto.csv in the folder the import fails when opened,
    // naming the file.
    try {
        // The folder holds just schema.ini, so the start succeeds and the failure comes with the
        // opening.
        DriverAtual->Implementacoes[0]->Abre();
        ADD_FAILURE() << "opened";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Produto.csv"), std::string::npos) << e.what();
    }
    DriverAtual->Implementacoes[0]->Fecha();
}

TEST_F(DriverLionTest, TheSchemaReadsAsTheTextSourceReadsIt) {
    std::string pasta = Dir.Path().string();
    TDriverLionCSV::GravaSchema(pasta + "/");
    // The data file need not exist to read its layout, and its name in lower case still finds the
    // section [Produto.csv].
    LeitorCSV::TLayout layout = LeitorCSV::LeLayout(pasta + "/produto.csv");
    EXPECT_TRUE(layout.TemSecao);
    EXPECT_EQ(layout.Delimitador, ';');
    EXPECT_EQ(layout.CodigoPagina, LeitorCSV::TCodigoPagina::OEM850);
    EXPECT_EQ(layout.MaxScanRows, 10);
    // Asserted, not expected, because the lines below index into the columns.
    ASSERT_EQ(layout.Colunas.size(), 42u);
    EXPECT_EQ(layout.Colunas[0].Tipo, LeitorCSV::TTipoColuna::Inteiro);
    EXPECT_EQ(layout.Colunas[13].Nome, "price");
    // As a text column, a price reaches the import as written, which is how "R$ 2,00" can be
    // quoted in the refusal of product 14.
    EXPECT_EQ(layout.Colunas[13].Tipo, LeitorCSV::TTipoColuna::Texto);
}

// scripts/run makes the demo folder's sample of this system from the
// exports above, written into the folder VEREDOR_AMOSTRA names.
TEST(DemoSample, WritesTheExportsWhereAsked) {
    // Unset and empty both mean that no sample was asked for, and the test is skipped and not
    // failed.
    const char* pasta = std::getenv("VEREDOR_AMOSTRA");
    if (!pasta || !*pasta) {
        GTEST_SKIP() << "no sample asked for (VEREDOR_AMOSTRA)";
    }
    fs::create_directories(pasta);
    Grava(std::string(pasta) + "/Produto.csv", exportacao());
}
