// The Sicnet driver over the answers SQL Server gives its three queries:
// suppliers, products and clients through the conformance suite (brand 1
// named "INDEFINIDA" before the products), cities by name and state with
// city 1 for the unknown, the unused data source it writes, and the
// connection through FreeTDS up to a closed server.
#include "converter/sources/servers/UDriverSicnet.h"

#include "platform/OdbcIni.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/servers/ContextoTSQL.h"
#include "tests/converter/sources/servers/ExportacaoCSV.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using OrigemTSQL::Nulo;

// The statements as the system sends them.
const char* const SQLFornecedores =
    "SELECT controle, codigo, empresa, contato, endereco, bairro, cidade, estado, cep, telefone, fax, "
    "cgc, insc, DATA, obs, email FROM tabfor ";
// The rows served for this statement are listed by controle, not by name. The expected result
// depends on that order: 100 comes before 103, which repeats its barcode, so 100 is kept and 103
// passed over. Listing "café de novo" first, as the ORDER BY would, turns the outcome round.
const char* const SQLProdutos =
    "SELECT controle, codigo, codinterno, produto, lksetor, fabricante, lkfornec, precocusto, customedio, "
    "precovenda, quantidade, estminimo, unidade, lucro, comissao, ultreaj, obs, naosaitabela, inativo, "
    "codipi, ipi, cst, icms, basecalculo, pesobruto, pesoliq, datainc, lkuserinc, iva_st, ipi_basecalc, "
    "cean, ceantrib, cprodanp, cest, origem FROM tabest1 ORDER BY TRIM(produto) ";
// This text is also the key of the clients' answer in Respostas, and its column order is the one
// ColunasClientes and cliente() follow. A column added or moved here has to change in all three.
const char* const SQLClientes =
    "SELECT controle, codigo, nome, endereco, endnumero, endcomplemento, bairro, cidade, estado, cep, "
    "telefone, celular, refban, DATA, lkvendedor, obs, lkcartao, cgc, limitecred, atendbloq, contato, "
    "insc, tagfisica, refcom, identidade, nascimento, filiacao, profissao, lkuserinc FROM tabcli ";
using OrigemTSQL::TCelula;

// Rows carry no column names, so a cell belongs to the column at its position: the third cell of a
// supplier row is empresa, the ninth cep. The sixteen entries follow the order of the SELECT.
const std::vector<OrigemTSQL::TColuna> ColunasFornecedores = {
    {"controle", "int"},        {"codigo", "varchar(10)"},   {"empresa", "varchar(60)"}, {"contato", "varchar(40)"},
    {"endereco", "varchar(60)"}, {"bairro", "varchar(40)"},  {"cidade", "varchar(40)"},  {"estado", "char(2)"},
    {"cep", "varchar(10)"},     {"telefone", "varchar(20)"}, {"fax", "varchar(20)"},     {"cgc", "varchar(18)"},
    {"insc", "varchar(20)"},    {"DATA", "datetime"},        {"obs", "text"},            {"email", "varchar(60)"},
};

// Thirty-five columns in the order of SQLProdutos, matched cell by cell by produto(). The money
// type holds four decimal places, which is why the expectations multiply prices by 10000 before
// comparing them.
const std::vector<OrigemTSQL::TColuna> ColunasProdutos = {
    {"controle", "int"},         {"codigo", "varchar(14)"},      {"codinterno", "varchar(20)"},
    {"produto", "varchar(60)"},  {"lksetor", "int"},             {"fabricante", "varchar(40)"},
    {"lkfornec", "int"},         {"precocusto", "money"},        {"customedio", "money"},
    {"precovenda", "money"},     {"quantidade", "float"},        {"estminimo", "int"},
    {"unidade", "varchar(5)"},   {"lucro", "float"},             {"comissao", "float"},
    {"ultreaj", "datetime"},     {"obs", "text"},                {"naosaitabela", "bit"},
    {"inativo", "bit"},          {"codipi", "varchar(10)"},      {"ipi", "float"},
    {"cst", "varchar(3)"},       {"icms", "float"},              {"basecalculo", "float"},
    {"pesobruto", "float"},      {"pesoliq", "float"},           {"datainc", "datetime"},
    {"lkuserinc", "int"},        {"iva_st", "float"},            {"ipi_basecalc", "float"},
    {"cean", "varchar(14)"},     {"ceantrib", "varchar(14)"},    {"cprodanp", "varchar(10)"},
    {"cest", "varchar(7)"},      {"origem", "int"},
};

