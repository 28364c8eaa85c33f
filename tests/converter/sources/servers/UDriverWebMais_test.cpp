// The WebMais exports migrated without a window: the driver asks for five
// files in turn, writes each file's layout into its folder's schema.ini and
// a data source over it, and offers clients, suppliers, products (after
// replacing the sub-groups and classes) and compositions. The fixture
// files are written here in the export's layout: semicolons, the OEM code
// page, a header line, each file in a folder of its own. The driver passes
// the conformance suite.
#include "converter/sources/servers/UDriverWebMais.h"

#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/servers/UProdutoWebMais.h"
#include "converter/engine/UMapaLeitura.h"
#include "platform/DataSet.h"
#include "platform/IniFile.h"
#include "platform/LeitorCSV.h"
#include "platform/OdbcIni.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "platform/Utf8.h"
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
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using EngineTest::ReadFile;
using namespace UDriverWebMais;

namespace {

// ODBCINI names the user's data source file for unixODBC. Pointing it at a new, empty file in the
// test's folder keeps the driver's data sources out of the real one and lets a test tell that a
// source was not created. The last argument replaces the value an earlier test left, whose folder
// may be gone. It has to run before the driver starts.
void OdbcIniEm(const std::string& pasta) {
    std::string ini = pasta + "/odbc.ini";
    std::ofstream(ini).close();
    setenv("ODBCINI", ini.c_str(), 1);
}

// UTF-8 text in code page 850, as the export writes it.
std::string EmOEM(std::string_view texto) {
    // The table is built once, by turning the reader's own decoder round: each byte from 0x80 to
    // 0xFF is decoded to UTF-8, and the character found is mapped back to that byte. For instance
    // 0x82 decodes to "é", so "é" is written as 0x82.
    static const std::map<char32_t, char> tabela = [] {
        std::map<char32_t, char> t;
        for (int b = 0x80; b <= 0xFF; ++b) {
            std::string utf8;
            LeitorCSV::ParaUtf8(LeitorCSV::TCodigoPagina::OEM850, std::string(1, char(b)), utf8);
            size_t pos = 0;
            t[Utf8::Next(utf8, pos)] = char(b);
        }
        return t;
    }();
    std::string saida;
    // There is no step in the loop header because Next moves pos past the character it reads,
    // which may be several bytes long.
    for (size_t pos = 0; pos < texto.size();) {
        char32_t c = Utf8::Next(texto, pos);
        // Characters below 0x80 are the same in both encodings and skip the table. One that code
        // page 850 lacks becomes "?", so fixture texts should keep to what the page holds if they
        // are to come back unchanged.
        saida += c < 0x80 ? char(c) : tabela.count(c) ? tabela.at(c) : '?';
    }
    return saida;
}

// A field as the export writes it: quoted when it holds the delimiter, a
// quote or a line break.
std::string Campo(const std::string& valor) {
    // A comma alone does not ask for quotes, since the delimiter is the semicolon: "10,5" stays
    // bare, while Cola; branca 1kg is written between quotes.
    if (valor.find_first_of(";\"\r\n") == std::string::npos) {
        return valor;
    }
    std::string citado = "\"";
    for (char c : valor) {
        citado += c;
        // A quote inside the value is written twice, so that the reader does not take it for the
        // closing one: "Teles" within a name becomes ""Teles"".
        if (c == '"') {
            citado += '"';
        }
    }
    return citado + "\"";
}

// A line of the layout with the values at their 1-based columns.
std::string Linha(std::span<const TColunaWebMais> colunas, const std::map<int, std::string>& valores) {
    // A column missing from the map is written empty, so the line has the full width of the layout
    // whatever was given. The price table's row, with columns 1, 2, 4 and 6 of ten, comes out as
    // 1;1;;1;;10,5;;;; and so shows each gap. A key outside 1 to the number of columns is dropped
    // without notice.
    std::string linha;
    for (int i = 1; i <= int(colunas.size()); ++i) {
        linha += (i > 1 ? ";" : "") + (valores.count(i) ? Campo(valores.at(i)) : std::string());
    }
    return linha + "\r\n";
}

// The separator depends on the line being empty so far, which holds only for the first column as
// long as that column has a name. The names do not pass through Campo, so they must hold no
// semicolon or quote.
std::string Cabecalho(std::span<const TColunaWebMais> colunas) {
    std::string linha;
    for (const TColunaWebMais& coluna : colunas) {
        linha += (linha.empty() ? "" : ";") + std::string(coluna.Nome);
    }
    return linha + "\r\n";
}

// Clients: documents with and without masks, a repeated CNPJ, a number
// that is no number, quoted fields with the delimiter and a line break,
// a blank line and a last line cut short.
std::string Clientes() {
    // Each row carries a case that the expected rows in Importacoes answer. 105 has the CNPJ of
    // 101 without its mask and is the one refused; 102 has "12A" in the whole-number column 22;
    // 103 has the impossible date 45/13/2019; 104 has a registration that is refused and a CEP no
    // city has. The last line is written by hand, not through Linha, so that it ends after four of
    // the 98 fields and without a line break.
    auto c = ColunasCliente();
    return Cabecalho(c) +
           Linha(c, {{1, "101"}, {3, "74.852.605/0001-47"}, {4, "Comercial Araguaia Ltda"}, {5, "Mercado Araguaia"},
                     {6, "00748526056"}, {7, "(66) 3531-2200"}, {8, "compras@araguaia.com.br"}, {19, "15/03/2019"},
                     {20, "78550-000"}, {21, "Avenida das Embaúbas"}, {22, "1500"}, {24, "Setor Comercial"},
                     {26, "MT"}, {27, "Sinop"}, {34, "1 - Simples Nacional"}, {48, "(66) 3531-2201"},
                     {56, "(66) 99601-0000"}}) +
           Linha(c, {{1, "102"}, {3, "787.789.328-07"}, {4, "José da Silva"}, {13, "12.345.678"}, {19, "01/02/2020"},
                     {20, "78005-000"}, {21, "Rua São João"}, {22, "12A"}, {23, "Casa 2; fundos"}, {24, "Centro Sul"},
                     {7, "65 3624-1010"}}) +
           Linha(c, {{1, "103"}, {3, "44232322000131"}, {4, "Distribuidora \"Teles\" Pires"}, {6, "ISENTO"},
                     {19, "45/13/2019"}, {20, "78580-000"}, {21, "Rua dos Ipês"}, {22, "88"}, {34, "9"}}) +
           Linha(c, {{1, "104"}, {3, "19.834.441/0001-17"}, {4, "Empresa Registro Errado"}, {6, "123"},
                     {20, "78999-000"}, {21, "Rua Desconhecida"}, {34, "1"}}) +
           Linha(c, {{1, "105"}, {3, "74852605000147"}, {4, "Araguaia Filial"}, {20, "78550-000"}}) + "\r\n" +
           Linha(c, {{1, "106"}, {3, "30802300278"}, {4, "Maria Aparecida"}, {23, "Bloco B\r\nApto 3"},
                     {24, "Centro Norte"}}) +
           "107;;65326948435;Cliente Truncado";
}

std::string Fornecedores() {
    // The third supplier has no code in column 1 and gets a new one when written. The expected
    // rows are therefore ordered by name and leave the code out. The first one's notes hold both
    // the delimiter and a line break, which must stay inside one quoted field.
    auto f = ColunasFornecedor();
    return Cabecalho(f) +
           Linha(f, {{1, "201"}, {3, "38.823.384/0001-15"}, {4, "Atacadão Centro-Oeste Ltda"}, {5, "Atacadão CO"},
                     {6, "00388233842"}, {8, "4455"}, {12, "78005-000"}, {13, "Av. Fernando Corrêa"}, {14, "5000"},
                     {16, "Coxipó"}, {18, "MT"}, {21, "Renata"}, {22, "(65) 3661-1000"}, {24, "(65) 99881-1000"},
                     {25, "vendas@atacadao.com.br"}, {26, "www.atacadao.com.br"},
                     {39, "Entrega às terças;\r\nligar antes"}}) +
           Linha(f, {{1, "202"}, {3, "278.477.637-96"}, {4, "Josué Ribeiro"}, {12, "78890-000"}, {13, "Estrada Vicinal 5"},
                     {16, "Zona Rural"}, {22, "66 99123-4567"}}) +
           "\r\n" + Linha(f, {{3, "80784863000136"}, {4, "Embalagens Cuiabá Ltda"}, {15, "Galpão 2"}});
}

std::string Produtos() {
    // Column 2 becomes the product's id, and column 1 its Matricula. Column 4 picks the class by
    // name, so "materia prima" gives class 4 and "Tipo Desconhecido" falls back to 1. Column 6 is
    // the unit's code and column 8 the sub-group. The last line stops after three fields, so
    // product 7 ends with no unit, no sub-group and class 1.
    auto p = ColunasProduto();
    return Cabecalho(p) +
           Linha(p, {{1, "1001"}, {2, "1"}, {3, "Cadeira de Madeira"}, {4, "Produto Acabado"}, {6, "1"}, {7, "CAD-01"},
                     {8, "1"}}) +
           Linha(p, {{1, "1002"}, {2, "2"}, {3, "Tábua de Pinus 2m"}, {4, "materia prima"}, {6, "3"}, {7, "TAB-02"},
                     {8, "2"}}) +
           Linha(p, {{1, "1003"}, {2, "3"}, {3, "Parafuso 5mm"}, {4, "mercadoria para revenda"}, {6, "7"}, {8, "2"}}) +
           Linha(p, {{1, "1004"}, {2, "4"}, {3, "Verniz \"Marítimo\" 900ml"}, {4, "Insumos"}, {6, "12"}, {8, "3"}}) +
           Linha(p, {{1, "1005"}, {2, "5"}, {3, "Cola; branca 1kg"}, {4, "Tipo Desconhecido"}, {6, "30"}, {8, "3"}}) +
           "\r\n" +
           Linha(p, {{1, "1006"}, {2, "6"}, {3, "Embalagem caixa\r\npapelão"}, {4, "EMBALAGEM"}, {6, "13"}, {8, "3"}}) +
           "1007;7;Kit Montagem";
}

std::string TabelaPreco() {
    // No import reads this file, so one row is enough. It has to be there all the same, because
    // the driver asks for it between the products and the compositions.
    auto t = ColunasTabelaPreco();
    return Cabecalho(t) + Linha(t, {{1, "1"}, {2, "1"}, {4, "1"}, {6, "10,5"}});
}

std::string Engenharia() {
    // Columns 2 and 3 are the ids given in column 2 of Produtos: product 1 is made of 2 and 3, and
    // product 7 of 6. Columns 5 and 6 carry a decimal comma, so "1,5" and "0,25" are expected in
    // the target as 150 and 25 once multiplied by 100.
    auto e = ColunasEngenharia();
    return Cabecalho(e) + Linha(e, {{1, "ENG"}, {2, "1"}, {3, "2"}, {4, "1"}, {5, "4"}, {6, "0,5"}}) +
           Linha(e, {{1, "ENG"}, {2, "1"}, {3, "3"}, {4, "2"}, {5, "16"}, {6, "0"}}) +
           Linha(e, {{1, "ENG"}, {2, "7"}, {3, "6"}, {4, "1"}, {5, "1,5"}, {6, "0,25"}});
}

// The five files, each in a folder of its own, in the order asked.
std::vector<std::string> GravaExportacao(const std::string& base) {
    // The order is part of the contract: TRespostasEmOrdem answers by position, so two entries
    // exchanged here would hand the driver the wrong file for its question. Tests also use these
    // positions as the index for Pasta.
    const std::pair<const char*, std::string> arquivos[] = {
        {"Cliente.csv", Clientes()},          {"Fornecedor.csv", Fornecedores()}, {"Produto.csv", Produtos()},
        {"TabelaDePreco.csv", TabelaPreco()}, {"Engenharia.csv", Engenharia()},
    };
    std::vector<std::string> caminhos;
    for (const auto& [nome, texto] : arquivos) {
        // The folder takes the file's name without its extension, as in Cliente/Cliente.csv. The
        // driver writes a schema.ini beside each file, and one folder shared by several would keep
        // just the last layout.
        fs::path pasta = fs::path(base) / fs::path(nome).stem();
        fs::create_directories(pasta);
        // The text is converted as a whole, delimiters and quotes included, which ASCII leaves
        // unchanged. Binary mode keeps the CR LF pairs as Linha wrote them.
        std::ofstream((pasta / nome).string(), std::ios::binary | std::ios::trunc) << EmOEM(texto);
        caminhos.push_back((pasta / nome).string());
    }
    return caminhos;
}

// One file per question, in order.
class TRespostasEmOrdem : public TRespostasOrigem {
public:
    // The answers, one path for each question. A test may shorten or rewrite the list after SetUp,
    // as long as it does so before the driver starts.
    std::vector<std::string> Fila;
    std::vector<TPedidoArquivo> Pedidos;
    std::optional<std::string> PedeArquivo(const TPedidoArquivo& pedido) override {
        // The request is stored before it is answered, so the size of Pedidos is the number of the
        // current question: 1 for the first, which takes Fila[0].
        Pedidos.push_back(pedido);
        ++Perguntas;
        // Once the answers run out, the question counts as cancelled. With two paths in Fila, the
        // third request is still recorded and then gets no file.
        if (Pedidos.size() > Fila.size()) {
            return std::nullopt;
        }
        return Fila[Pedidos.size() - 1];
    }
};

// The target: the cities the suite seeds, and the group 1 an ERP database
// holds from its installation (the schema fixture has none), the WebMais
// sub-groups' group.
std::string Semente() {
    return Conformidade::CidadesPadrao() +
           "INSERT INTO TEstGrupo (IdGrupo, Descricao, IdTipo, Tipo) VALUES (1, 'GERAL', 1, 'REV');\n";
}

// The source here is a set of files, not a server. PreparaOrigem writes them and queues their
// paths, the driver collects them through its questions, and Importacoes states what the four
// imports must leave in the target.
class TContextoWebMais : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "WebMais"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverWebMais>(); }
    std::unique_ptr<TRespostasOrigem> CriaRespostas() const override { return std::make_unique<TRespostasEmOrdem>(); }
    // Must run before the driver starts, since the start already writes data sources and asks for
    // the files. The cast relies on CriaRespostas having made the object; with another class of
    // answers it throws std::bad_cast.
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        OdbcIniEm(pasta);
        dynamic_cast<TRespostasEmOrdem&>(respostas).Fila = GravaExportacao(pasta);
    }
    std::string SementeDestino() const override { return Semente(); }
    // Seven clients are read and six written, 105 being the repeated document. Three of them, 102,
    // 106 and 107, have an 11-digit document and so a row in TGERPESSOAFISICA. The ten sub-groups
    // and nine classes listed with the products do not come from the seven rows but from the step
    // before them. Quantities are compared multiplied by 100 as whole numbers, so no decimal
    // formatting enters the comparison.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            {"Clientes", 7, 6, {"Cliente: 105 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 6}, {"TRECCLIENTEEMPRESA", 6}, {"TRECCLIENTEENDERECO", 6}, {"TGERPESSOAFISICA", 3}},
             {{"SELECT P.IdPessoa, P.Nome, P.Fantasia, P.Pessoa, P.CPFCNPJ, P.RGIE, P.indIEDest, P.InscProdutor, "
               "P.ContatoFone, E.IdCidade, E.CEP, E.Endereco, E.Numero, E.Complemento, E.Bairro, E.Fone, E.Celular, "
               "E.Email FROM TGerPessoa P JOIN TRecClienteEndereco E ON E.IdCliente = P.IdPessoa AND E.Tipo = 1 "
               "ORDER BY P.IdPessoa",
               // The contributor kind as the invoice codes it (1 contributor, 9
               // none) from the tax regime's first digit; the CEP the city's.
               {{"101", "COMERCIAL ARAGUAIA LTDA", "MERCADO ARAGUAIA", "J", "74852605000147", "00748526056", "1", "",
                 "6635312200", "4001", "78.550-000", "AVENIDA DAS EMBAUBAS", "1500", "", "SETOR COMERCIAL",
                 "6635312201", "(66) 99601-0000", "compras@araguaia.com.br"},
                // A number that is no whole number is none for the layout's
                // Integer column.
                {"102", "JOSE DA SILVA", "", "F", "78778932807", "12345678", "1", "", "6536241010", "3998",
                 "78.005-000", "RUA SAO JOAO", "S/N", "Casa 2; fundos", "CENTRO SUL", "", "", ""},
                {"103", "DISTRIBUIDORA  TELES  PIRES", "", "J", "44232322000131", "ISENTO", "9", "", "", "4002",
                 "78.580-000", "RUA DOS IPES", "88", "", "", "", "", ""},
                // Its registration refused, the routine saves it without one;
                // a CEP no city has leaves it without a city.
                {"104", "EMPRESA REGISTRO ERRADO", "", "J", "19834441000117", "", "9", "", "", "", "", "RUA DESCONHECIDA",
                 "S/N", "", "", "", "", ""},
                {"106", "MARIA APARECIDA", "", "F", "30802300278", "", "1", "", "", "", "", "", "S/N",
                 "Bloco B\r\nApto 3", "CENTRO NORTE", "", "", ""},
                {"107", "CLIENTE TRUNCADO", "", "F", "65326948435", "", "1", "", "", "", "", "", "S/N", "", "", "", "",
                 ""}}}}},
            {"Fornecedores", 3, 3, {}, {{"TPAGFORNECEDOR", 3}},
             {{"SELECT NOME, FANTASIA, TIPO, CPFCNPJ, RGIE, ORGAOEXPEDIDOR, OBS, CONTATO, ENDERECO, NUMERO, BAIRRO, CEP, "
               "COMPLEMENTO, IDCIDADE, FONE, EMAIL, HOMEPAGE FROM TPagFornecedor ORDER BY NOME",
               // Texts as read, the document with its mask; always a legal
               // person.
               {{"Atacadão Centro-Oeste Ltda", "Atacadão CO", "J", "38.823.384/0001-15", "00388233842", "4455",
                 "Entrega às terças;\r\nligar antes\r\n", "Renata", "Av. Fernando Corrêa", "5000", "Coxipó", "78005000",
                 "", "3998", "6536611000", "vendas@atacadao.com.br", "www.atacadao.com.br"},
                {"Embalagens Cuiabá Ltda", "", "J", "80784863000136", "", "", "", "", "", "S/N", "", "", "Galpão 2", "",
                 "", "", ""},
                {"Josué Ribeiro", "", "J", "278.477.637-96", "", "", "", "", "Estrada Vicinal 5", "S/N", "Zona Rural",
                 "78890000", "", "4003", "66991234567", "", ""}}}}},
            {"Produtos", 7, 7, {}, {{"TESTPRODUTO", 7}, {"TESTPRODUTOEMPRESA", 7}, {"TESTSUBGRUPO", 10}, {"TESTCLASSE", 9}},
             {{"SELECT IdProduto, IdProdutoPrincipal, Matricula, CodReferencia, DescComum, IdSubGrupo, IdClasse, "
               "UnidadeMedida, Embalagem FROM TEstProduto ORDER BY IdProduto",
               // The unit by its code (12 and codes past the table: none), the
               // class by the type's name in any case (none: 1).
               {{"1", "1", "1001", "CAD-01", "Cadeira de Madeira", "1", "1", "UN", "UN"},
                {"2", "2", "1002", "TAB-02", "Tábua de Pinus 2m", "2", "4", "M", "UN"},
                {"3", "3", "1003", "", "Parafuso 5mm", "2", "2", "KG", "UN"},
                {"4", "4", "1004", "", "Verniz  Marítimo  900ml", "3", "6", "", "UN"},
                {"5", "5", "1005", "", "Cola; branca 1kg", "3", "1", "", "UN"},
                {"6", "6", "1006", "", "Embalagem caixa\r\npapelão", "3", "8", "CX", "UN"},
                {"7", "7", "1007", "", "Kit Montagem", "", "1", "", "UN"}}},
              {"SELECT IdSubGrupo, IdGrupo, Descricao FROM TEstSubGrupo ORDER BY 1",
               {{"1", "1", "PRODUTO DE VENDA"}, {"2", "1", "MATERIA-PRIMA"}, {"3", "1", "EMBALAGEM"},
                {"4", "1", "MAO DE OBRA"}, {"5", "1", "MATERIAL ADMINISTRATIVO"}, {"6", "1", "MAQUINA E EQUIPAMENTOS"},
                {"7", "1", "MATERIAL DE MANUTENÇÃO"}, {"8", "1", "PRODUTO EM ELABORACAO"},
                {"9", "1", "MATERIAL DE USO E CONSUMO"}, {"10", "1", "FRETE/TRANSPORTES"}}},
              {"SELECT IdClasse, Descricao FROM TEstClasse ORDER BY 1",
               {{"1", "PRODUTO ACABADO"}, {"2", "MERCADORIA PARA REVENDA"}, {"3", "SERVICOS"}, {"4", "MATERIA PRIMA"},
                {"5", "PRODUTO INTERMEDIARIO (FORMULA)"}, {"6", "INSUMOS"}, {"7", "MATERIAL DE USO E CONSUMO"},
                {"8", "EMBALAGEM"}, {"9", "ATIVO IMOBILIZADO"}}}}},
            {"Composição de Produtos", 3, 3, {}, {{"TESTPRODUTOCOMPOSICAO", 3}},
             {{"SELECT IdProdutoPrincipal, IdProduto, CAST(Qtde * 100 AS INTEGER), CAST(Medida * 100 AS INTEGER) "
               "FROM TEstProdutoComposicao ORDER BY 1, 2",
               {{"1", "2", "400", "50"}, {"1", "3", "1600", "0"}, {"7", "6", "150", "25"}}}}},
        };
    }
    // The last answer is meant for the compositions. The products would reach it too, but their
    // second run is covered by the next method, because it ends before a row is written.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        if (importacao == "Fornecedores") {
            return {true, "a supplier is written again over itself (a blank code under a new one)"};
        }
        return {true, "components are only ever inserted"};
    }
    // The products' start deletes the sub-groups, and those are still in use after a first run.
    // Cleaning the products up in between removes the obstacle, as
    // ProductsImportedAgainAfterTheirCleanUpGetTheListsAnew does.
    Conformidade::TPeculiaridade ReimportacaoFalhaAoIniciar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "the sub-groups cannot be deleted while the first run's products refer to them"};
        }
        return {};
    }
    // The table names are in upper case, as in the expected counts above, and are compared
    // exactly.
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao, const std::string& tabela) const override {
        if (importacao == "Produtos" && (tabela == "TESTSUBGRUPO" || tabela == "TESTCLASSE")) {
            return {true, "the sub-groups and classes are replaced before the first product"};
        }
        return {};
    }
    // The import's name is not looked at: the tables named here belong to one import each, so the
    // table alone decides.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string&, const std::string& tabela) const override {
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the person rows only; the natural-person rows stay"};
        }
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTSUBGRUPO" || tabela == "TESTCLASSE") {
            return {true, "the pre-steps' lists; the product clean-up leaves them"};
        }
        return {};
    }
};

