// The Clipp driver over a small workshop's Clipp database: its five
// imports through the conformance suite (the groups copied before the
// products, the objects' brand and model made sure of before the objects),
// what lands in the target column by column, the service orders' net
// total against the source's items, the status codes, and products that
// keep their source numbers.
#include "converter/sources/files/UDriverClipp.h"

#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/files/UClienteClipp.h"
#include "converter/sources/files/UOrdemServicoClipp.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the source database at caminho from the one script that the conformance context and the
// fixture share. It keeps a single parameter because its address is handed to the fixture's base
// as the function that makes the file.
void CriaOrigem(const std::string& caminho) { OrigemFirebirdTeste::CriaOrigem("clipp_source.sql", caminho); }

// The technicians' speciality, which every Clipp employee is given.
std::string Semente() {
    // GrupoGeral("VORN") marks the seeded group and sub-group with that user, which lets the
    // expected rows tell them (GERAL, VORN) from the copied ones (IMPORTACAO). Product 2, which
    // has no sub-group, falls into the seeded sub-group 1, and both sellers are expected with the
    // speciality 3 inserted here.
    return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral("VORN") +
           "INSERT INTO TVdaComissionadoTipo (especialidade_id, Descricao) VALUES (3, 'MECANICO');\n";
}

// The service orders' net total the items of the fixture give, to the
// cent: every order with items, less those the import refuses (an object
// the objects' table lacks, an item without a stock identifier), each item
// rounded to four decimals. Computed from the source's rows alone.
const char* const SQLTotalOrigem =
    "SELECT CAST(CAST(SUM(ROUND(I.VLR_TOTAL, 4)) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TB_OS_ITEM I "
    "WHERE NOT EXISTS (SELECT 1 FROM TB_OS_OBJETO_OS B WHERE B.ID_OS = I.ID_OS AND B.ID_OBJETO IS NOT NULL "
    "AND NOT EXISTS (SELECT 1 FROM TB_OS_OBJETO O WHERE O.ID_OBJETO = B.ID_OBJETO)) "
    "AND NOT EXISTS (SELECT 1 FROM TB_OS_ITEM S WHERE S.ID_OS = I.ID_OS AND S.ID_IDENTIFICADOR IS NULL)";

