// The Bom Controle exports migrated without a window: the driver asks for
// the folder, checks and copies the three files into "_vorn_vdr" in the
// ANSI code page with their schema.ini, and offers clients, suppliers and
// products, read by column position. The fixture is the demo folder's
// (tests/fixtures/bomcontrole) with the rows a damaged export adds. The
// driver passes the conformance suite.
#include "converter/sources/servers/UDriverBomControle.h"

#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/servers/UBomControleComum.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/OdbcIni.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <functional>
#include <optional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using EngineTest::ReadFile;
using namespace UDriverBomControle;

namespace {

// The user's ODBC data sources in a file of the test's own.
void OdbcIniEm(const std::string& pasta) {
    // The empty file is created first so that ODBCINI names a file that exists, and the last
    // argument of setenv replaces the value an earlier test left. The variable belongs to the
    // whole process, so this has to run before the driver starts and registers its data sources.
    std::string ini = pasta + "/odbc.ini";
    std::ofstream(ini).close();
    setenv("ODBCINI", ini.c_str(), 1);
}

// Binary mode keeps the "\r\n" of the text as given, and nothing is put between the old end of the
// file and the new text. A caller whose file ends without a line break has to begin its text with
// one.
void Acrescenta(const std::string& arquivo, const std::string& texto) {
    std::ofstream(arquivo, std::ios::binary | std::ios::app) << texto;
}

// The demo folder's exports, copied, with what a damaged export adds to the
// products: a price that is no number, an id given twice and a last line
// cut short (no line break, columns missing).
std::string CopiaExportacao(const std::string& pasta) {
    // fs::copy_file without options fails when the destination file exists, so a test that wants a
    // second fresh copy removes the "exportacao" folder first.
    std::string destino = pasta + "/exportacao";
    fs::create_directories(destino);
    for (const char* nome : {"clientes.csv", "fornecedores.csv", "produtos.csv"}) {
        fs::copy_file(TestSupport::FixturePath(std::string("bomcontrole/") + nome), destino + "/" + nome);
    }
    // The first row added starts without a line break and so relies on the demo export ending with
    // one. After this call the file ends in the middle of product 34, which is why the tests that
    // add further rows start them with "\r\n".
    Acrescenta(destino + "/produtos.csv",
               "33,BRQ-033,Bola de Futebol,UN,abc,Não,Sim,0,,9506.62.00,,0 - Nacional,,0.45,49.90,30,,,Não,5\r\n"
               "14,MAC-014B,Macarrão Parafuso 500g,PCT,3.45,Não,Sim,0,,1902.19.00,,0 - Nacional,,0.5,4.99,30,,,Não,10\r\n"
               "34,PAR-034,Parafuso Sextavado 1/4,UN,0.15");
    return destino;
}

// The target: the cities the suite seeds, and the group and sub-group 1
// an ERP database holds from its installation (the schema fixture has
// neither), where the products of a source without groups go.
std::string Semente() {
    return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral();
}

// Describes the driver to the shared conformance suite: how to lay out a source, what to seed in
// the target, what each import must leave there, and where a second run or a clean-up may differ
// from the general rule.
class TContextoBomControle : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "BomControle"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverBomControle>(); }
    // The data source file is set before the exports are copied and before any start, so the
    // driver never registers in the real user's file. The folder stored in the answers is what the
    // driver receives when it asks for one.
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        OdbcIniEm(pasta);
        respostas.Pasta = CopiaExportacao(pasta);
    }
    std::string SementeDestino() const override { return Semente(); }
    // Each entry gives the import's name, the rows read, the rows written, the refusal messages,
    // the row count of each table and queries with their expected rows. The numbers have to agree:
    // 35 products read less 2 refused leave 33.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Prices are compared as whole cents and weights and quantities as whole thousandths, so
        // no decimal formatting enters: "635" is 6.35, "1030" is 1.030 and "45500" is 45.5. The
        // movement query asks for six products and gets two; the other four (5, 6, 19 and 34) have
        // no opening stock, which is why 33 products give 29 stock rows and 29 movements.
        return {
            // The second José da Silva repeats the first one's CPF.
            {"Clientes", 30, 29, {"Cliente: 0 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 29}, {"TRECCLIENTEEMPRESA", 29}, {"TRECCLIENTEENDERECO", 29}, {"TGERPESSOAFISICA", 16}},
             {{"SELECT P.Nome, P.Fantasia, P.Pessoa, P.CPFCNPJ, P.RGIE, P.indIEDest, P.InscMunicipal, P.Contato, "
               "P.ContatoFone, E.IdCidade, E.Endereco, E.Numero, E.Bairro, E.Complemento, E.Email FROM TGerPessoa P "
               "JOIN TRecClienteEndereco E ON E.IdCliente = P.IdPessoa AND E.Tipo = 1 WHERE P.CPFCNPJ IN ('78778932807', '74852605000147', '44232322000131', "
               "'08183658000198', '24159206654', '57746370691') ORDER BY P.CPFCNPJ",
               {{"MADEIREIRA VARZEA GRANDE LTDA", "MADEIREIRA VG", "J", "08183658000198", "", "9", "", "OSMAR",
                 "6536821212", "3998", "AVENIDA DA FEB", "4500", "PONTE NOVA", "NÃO INFORMADO",
                 "osmar@madeireiravg.com.br"},
                {"?UKASZ WOJCIK", "CAFE KRAKOW", "F", "24159206654", "", "9", "", "", "66999887766", "4001",
                 "RUA ?RSEG", "12", "BOSQUE", "NÃO INFORMADO", ""},
                {"DISTRIBUIDORA TELES PIRES S/A", "TELES PIRES", "J", "44232322000131", "", "9", "998877", "ROGERIO",
                 "6635214400", "4002", "RUA DOS IPES", "88", "JARDIM PARAISO", "GALPAO 3", ""},
                {"BAR DO TIAO", "BAR DO TIAO", "F", "57746370691", "", "9", "", "SEBASTIAO", "", "3998",
                 "TRAVESSA MARECHAL RONDON", "s/n", "PORTO", "CASA\r\nFUNDOS", ""},
                {"COMERCIAL ARAGUAIA LTDA", "MERCADO ARAGUAIA", "J", "74852605000147", "00748526056", "1", "12345",
                 "MARCIA REZENDE", "6635312200", "4001", "AVENIDA DAS EMBAUBAS", "1500", "SETOR COMERCIAL",
                 "NÃO INFORMADO", "compras@araguaia.com.br"},
                {"JOSE DA SILVA", "ZE DO ACOUGUE", "F", "78778932807", "", "9", "", "JOSE", "65999990001", "3998",
                 "RUA SAO JOAO", "123", "CENTRO SUL", "APTO 2", "jose.silva@exemplo.com.br"}}}}},
            // Every supplier is new: the export gives no code the target keeps.
            {"Fornecedores", 20, 20, {}, {{"TPAGFORNECEDOR", 20}},
             {{"SELECT NOME, FANTASIA, TIPO, CPFCNPJ, RGIE, USUARIO, STATUS, CONTATO, CONTATOFONE, FONE, OBS, "
               "ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CEP, IDCIDADE, EMAIL FROM TPagFornecedor "
               "WHERE CPFCNPJ IN ('38823384000115', '93787857000184', '27847763796', '80784863000136', "
               "'93330376000145') ORDER BY CPFCNPJ",
               {{"JOSUE RIBEIRO (PRODUTOR RURAL)", "SITIO BOA ESPERANCA", "F", "27847763796", "13.123.456-7",
                 "IMPLANTACAO", "A", "JOSUE", "", "", "Hortaliças \"orgânicas\"\r\n", "ESTRADA VICINAL 5", "S/N",
                 "NÃO INFORMADO", "ZONA RURAL", "78890000", "4003", ""},
                {"ATACADAO CENTRO-OESTE LTDA", "ATACADAO CO", "J", "38823384000115", "00388233842", "IMPLANTACAO",
                 "A", "RENATA LOPES", "6536611000", "6536611000", "Entrega às terças\r\n",
                 "AVENIDA FERNANDO CORREA DA COSTA", "5000", "NÃO INFORMADO", "COXIPO", "78080000", "3998",
                 "vendas@atacadaoco.com.br"},
                {"EMBALAGENS CUIABA LTDA", "EMBALAGENS CUIABA LTDA", "J", "80784863000136", "", "IMPLANTACAO", "A",
                 "", "", "", "", "RUA", "S/N", "NÃO INFORMADO", "", "78005000", "3998", ""},
                {"DISTRIBUIDORA NORTE", "DISTRIBUIDORA NORTE", "J", "93330376000145", "", "IMPLANTACAO", "A", "",
                 "6635316600", "6635316600", "", "AVENIDA DOS JACARANDAS", "1234", "NÃO INFORMADO", "CENTRO",
                 "78550000", "4001", ""},
                {"BEBIDAS AMAZONIA DISTRIBUIDORA S/A", "AMAZONIA BEBIDAS", "J", "93787857000184", "ISENTO",
                 "IMPLANTACAO", "I", "FABIO", "6635217700", "6635217700", "Bloqueado por\r\natraso na entrega\r\n",
                 "RUA DAS SERINGUEIRAS", "10", "GALPAO 1, DOCA 4", "DISTRITO INDUSTRIAL", "78580000", "4002",
                 "pedidos@amazoniabebidas.com.br"}}}}},
            // The price that is no number and the second product 14 are
            // refused; the line cut short is a product without price or
            // stock.
            {"Produtos", 35, 33,
             {"Produto: 33 Mensagem: Valor numerico invalido no arquivo do Bom Controle: \"abc\"",
              "Produto: 14 Mensagem: "},
             {{"TESTPRODUTO", 33}, {"TESTPRODUTOEMPRESA", 33}, {"TESTPRODUTOESTOQUE", 29}, {"TESTPRODUTOMOVIMENTO", 29}},
             {{"SELECT IdProduto, IdProdutoPrincipal, Matricula, CodReferencia, DescComum, CodNCM, CodCEST, "
               "CAST(Fabrica_Atual * 100 AS INTEGER), CAST(Nota_Atual * 100 AS INTEGER), "
               "CAST(Reposicao_Atual * 100 AS INTEGER), CAST(VarejoPreco * 100 AS INTEGER), "
               "CAST(PesoBruto * 1000 AS INTEGER), CAST(PesoLiquido * 1000 AS INTEGER), ControlaLote, Nacional, "
               "Ativo, UnidadeMedida, Embalagem, IdSubGrupo FROM TEstProduto WHERE IdProduto IN (2, 3, 4, 6, 8, 9, 12, 29, 32, 34) "
               "ORDER BY IdProduto",
               {{"2", "2", "FEI-002", "FEI-002", "Feijão Carioca 1kg", "07133319", "", "635", "635", "635", "949",
                 "1000", "1000", "N", "S", "S", "UN", "UN", "1"},
                {"3", "3", "ACU-003", "ACU-003", "Açúcar Cristal 2kg", "17019900", "", "710", "710", "710", "1099",
                 "2000", "2000", "N", "S", "S", "UN", "UN", "1"},
                {"4", "4", "OLE-004", "OLE-004", "Óleo de Soja 900ml", "15079011", "1700100", "589", "589", "589",
                 "799", "900", "900", "N", "S", "S", "UN", "UN", "1"},
                {"6", "6", "LEI-006", "LEI-006", "Leite Integral UHT 1L", "04012010", "1701600", "379", "379", "379",
                 "549", "1030", "1030", "S", "S", "S", "CAI", "CAI", "1"},
                {"8", "8", "AZE-008", "AZE-008", "Azeite de Oliva Extra Virgem 500ml", "15092000", "", "123456",
                 "123456", "123456", "159990", "500", "500", "S", "N", "S", "UN", "UN", "1"},
                {"9", "9", "SAB-009", "SAB-009", "Sabão em Pó 1kg", "34022000", "1100100", "980", "980", "980",
                 "1450", "1000", "1000", "N", "S", "N", "UN", "UN", "1"},
                {"12", "12", "CHO-012", "CHO-012", "Chocolate ao Leite 90g", "18063210", "", "310", "310", "310",
                 "529", "90", "90", "S", "N", "S", "UN", "UN", "1"},
                {"29", "29", "VAS-029", "VAS-029", "Vassoura de Pelo", "96039000", "", "900", "900", "900", "1590",
                 "400", "400", "N", "S", "S", "UN", "UN", "1"},
                {"32", "32", "", "", "Sacola Plástica", "39232190", "", "0", "0", "0", "0", "0", "0", "N", "N", "S",
                 "UN", "UN", "1"},
                {"34", "34", "PAR-034", "PAR-034", "Parafuso Sextavado 1/4", "", "", "15", "15", "15", "0", "0",
                 "0", "N", "N", "S", "UN", "UN", "1"}}},
              {"SELECT P.IdProduto, CAST(M.Qtde * 1000 AS INTEGER) FROM TEstProdutoMovimento M JOIN TEstProduto P "
               "ON P.IdProduto = M.IdProduto WHERE P.IdProduto IN (3, 5, 6, 19, 21, 34) ORDER BY 1",
               {{"3", "45500"}, {"21", "12345"}}}}},
        };
    }
    // Tells the suite which imports may write rows again when run a second time on the same
    // target, with the reason.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        if (importacao == "Fornecedores") {
            return {true, "the export gives suppliers no code, so each run adds them anew"};
        }
        // Products end here with no exception: they keep the export's own id, so a second run
        // meets ids that are already taken.
        return {};
    }
    // The import's name is ignored because each table named here is filled by one import only. The
    // names are matched exactly, in the upper case that the table counts of the expected imports
    // use.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the person rows only; the natural-person rows stay"};
        }
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        return {};
    }
};