const TContextoWebMais Contexto;

}  // namespace

// One conformance run for this context, whose address stays valid because it is a constant at
// namespace scope.
INSTANTIATE_TEST_SUITE_P(WebMais, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// Starting the driver is left to each test. SetUp only writes the files and queues them, so a test
// can change the queue or put something in an export folder before it calls Inicia.
class DriverWebMaisTest : public ::testing::Test {
public:
    void SetUp() override {
        // The parameters are shared by the whole process, so values left by an earlier test are
        // dropped first.
        UParametrosVdr::Reinicia();
        OdbcIniEm(Dir.Path().string());
        Respostas.Fila = GravaExportacao(Dir.Path().string());
    }
    void TearDown() override {
        // A test whose start fails may leave no current driver, and then there is nothing to
        // close.
        if (DriverAtual == nullptr) {
            return;
        }
        // Closes what Importa or a test opened while the folder and the target still exist; both
        // are destroyed with the fixture right after this.
        for (auto& implementacao : DriverAtual->Implementacoes) {
            implementacao->Fecha();
        }
    }
    // The class just registered is the last one, hence Count() - 1. An exception from the start
    // passes through to the test, and several tests count on that.
    void Inicia() {
        Registro.Registra("WebMais (csv) ", ClasseDriver<TDriverWebMais>());
        Registro.Ativa(Registro.GetClasse(Registro.Count() - 1), &Respostas);
    }
    // Taken from the queue and not from the export's base folder, so it follows a test that moves
    // the files. The index is that of the file, 0 to 4, and must be within Fila as the test left
    // it. The slash at the end is needed: callers append a file name to it, and the data source's
    // DefaultDir is compared with it.
    std::string Pasta(size_t i) const { return fs::path(Respostas.Fila[i]).parent_path().string() + "/"; }
    // The index is that of the import, not of the file: 3 is the compositions, whose file is
    // number 4, because the price table has no import. It opens the source, builds the routine
    // over the source and target connections, runs it and returns just the refused rows, so an
    // empty result means that none was refused.
    std::vector<TLinhaRecusada> Importa(size_t i) {
        TImplementacao& implementacao = *DriverAtual->Implementacoes[i];
        TMemDataSet& dados = implementacao.Abre();
        auto rotina = implementacao.ClasseRotina->Cria(implementacao.GetConexao(), implementacao.ClasseLeitor,
                                                       &Destino.Connection());
        TImportador importador(*rotina, Destino.Connection());
        // Keeps the log inside the test's own folder, where it goes away with the rest.
        importador.ArquivoLog = Dir.File("importacao.log");
        return importador.Executa(dados).Recusadas;
    }

    // The order of these members matters, since they are destroyed from the last to the first: the
    // folder outlives what uses its files, Destino exists before Leitura is opened from it and is
    // still there when Leitura closes, and Respostas outlives Registro, whose driver was given its
    // address.
    TestSupport::TempDir Dir;
    TestSupport::TargetDatabase Destino{Semente()};
    TestSupport::StartupServices Servicos;
    // Tests count rows through a connection of their own, apart from the one the import writes
    // with.
    std::unique_ptr<TSQLConnection> Leitura = Destino.OpenSecondConnection();
    TRespostasEmOrdem Respostas;
    TDrivers Registro;
};

}  // namespace