// Describes the driver to the conformance suite: how to make its source, what the target must hold
// first, what the imports must leave behind, and where the driver departs from the suite's general
// rules. The departures are methods that answer an import or table name with a flag and a reason;
// an empty answer declares nothing for that case.
class TContextoClipp : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "Clipp"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverClipp>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/CLIPP.FDB";
        // Arquivo is dereferenced here, so it must have been given its value by the line above.
        // The database made and the answer the driver gets then name the same path.
        CriaOrigem(*respostas.Arquivo);
    }
    std::string SementeDestino() const override { return Semente(); }
    // The service orders come last because they point at the clients, products, sellers and
    // objects of the earlier imports. An entry gives the rows read, the rows imported, the refusal
    // messages, the rows added per table, and queries with the exact text of their results. Added
    // means beyond the seed: TESTGRUPO counts 2 while its query lists 3 groups, the first being
    // the seeded one.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // The counts tie up with the rows listed. Of 5 service orders 3 go in and 2 are refused;
        // the 3 have 2, 1 and 2 items, hence 5 movements, but 4 commissions because one item's
        // employee is no seller. They add 2 stock rows, not 3, as product 1 already has the row of
        // its opening stock.
        return {
            {"Clientes", 3, 3, {}, {{"TGERPESSOA", 3}, {"TRECCLIENTEEMPRESA", 3}, {"TRECCLIENTEENDERECO", 3}},
             {{"SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, indIEDest, ContatoFone, Obs, Endereco, "
               "Numero, Complemento, Bairro, COALESCE(IdCidade, -1), CEP, Fone, Celular, Email, "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE CAST(DataCadastro AS "
               "VARCHAR(30)) END FROM TGerPessoa ORDER BY IdPessoa",
               {// The identity's digits; the commercial phone is the contact's,
                // the residential one the address's.
                {"2", "JOSE DA SILVA", "JOSE DA SILVA", "F", "52998224725", "123456789", "9", "6533221101",
                 "Cliente antigo", "RUA SAO JOAO", "123", "FUNDOS", "CENTRO SUL", "3998", "78005000", "6533221100",
                 "65999990001", "jose@silva.com.br", "2018-05-02 00:00:00.0000"},
                // A CNPJ: a legal person, a contributor with its IE's digits;
                // a city code that is no number: Sorriso.
                {"3", "COMERCIO ACAO LTDA", "COMERCIO ACAO LTDA", "J", "11222333000181", "00130000019", "1",
                 "6635440000", "", "AV. DAS ITAUBAS", "1500", "", "SETOR INDUSTRIAL", "4003", "78890000", "", "",
                 "compras@acao.com.br", "2019-07-10 00:00:00.0000"},
                // No document: a natural person; a city the target lacks.
                {"4", "MARIA SEM DOCUMENTO", "MARIA SEM DOCUMENTO", "F", "", "998877", "9", "", "", "TRAVESSA B", "",
                 "", "", "-1", "", "", "", "", "HOJE"}}}}},
            {"Produtos", 3, 3, {},
             {{"TESTGRUPO", 2}, {"TESTSUBGRUPO", 2}, {"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3},
              {"TESTPRODUTOMOVIMENTO", 1}, {"TESTPRODUTOESTOQUE", 1}},
             {{"SELECT IdGrupo, Descricao, IdTipo, Tipo, Usuario FROM TEstGrupo ORDER BY IdGrupo", {{"1", "GERAL", "1", "REV", "VORN"},
               {"2", "PEÇAS", "1", "REV", "IMPORTACAO"},
               {"3", "SERVIÇOS", "1", "REV", "IMPORTACAO"}}},
              {"SELECT IdSubGrupo, IdGrupo, Descricao, Usuario FROM TEstSubGrupo ORDER BY IdSubGrupo", {{"1", "1", "GERAL", "VORN"},
               {"20", "2", "FILTROS E ÓLEOS", "IMPORTACAO"},
               {"30", "3", "MÃO DE OBRA", "IMPORTACAO"}}},
              {"SELECT IdProduto, Descricao, DescComum, CodBarras, Embalagem, IdSubGrupo, "
               "CAST(VarejoPreco AS VARCHAR(30)), CAST(PrecoVenda AS VARCHAR(30)), CAST(Reposicao_Atual AS VARCHAR(30)), "
               "COALESCE(CAST(DataCadastro AS VARCHAR(30)), '') FROM TEstProduto ORDER BY IdProduto",
               {// Prices and costs rounded once to four decimals.
                {"1", "Óleo 15W40", "Óleo 15W40", "1100100000012", "LT", "20", "35.90010000000000",
                 "35.90010000000000", "20.12350000000000", "2018-01-15"},
                // No sub-group: 1; a cost above the price: 0.
                {"2", "Filtro de ar", "Filtro de ar", "1100100000029", "UN", "1", "25.00000000000000",
                 "25.00000000000000", "0.000000000000000", "2018-02-01"},
                // A cost equal to the price stays.
                {"3", "Mão de obra mecânica", "Mão de obra mecânica", "1100100000036", "HR", "30",
                 "80.00000000000000", "80.00000000000000", "80.00000000000000", ""}}},
              {"SELECT IdProduto, IdAlmox, CAST(Qtde AS NUMERIC(15,4)) FROM TEstProdutoMovimento ORDER BY IdProduto",
               {// Only a quantity above 0 is opening stock.
                {"1", "1", "12"}}}}},
            {"Comissionado", 2, 2, {}, {{"TVDACOMISSIONADO", 2}},
             {{"SELECT IdComissionado, Nome, IdComissionadoTipo, Status, Ativo FROM TVdaComissionado "
               "ORDER BY IdComissionado",
               {{"2", "Ana", "3", "ATIVO", "S"}, {"3", "Bruno", "3", "INATIVO", "N"}}}}},
            {"Objeto OS", 2, 2, {}, {{"TORDEMOBJETO", 2}, {"TORDEMMARCA", 1}, {"TORDEMMODELO", 1}},
             {{"SELECT IdObjeto, IdModelo, IdCliente, Descricao, Generico FROM TOrdemObjeto ORDER BY IdObjeto",
               {{"1", "1", "1", "GOL 1.0 ABC1D23", "S"}, {"2", "1", "1", "BETONEIRA 400L", "S"}}},
              {"SELECT M.IdMarca, M.Descricao, O.IdModelo, O.IdMarca, O.IdTipo, O.Descricao, O.IdUsuario "
               "FROM TOrdemMarca M JOIN TOrdemModelo O ON O.IdMarca = M.IdMarca",
               {{"1", "MARCA", "1", "1", "1", "MODELO", "1"}}}}},
            // Order 103's object is not in the objects' table; order 104 has an
            // item without a stock identifier: nothing of either stays.
            {"Ordem de Serviço", 5, 3, {"Objeto 9 não encontrado", "Produto 0 do item 1008 não encontrado"},
             {{"TORDEMSERVICO", 3}, {"TVDAPEDIDO", 3}, {"TESTPRODUTOMOVIMENTO", 5}, {"TVDAPRODUTOCOMISSIONADO", 4},
              {"TREGREGISTRO", 3}, {"TREGREGISTROFORMA", 3}, {"TESTPRODUTOESTOQUE", 2}},
             {{"SELECT O.IdOrdem, O.IdPedido, O.IdObjeto, O.DescricaoObjeto, O.IdResponsavel, O.IdMecanico, "
               "CAST(O.AberturaData AS VARCHAR(24)), COALESCE(CAST(O.PrevisaoData AS VARCHAR(24)), ''), "
               "COALESCE(CAST(O.Fechamento AS VARCHAR(24)), ''), O.Situacao, O.Defeito, O.Pertences, "
               "P.TipoVenda, P.IdNatureza, P.IdCliente, P.ClienteNome, CAST(P.TotalLiquido AS VARCHAR(30)), "
               "REPLACE(P.Inf_Adicionais, ASCII_CHAR(13), '|'), CAST(P.Data AS VARCHAR(24)), P.Status "
               "FROM TOrdemServico O JOIN TVdaPedido P ON P.Empresa = O.Empresa AND P.IdPedido = O.IdPedido "
               "ORDER BY O.IdOrdem",
               {// Client, seller and technician one above the source's; the
                // open order pending, the others status 3.
                {"100", "100", "1", "GOL 1.0 ABC1D23", "2", "3", "2019-03-14 10:30:00.0000",
                 "2019-03-16 00:00:00.0000", "2019-03-16 00:00:00.0000", "ABERTA", "NÃO LIGA", "ESTEPE", "5", "5",
                 "2", " José da Silva ", "191.8001", "Cliente aguarda|PLACA ABC1D23|KM 120000||CHAVE",
                 "2019-03-14 00:00:00.0000", "1"},
                // No object; the typed name stands for the client's.
                {"101", "101", "", "", "2", "2", "2019-04-01 08:05:00.0000", "", "", "CANCELADA", "", "", "5", "5",
                 "3", "Balcão", "25.0001", "||||", "2019-04-01 00:00:00.0000", "3"},
                {"102", "102", "2", "BETONEIRA 400L", "3", "3", "2019-04-02 16:45:10.0000",
                 "2019-04-03 00:00:00.0000", "2019-04-03 00:00:00.0000", "REGISTRADA", "BARULHO", "", "5", "5", "4",
                 "Maria Sem Documento", "34.6913", "Garantia||||", "2019-04-02 00:00:00.0000", "3"}}},
              {"SELECT M.IdPedido, M.IdProduto, M.Descricao, CAST(M.Qtde AS VARCHAR(30)), "
               "CAST(M.PrVenda AS VARCHAR(30)), CAST(M.TotalLiquido AS VARCHAR(30)), M.Complemento, "
               "COALESCE((SELECT LIST(C.IdComissionado) FROM TVdaProdutoComissionado C WHERE C.Empresa = M.Empresa "
               "AND C.Identificador = M.IdMovimento), '') "
               "FROM TEstProdutoMovimento M WHERE M.IdPedido IS NOT NULL ORDER BY M.IdPedido, M.IdMovimento",
               {{"100", "1", " Óleo 15W40 ", "2.000000000000000", "35.90010000000000", "71.80010000000000", "", "2"},
                {"100", "3", "Mão de obra mecânica", "1.500000000000000", "80.00000000000000",
                 "120.0000000000000", "Troca do cabeçote", "3"},
                // Employee 7 is no seller: no commission.
                {"101", "2", "Filtro de ar", "1.000000000000000", "25.00000000000000", "25.00010000000000", "",
                 ""},
                {"102", "2", "Filtro de ar", "2.000000000000000", "12.34570000000000", "24.69130000000000", "",
                 "2"},
                {"102", "1", " Óleo 15W40 ", "1.000000000000000", "10.00000000000000", "10.00000000000000", "",
                 "2"}}}}},
        };
    }
    // Comissionado, Objeto OS and Ordem de Serviço fall through to the empty answer, so nothing
    // peculiar is declared for their second run. The names compared must match those in
    // Importacoes to the letter.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Clientes") {
            return {true, "clients keep their numbers and are written again over themselves"};
        }
        if (importacao == "Produtos") {
            return {true, "products take new numbers and internal barcodes, so none is found as written before"};
        }
        return {};
    }
    // Only the table decides; importacao is not looked at. That works because the tables named
    // here are filled by one import, except TESTPRODUTOESTOQUE, which Produtos and Ordem de
    // Serviço both fill and which is to stay after either.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO") {
            return {true, "the groups copied before the products stay: the products' clean-up deletes products"};
        }
        // Both objects of the source point at the one model, number 1, and that model at the one
        // brand, so these rows belong to no single object they could be deleted with.
        if (tabela == "TORDEMMARCA" || tabela == "TORDEMMODELO") {
            return {true, "the brand and model made sure of before the objects stay: the clean-up deletes objects"};
        }
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        return {};
    }
    // Covers the tables filled by a step that runs ahead of the import's first row. Unlike
    // LimpezaMantem it checks the import as well as the table; its four tables also appear there,
    // since what such a step writes is not the clean-up's to delete.
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao,
                                                 const std::string& tabela) const override {
        if (importacao == "Produtos" && (tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO")) {
            return {true, "the groups are copied before the products' first row"};
        }
        if (importacao == "Objeto OS" && (tabela == "TORDEMMARCA" || tabela == "TORDEMMODELO")) {
            return {true, "the objects' brand and model are made sure of before the first object"};
        }
        return {};
    }
};