// Twenty-nine columns in the order of SQLClientes, filled by position in cliente(). A shifted
// entry would put a value under its neighbour's name, such as contato under insc.
const std::vector<OrigemTSQL::TColuna> ColunasClientes = {
    {"controle", "int"},          {"codigo", "varchar(10)"},       {"nome", "varchar(60)"},
    {"endereco", "varchar(60)"},  {"endnumero", "varchar(10)"},    {"endcomplemento", "varchar(40)"},
    {"bairro", "varchar(40)"},    {"cidade", "varchar(40)"},       {"estado", "char(2)"},
    {"cep", "varchar(10)"},       {"telefone", "varchar(20)"},     {"celular", "varchar(20)"},
    {"refban", "varchar(60)"},    {"DATA", "datetime"},            {"lkvendedor", "int"},
    {"obs", "text"},              {"lkcartao", "int"},             {"cgc", "varchar(18)"},
    {"limitecred", "money"},      {"atendbloq", "bit"},            {"contato", "varchar(40)"},
    {"insc", "varchar(20)"},      {"tagfisica", "bit"},            {"refcom", "varchar(60)"},
    {"identidade", "varchar(20)"}, {"nascimento", "datetime"},     {"filiacao", "varchar(60)"},
    {"profissao", "varchar(40)"}, {"lkuserinc", "int"},
};

// A tabest1 row: the columns the reader reads, the others as the system
// leaves them.
std::vector<TCelula> produto(TCelula controle, TCelula codigo, TCelula codinterno, TCelula nome, TCelula lkfornec,
                             TCelula custo, TCelula preco, TCelula estminimo, TCelula unidade, TCelula obs,
                             TCelula inativo, TCelula pesobruto, TCelula pesoliq, TCelula cest) {
    // Some fixed cells differ on purpose from what the target must hold. customedio is 1.5, yet
    // product 100 expects an average cost of 12.3456, the same as precocusto; quantidade is 12.5,
    // yet the opening stock expected is 1. Reading the wrong column would therefore show up in the
    // results.
    return {controle, codigo,  codinterno, nome,    "3",       "Fabricante", lkfornec, custo,  "1.5",  preco,
            "12.5",   estminimo, unidade,  "35.5",  "2",       Nulo,         obs,      "0",    inativo, "",
            "0",      "060",   "17",       "100",   pesobruto, pesoliq,      "2020-01-01 00:00:00", "1", Nulo, Nulo,
            Nulo,     Nulo,    Nulo,       cest,    "0"};
}

// A tabcli row, likewise.
std::vector<TCelula> cliente(TCelula controle, TCelula nome, TCelula endereco, TCelula numero, TCelula complemento,
                             TCelula bairro, TCelula cidade, TCelula estado, TCelula telefone, TCelula celular,
                             TCelula obs, TCelula cgc, TCelula contato, TCelula insc, TCelula identidade,
                             TCelula nascimento, TCelula filiacao) {
    // codigo is built from controle, so client 1 gets "C1", and a null controle would give just
    // "C". The fixed cep 78000-000 differs from the 78.005-000 expected for client 1, whose CEP
    // has to come from the city found by name and state.
    return {controle, "C" + controle.value_or(""), nome, endereco, numero, complemento, bairro, cidade, estado,
            "78000-000", telefone, celular, "Banco X", "2019-05-05 00:00:00", "2", obs, Nulo, cgc, "500.0000",
            "0", contato, insc, "1", "", identidade, nascimento, filiacao, "Professor", "1"};
}