TEST_F(DriverWebMaisTest, AsksForFiveFilesAndDescribesEachInItsFolder) {
    Inicia();
    ASSERT_EQ(Respostas.Pedidos.size(), 5u);
    for (const TPedidoArquivo& pedido : Respostas.Pedidos) {
        EXPECT_EQ(pedido.Titulo, "");
        EXPECT_EQ(pedido.PastaInicial, fs::current_path().string());
        EXPECT_EQ(pedido.Filtro, "Arquivo .csv|*.csv");
    }
    EXPECT_EQ(DriverAtual->GetNome(), "WebMais");
    // The names follow the order of the files. The last one differs from its file: the data source
    // over Engenharia.csv is called ComposicaoCSV.
    const char* fontes[] = {"ClienteCSV", "FornecedorCSV", "ProdutoCSV", "TabelaDePrecoCSV", "ComposicaoCSV"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(OdbcIni::ReadUserDataSourceValue(fontes[i], "DefaultDir"), Pasta(i)) << fontes[i];
    }
    // The price table is described but not imported.
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 4u);
    // Maps each import to its file, passing over 3, the price table. Import 3 is thus expected on
    // fontes[4], the compositions' source.
    const size_t arquivo[] = {0, 1, 2, 4};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(DriverAtual->Implementacoes[i]->GetConexao()->Settings().Database,
                  std::string("Provider=MSDASQL.1;Persist Security Info=False;Data Source=") + fontes[arquivo[i]] + ";");
    }
    EXPECT_EQ(DriverAtual->Implementacoes[1]->SQL, "SELECT * FROM Fornecedor.csv ");

    // The columns in schema.ini are numbered by position, so one lost or added in a layout would
    // shift all those after it. The sizes catch that even where no single line is compared below.
    EXPECT_EQ(ColunasCliente().size(), 98u);
    EXPECT_EQ(ColunasFornecedor().size(), 39u);
    EXPECT_EQ(ColunasProduto().size(), 50u);
    EXPECT_EQ(ColunasTabelaPreco().size(), 10u);
    EXPECT_EQ(ColunasEngenharia().size(), 10u);
    // schema.ini is Windows-1252 text, lines ended by CR LF.
    std::string clientes = ReadFile(Pasta(0) + "schema.ini");
    // A search backwards from position 0 can match only there, so this asks whether the file
    // begins with the text, without comparing all 98 columns.
    EXPECT_EQ(clientes.rfind("[Cliente.csv]\r\nColNameHeader=True\r\nFormat=Delimited(;)\r\nMaxScanRows=1556\r\n"
                             "CharacterSet=OEM\r\nCol1=ID Integer\r\nCol2=CODIGO Integer\r\nCol3=CNPJ/CPF Char Width 255\r\n",
                             0),
              0u);
    // \xEA is the single Windows-1252 byte for "ê"; in UTF-8 it would be two. The escape ends at
    // the "s" after it because that is not a hexadecimal digit. The line breaks on both sides make
    // sure a whole line is matched and not part of one.
    for (const char* linha : {"\r\nCol19=Datacadastro Date\r\n", "\r\nCol40=CEP Char Width 255\r\n",
                              "\r\nCol92=M\xEAsVenc. Char Width 255\r\n", "\r\nCol98=Coment.Sol.Producao Char Width 255\r\n"}) {
        EXPECT_NE(clientes.find(linha), std::string::npos) << linha;
    }
    // Compared up to the end of the file, so the section that describes schema.ini itself must
    // also be the last one.
    EXPECT_EQ(clientes.substr(clientes.find("[schema.ini]")),
              "[schema.ini]\r\nColNameHeader=False\r\nFormat=CSVDelimited\r\nMaxScanRows=1556\r\nCharacterSet=OEM\r\n");
    std::string engenharia = ReadFile(Pasta(4) + "schema.ini");
    EXPECT_NE(engenharia.find("\r\nCol1=TipoRegistro Char Width 3\r\nCol2=CodigoProdutoEngenharia Integer\r\n"),
              std::string::npos);
    EXPECT_NE(engenharia.find("\r\nCol5=Qtde Float\r\n"), std::string::npos);
}