// The suite receives a pointer to this object, so it stands at namespace scope and lives until the
// last test has run. The unnamed namespace keeps it apart from the object of the same name in the
// Conectiva test.
const TContextoClipp Contexto;

}  // namespace

// Runs the suite's tests with this context as their parameter. NomeDoContexto is the name
// generator gtest calls for the last part of the test names.
INSTANTIATE_TEST_SUITE_P(Clipp, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// Runs single imports by name for the checks that are particular to Clipp. Whatever changes the
// source, the seeded target or GerarNovoIdProduto comes before Inicia(), and the imports after it.
// Alvo gives a query's result as text, which is why counts are compared with strings such as "0".
class DriverClipp : public OrigemFirebirdTeste::TTesteDriver<TDriverClipp> {
protected:
    // The file name and the seed are those of the conformance context, so both start from the same
    // data. Tests that need altered rows switch to another file through NovaOrigem.
    DriverClipp() : TTesteDriver("Clipp", &CriaOrigem, Semente(), "CLIPP.FDB") {}

    // Every import in button order; the rows each refused.
    std::vector<std::vector<TLinhaRecusada>> ImportaTudo() {
        // Gets one entry per import in the order of the loop, so index 4 holds the refused service
        // orders.
        std::vector<std::vector<TLinhaRecusada>> recusadas;
        // The order is a precondition: service orders imported without the products are all
        // refused, as a test below shows.
        for (const char* nome : {"Clientes", "Produtos", "Comissionado", "Objeto OS", "Ordem de Serviço"}) {
            recusadas.push_back(Importa(nome));
        }
        return recusadas;
    }
};

}  // namespace