// Describes the Sicnet case to the conformance suite: the driver class, the rows the target starts
// with, the answers the source gives and the target contents expected after each import. Respostas
// and Importacoes are two halves of one fixture, so a changed source row usually needs its
// expected row changed too. The last three methods declare where this driver's behaviour departs
// from the suite's general rules, each with its reason.
class TContextoSicnet : public ContextoTSQL::TContexto {
public:
    // The name given to the base comes back in the data source test below, which expects SICNET as
    // the Database value.
    TContextoSicnet() : TContexto("SICNET") {}
    std::string Nome() const override { return "Sicnet"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverSicnet>(); }
    // City 1 stands for the cities the target does not know; brand 1 is
    // every product's.
    std::string SementeDestino() const override {
        // Brand 1 starts as GERAL so that finding INDEFINIDA after the products import proves the
        // driver renamed it. City 1 carries CEP 78000000, which is what supplier 3 and clients 2
        // and 3 end up with, the clients in the form 78.000-000.
        return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral() +
               "INSERT INTO TGerCidade (IdCidade, Nome, Tipo, CEP, CodigoIBGE, DDD, IssQn, UF, IdPais) "
               "VALUES (1, 'NAO INFORMADA', 'M', '78000000', 0, '65', 0, 'MT', 1058);\n"
               "INSERT INTO TEstMarca (IdMarca, Descricao) VALUES (1, 'GERAL');\n";
    }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        // Points the ODBC settings at the test's own folder before the base prepares the answers,
        // so the data source written on confirmation lands in that folder's odbc.ini and not in
        // the user's own settings.
        ExportacaoCSV::OdbcIniEm(pasta);
        TContexto::PreparaOrigem(pasta, respostas);
    }
    std::vector<OrigemTSQL::TResposta> Respostas() const override {
        // Each entry holds a statement, its columns and its rows. Supplier 1 shows the city lookup
        // at work: "sinop" and "mt" must find city 4001 in spite of the lower case, and the CEP
        // stored is that city's 78550000, not the 99999-999 of the row.
        return {
            {SQLFornecedores,
             ColunasFornecedores,
             {// The city by name and state in any case: its id and CEP, not
              // the source's cep.
              {"1", "F1", "Distribuidora São Jorge", "joão", "Rua Um", "centro", "sinop", "mt", "99999-999",
               "(66) 3531-0000", "(66) 3531-0001", "11.222.333/0001-81", "13.555.666-7", "2019-03-04 00:00:00",
               "Entrega às terças\r\nLigar antes", "vendas@saojorge.com.br"},
              // Accented city name; no telephone.
              {"2", "F2", "Atacado Cuiabá", "", "Av. Getúlio Vargas", "", "Cuiabá", "MT", "", "", "", "", "", Nulo,
               "", ""},
              // A city the target does not know, and nulls: city 1.
              {"3", Nulo, Nulo, Nulo, Nulo, Nulo, "Cidade Nenhuma", "MT", Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo,
               Nulo}}},
            {SQLProdutos,
             ColunasProdutos,
             {// Upper case with its accents; a trimmed unit; from supplier 1.
              produto("100", "7891000100103", "CAF-1", "café torrado", "1", "12.3456", "19.9", "5", " kg ",
                      "Moído\r\nfino", "0", "0.5", "0.48", "0300700"),
              // A supplier the target lacks (the schema fixture has no key
              // on it, so it is kept); inactive; an empty unit is UN.
              produto("101", "7891000200209", "", "Açúcar cristal", "999", "3", "4.5", "0", "", "", "1", "1", "1", ""),
              // Nothing but its code.
              produto("102", Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo),
              // The first product's barcode again: passed over.
              produto("103", "7891000100103", "CAF-2", "café de novo", "1", "1", "2", "0", "UN", "", "0", "0", "0",
                      "")}},
            {SQLClientes,
             ColunasClientes,
             {// No insc: the identity document, trimmed.
              cliente("1", "joão da silva", "rua são benedito", "12", "casa 2", "centro", "cuiabá", "mt",
                      "(65) 3322-1100", "(65) 99999-0001", "Bom pagador", "529.982.247-25", "Maria", "  ",
                      " 12.345.678-9 ", "1975-12-31 00:00:00", "José da Silva"),
              // insc before the identity document; an unknown city.
              cliente("2", "Maria Souza", "", "", "", "", "Lugar Nenhum", "PA", "", "", "", "", "", " 123456 ", "999",
                      Nulo, ""),
              // Nulls.
              cliente("3", Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo,
                      Nulo)}},
        };
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Amounts are compared as whole numbers of ten-thousandths, so 19.9 is expected as 199000
        // and a weight of 0.48 as 4800. Product 102 has no barcode and gets a generated one:
        // 110010, its id padded to 000102, then a last digit. The CASE copies that last digit from
        // the stored code, so the query checks the first twelve digits and reports INTERNO. A null
        // supplier is shown as -1 to tell it from a real id.
        return {
            {"Fornecedores", 3, 3, {}, {{"TPAGFORNECEDOR", 3}},
             {{"SELECT IdFornecedor, Nome, Tipo, Contato, ContatoFone, CPFCNPJ, RGIE, "
               "COALESCE(CAST(Obs AS VARCHAR(200)), ''), Fax, Fone, Email, Endereco, Bairro, IdCidade, CEP "
               "FROM TPagFornecedor ORDER BY IdFornecedor",
               {{"1", "DISTRIBUIDORA SÃO JORGE", "J", "JOÃO", "(66) 3531-0000", "11.222.333/0001-81", "13.555.666-7",
                 "Entrega às terças\r\nLigar antes\r\n", "(66) 3531-0001", "6635310000", "vendas@saojorge.com.br",
                 "RUA UM", "CENTRO", "4001", "78550000"},
                {"2", "ATACADO CUIABÁ", "J", "", "", "", "", "", "", "", "", "AV. GETÚLIO VARGAS", "", "3998",
                 "78005000"},
                {"3", "", "J", "", "", "", "", "", "", "", "", "", "", "1", "78000000"}}}}},
            {"Produtos", 4, 3, {},
             {{"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3}, {"TESTPRODUTOESTOQUE", 3}, {"TESTPRODUTOMOVIMENTO", 3}},
             {{"SELECT IdProduto, CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) "
               "THEN 'INTERNO' ELSE CodBarras END, CodReferencia, Descricao, COALESCE(IdFornecedor, -1), "
               "CAST(Reposicao_Atual * 10000 AS BIGINT), CAST(Reposicao_MedioAtual * 10000 AS BIGINT), "
               "CAST(PrecoVenda * 10000 AS BIGINT), EstoqueMinimo, UnidadeMedida, CAST(UnidadeMedidaQtde AS INTEGER), "
               "COALESCE(CAST(InfoAdicionais AS VARCHAR(100)), ''), Ativo, CAST(PesoBruto * 10000 AS BIGINT), "
               "CAST(PesoLiquido * 10000 AS BIGINT), COALESCE(CodCEST, ''), IdMarca FROM TEstProduto "
               "ORDER BY IdProduto",
               {{"100", "7891000100103", "CAF-1", "CAFÉ TORRADO", "1", "123456", "123456", "199000", "5", "kg", "1",
                 "Moído\r\nfino", "S", "5000", "4800", "0300700", "1"},
                {"101", "7891000200209", "", "AÇÚCAR CRISTAL", "999", "30000", "30000", "45000", "0", "UN", "1", "",
                 "N", "10000", "10000", "", "1"},
                {"102", "INTERNO", "", "", "-1", "0", "0", "0", "0", "UN", "1", "", "S", "0", "0", "", "1"}}},
              {"SELECT Descricao FROM TEstMarca WHERE IdMarca = 1", {{"INDEFINIDA"}}},
              // The base opening stock: one of each.
              {"SELECT IdProduto, CAST(Qtde * 10000 AS BIGINT) FROM TEstProdutoMovimento ORDER BY IdProduto",
               {{"100", "10000"}, {"101", "10000"}, {"102", "10000"}}}}},
            {"Clientes", 3, 3, {},
             {{"TGERPESSOA", 3}, {"TRECCLIENTEEMPRESA", 3}, {"TRECCLIENTEENDERECO", 3}, {"TGERPESSOAFISICA", 3}},
             {{"SELECT IdPessoa, Nome, Pessoa, CPFCNPJ, RGIE, COALESCE(OrgaoExpedidor, ''), "
               "COALESCE(CAST(data_expedicao_doc AS VARCHAR(10)), ''), COALESCE(CAST(Obs AS VARCHAR(100)), ''), "
               "Contato, ContatoFone, Endereco, Numero, Complemento, Bairro, IdCidade, CEP, Fone, Celular "
               "FROM TGerPessoa ORDER BY IdPessoa",
               // The client record keeps the document's digits; an empty
               // name is its "NAO IDENTIFICADO".
               {{"1", "JOÃO DA SILVA", "F", "52998224725", "12.345.678-9", "", "", "Bom pagador", "Maria",
                 "(65) 3322-1100", "RUA SÃO BENEDITO", "12", "CASA 2", "CENTRO", "3998", "78.005-000", "6533221100",
                 "(65) 99999-0001"},
                {"2", "MARIA SOUZA", "F", "", "123456", "", "", "", "", "", "", "", "", "", "1", "78.000-000", "",
                 ""},
                {"3", "NAO IDENTIFICADO", "F", "", "", "", "", "", "", "", "", "", "", "", "1", "78.000-000", "", ""}}},
              {"SELECT IdPessoa, COALESCE(CAST(Nascimento AS VARCHAR(10)), ''), FiliacaoPai, "
               "COALESCE(FiliacaoMae, '') FROM TGerPessoaFisica ORDER BY IdPessoa",
               {{"1", "1975-12-31", "José da Silva", ""}, {"2", "", "", ""}, {"3", "", "", ""}}}}},
        };
    }
    Conformidade::TPeculiaridade SemRespostaNaoImporta() const override {
        // The flag tells the suite that the behaviour applies to this driver; the text says why.
        return {true, "a closed connection dialog starts the driver with no import"};
    }
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        // True for products alone, where four source rows leave three in the target: row 103
        // repeats the barcode of row 100. Suppliers and clients write all three of their rows.
        return {importacao == "Produtos", "a product whose barcode the target already holds is passed over"};
    }
    // All three imports answer true, but for different reasons, so the branches differ in their
    // text.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores") {
            // The ids 1 to 3 are the same in both runs, so a second import lands on the existing
            // records.
            return {true, "suppliers keep their source code: written again over themselves (update or insert)"};
        }
        if (importacao == "Produtos") {
            // This concerns product 102. Products 100 and 101 have barcodes, so a second run finds
            // them in the target and passes them over.
            return {true, "a product without a barcode has nothing to be found by: it is written again"};
        }
        // Reached for Clientes, the one import left. After the first run the codes 1 to 3 are
        // taken, so the second run has to store the same clients under other codes.
        return {true, "a client keeps its source code only while it is free: a second run adds it again"};
    }
};