TEST_F(DriverWebMaisTest, FilesInOneFolderLeaveItTheLastLayoutOnly) {
    std::string pasta = Dir.File("junto");
    fs::create_directories(pasta);
    // The loop goes by reference because the queue itself must change: the driver is to receive
    // the copies in the shared folder. The originals stay where they were.
    for (std::string& arquivo : Respostas.Fila) {
        std::string destino = pasta + "/" + fs::path(arquivo).filename().string();
        fs::copy_file(arquivo, destino);
        arquivo = destino;
    }
    Inicia();
    TIniFile schema(pasta + "/schema.ini");
    // Of the five layouts written in turn, the one for Engenharia.csv remains, next to the section
    // for schema.ini itself.
    EXPECT_EQ(schema.ReadSections(), (std::vector<std::string>{"Engenharia.csv", "schema.ini"}));
    // The clients are then read without their layout (commas, names from
    // the header): the reader misses its columns when the import opens.
    try {
        DriverAtual->Implementacoes[0]->Abre();
        ADD_FAILURE() << "opened";
    } catch (const UMapaLeitura::EColunaNaoEncontrada& e) {
        EXPECT_NE(e.Message().find("Leitor TClienteWebMais: coluna"), std::string::npos) << e.Message();
    }
    // The compositions still open with their three rows, since theirs is the layout that was
    // written last.
    EXPECT_EQ(DriverAtual->Implementacoes[3]->Abre().RecordCount(), 3);
}