// Compares three target tables with one figure drawn from the source. The items' totals are
// carried over, not worked out again: 2 at 35.9001 would give 71.8002, yet the first item of order
// 100 is expected at 71.8001.
TEST_F(DriverClipp, TheServiceOrdersNetTotalIsTheSumOfTheirItemsRoundedToFourDecimals) {
    Inicia();
    ImportaTudo();
    // Read from the source database without the driver's own queries, so an error in the driver
    // cannot stand on both sides of the comparison.
    const std::string esperado = OrigemFirebirdTeste::Valor(Origem, SQLTotalOrigem);
    // Two empty results would compare equal and prove nothing, so the test stops here if the
    // source gives no total.
    ASSERT_FALSE(esperado.empty());
    // Rounding to cents comes after the sum: orders 100, 101 and 102 give 191.8001 + 25.0001 +
    // 34.6913 = 251.4915, thus 251.49.
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(TotalLiquido) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TVdaPedido "
                   "WHERE TipoVenda = 5"),
              esperado);
    // The financial records carry the same total, and so do the items.
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(Valor) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TRegRegistro"), esperado);
    // The opening stock of product 1 is a movement too, but without an order, so the condition
    // keeps it out of the sum.
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(TotalLiquido) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TEstProdutoMovimento "
                   "WHERE IdPedido IS NOT NULL"),
              esperado);
}