// Static storage matters here: the suite below receives the address of this object when it is
// registered and uses it later, while the tests run.
const TContextoSicnet Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Sicnet, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

// The confirmed dialog writes the user data source "sicnet" for the SQL
// Server driver with the server, database and user, never the password.
TEST(Sicnet, WritesItsDataSourceWithoutThePassword) {
    // Declared first so that it is destroyed last, after the drivers and the database that may
    // still be using the folder.
    TestSupport::TempDir pasta;
    TestSupport::TargetDatabase destino(Contexto.SementeDestino());
    TestSupport::StartupServices servicos;
    TRespostasOrigem respostas;
    // Has to come before Ativa: it directs odbc.ini to the folder and fills the answers that the
    // connection dialog takes.
    Contexto.PreparaOrigem(pasta.Path().string(), respostas);
    TDrivers drivers;
    drivers.Registra("Sicnet", ClasseDriver<TDriverSicnet>());
    // Activation alone is enough to write the data source; no import is run before the checks.
    // Index 0 is the class registered just above.
    drivers.Ativa(drivers.GetClasse(0), &respostas);
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("sicnet", "Server"), ContextoTSQL::Servidor);
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("sicnet", "Database"), "SICNET");
    EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("sicnet", "Driver"), "FreeTDS");
    // Searches the whole file instead of asking for one key, so the password would be caught under
    // whatever name it was written.
    EXPECT_EQ(EngineTest::ReadFile(pasta.File("odbc.ini")).find(ContextoTSQL::Senha), std::string::npos);
}

