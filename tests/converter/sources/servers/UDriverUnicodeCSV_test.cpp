// The Unicode exports migrated without a window: the driver asks for the
// products, clients and suppliers files, writes a schema.ini section for
// each from its header and a text data source over its folder, copies the
// products' stock groups into groups and sub-groups before the first
// product, and reads the rows by their header names. The fixture files are
// written here in the export's layout: semicolons, Windows-1252, a header
// line, decimal commas. The driver passes the conformance suite.
#include "converter/sources/servers/UDriverUnicodeCSV.h"

#include "converter/engine/UImportador.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UParametrosVdr.h"
#include "platform/DataSet.h"
#include "platform/IniFile.h"
#include "platform/OdbcIni.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "platform/Win1252.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using EngineTest::ReadFile;

namespace {

void OdbcIniEm(const std::string& pasta) {
    std::string ini = pasta + "/odbc.ini";
    std::ofstream(ini).close();
    setenv("ODBCINI", ini.c_str(), 1);
}

// A file of the export: the text given in UTF-8, written in Windows-1252.
void GravaAnsi(const std::string& arquivo, const std::string& texto) {
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << Win1252::FromUtf8(texto);
}

// The stock groups 1, 2 and 3 (and a group code that is no number); a line
// break and a semicolon inside quoted names, a doubled quote, a blank line,
// a price that is no number, and a last line cut short.
const std::string Produtos =
    "Código;Código Referência;Descrição;Unidade;Código Grupo Estoque;Preço Venda;Preço Custo;Ativo;Peso Líquido;"
    "Peso Bruto;Cód. Class. Fiscal (NCM/NBS);Estoque\r\n"
    "1;REF-1;Arroz Tipo 1 5kg;UN;1;27,90;18,90;S;5;5,1;1006.30.21;10\r\n"
    "2;REF-2;\"Feijão; carioca 1kg\";UN;1;9,49;6,35;S;1;1,02;0713.33.19;\r\n"
    "3;REF-3;\"Óleo \"\"Soja\"\" 900ml\";UN;2;7,99;5,89;N;0,9;0,95;15079011;4\r\n"
    "4;REF-4;\"Café\r\nmoído 500g\";PCT;2;18,9;12,4;S;0,5;0,5;0901.21.00;\r\n"
    "\r\n"
    "5;;Sabão em pó 1kg;CX 12;3;14,5;9,8;s;1;1;;\r\n"
    "6;REF-6;Água mineral € 500ml;UN;3;1,99;0,95;S;0,52;0,52;2201.10.00;600\r\n"
    "8;REF-8;Cerveja lata;UN;1;abc;2,65;S;0,37;0,37;2203.00.00;48\r\n"
    "10;REF-10;Grupo com letra;UN;A1;3,00;1,00;S;1;1;;\r\n"
    "9;REF-9;Parafuso;UN;3;0,15";

const std::string CabecalhoPessoas =
    "Código;Razão Social;Nome Fantasia;CNPJ;CPF;IE;RG;Inscrição Municipal;Ativo;Contato Nome;Telefone;Telefone 2;"
    "E-mail;Observações;Tipo Contribuínte ICMS;Logradouro Descrição;Endereço;Número;Complemento;Bairro Descrição;"
    "CEP;Cidade Descrição;Estado;Data Cadastro;Fornecedor\r\n";

const std::string Clientes =
    CabecalhoPessoas +
    "10;Comercial Araguaia Ltda;Mercado Araguaia;74.852.605/0001-47;;00748526056;;4455;S;Márcia;(66) 3531-2200;"
    "(66) 99601-0000;compras@araguaia.com.br;;1;Avenida;das Embaúbas;1500;;Setor Comercial;78550-000;Sinop;MT;"
    "01/02/2020;N\r\n"
    "11;José da Silva;Zé do Açougue;;787.789.328-07;;12.345.678;;S;;(65) 3624-1010;;jose@exemplo.com.br;;1;Rua;"
    "das Flores;12;\"Casa 2; fundos\";Centro Sul;78005-000;Cuiabá;MT;02/02/2020;N\r\n"
    "12;Teles Pires S/A;;44.232.322/0001-31;;ISENTO;;;S;;;;;;2;Rua;dos Ipês;88;;Jardim Paraíso;78580000;"
    "Alta Floresta;MT;03/02/2020;N\r\n"
    "13;Empresa Registro Errado Ltda;;19.834.441/0001-17;;123;;;N;;;;;;1;Avenida;Blumenau;2300;;Centro;78890-000;"
    "Sorriso;MT;04/02/2020;N\r\n"
    "14;Madeireira VG Ltda;Madeireira VG;08.183.658/0001-98;;00081836589;;;S;;;;;;9;Avenida;da FEB;4500;;"
    "Ponte Nova;78115-000;Várzea Grande;MT;05/02/2020;N\r\n"
    "15;\"Silva, \"\"Souza\"\" & Cia\";;05990385000103;;;;;S;;;;;\"Cliente antigo\r\npaga em dia\";9;Rua;"
    "Pedro Celestino;250;;Centro;78005-010;Cuiabá;MT;06/02/2020;N\r\n"
    "\r\n"
    "16;Maria Aparecida;;;308.023.002-78;;998877;;S;;;;;;1;Rua;Cândido Mariano;;;Centro Norte;;Cuiabá;MT;"
    "07/02/2020;N\r\n"
    "17;Araguaia Filial;;74852605000147;;;;;S;;;;;;1;Avenida;das Embaúbas;1502;;Centro;78550-000;Sinop;MT;"
    "08/02/2020;N\r\n"
    "18;Consumidor Sem Cadastro";

const std::string Fornecedores =
    CabecalhoPessoas +
    "20;Atacadão Centro-Oeste Ltda;;38.823.384/0001-15;;00388233842;;;S;;(65) 3661-1000;(65) 3661-1001;"
    "VENDAS@ATACADÃO.COM.BR;;1;Avenida;Fernando Corrêa;5.000;;Coxipó;78080-000;Cuiabá;MT;01/03/2020;S\r\n"
    "21;Josué Ribeiro;Sítio Boa Esperança;;278.477.637-96;;;;S;;66 99123-4567;;;;9;Estrada;Vicinal 5;;;Zona Rural;"
    "78890-000;Sorriso;MT;02/03/2020;s\r\n"
    "22;Cliente Que Não Fornece;;;;;;;S;;;;;;9;Rua;A;1;;Centro;;Cuiabá;MT;03/03/2020;N\r\n"
    "23;Embalagens Cuiabá Ltda;;80.784.863/0001-36;;;;;S;;;;;;1;Rua;Projetada;;;;;Chapada;MT;04/03/2020;S\r\n";

// The three files in one folder; the answers name them in the order asked.
struct TArquivosUnicode {
    std::string Pasta;
    std::vector<std::string> Arquivos;
};
TArquivosUnicode GravaExportacao(const std::string& base) {
    TArquivosUnicode exportacao{base + "/unicode", {}};
    fs::create_directories(exportacao.Pasta);
    for (const auto& [nome, texto] : {std::pair{"Produtos.csv", &Produtos}, std::pair{"Clientes.csv", &Clientes},
                                      std::pair{"Fornecedores.csv", &Fornecedores}}) {
        GravaAnsi(exportacao.Pasta + "/" + nome, *texto);
        exportacao.Arquivos.push_back(exportacao.Pasta + "/" + nome);
    }
    return exportacao;
}

// Answers one file per question, in order.
class TRespostasEmOrdem : public TRespostasOrigem {
public:
    std::vector<std::string> Fila;
    std::vector<TPedidoArquivo> Pedidos;
    std::optional<std::string> PedeArquivo(const TPedidoArquivo& pedido) override {
        Pedidos.push_back(pedido);
        ++Perguntas;
        if (Pedidos.size() > Fila.size()) {
            return std::nullopt;
        }
        return Fila[Pedidos.size() - 1];
    }
};

class TContextoUnicode : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "UnicodeCSV"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverUnicodeCSV>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        OdbcIniEm(pasta);
        TArquivosUnicode exportacao = GravaExportacao(pasta);
        // The suite's answers give one file for every question; the driver
        // finds the three files by name in the folder of the one chosen.
        respostas.Arquivo = exportacao.Arquivos[0];
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            // The price that is no number refuses its row under the product's
            // prefix (its id is drawn when it is saved); the stock groups
            // 1, 2 and 3 are groups and sub-groups before the first product.
            // The group code that is no number is refused by the group
            // copies (logged with its column and value) and by its product's
            // row; the import goes on.
            {"Produtos", 9, 7,
             {"Produto: 0 Mensagem: Não foi possível converter variante do tipo (String) para o tipo (Double)",
              "Produto: 0 Mensagem: Não foi possível converter variante do tipo (String) para o tipo (Int64) (coluna "
              "Código Grupo Estoque, valor \"A1\")"},
             {{"TESTPRODUTO", 7}, {"TESTPRODUTOEMPRESA", 7}, {"TESTGRUPO", 3}, {"TESTSUBGRUPO", 3}},
             {{"SELECT CodReferencia, DescComum, IdSubGrupo, CAST(VarejoPreco * 100 AS INTEGER), Ativo, "
               "CAST(PesoLiquido * 1000 AS INTEGER), CAST(PesoBruto * 1000 AS INTEGER), UnidadeMedida, CodNCM, "
               "IdClasse, Embalagem FROM TEstProduto ORDER BY DescComum",
               // Double quotes reach the target as blanks, as the query builder
               // writes them.
               {{"REF-1", "Arroz Tipo 1 5kg", "1", "2790", "S", "5000", "5100", "UN", "10063021", "1", "UN"},
                {"REF-4", "Café\r\nmoído 500g", "2", "1890", "S", "500", "500", "PCT", "09012100", "1", "UN"},
                {"REF-2", "Feijão; carioca 1kg", "1", "949", "S", "1000", "1020", "UN", "07133319", "1", "UN"},
                {"REF-9", "Parafuso", "3", "15", "N", "0", "0", "UN", "", "1", "UN"},
                {"", "Sabão em pó 1kg", "3", "1450", "N", "1000", "1000", "CX", "", "1", "UN"},
                {"REF-6", "Água mineral € 500ml", "3", "199", "S", "520", "520", "UN", "22011000", "1", "UN"},
                {"REF-3", "Óleo  Soja  900ml", "2", "799", "N", "900", "950", "UN", "15079011", "1", "UN"}}},
              {"SELECT G.IdGrupo, G.Descricao, G.IdTipo, G.Tipo, G.Usuario, S.IdSubGrupo, S.Descricao, S.Usuario "
               "FROM TEstGrupo G JOIN TEstSubGrupo S ON S.IdGrupo = G.IdGrupo ORDER BY 1",
               {{"1", "Grupo 1", "1", "REV", "IMPORTACAO", "1", "SubGrupo 1", "IMPORTACAO"},
                {"2", "Grupo 2", "1", "REV", "IMPORTACAO", "2", "SubGrupo 2", "IMPORTACAO"},
                {"3", "Grupo 3", "1", "REV", "IMPORTACAO", "3", "SubGrupo 3", "IMPORTACAO"}}}}},
            // The second Araguaia repeats the first one's CNPJ.
            {"Clientes", 9, 8, {"Cliente: 17 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 8}, {"TRECCLIENTEEMPRESA", 8}, {"TRECCLIENTEENDERECO", 8}},
             {{"SELECT P.IdPessoa, P.Nome, P.Fantasia, P.Pessoa, P.CPFCNPJ, P.RGIE, P.indIEDest, P.InscMunicipal, "
               "P.Ativo, P.Contato, P.ContatoFone, P.Obs, E.IdCidade, E.Endereco, E.Numero, E.Complemento, E.Bairro, "
               "E.CEP, E.Fone, E.Celular, E.Email FROM TGerPessoa P JOIN TRecClienteEndereco E "
               "ON E.IdCliente = P.IdPessoa AND E.Tipo = 1 ORDER BY P.IdPessoa",
               // The contributor kind as the invoice codes it: 1 contributor, 2
               // exempt, 9 non-contributor.
               {{"10", "COMERCIAL ARAGUAIA LTDA", "MERCADO ARAGUAIA", "J", "74852605000147", "00748526056", "1", "4455",
                 "S", "Márcia", "6635312200", "", "4001", "AVENIDA das Embaúbas", "1500", "", "SETOR COMERCIAL",
                 "78.550-000", "6635312200", "66996010000", "compras@araguaia.com.br"},
                // A natural person's RG stands in RGIE; without a state
                // registration it is no contributor, whatever its kind says.
                {"11", "JOSE DA SILVA", "ZE DO ACOUGUE", "F", "78778932807", "12345678", "9", "", "S", "",
                 "6536241010", "", "3998", "RUA das Flores", "12", "Casa 2; fundos", "CENTRO SUL", "78.005-000",
                 "6536241010", "", "jose@exemplo.com.br"},
                {"12", "TELES PIRES S/A", "", "J", "44232322000131", "ISENTO", "2", "", "S", "", "", "", "4002",
                 "RUA dos Ipês", "88", "", "JARDIM PARAISO", "78.580-000", "", "", ""},
                // A registration the validator refuses for MT goes.
                {"13", "EMPRESA REGISTRO ERRADO LTDA", "", "J", "19834441000117", "", "9", "", "N", "", "", "", "4003",
                 "AVENIDA Blumenau", "2300", "", "CENTRO", "78.890-000", "", "", ""},
                // A city the target lacks: 3998, and its registration is
                // checked against that city's state.
                {"14", "MADEIREIRA VG LTDA", "MADEIREIRA VG", "J", "08183658000198", "00081836589", "1", "", "S", "",
                 "", "", "3998", "AVENIDA da FEB", "4500", "", "PONTE NOVA", "78.115-000", "", "", ""},
                {"15", "SILVA,  SOUZA  & CIA", "", "J", "05990385000103", "", "9", "", "S", "", "",
                 "Cliente antigo\r\npaga em dia", "3998", "RUA Pedro Celestino", "250", "", "CENTRO", "78.005-010", "",
                 "", ""},
                // No CNPJ: the CPF's digits.
                {"16", "MARIA APARECIDA", "", "F", "30802300278", "998877", "9", "", "S", "", "", "", "3998",
                 "RUA Cândido Mariano", "S/N", "", "CENTRO NORTE", "", "", "", ""},
                // The line cut short.
                {"18", "CONSUMIDOR SEM CADASTRO", "", "F", "", "", "9", "", "N", "", "", "", "3998", " ", "S/N", "", "",
                 "", "", "", ""}}}}},
            // Only the rows marked as suppliers. The section's keys are
            // "F01"..., no "ColN": the text source guesses the types from the
            // first ten rows, so the state registration "00388233842" (whole
            // numbers there) reads as the number 388233842; the address
            // number "5.000" could be five thousand or five, so that column
            // stays text and the reader takes its digits.
            {"Fornecedores", 3, 3, {}, {{"TPAGFORNECEDOR", 3}},
             {{"SELECT IDFORNECEDOR, NOME, FANTASIA, TIPO, CPFCNPJ, RGIE, USUARIO, STATUS, FONE, CONTATOFONE, FAX, "
               "ENDERECO, NUMERO, BAIRRO, CEP, IDCIDADE, EMAIL FROM TPagFornecedor ORDER BY IDFORNECEDOR",
               {{"20", "ATACADAO CENTRO-OESTE LTDA", "ATACADAO CENTRO-OESTE LTDA", "J", "38823384000115", "388233842",
                 "IMPLANTACAO", "A", "6536611000", "6536611000", "6536611001", "AVENIDA FERNANDO CORREA", "5000",
                 "Coxipo", "78080000", "3998", "vendas@atacadao.com.br"},
                {"21", "JOSUE RIBEIRO", "SITIO BOA ESPERANCA", "F", "27847763796", "", "IMPLANTACAO", "A",
                 "66991234567", "66991234567", "", "ESTRADA VICINAL 5", "S/N", "Zona Rural", "78890000", "4003", ""},
                {"23", "EMBALAGENS CUIABA LTDA", "EMBALAGENS CUIABA LTDA", "J", "80784863000136", "", "IMPLANTACAO",
                 "A", "", "", "", "RUA PROJETADA", "S/N", "", "78005000", "3998", ""}}}}},
        };
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "the export has no barcodes: a product is written again under the next free id"};
        }
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        return {true, "a supplier keeps its code and is written again over itself"};
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao, const std::string& tabela) const override {
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO") {
            return {true, "the groups are the pre-steps' copies; the product clean-up leaves them"};
        }
        return {};
    }
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao, const std::string& tabela) const override {
        if (importacao == "Produtos" && (tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO")) {
            return {true, "the stock groups are copied into groups and sub-groups before the first product"};
        }
        return {};
    }
};