// The source's products 1, 2 and 3 become 41, 42 and 43. Unshifted, kept numbers and newly
// generated ones would both read 1, 2, 3 and the two settings could not be told apart.
TEST_F(DriverClipp, ProductsThatKeepTheirSourceNumbersAreTheOnesTheOrdersItemsName) {
    // Product numbers the target's generator would not give.
    NovaOrigem("CLIPP40.FDB", {"UPDATE TB_ESTOQUE SET ID_ESTOQUE = ID_ESTOQUE + 40",
                               "UPDATE TB_EST_PRODUTO SET ID_IDENTIFICADOR = ID_IDENTIFICADOR + 40",
                               "UPDATE TB_EST_IDENTIFICADOR SET ID_ESTOQUE = ID_ESTOQUE + 40"});
    // Set before the driver starts. The next test asserts that the option is on, so this change
    // must not outlast the test.
    GerarNovoIdProduto = false;
    Inicia();
    ImportaTudo();
    // LIST joins the values as the rows reach it, so the sorting is done in the inner query; the
    // cast turns its blob into plain text.
    EXPECT_EQ(Alvo("SELECT CAST(LIST(IdProduto, ',') AS VARCHAR(100)) FROM (SELECT IdProduto FROM TEstProduto "
                   "ORDER BY IdProduto)"),
              "41,42,43");
    // In order of movement: 41 and 43 are the items of order 100, 42 that of order 101, 42 and 41
    // those of order 102.
    EXPECT_EQ(Alvo("SELECT CAST(LIST(IdProduto, ',') AS VARCHAR(100)) FROM (SELECT IdProduto FROM "
                   "TEstProdutoMovimento WHERE IdPedido IS NOT NULL ORDER BY IdMovimento)"),
              "41,43,42,42,41");
}