TEST_F(DriverWebMaisTest, ACancelledQuestionStopsTheStartAndKeepsWhatWasWritten) {
    // Leaves answers for the clients and the suppliers, so the third question, for the products,
    // is the one cancelled.
    Respostas.Fila.resize(2);
    try {
        Inicia();
        ADD_FAILURE() << "started";
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "Arquivo não informado");
    }
    // Three requests and not five: the driver stops asking at the first one without an answer.
    EXPECT_EQ(Respostas.Pedidos.size(), 3u);
    // Each file is described as soon as it is given, before the next question. The suppliers'
    // layout and data source therefore exist already, while the products have no source at all.
    EXPECT_TRUE(fs::exists(Pasta(1) + "schema.ini"));
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("FornecedorCSV", "DefaultDir"), Pasta(1));
    EXPECT_EQ(OdbcIni::UserDataSourceDriver("ProdutoCSV"), "");
}

TEST_F(DriverWebMaisTest, ANaturalPersonIsBornTodayALegalOneHasNoSuchRow) {
    Inicia();
    // The three natural persons are clients 102, 106 and 107. The join on Pessoa tells the two
    // kinds apart, so a row written for a company would show in the second count.
    Importa(0);
    EXPECT_EQ(EngineTest::Count(*Leitura, "SELECT COUNT(*) FROM TGerPessoaFisica F JOIN TGerPessoa P ON P.IdPessoa = "
                                          "F.IdPessoa WHERE P.Pessoa = 'F' AND F.Nascimento = CURRENT_DATE"),
              3);
    EXPECT_EQ(EngineTest::Count(*Leitura, "SELECT COUNT(*) FROM TGerPessoaFisica F JOIN TGerPessoa P ON P.IdPessoa = "
                                          "F.IdPessoa WHERE P.Pessoa = 'J'"),
              0);
    // The registration date read; one that is no date leaves today's.
    EXPECT_EQ(EngineTest::Count(*Leitura, "SELECT COUNT(*) FROM TGerPessoa WHERE IdPessoa = 101 AND "
                                          "CAST(DataCadastro AS DATE) = DATE '2019-03-15'"),
              1);
    EXPECT_EQ(EngineTest::Count(*Leitura, "SELECT COUNT(*) FROM TGerPessoa WHERE IdPessoa = 103 AND "
                                          "CAST(DataCadastro AS DATE) = CURRENT_DATE"),
              1);
}