const TContextoUnicode Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(UnicodeCSV, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

class DriverUnicodeTest : public ::testing::Test {
public:
    void SetUp() override {
        UParametrosVdr::Reinicia();
        OdbcIniEm(Dir.Path().string());
        Exportacao = GravaExportacao(Dir.Path().string());
        Respostas.Fila = Exportacao.Arquivos;
    }
    void TearDown() override {
        if (DriverAtual == nullptr) {
            return;
        }
        for (auto& implementacao : DriverAtual->Implementacoes) {
            implementacao->Fecha();
        }
    }
    void Inicia() {
        Registro.Registra("Unicode (.csv) ", ClasseDriver<TDriverUnicodeCSV>());
        Registro.Ativa(Registro.GetClasse(Registro.Count() - 1), &Respostas);
    }
    std::string Schema() const { return Exportacao.Pasta + "/schema.ini"; }

    TestSupport::TempDir Dir;
    TestSupport::TargetDatabase Destino;
    TestSupport::StartupServices Servicos;
    TArquivosUnicode Exportacao;
    TRespostasEmOrdem Respostas;
    TDrivers Registro;
};

}  // namespace

TEST_F(DriverUnicodeTest, AsksForTheThreeFilesAndDescribesEachFromItsHeader) {
    Inicia();
    ASSERT_EQ(Respostas.Pedidos.size(), 3u);
    const char* titulos[] = {"Produtos", "Clientes", "Fornecedores"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Respostas.Pedidos[i].Titulo, titulos[i]);
        EXPECT_EQ(Respostas.Pedidos[i].PastaInicial, "c:\\tmp");
        EXPECT_EQ(Respostas.Pedidos[i].Filtro, "Arquivo .csv|*.csv");
        const std::string secao = std::string(titulos[i]) + ".csv";
        EXPECT_EQ(OdbcIni::ReadUserDataSourceValue(secao, "DefaultDir"), Exportacao.Pasta + "/");
        EXPECT_EQ(DriverAtual->Implementacoes[i]->GetConexao()->Settings().Database,
                  "Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + secao + ";");
    }
    EXPECT_EQ(DriverAtual->GetNome(), "UnicodeCSV");
    EXPECT_EQ(DriverAtual->Implementacoes[2]->SQL, "select * from fornecedores.csv where fornecedor='S'");

    TIniFile ini(Schema());
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Produtos.csv", "Clientes.csv", "Fornecedores.csv"}));
    // A name with blanks is split at them, as a comma text splits it.
    const std::vector<std::string> chaves = ini.ReadSection("Produtos.csv");
    ASSERT_GE(chaves.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(chaves.begin(), chaves.begin() + 6),
              (std::vector<std::string>{"ColNameHeader", "Format", "MaxScanRows", "CharacterSet", "F01", "F02"}));
    EXPECT_EQ(ini.ReadString("Produtos.csv", "Format", ""), "Delimited(;)");
    EXPECT_EQ(ini.ReadString("Produtos.csv", "MaxScanRows", ""), "10");
    EXPECT_EQ(ini.ReadString("Produtos.csv", "CharacterSet", ""), "ANSI");
    EXPECT_EQ(ini.ReadString("Produtos.csv", "F02", ""), "Código Char Width 255");
    EXPECT_EQ(ini.ReadString("Produtos.csv", "F03", ""), "Referência Char Width 255");
    EXPECT_EQ(ini.ReadString("Clientes.csv", "F02", ""), "Razão Char Width 255");
    EXPECT_EQ(ini.ReadString("Fornecedores.csv", "F01", ""), "Código Char Width 255");
}