// New numbers (the screen's default) are not the source's: the items
// find their products by the source's numbers all the same.
TEST_F(DriverClipp, WithNewNumbersTheOrdersItemsNameTheProductsOfTheirSourceNumbers) {
    // TB_OS_ITEM is not among the tables shifted, so the items reach 41 to 43 by way of the
    // shifted rows and not through a number of their own.
    NovaOrigem("CLIPP40.FDB", {"UPDATE TB_ESTOQUE SET ID_ESTOQUE = ID_ESTOQUE + 40",
                               "UPDATE TB_EST_PRODUTO SET ID_IDENTIFICADOR = ID_IDENTIFICADOR + 40",
                               "UPDATE TB_EST_IDENTIFICADOR SET ID_ESTOQUE = ID_ESTOQUE + 40"});
    // Stops the test if the option is off, since the numbers expected below hold for newly
    // generated ones only.
    ASSERT_TRUE(GerarNovoIdProduto);
    Inicia();
    ImportaTudo();
    // Matricula keeps the source's number beside the new one: 1:41 is target product 1, source
    // product 41.
    EXPECT_EQ(Alvo("SELECT CAST(LIST(IdProduto || ':' || Matricula, ',') AS VARCHAR(100)) FROM (SELECT * FROM "
                   "TEstProduto ORDER BY IdProduto)"),
              "1:41,2:42,3:43");
    // As 41, 43, 42, 42, 41 with the numbers kept.
    EXPECT_EQ(Alvo("SELECT CAST(LIST(IdProduto, ',') AS VARCHAR(100)) FROM (SELECT IdProduto FROM "
                   "TEstProdutoMovimento WHERE IdPedido IS NOT NULL ORDER BY IdMovimento)"),
              "1,3,2,2,1");
}

TEST_F(DriverClipp, AnItemOfAProductTheTargetLacksRefusesItsOrder) {
    // No product imported: no item's product is found, and no order is
    // written with a product of none.
    NovaOrigem("CLIPP40.FDB", {"UPDATE TB_ESTOQUE SET ID_ESTOQUE = ID_ESTOQUE + 40",
                               "UPDATE TB_EST_PRODUTO SET ID_IDENTIFICADOR = ID_IDENTIFICADOR + 40",
                               "UPDATE TB_EST_IDENTIFICADOR SET ID_ESTOQUE = ID_ESTOQUE + 40"});
    Inicia();
    // These three are run so that clients, sellers and objects are found and the missing products
    // are what refuses order 100.
    for (const char* nome : {"Clientes", "Comissionado", "Objeto OS"}) {
        Importa(nome);
    }
    std::vector<TLinhaRecusada> recusadas = Importa("Ordem de Serviço");
    // All 5 orders are refused, against 2 in a full run. The check has to stop the test because
    // front() on an empty vector is undefined.
    ASSERT_EQ(recusadas.size(), 5u);
    EXPECT_EQ(recusadas.front().Mensagem, "Produto 41 do item 1001 não encontrado");
    EXPECT_EQ(Alvo("SELECT COUNT(*) FROM TVdaPedido"), "0");
    EXPECT_EQ(Alvo("SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido IS NOT NULL"), "0");
}