TEST(Sicnet, ConnectsToTheDialogsServer) { ContextoTSQL::ConfereConexaoDoDialogo(Contexto, "sicnet"); }

TEST(Sicnet, AClosedServerFailsTheFirstImportNamingIt) {
    TestSupport::TempDir pasta;
    // No context prepares the source in this test, so the ODBC folder is set by hand.
    ExportacaoCSV::OdbcIniEm(pasta.Path().string());
    ContextoTSQL::ConfereServidorFechado("Sicnet", ClasseDriver<TDriverSicnet>());
}

// The identity document: insc trimmed, else identidade trimmed.
TEST(Sicnet, TheIdentityDocumentIsInscElseIdentidade) {
    // Blanks count as empty: an insc of three spaces falls back to identidade. Any other text
    // wins, even without digits, so ISENTO is kept over "1". With both null the result is an empty
    // string, not a null.
    const struct {
        TCelula Insc;
        TCelula Identidade;
        const char* Documento;
    } casos[] = {
        {" 123 ", "456", "123"}, {"", " 456 ", "456"}, {"   ", "456", "456"}, {Nulo, "456", "456"},
        {Nulo, Nulo, ""},        {"ISENTO", "1", "ISENTO"},
    };
    for (const auto& caso : casos) {
        // The row changes with each case, so the answer is set before the query is opened. The
        // statement must stay the same text as the one given to Open below.
        OrigemTSQL::Responde({{"SELECT insc, identidade FROM tabcli",
                               {{"insc", "varchar(20)"}, {"identidade", "varchar(20)"}},
                               {{caso.Insc, caso.Identidade}}}});
        // The settings are filled in by hand, so the rule is tested without the dialog or an
        // active driver. Connection and dataset are new for each case, and no row carries over
        // from the one before.
        TSourceSettings s;
        s.Protocol = "ado";
        s.Database = "Provider=SQLNCLI11;Data Source=srv";
        TSourceConnection conexao(s);
        TMemDataSet dados;
        conexao.Open("SELECT insc, identidade FROM tabcli", dados);
        // The message names the failing case of the loop and prints NULL for a null cell, which
        // keeps it apart from an empty one.
        EXPECT_EQ(TClienteSicnet::DocumentoIdentidade(dados), caso.Documento)
            << caso.Insc.value_or("NULL") << " / " << caso.Identidade.value_or("NULL");
    }
}