TEST_F(DriverUnicodeTest, ACancelledQuestionStopsTheStartAndLeavesWhatWasWritten) {
    Respostas.Fila.resize(1);
    try {
        Inicia();
        ADD_FAILURE() << "started";
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "Arquivo não informado");
    }
    EXPECT_EQ(Respostas.Pedidos.size(), 2u);
    EXPECT_TRUE(TIniFile(Schema()).SectionExists("Produtos.csv"));
    EXPECT_FALSE(TIniFile(Schema()).SectionExists("Clientes.csv"));
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("Produtos.csv", "DefaultDir"), Exportacao.Pasta + "/");
    EXPECT_EQ(OdbcIni::UserDataSourceDriver("Clientes.csv"), "");
}

TEST_F(DriverUnicodeTest, AStartOnTheSameFolderReplacesTheSectionsAndKeepsTheOthers) {
    std::ofstream(Schema(), std::ios::binary) << "[Outro.csv]\r\nFormat=TabDelimited\r\n[Produtos.csv]\r\nF20=antigo\r\n";
    Inicia();
    GravaAnsi(Exportacao.Arquivos[0], "Código;Descrição;Preço Venda\r\n1;Arroz;2,5\r\n");
    Respostas.Pedidos.clear();
    Inicia();
    TIniFile ini(Schema());
    EXPECT_EQ(ini.ReadSections(),
              (std::vector<std::string>{"Outro.csv", "Produtos.csv", "Clientes.csv", "Fornecedores.csv"}));
    EXPECT_EQ(ini.ReadString("Outro.csv", "Format", ""), "TabDelimited");
    EXPECT_EQ(ini.ReadSection("Produtos.csv"), (std::vector<std::string>{"ColNameHeader", "Format", "MaxScanRows",
                                                                        "CharacterSet", "F01", "F02", "F03", "F04"}));
    const char* valores[] = {"Código", "Descrição", "Preço", "Venda"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ini.ReadString("Produtos.csv", "F0" + std::to_string(i + 1), ""),
                  std::string(valores[i]) + " Char Width 255");
    }
}