// Items and opening stock share one movement table, so the clean-up must pick out its own rows: of
// 6 movements, the 5 items go and 1 stays.
TEST_F(DriverClipp, ClearingTheServiceOrdersKeepsTheProductsOpeningStock) {
    Inicia();
    ImportaTudo();
    // A movement whose order is null or 0 belongs to no order. The same query is asked before and
    // after the clean-up and must give the same answer.
    const std::string estoqueInicial = "SELECT COUNT(*) FROM TEstProdutoMovimento WHERE IdPedido IS NULL OR IdPedido = 0";
    ASSERT_EQ(Alvo(estoqueInicial), "1");
    ASSERT_EQ(Alvo("SELECT COUNT(*) FROM TEstProdutoMovimento"), "6");
    TImplementacao& ordens = Implementacao("Ordem de Serviço");
    // Builds the routine from the source connection, the reader class and the target connection,
    // and calls the clean-up on it directly; no importer takes part.
    ordens.ClasseRotina->Cria(ordens.GetConexao(), ordens.ClasseLeitor, &Destino.Connection())->Limpar();
    EXPECT_EQ(Alvo("SELECT COUNT(*) FROM TOrdemServico"), "0");
    EXPECT_EQ(Alvo("SELECT COUNT(*) FROM TVdaPedido"), "0");
    EXPECT_EQ(Alvo("SELECT COUNT(*) FROM TRegRegistro"), "0");
    EXPECT_EQ(Alvo("SELECT COUNT(*) FROM TVdaProdutoComissionado"), "0");
    // One movement is left in all, and the next line makes sure it is the opening stock and not a
    // stray item.
    EXPECT_EQ(Alvo("SELECT COUNT(*) FROM TEstProdutoMovimento"), "1");
    EXPECT_EQ(Alvo(estoqueInicial), "1");
}

TEST_F(DriverClipp, WithoutTheTechniciansSpecialityEverySellerIsRefused) {
    // The row is removed after the target is seeded and before the import looks for it. Both
    // sellers depend on this one speciality, so both are refused.
    Destino.Connection().ExecuteDirect("DELETE FROM TVdaComissionadoTipo WHERE especialidade_id = 3");
    Inicia();
    std::vector<TLinhaRecusada> recusadas = Importa("Comissionado");
    ASSERT_EQ(recusadas.size(), 2u);
    EXPECT_EQ(recusadas.front().Mensagem, "Especialidade não encontrada !!!");
}

// An open order is pending (status 1); a cancelled or registered one has
// status 3.
TEST(OrdemServicoClipp, TheStatusCodeGivesTheOrdersState) {
    // Pairs a source status code with the text expected in the service order and the number
    // expected in its sale.
    struct TCaso {
        int IdStatus;
        const char* Situacao;
        int32_t Status;
    };
    // Nine codes are open and 16 is cancelled. The rest check that registered is also the answer
    // for codes between the open ones, such as 5, just above them, such as 19, and for the
    // negative -1.
    const TCaso casos[] = {
        {3, "ABERTA", 1},      {4, "ABERTA", 1},      {6, "ABERTA", 1},      {7, "ABERTA", 1},
        {10, "ABERTA", 1},     {11, "ABERTA", 1},     {14, "ABERTA", 1},     {15, "ABERTA", 1},
        {18, "ABERTA", 1},     {16, "CANCELADA", 3},  {0, "REGISTRADA", 3},  {5, "REGISTRADA", 3},
        {17, "REGISTRADA", 3}, {19, "REGISTRADA", 3}, {-1, "REGISTRADA", 3},
    };
    // The expectations do not stop the loop, so one run reports all wrong codes, with the code
    // printed to tell them apart.
    for (const TCaso& caso : casos) {
        EXPECT_EQ(TOrdemServicoClipp::Situacao(caso.IdStatus), caso.Situacao) << caso.IdStatus;
        EXPECT_EQ(TOrdemServicoClipp::StatusPedido(caso.IdStatus), caso.Status) << caso.IdStatus;
    }
}

// The limit lies between the 11 digits of a CPF and the 14 of a CNPJ. An empty document counts as
// a natural person's, which agrees with client 4 being imported as F.
TEST(ClienteClipp, ADocumentOfAtMostTwelveDigitsIsANaturalPersons) {
    struct TCaso {
        const char* Documento;
        bool Fisica;
    };
    // The 12 and 13 digit cases pin the limit itself: lowering it to 11 would break only the 12
    // digit one.
    const TCaso casos[] = {
        {"", true}, {"52998224725", true}, {"123456789012", true}, {"1234567890123", false},
        {"11222333000181", false},
    };
    for (const TCaso& caso : casos) {
        EXPECT_EQ(TClienteClipp::EhPessoaFisica(caso.Documento), caso.Fisica) << caso.Documento;
    }
}