TEST_F(DriverWebMaisTest, ProductsImportedAgainAfterTheirCleanUpGetTheListsAnew) {
    Inicia();
    EXPECT_TRUE(Importa(2).empty());
    // A list changed by hand is replaced by the next import.
    Destino.Connection().ExecuteDirect("UPDATE TEstClasse SET Descricao = 'OUTRA' WHERE IdClasse = 3");
    // This routine is made only for its clean-up. Without that, the second import would fail at
    // its start, because the first run's products still refer to the sub-groups it deletes.
    std::unique_ptr<TRotinaImportacao> rotina = DriverAtual->Implementacoes[2]->ClasseRotina->Cria(
        DriverAtual->Implementacoes[2]->GetConexao(), DriverAtual->Implementacoes[2]->ClasseLeitor, &Destino.Connection());
    rotina->Limpar();
    EXPECT_TRUE(Importa(2).empty());
    // The description changed by hand is back, and the totals are still 10 and 7: the lists are
    // replaced and not added to.
    EXPECT_EQ(EngineTest::Count(*Leitura, "SELECT COUNT(*) FROM TEstClasse WHERE Descricao = 'SERVICOS'"), 1);
    EXPECT_EQ(EngineTest::Count(*Leitura, "SELECT COUNT(*) FROM TEstSubGrupo"), 10);
    EXPECT_EQ(EngineTest::Count(*Leitura, "SELECT COUNT(*) FROM TEstProduto"), 7);
}