// The suite receives only the address of this object, so it lives at namespace scope and outlasts
// every test that reads it.
const TContextoBomControle Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(BomControle, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// The plain answers, noting the folder question's caption.
class TRespostasComTitulo : public TRespostasOrigem {
public:
    std::string TituloPasta;
    // Notes the caption and then hands over to the base class, so the answer given is still the
    // plain one and the questions are still counted there.
    std::optional<std::string> PedePasta(const std::string& titulo) override {
        TituloPasta = titulo;
        return TRespostasOrigem::PedePasta(titulo);
    }
};

// Gives each test its own export folder, target database, answers and driver registry. A test
// changes the files under Pasta, calls Inicia or Recusa to start the driver, runs imports with
// Importa and reads the result with Valor.
class DriverBomControleTest : public ::testing::Test {
public:
    // The options are reset before anything else, so that what another suite left cannot change
    // the start. Trabalho is only the expected path here; the folder itself is made by the driver
    // when it starts.
    void SetUp() override {
        UParametrosVdr::Reinicia();
        OdbcIniEm(Dir.Path().string());
        Pasta = CopiaExportacao(Dir.Path().string());
        Trabalho = Pasta + "/_vorn_vdr/";
    }
    // DriverAtual is global and may still be null when a test never started a driver. The imports
    // are closed here, before the fixture's members are destroyed, so that no source is open when
    // the temporary folder and the databases go.
    void TearDown() override {
        UParametrosVdr::Reinicia();  // the options a test changed, for the suites run after it
        if (DriverAtual == nullptr) {
            return;
        }
        for (auto& implementacao : DriverAtual->Implementacoes) {
            implementacao->Fecha();
        }
    }
    // Takes the value Pasta has at the moment of the call, so a test may alter it beforehand. Each
    // call registers the class once more and activates the last entry: index 0 the first time,
    // index 1 the second. That is what lets a test start the driver twice.
    void Inicia() {
        Respostas.Pasta = Pasta;
        Registro.Registra("Bom Controle (.csv)", ClasseDriver<TDriverBomControle>());
        Registro.Ativa(Registro.GetClasse(Registro.Count() - 1), &Respostas);
    }
    // The start's refusal; "" when it started.
    std::string Recusa() {
        // Only the driver's own refusal is turned into text. Any other exception leaves the helper
        // and fails the test, so an unexpected error cannot pass for a refusal.
        try {
            Inicia();
        } catch (const EDriverInitializationError& e) {
            return e.Message();
        }
        return "";
    }
    // Replaces the whole file and writes the bytes untouched, which the cases with Windows-1252
    // text or a lone byte-order mark depend on.
    void Grava(const std::string& nome, const std::string& bytes) {
        std::ofstream(Pasta + "/" + nome, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Looks in the driver that is active now, so it needs a start that succeeded. An unknown name
    // throws instead of returning something a test could go on with.
    TImplementacao& Implementacao(const std::string& nome) {
        for (auto& implementacao : DriverAtual->Implementacoes) {
            if (implementacao->Nome == nome) {
                return *implementacao;
            }
        }
        throw Exception("sem " + nome);
    }
    // Runs one import through the real engine: the source is opened, the routine is built with its
    // reader class, and the importer feeds it the rows. The refused rows are returned and the log
    // goes to the temporary folder.
    std::vector<TLinhaRecusada> Importa(const std::string& nome) {
        TImplementacao& implementacao = Implementacao(nome);
        TMemDataSet& dados = implementacao.Abre();
        // The routine and the importer get the same target connection. The routine is declared
        // first because the importer works on a reference to it and must not outlive it.
        auto rotina = implementacao.ClasseRotina->Cria(implementacao.GetConexao(), implementacao.ClasseLeitor,
                                                       &Destino.Connection());
        TImportador importador(*rotina, Destino.Connection());
        importador.ArquivoLog = Dir.File("importacao.log");
        return importador.Executa(dados).Recusadas;
    }
    // Reads through the second connection, so it sees what the import committed and not work still
    // pending on the import's own connection. The text for an empty result keeps a missing row
    // apart from a blank value; otherwise a check that expects "" would pass for a client that was
    // never written.
    std::string Valor(const std::string& sql) {
        TSQLQuery q(Leitura.get());
        q.SQL().SetText(sql);
        q.Open();
        return q.IsEmpty() ? "<nenhuma linha>" : q.Fields(0).AsString();
    }

    // Declared first and therefore destroyed last, after the members that may hold files in it.
    TestSupport::TempDir Dir;
    TestSupport::TargetDatabase Destino{Semente()};
    TestSupport::StartupServices Servicos;
    // Opened from Destino, so it has to be declared after it: members are built in this order and
    // destroyed in the reverse one, which closes this connection before the target goes.
    std::unique_ptr<TSQLConnection> Leitura = Destino.OpenSecondConnection();
    TRespostasComTitulo Respostas;
    TDrivers Registro;
    std::string Pasta;
    std::string Trabalho;
};

// schema.ini as the driver writes it.
std::string SchemaEsperado() {
    // Built from the driver's own table Arquivos, so a change in a column count is followed here
    // without an edit. What this text pins is the form of the file and the order of the sections.
    std::string texto;
    for (const TArquivoBomControle& arquivo : Arquivos) {
        // The ini writer sets a new section off by a blank line.
        texto += texto.empty() ? "" : "\r\n";
        texto += "[" + std::string(arquivo.Nome) + "]\r\nColNameHeader=True\r\nFormat=CSVDelimited\r\nMaxScanRows=0\r\n"
                 "CharacterSet=ANSI\r\nDecimalSymbol=.\r\n";
        // Columns are numbered from 1 up to and including the file's count: clientes.csv, with 28,
        // goes from "Col1=F1 Char Width 255" to "Col28=F28 Char Width 255". Declaring every column
        // as text leaves numbers and dates to the converter and makes the names independent of the
        // header.
        for (int i = 1; i <= arquivo.Colunas; ++i) {
            texto += "Col" + std::to_string(i) + "=F" + std::to_string(i) + " Char Width 255\r\n";
        }
    }
    return texto;
}

}  // namespace

TEST_F(DriverBomControleTest, TheStartCopiesTheFilesInAnsiBesideTheirSchemaAndOffersThreeImports) {
    Inicia();
    EXPECT_EQ(Respostas.Perguntas, 1);
    EXPECT_EQ(Respostas.TituloPasta, "Selecione a pasta com os arquivos CSV do Bom Controle");
    EXPECT_EQ(DriverAtual->GetNome(), "BomControle");
    // The cast to a reference throws when the active driver is of another class, so the test stops
    // here instead of reading foreign fields.
    auto& driver = dynamic_cast<TDriverBomControle&>(*DriverAtual);
    // The answer was given without a final slash; the driver adds it, and the paths it builds rely
    // on it.
    EXPECT_EQ(driver.Pasta, Pasta + "/");
    EXPECT_EQ(driver.PastaTrabalho, Trabalho);
    EXPECT_EQ(ReadFile(Trabalho + "schema.ini"), SchemaEsperado());

    // The copy has no byte-order mark and holds Windows-1252 bytes; what
    // that code page lacks became "?".
    std::string copia = ReadFile(Trabalho + "clientes.csv");
    // Searching backwards from position 0 matches only at the very start, so a byte-order mark
    // left in the copy would fail this. The literal is split after \xF3 because the "d" that
    // follows is a hexadecimal digit and would be read as part of the escape.
    EXPECT_EQ(copia.rfind("C\xF3" "digo,CPF/CNPJ,Raz\xE3o social", 0), 0u);
    EXPECT_NE(copia.find("Cuiab\xE1,Mato Grosso"), std::string::npos);
    EXPECT_NE(copia.find(",?ukasz W\xF3jcik,Caf\xE9 Krak\xF3w,"), std::string::npos);
    // Byte 0x80 is the euro sign in Windows-1252, a character that Latin-1 does not have; this
    // tells the two code pages apart.
    EXPECT_NE(copia.find("Ana Doces \x80,"), std::string::npos);
    EXPECT_EQ(ReadFile(Trabalho + "produtos.csv").substr(0, 2), "ID");

    const std::vector<std::pair<std::string, std::string>> importacoes = {
        {"Clientes", "BomControleClientes"}, {"Fornecedores", "BomControleFornecedores"}, {"Produtos", "BomControleProdutos"}};
    // Stops the test when the number of imports differs, because the loop below indexes both lists
    // with the same counter.
    ASSERT_EQ(DriverAtual->Implementacoes.size(), importacoes.size());
    for (size_t i = 0; i < importacoes.size(); ++i) {
        const TImplementacao& implementacao = *DriverAtual->Implementacoes[i];
        EXPECT_EQ(implementacao.Nome, importacoes[i].first);
        EXPECT_EQ(implementacao.GetConexao()->Settings().Database,
                  "Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + importacoes[i].second + ";");
        // Each import has a data source of its own, yet all of them point at the one work folder,
        // where the copies and their schema.ini lie side by side.
        EXPECT_EQ(OdbcIni::ReadUserDataSourceValue(importacoes[i].second, "DefaultDir"), Trabalho);
    }
    EXPECT_EQ(DriverAtual->Implementacoes[0]->SQL, TDriverBomControle::SQLClientes);
    EXPECT_EQ(DriverAtual->Implementacoes[2]->SQL, TDriverBomControle::SQLProdutos);
}

TEST_F(DriverBomControleTest, EachCheckRefusesTheStartWithItsMessage) {
    // Holds 28 columns: a and b, the quoted "c,d" as one, the 22 from e to z, and aa, bb and cc.
    // Counting bare commas would give 29.
    const std::string cabecalho28 = "a,b,\"c,d\",e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z,aa,bb,cc\r\n";
    struct Caso {
        const char* nome;
        std::function<void(DriverBomControleTest&)> prepara;
        std::string mensagem;
    };
    // Each case spoils a fresh copy of the folder in one way and names the exact refusal. The case
    // with 27 columns cuts the header after its first comma, which drops column a. The last case
    // has to stay last, because the checks after the loop look at what it left on disk:
    // clientes.csv passed and was copied before fornecedores.csv was refused.
    const std::vector<Caso> casos = {
        {"nenhuma pasta", [](DriverBomControleTest& t) { t.Pasta.clear(); }, "Nenhuma pasta foi selecionada!"},
        {"sem clientes", [](DriverBomControleTest& t) { fs::remove(t.Pasta + "/clientes.csv"); },
         "Arquivo clientes.csv nao encontrado na pasta selecionada!"},
        {"sem fornecedores", [](DriverBomControleTest& t) { fs::remove(t.Pasta + "/fornecedores.csv"); },
         "Arquivo fornecedores.csv nao encontrado na pasta selecionada!"},
        {"sem produtos", [](DriverBomControleTest& t) { fs::remove(t.Pasta + "/produtos.csv"); },
         "Arquivo produtos.csv nao encontrado na pasta selecionada!"},
        // Saved by a spreadsheet in Windows-1252.
        {"fornecedores em 1252",
         [](DriverBomControleTest& t) { t.Grava("fornecedores.csv", "C\xF3" "digo,Raz\xE3o social\r\n1,Jo\xE3o\r\n"); },
         "Arquivo fornecedores.csv nao esta em UTF-8 valido!"},
        // A mark cut short is kept, and is no UTF-8.
        {"dois bytes", [](DriverBomControleTest& t) { t.Grava("clientes.csv", "\xEF\xBB"); },
         "Arquivo clientes.csv nao esta em UTF-8 valido!"},
        {"so a marca", [](DriverBomControleTest& t) { t.Grava("produtos.csv", "\xEF\xBB\xBF"); },
         "Arquivo produtos.csv: esperado 22 colunas, encontrado 0! O layout do arquivo pode ter mudado."},
        {"uma coluna a menos",
         [&](DriverBomControleTest& t) { t.Grava("clientes.csv", cabecalho28.substr(cabecalho28.find(',') + 1)); },
         "Arquivo clientes.csv: esperado 28 colunas, encontrado 27! O layout do arquivo pode ter mudado."},
        {"layout de outro arquivo", [&](DriverBomControleTest& t) { t.Grava("fornecedores.csv", cabecalho28); },
         "Arquivo fornecedores.csv: esperado 33 colunas, encontrado 28! O layout do arquivo pode ter mudado."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The folder goes first, both because the copy does not overwrite files and because the
        // work folder of the case before would otherwise still be inside it.
        fs::remove_all(Dir.Path() / "exportacao");
        Pasta = CopiaExportacao(Dir.Path().string());
        caso.prepara(*this);
        EXPECT_EQ(Recusa(), caso.mensagem);
        // A refused start still leaves an active driver, but one that offers no import.
        EXPECT_TRUE(DriverAtual->Implementacoes.empty());
    }
    // The copies written before the file that failed stay.
    EXPECT_TRUE(fs::exists(Trabalho + "clientes.csv"));
    // The schema is written only after every file has passed, so a refused start in a fresh folder
    // has none.
    EXPECT_FALSE(fs::exists(Trabalho + "schema.ini"));
    // The file that passes is the one that stands in the layout's place:
    // 28 columns, one of them a quoted text holding a comma.
    fs::remove_all(Dir.Path() / "exportacao");
    Pasta = CopiaExportacao(Dir.Path().string());
    std::string clientes = ReadFile(Pasta + "/clientes.csv");
    // Only the header line is exchanged; the data rows stay as exported. The names in it are
    // meaningless, so the start passing shows that the check counts columns and does not read
    // their titles.
    Grava("clientes.csv", cabecalho28 + clientes.substr(clientes.find('\n') + 1));
    EXPECT_EQ(Recusa(), "");
}

TEST_F(DriverBomControleTest, ASecondStartReplacesTheCopiesAndWritesTheSchemaAnew) {
    Inicia();
    // A foreign section is added so that a driver that merely updated its own sections would be
    // found out: [antigo.csv] would survive the second start.
    std::ofstream(Trabalho + "schema.ini", std::ios::app) << "[antigo.csv]\r\nFormat=TabDelimited\r\n";
    std::string clientes = ReadFile(Pasta + "/clientes.csv");
    size_t jose = clientes.find("José da Silva,");
    // The length is taken from the string and not written as 4, because the accented letter takes
    // two bytes in UTF-8. The name has to be in the demo file; if it were not found, replace would
    // throw.
    Grava("clientes.csv", clientes.replace(jose, std::string("José").size(), "Josué"));
    Inicia();
    EXPECT_EQ(ReadFile(Trabalho + "schema.ini"), SchemaEsperado());
    EXPECT_NE(ReadFile(Trabalho + "clientes.csv").find("Josu\xE9 da Silva,"), std::string::npos);
}

// The copies hold the customers' names, documents and addresses: readable
// by their user only, in a folder of the user's only. A link planted for
// the folder or a copy is refused, what it points at left untouched.
TEST_F(DriverBomControleTest, TheCopiesAreTheUsersOnlyAndNeverWrittenThroughALink) {
    // Uses lstat, which describes a link itself and not what it points at, and keeps the
    // permission bits only.
    auto modo = [](const std::string& caminho) {
        struct stat info {};
        EXPECT_EQ(::lstat(caminho.c_str(), &info), 0) << caminho;
        return info.st_mode & 0777;
    };
    // Unlike Recusa this catches the base exception, since a link refused while a copy is written
    // need not be reported as an initialization error. An empty text means that the driver
    // started.
    auto falha = [this]() -> std::string {
        try {
            Inicia();
        } catch (const Exception& e) {
            return e.Message();
        }
        return "";
    };
    Inicia();
    EXPECT_EQ(modo(Trabalho), 0700u);
    for (const TArquivoBomControle& arquivo : Arquivos) {
        EXPECT_EQ(modo(Trabalho + std::string(arquivo.Nome)), 0600u) << arquivo.Nome;
    }
    // A copy of an earlier run, readable by all, is made the user's only.
    ASSERT_EQ(::chmod((Trabalho + "clientes.csv").c_str(), 0644), 0);
    // Rewriting an existing file does not change its permissions by itself, so the mode given at
    // creation would not be enough; the second start has to set 0600 again.
    Inicia();
    EXPECT_EQ(modo(Trabalho + "clientes.csv"), 0600u);

    std::string outro = Dir.File("OUTRO.FDB");
    std::ofstream(outro, std::ios::binary) << "base de outro programa";
    fs::remove(Trabalho + "produtos.csv");
    fs::create_symlink(outro, Trabalho + "produtos.csv");
    // The refusal quotes the full path of the link, so the user can find it.
    EXPECT_NE(falha().find("\"" + Trabalho + "produtos.csv\""), std::string::npos);
    EXPECT_EQ(ReadFile(outro), "base de outro programa");
    // The link is neither followed nor removed: it is still there after the refusal.
    EXPECT_TRUE(fs::is_symlink(Trabalho + "produtos.csv"));

    std::string alheia = Dir.File("alheia");
    fs::create_directory(alheia);
    fs::remove_all(Trabalho);
    // The path is written out without the final slash that Trabalho carries, because the link
    // itself has to be named and not a folder behind it.
    fs::create_directory_symlink(alheia, Pasta + "/_vorn_vdr");
    EXPECT_NE(falha().find("_vorn_vdr"), std::string::npos);
    // Nothing was written through the link before the refusal, not even the first copy or the
    // schema.
    EXPECT_TRUE(fs::is_empty(alheia));
}

TEST_F(DriverBomControleTest, ThePartsOfTheFileCheck) {
    // The line ends before "\r\n", so no carriage return sticks to the last column. A text without
    // a break is one whole line.
    EXPECT_EQ(PrimeiraLinha("a,b\r\nc,d\n"), "a,b");
    EXPECT_EQ(PrimeiraLinha("a,b"), "a,b");
    EXPECT_EQ(PrimeiraLinha(""), "");
    // An empty line counts 0 columns and not 1, which is what makes a file with nothing but a
    // byte-order mark report "encontrado 0". A lone comma separates two empty columns. Inside
    // quotes a comma does not separate and a doubled quote does not close the text, so the fifth
    // sample has 3 columns.
    const std::pair<const char*, int> contagens[] = {
        {"", 0}, {"a", 1}, {"a,b,c", 3}, {"\"a,b\",c", 2}, {"\"Peso (kg)\",\"Pre\"\"co, R$\",x", 3}, {",", 2}};
    for (const auto& [linha, colunas] : contagens) {
        EXPECT_EQ(ContaColunasCSV(linha), colunas) << linha;
    }
    // Plain byte patterns are not enough for validity: the overlong, surrogate and out-of-range
    // samples have well-formed lead and continuation bytes and must still be refused. The
    // Windows-1252 literal is split because the "c" after \xFA would be taken as a hexadecimal
    // digit.
    const std::pair<std::string, bool> textos[] = {
        {"", true},
        {"Açúcar €", true},
        {"\xF0\x9F\x98\x80", true},      // past the basic plane
        {"A\xE7\xFA" "car", false},      // Windows-1252
        {"\xC0\x80", false},             // an overlong NUL
        {"\xE0\x80\xAF", false},         // an overlong "/"
        {"\xED\xA0\x80", false},         // a surrogate
        {"\xF4\x90\x80\x80", false},     // past U+10FFFF
        {"fim \xC3", false},             // cut short
    };
    for (const auto& [texto, valido] : textos) {
        EXPECT_EQ(EhUTF8Valido(texto), valido) << texto;
    }
    std::string arquivo = Dir.File("copia.bin");
    // The longer text is written first so that a write that did not truncate would show: its tail
    // would follow "novo".
    GravaArquivoBinario(arquivo, "antigo e mais longo");
    GravaArquivoBinario(arquivo, "novo");
    EXPECT_EQ(ReadFile(arquivo), "novo");
    GravaArquivoBinario(arquivo, "");
    EXPECT_EQ(ReadFile(arquivo), "");
    // The parent folder is not created on the way; the failure is raised and not swallowed.
    EXPECT_THROW(GravaArquivoBinario(Dir.File("nenhuma/pasta.bin"), "x"), EInOutError);
}

TEST(BomControleComum, ValuesAsTheExportsWriteThem) {
    // With both separators present the last one is the decimal mark, so "1.234,56" and "1,234.56"
    // give the same value; a single one alone is decimal. Blank texts and a bare "R$" are zero.
    // Values are rounded to four decimals, so 0,00005 becomes 0.0001.
    const std::pair<const char*, const char*> valores[] = {
        {"R$ 1.234,56", "1234.56"}, {"1,234.56", "1234.56"}, {"12,5", "12.5"}, {"12.5", "12.5"}, {"", "0"},
        {"   ", "0"}, {"r$10", "10"}, {"-3,20", "-3.2"}, {"1.234.567,8", "1234567.8"}, {"0,00005", "0.0001"},
        {"7", "7"}, {" R$ 0,99 ", "0.99"}, {"R$", "0"},
    };
    for (const auto& [texto, esperado] : valores) {
        // Currency is compared by its value in ten-thousandths: 12.5 becomes 125000. The rounding
        // is needed because the product in floating point may fall just short of the whole number.
        EXPECT_EQ(ValorBomControle(texto), Currency::FromScaled(std::llround(std::stod(esperado) * 10000))) << texto;
    }
    // Repeated dots with no comma are not taken as thousands, so "1.2.3" is refused, and so is a
    // separator without digits. Reaching the line after the call means nothing was thrown, which
    // is reported as a failure for that text.
    for (const char* invalido : {"abc", "12a", "1.2.3", "--1", "1,2,3x", ".", ","}) {
        try {
            ValorBomControle(invalido);
            ADD_FAILURE() << invalido;
        } catch (const EValorNumericoInvalidoBC& e) {
            EXPECT_EQ(e.Message(), std::string("Valor numerico invalido no arquivo do Bom Controle: \"") + invalido + "\"");
        }
    }
    // Only plain letters count, in upper case and at most three: "caixa" gives CAI, " m2 " gives M
    // and "Pç" gives P. The spellings of "unidade" become UN, and so does a text with no letter
    // left.
    const std::pair<const char*, const char*> unidades[] = {
        {"unid.", "UN"}, {"Kg", "KG"}, {"caixa", "CAI"}, {"12", "UN"}, {"", "UN"}, {" m2 ", "M"}, {"UNIDADE", "UN"},
        {"Pç", "P"}, {"PCT", "PCT"},
    };
    for (const auto& [texto, esperado] : unidades) {
        EXPECT_EQ(UnidadeBomControle(texto), esperado) << texto;
    }
    // A fixed date unlike any in the samples, so a result equal to it can only come from the
    // fallback. An impossible day such as 31/02 takes the fallback too and does not roll over into
    // March.
    const TDateTime padrao = SysUtils::EncodeDate(2001, 2, 3);
    EXPECT_EQ(DataBomControle(" 15/03/1985 ", padrao), SysUtils::EncodeDate(1985, 3, 15));
    for (const char* ilegivel : {"", "  ", "31/02/1990", "ontem"}) {
        EXPECT_EQ(DataBomControle(ilegivel, padrao), padrao) << ilegivel;
    }
}

TEST_F(DriverBomControleTest, EachClientEndsAsItsRowSays) {
    Inicia();
    Importa("Clientes");
    // The column is an SQL expression placed straight into the SELECT, so a case may also ask for
    // a comparison. "CAST(... = CURRENT_DATE AS VARCHAR(5))" lets the database compare the dates
    // and answers with the text TRUE.
    struct Caso {
        const char* documento;
        const char* coluna;  // of TGerPessoa P, the main address E or the natural person F
        const char* valor;
    };
    const Caso casos[] = {
        // A state registration the validator takes makes a contributor.
        {"74852605000147", "P.indIEDest", "1"},
        {"74852605000147", "P.RGIE", "00748526056"},
        // No IBGE code: the city by name and state.
        {"21753377000191", "E.IdCidade", "4001"},
        {"21753377000191", "P.indIEDest", "1"},
        // The state written out in full.
        {"23097215000178", "E.IdCidade", "4003"},
        {"23097215000178", "P.indIEDest", "1"},
        // Found neither by IBGE code nor by name: city 3998 and no
        // registration, however valid.
        {"08183658000198", "E.IdCidade", "3998"},
        {"08183658000198", "P.RGIE", ""},
        {"08183658000198", "P.indIEDest", "9"},
        {"85903065000108", "E.IdCidade", "3998"},
        {"85903065000108", "P.indIEDest", "9"},
        // Isento, a registration the validator refuses, one of zeros.
        {"44232322000131", "P.indIEDest", "9"},
        {"19834441000117", "P.RGIE", ""},
        {"19834441000117", "P.indIEDest", "9"},
        {"60347040000136", "P.indIEDest", "9"},
        // Natural persons: the birth date read, or today when it is blank
        // or no date.
        {"78778932807", "F.Nascimento", "15/03/1985"},
        {"30802300278", "CAST(F.Nascimento = CURRENT_DATE AS VARCHAR(5))", "TRUE"},
        {"81599418541", "CAST(F.Nascimento = CURRENT_DATE AS VARCHAR(5))", "TRUE"},
        {"78778932807", "CAST(P.DataCadastro = CURRENT_DATE AS VARCHAR(5))", "TRUE"},
        {"26647378219", "P.Fantasia", "ANA DOCES"},
        {"26647378219", "E.IdCidade", "4001"},
        {"26647378219", "E.Email", "ana.lucia@gmail.com"},
        {"26647378219", "E.Numero", "45A"},
        {"57746370691", "E.Complemento", "CASA\r\nFUNDOS"},
    };
    // The natural-person table is joined from the left because legal persons have no row there; an
    // inner join would find nothing for them. The address is limited to type 1, so one client
    // gives one row.
    for (const Caso& caso : casos) {
        EXPECT_EQ(Valor(std::string("SELECT ") + caso.coluna +
                        " FROM TGerPessoa P JOIN TRecClienteEndereco E ON E.IdCliente = P.IdPessoa AND E.Tipo = 1 "
                        "LEFT JOIN TGerPessoaFisica F ON F.IdPessoa = P.IdPessoa WHERE P.CPFCNPJ = '" +
                        caso.documento + "'"),
                  caso.valor)
            << caso.documento << " " << caso.coluna;
    }
    // A legal person has no natural-person row.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TGerPessoaFisica F JOIN TGerPessoa P ON P.IdPessoa = F.IdPessoa "
                    "WHERE P.Pessoa = 'J'"),
              "0");
    // The final consumer of the export: no document, no address, no date.
    const std::string consumidor =
        " FROM TGerPessoa P JOIN TRecClienteEndereco E ON E.IdCliente = P.IdPessoa JOIN TGerPessoaFisica F "
        "ON F.IdPessoa = P.IdPessoa WHERE P.Nome = 'CONSUMIDOR FINAL'";
    // This client can only be found by name. COALESCE is needed because joining text with a null
    // gives null for the whole line; the empty place between the first two bars of the result is
    // the missing document.
    EXPECT_EQ(Valor("SELECT P.Pessoa || '|' || COALESCE(P.CPFCNPJ, '') || '|' || E.IdCidade || '|' || E.Endereco || '|' || "
                    "E.Numero || '|' || CAST(F.Nascimento = CURRENT_DATE AS VARCHAR(5))" + consumidor),
              "F||3998|NÃO INFORMADO|S/N|TRUE");
}

TEST_F(DriverBomControleTest, ACopyGoneFromTheWorkFolderFailsItsImportWhenOpened) {
    Inicia();
    // Removed after a start that succeeded: the file is read when its import is opened, so the
    // error appears there and has to name the file.
    fs::remove(Trabalho + "produtos.csv");
    try {
        Implementacao("Produtos").Abre();
        ADD_FAILURE() << "opened";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("produtos.csv"), std::string::npos) << e.what();
    }
    // The others still open.
    EXPECT_EQ(Implementacao("Fornecedores").Abre().RecordCount(), 20);
}

// The stock is read when the product routine writes the opening stock: a
// stock text that cannot be read refuses the row there, under the product's
// prefix and id, and leaves nothing of the product behind.
TEST_F(DriverBomControleTest, AnUnreadableStockRefusesItsProductUnderTheProductsId) {
    // The leading line break ends the unfinished line of product 34; without it this row would
    // become part of that one. All 22 columns are filled in and only the last, the stock, is
    // unreadable.
    Acrescenta(Pasta + "/produtos.csv",
               "\r\n35,EST-035,Produto de Estoque Ilegivel,UN,1.00,1.00,Mercearia,,Não,Sim,0,1006.30.21,,"
               "0 - Nacional,,1.000,2.00,30,,,Não,doze\r\n");
    Inicia();
    const std::vector<TLinhaRecusada> recusadas = Importa("Produtos");
    bool achou = false;
    for (const TLinhaRecusada& linha : recusadas) {
        // The demo export's own refusals, products 33 and 14, are in the same list and are passed
        // over.
        if (linha.Mensagem.find("doze") == std::string::npos) {
            continue;
        }
        achou = true;
        EXPECT_EQ(linha.Mensagem, "Produto: 35 Mensagem: Valor numerico invalido no arquivo do Bom Controle: \"doze\"");
        EXPECT_EQ(linha.Chave, "35");
    }
    EXPECT_TRUE(achou);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProduto WHERE IdProduto = 35"), "0");

    // Without the opening stock the stock is never read: the product is written.
    GravarEstoque = false;
    // The same target is used again. Product 35 left nothing there the first time, so its id is
    // free and the row can be written now. TearDown puts the option back.
    Importa("Produtos");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstProduto WHERE IdProduto = 35"), "1");
}

// A money text that cannot be read refuses its row while the row is read,
// as a failed save does: under the product's prefix and id, with the source
// row's number in the import log; the import goes on.
TEST_F(DriverBomControleTest, AnUnreadableValueRefusesItsRowNamingTheRowAndTheProduct) {
    struct TCaso {
        const char* Linha;
        const char* Chave;
        const char* Mensagem;
    };
    // Each row has one unreadable text in a different place: the cost in column 5, the gross
    // weight in column 16 and the sale price in column 17. The message quotes the text as it
    // stands in the file, "R$" included.
    const TCaso casos[] = {
        {"36,ILG-036,Custo Ilegivel,UN,dezoito,1.00,Mercearia,,Não,Sim,0,1006.30.21,,0 - Nacional,,1.000,2.00,30,,,"
         "Não,1",
         "36", "Produto: 36 Mensagem: Valor numerico invalido no arquivo do Bom Controle: \"dezoito\""},
        {"37,ILG-037,Peso Ilegivel,UN,1.00,1.00,Mercearia,,Não,Sim,0,1006.30.21,,0 - Nacional,,um quilo,2.00,30,,,"
         "Não,1",
         "37", "Produto: 37 Mensagem: Valor numerico invalido no arquivo do Bom Controle: \"um quilo\""},
        {"38,ILG-038,Preco Ilegivel,UN,1.00,1.00,Mercearia,,Não,Sim,0,1006.30.21,,0 - Nacional,,1.000,R$ dois,30,,,"
         "Não,1",
         "38", "Produto: 38 Mensagem: Valor numerico invalido no arquivo do Bom Controle: \"R$ dois\""},
    };
    for (const TCaso& caso : casos) {
        // The break goes before each row, for the same unfinished last line, so the file again
        // ends without one.
        Acrescenta(Pasta + "/produtos.csv", std::string("\r\n") + caso.Linha);
    }
    Inicia();
    // The rows added are the last ones of the source, in their order.
    const int total = Implementacao("Produtos").Abre().RecordCount();
    const std::vector<TLinhaRecusada> recusadas = Importa("Produtos");
    const std::string log = EngineTest::ReadFile(Dir.File("importacao.log"));
    // Source rows count from 1, and the added ones close the file: with 35 rows in the prepared
    // export and 3 added, 38 - 3 + 1 gives 36 for the first. That it equals the product's id is a
    // coincidence of the data.
    int linha = total - int(std::size(casos)) + 1;
    for (const TCaso& caso : casos) {
        auto recusada = std::find_if(recusadas.begin(), recusadas.end(),
                                     [&](const TLinhaRecusada& r) { return r.Chave == caso.Chave; });
        // Stops the test when the row was not refused, since the lines below read through the
        // iterator.
        ASSERT_NE(recusada, recusadas.end()) << caso.Chave;
        EXPECT_EQ(recusada->Mensagem, caso.Mensagem);
        EXPECT_EQ(recusada->Linha, linha);
        // The log holds the import's name, the same message as the refused row and the source
        // row's number, so a user can find the line in the export.
        EXPECT_NE(log.find(std::string(" -> Produtos: ") + caso.Mensagem + " (linha " + std::to_string(linha) + ")"),
                  std::string::npos)
            << log;
        EXPECT_EQ(Valor(std::string("SELECT COUNT(*) FROM TEstProduto WHERE IdProduto = ") + caso.Chave), "0");
        ++linha;
    }
}