TEST_F(DriverUnicodeTest, TheHeaderIsSplitAsACommaText) {
    const std::pair<std::string, std::vector<std::string>> casos[] = {
        {"Código;Descrição;Preço Venda\r\n1;2;3", {"Código", "Descrição", "Preço", "Venda"}},
        {"  a ; \"b c\" ;\"d\"\"e\"", {"a", "b c", "d\"e"}},
        {"a;;b;", {"a", "", "b", ""}},
        {"\"x\"y;z", {"x", "y", "z"}},
        {"", {}},
    };
    for (const auto& [linha, nomes] : casos) {
        std::string arquivo = Dir.File("cabecalho.csv");
        GravaAnsi(arquivo, linha);
        EXPECT_EQ(TDriverUnicodeCSV::LeCabecalhoCSV(arquivo), nomes) << linha;
    }
    EXPECT_THROW(TDriverUnicodeCSV::LeCabecalhoCSV(Dir.File("nenhum.csv")), EInOutError);
}

TEST_F(DriverUnicodeTest, AFileWithoutAColumnTheReaderNeedsFailsWhenItsImportIsOpened) {
    std::string semCPF = CabecalhoPessoas;
    semCPF.replace(semCPF.find("CPF;"), 4, "");
    GravaAnsi(Exportacao.Arquivos[1], semCPF + "1;Fulano;;;;;;;S\r\n");
    Inicia();
    try {
        DriverAtual->Implementacoes[1]->Abre();
        ADD_FAILURE() << "opened";
    } catch (const UMapaLeitura::EColunaNaoEncontrada& e) {
        EXPECT_EQ(e.Message(), "Leitor TClienteUnicode: coluna CPF não encontrada na origem");
    }
}

// scripts/run makes the demo folder's sample of this system from the
// exports above, written into the folder VEREDOR_AMOSTRA names.
TEST(DemoSample, WritesTheExportsWhereAsked) {
    const char* pasta = std::getenv("VEREDOR_AMOSTRA");
    if (!pasta || !*pasta) {
        GTEST_SKIP() << "no sample asked for (VEREDOR_AMOSTRA)";
    }
    fs::create_directories(pasta);
    // Into a folder "unicode" of its own, as the fixture makes it.
    GravaExportacao(pasta);
}