// Blanks around the code are ignored, as " 13 " shows. Code 12 lies among the known ones and still
// has no unit, and 21 is the highest here that has one. Zero, a negative number, a code past the
// table, a text and an empty value give an empty unit instead of an error.
TEST(UnidadesWebMais, EachCodeItsUnit) {
    const std::pair<const char*, const char*> casos[] = {
        {"1", "UN"}, {"7", "KG"}, {" 13 ", "CX"}, {"18", "FDS"}, {"21", "TB"}, {"0", ""},  {"12", ""},
        {"22", ""},  {"23", ""},  {"-1", ""},     {"x", ""},     {"", ""},
    };
    for (const auto& [codigo, unidade] : casos) {
        EXPECT_EQ(UnidadeWebMais(codigo), unidade) << codigo;
    }
}

TEST_F(DriverWebMaisTest, ASchemaThatCannotBeWrittenEndsTheStartBeforeItsDataSource) {
    // schema.ini is a folder in the suppliers' folder: nothing replaces it.
    fs::create_directories(Pasta(1) + "schema.ini");
    // The clients come first and succeed, so the error comes from the second file, the suppliers'
    // one.
    EXPECT_THROW(Inicia(), EInOutError);
    EXPECT_TRUE(fs::is_directory(Pasta(1) + "schema.ini"));
    // The first file's source is complete and the second's was never created: the layout is
    // written before the data source, so a failure there leaves no source without its layout.
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("ClienteCSV", "DefaultDir"), Pasta(0));
    EXPECT_EQ(OdbcIni::UserDataSourceDriver("FornecedorCSV"), "");
    // Nothing is left beside it.
    int arquivos = 0;
    // Two entries are expected, Fornecedor.csv and the schema.ini folder. A third would be
    // something the failed write left behind.
    for ([[maybe_unused]] const auto& entrada : fs::directory_iterator(Pasta(1))) {
        ++arquivos;
    }
    EXPECT_EQ(arquivos, 2);
}

// A schema.ini planted as a link (here to another program's database) in
// an export folder is never written through: the start ends naming it, the
// link and its target as they were.
TEST_F(DriverWebMaisTest, ASchemaThatIsALinkIsRefusedAndLeftAsItWas) {
    // The link's target is a real file with known content, so that a write through the link would
    // show as a change in it.
    std::string outro = Pasta(1) + "OUTRO.FDB";
    std::ofstream(outro, std::ios::binary) << "base de outro programa";
    fs::create_symlink(outro, Pasta(1) + "schema.ini");
    try {
        Inicia();
        ADD_FAILURE() << "started";
    } catch (const EInOutError& e) {
        // The message must give the full path between quotes, so that the user can tell which of
        // the five folders is meant.
        EXPECT_NE(e.Message().find("\"" + Pasta(1) + "schema.ini\""), std::string::npos) << e.Message();
    }
    // is_symlink looks at the link itself and does not follow it, so it would fail if the link had
    // been replaced by an ordinary file. The content check after it covers the other end.
    EXPECT_TRUE(fs::is_symlink(Pasta(1) + "schema.ini"));
    EXPECT_EQ(ReadFile(outro), "base de outro programa");
    EXPECT_EQ(OdbcIni::UserDataSourceDriver("FornecedorCSV"), "");
}

// scripts/run makes the demo folder's sample of this system from the
// exports above, written into the folder VEREDOR_AMOSTRA names.
TEST(DemoSample, WritesTheExportsWhereAsked) {
    const char* pasta = std::getenv("VEREDOR_AMOSTRA");
    // An empty variable counts as unset, so an ordinary test run skips this and writes nothing
    // outside the tests' own folders.
    if (!pasta || !*pasta) {
        GTEST_SKIP() << "no sample asked for (VEREDOR_AMOSTRA)";
    }
    // The folder may exist already. The exports are then written over those of an earlier run,
    // because each file is opened with its old content dropped.
    fs::create_directories(pasta);
    // Each export in a folder of its own, as the driver needs them.
    GravaExportacao(pasta);
}
