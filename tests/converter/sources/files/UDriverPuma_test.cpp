// A Puma Sistemas database file migrated without a window: the driver asks
// for the file with its own question and offers suppliers, clients,
// brands, groups, sub-groups and products (with their shelves); the
// conformance suite runs them over the sample rows, and the special cases
// of the system are checked here.
#include "converter/sources/files/UDriverPuma.h"

#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Everything the shared conformance suite has to know about this driver: its class, a source to
// open, the results wanted of each import and the places where the driver may depart from the
// suite's usual rules. The overrides are const, so one instance serves every test of the suite and
// keeps no state between them.
class TContextoPuma : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "Puma"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverPuma>(); }
    // The path is stored first because the next line dereferences it to create the database there.
    // The same field is then the answer to the driver's file question, so the file made and the
    // file opened cannot differ.
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/PUMA.FDB";
        OrigemFirebirdTeste::CriaOrigem("puma_source.sql", *respostas.Arquivo);
    }
    // Each entry gives the import's name, the rows read, the rows written, the refusal messages,
    // the row count by table, and queries with the rows they must return. Values are compared as
    // text, so the queries turn nulls into '' or -1 and scale decimals to whole numbers: a price
    // of 5.99 is wanted as 599. People are sorted and joined by Matricula, the source's code,
    // since their ids are generated by the run.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // The counts follow from the rows. Five clients with addresses of type 1, 3 and 4 give 15
        // address rows, and four of the five are natural persons, C002 being the legal one.
        // Products have three shelf rows but two movements, as product 105 has a shelf and a stock
        // of 0. Client C004 is registered on the day of the run, so the query replaces today's
        // date with 'HOJE' and the expected row stays the same on any day.
        return {
            {"Fornecedores", 4, 4, {}, {{"TPAGFORNECEDOR", 4}},
             {{"SELECT Matricula, Nome, Fantasia, Tipo, CPFCNPJ, RGIE, Contato, Usuario, Endereco, Numero, "
               "Complemento, Bairro, COALESCE(IdCidade, -1), CEP, Fone, Fax, HomePage, Email "
               "FROM TPagFornecedor ORDER BY Matricula",
               // New ids, the source code kept; the city by the CEP, else by the
               // IBGE code, and the CEP is the city's.
               {{"F001", "DISTRIBUIDORA CUIABA LTDA", "DISTRIB CUIABA", "J", "11222333000181", "131234567", "MARCIA",
                 "IMPLANTACAO", "Av. Beira Rio", "100", "Galpão 2", "Porto", "3998", "78005000", "6533220000",
                 "6533220001", "www.distrib.com.br", "vendas@distrib.com.br"},
                {"F002", "JOAO VERDUREIRO", "", "F", "52998224725", "", "", "IMPLANTACAO", "Rua das Hortas", "5", "", "",
                 "4001", "78550000", "65999991234", "", "", ""},
                {"F003", "OD  IMPORTACAO", "CAFE", "J", "04252011000110", "", "", "IMPLANTACAO", "Ulica ?ó?ta", "S/N",
                 "", "", "3998", "78005000", "", "", "", ""},
                // A CEP the target does not know: no city and no CEP.
                {"F004", "FORNECEDOR DE LONGE", "", "F", "", "", "", "IMPLANTACAO", "", "S/N", "", "", "-1", "", "", "",
                 "", ""}}}}},
            {"Clientes", 6, 5, {"Cliente: 0 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 5}, {"TRECCLIENTEEMPRESA", 5}, {"TRECCLIENTEENDERECO", 15}, {"TGERPESSOAFISICA", 4}},
             {{"SELECT Matricula, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, OrgaoExpedidor, indIEDest, "
               "COALESCE(InscMunicipal, ''), COALESCE(InscProdutor, ''), Ativo, Contato, ContatoFone, "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE CAST(DataCadastro AS DATE) END "
               "FROM TGerPessoa ORDER BY Matricula",
               // The state registration is the identity document only, so a
               // legal person keeps none.
               {{"C001", "JOSE DA SILVA", "ZE DO ACOUGUE", "F", "52998224725", "123456789", "", "9", "1234", "001",
                 "S", "MARIA", "6533221100", "2015-03-10"},
                {"C002", "MERCADO BOM PRECO LTDA", "BOM PRECO", "J", "11222444000105", "", "", "9", "", "", "S", "",
                 "6536240000", "2018-07-01"},
                {"C003", "MARIA APARECIDA", "", "F", "11144477735", "", "", "9", "", "", "S", "", "", "2021-05-05"},
                {"C004", "CLIENTE SEM CIDADE", "", "F", "13648072076", "", "", "9", "", "", "S", "", "", "HOJE"},
                {"C006", "UKASZ WOJCIK", "CAFE    OD", "F", "28192618001", "", "", "9", "", "", "S", "", "",
                 "2022-01-01"}}},
              {"SELECT p.Matricula, e.Tipo, e.Endereco, e.Numero, e.Complemento, e.Bairro, e.CEP, "
               "COALESCE(e.IdCidade, -1), e.Fone, e.Email, e.HomePage FROM TRecClienteEndereco e "
               "JOIN TGerPessoa p ON p.IdPessoa = e.IdCliente ORDER BY p.Matricula, e.Tipo",
               // Main, delivery and payment: each its own CEP, else the row's
               // IBGE code, else 5100250; the e-mail on the main one only.
               {{"C001", "1", "RUA SAO JOAO", "123", "APTO 2", "CENTRO SUL", "78.005-000", "3998", "6533221100",
                 "jose@exemplo.com.br", "www.jose.com"},
                {"C001", "3", "RUA DA ENTREGA", "9", "FUNDOS", "JARDIM ITALIA", "78.550-000", "4001", "6533222200", "",
                 "www.jose.com"},
                {"C001", "4", "RUA DO PAGAMENTO", "77", "SALA 1", "BOA ESPERANCA", "78.005-000", "3998", "6533223300",
                 "", "www.jose.com"},
                {"C002", "1", "AV. GETULIO VARGAS", "1500", "", "CENTRO", "78.550-000", "4001", "6536240000",
                 "contato@bompreco.com.br", ""},
                {"C002", "3", "", "S/N", "", "", "78.550-000", "4001", "", "", ""},
                {"C002", "4", "", "S/N", "", "", "78.550-000", "4001", "", "", ""},
                {"C003", "1", "RUA C", "10", "", "", "78.580-000", "4002", "", "", ""},
                {"C003", "3", "RUA C", "10", "", "", "78.580-000", "4002", "", "", ""},
                {"C003", "4", "RUA C", "10", "", "", "78.580-000", "4002", "", "", ""},
                {"C004", "1", "", "S/N", "", "", "78.580-000", "4002", "", "", ""},
                {"C004", "3", "", "S/N", "", "", "78.580-000", "4002", "", "", ""},
                {"C004", "4", "", "S/N", "", "", "78.580-000", "4002", "", "", ""},
                // A CEP and an IBGE code the target does not know: no city.
                {"C006", "1", "ULICA  O TA", "12", "BLOCO", "RODMIE CIE", "", "-1", "", "", ""},
                {"C006", "3", "", "S/N", "", "", "", "-1", "", "", ""},
                {"C006", "4", "", "S/N", "", "", "", "-1", "", "", ""}}},
              {"SELECT p.Matricula, f.Sexo, f.EstadoCivil, COALESCE(f.Nascimento, ''), f.Conjuge, f.FiliacaoPai, "
               "f.FiliacaoMae FROM TGerPessoaFisica f JOIN TGerPessoa p ON p.IdPessoa = f.IdPessoa "
               "ORDER BY p.Matricula",
               // Natural persons only.
               {{"C001", "M", "CASADO", "1980-02-15", "Ana da Silva", "João Pai", "Maria Mãe"},
                {"C003", "M", "SOLTEIRO", "", "", "", ""},
                {"C004", "M", "SOLTEIRO", "", "", "", ""},
                {"C006", "M", "SOLTEIRO", "", "", "", ""}}}}},
            {"Marcas", 3, 3, {}, {{"TESTMARCA", 3}},
             {{"SELECT IdMarca, Descricao FROM TEstMarca ORDER BY IdMarca",
               {{"1", "Diversos"}, {"30", "Nestlé"}, {"31", "Café Três Corações €"}}}}},
            {"Grupos", 2, 2, {}, {{"TESTGRUPO", 2}},
             {{"SELECT IdGrupo, Descricao, IdTipo FROM TEstGrupo ORDER BY IdGrupo", // "1" and "01" are one group, its descriptions joined.
               {{"1", "Bebidas OU Refrigerantes", "1"}, {"2", "Mercearia", "1"}}}}},
            {"Sub-Grupos", 2, 2, {}, {{"TESTSUBGRUPO", 2}},
             {{"SELECT IdSubGrupo, IdGrupo, Descricao FROM TEstSubGrupo ORDER BY IdSubGrupo", {{"1", "1", "Bebidas OU Refrigerantes"}, {"2", "2", "Mercearia"}}}}},
            {"Produtos", 6, 5, {},
             {{"TESTPRODUTO", 5}, {"TESTPRODUTOEMPRESA", 5}, {"TESTPRODUTOMOVIMENTO", 2}, {"TESTPRODUTOESTOQUE", 3}},
             {{"SELECT IdProduto, Matricula, Descricao, CodBarras, CodReferencia, Embalagem, QtdeEmbalagem, "
               "UnidadeMedida, UnidadeMedidaQtde, COALESCE(CodNCM, ''), COALESCE(CodCEST, ''), "
               "COALESCE(IdSubGrupo, -1), COALESCE(IdMarca, -1), COALESCE(IdFornecedor, -1), "
               "CAST(PrecoVenda * 100 AS INTEGER), CAST(Reposicao_Atual * 100 AS INTEGER), Aplicacao, "
               "CAST(DataCadastro AS DATE) FROM TEstProduto ORDER BY IdProduto",
               // The measure unit from the source; the sale unit stays "UN".
               {{"100", "100", "ACUCAR CRISTAL 1KG", "7891000100103", "REF-01", "UN", "1", "FD", "10", "17019900",
                 "17.001.00", "2", "30", "1", "599", "320", "Açúcar refinado\r\nCozinha\r\n", "10/05/2019"},
                // A group code that is no number: sub-group 1.
                {"101", "101", "REFRIGERANTE COLA 2L", "7894900011517", "", "UN", "1", "UN", "1", "22021000", "", "1",
                 "31", "1", "850", "525", "\r\n\r\n", "02/01/2020"},
                {"102", "102", "SAL REFINADO", "7891000100509", "", "UN", "1", "UN", "1", "", "", "2", "1", "1", "249",
                 "100", "\r\n\r\n", ""},
                {"103", "103", "PAO FRANCES", "1100100001033", "", "UN", "1", "KG", "1", "", "", "1", "1", "1", "1290",
                 "600", "\r\n\r\n", ""},
                {"105", "105", "CHA  OD", "7891000100905", "", "UN", "1", "CX", "12", "", "", "1", "1", "1", "1990",
                 "1000", "\r\n\r\n", ""}}},
              {"SELECT IdProduto, IdProdutoPrincipal, IdAlmox, COALESCE(Endereco, ''), "
               "CAST(EstDisponivel * 100 AS INTEGER) FROM TEstProdutoEstoque ORDER BY IdProduto",
               // The shelf cut to ten characters; a blank one, or a product
               // passed over, writes none.
               {{"100", "100", "1", "A-01", "1250"}, {"101", "101", "1", "CORREDOR-0", "400"}, {"105", "105", "1", "C-03", "0"}}}}},
        };
    }
    // Products read 6 rows and write 5 with an empty refusal list, a gap that has to be declared
    // here. Clients also lose one row of 6, but that one comes with a message in their entry, so
    // they are not named.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target holds is passed over"};
        }
        return {};
    }
    // Ids decide this: a generated id gives a second run nothing to match the earlier row by,
    // while products keep the source's number and are also recognised by barcode.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores" || importacao == "Clientes") {
            return {true, "suppliers and clients get new ids, so a second run writes them again"};
        }
        if (importacao == "Produtos") {
            return {};
        }
        // Brands, groups and sub-groups declare no exception either; their expected ids are fixed
        // numbers, not ones made by the run.
        return {};
    }
    // The table alone decides and the import's name is not looked at, which is enough because each
    // table named here belongs to one import's expectations. The comparison is case-sensitive, so
    // the names are written in upper case as in the row counts above.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up leaves the natural persons' details"};
        }
        // TESTPRODUTO and TESTPRODUTOMOVIMENTO have no branch, so for them the answer is the empty
        // one at the end.
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay when their products are deleted"};
        }
        return {};
    }
};

// The suite below receives the address of this object and not a copy, so it must live as long as
// the test program; at namespace scope it does. The unnamed namespace keeps the name local, which
// lets another driver's test define its own Contexto.
const TContextoPuma Contexto;

}  // namespace

// With a single value, each test of the suite runs once for this driver. The last argument makes
// the test's name suffix, which gtest requires to be unique and made of ASCII letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Puma, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {
using OrigemFirebirdTeste::TAmbiente;
}  // namespace

// Its own question: the default title, and the current folder when Puma's
// data folder is not there.
TEST(DriverPuma, AsksForItsFileWithItsOwnQuestion) {
    // Building the environment already starts the driver over a new source: no other call stands
    // between this line and the checks of the question asked and of DriverAtual.
    TAmbiente ambiente("Puma Sistemas", ClasseDriver<TDriverPuma>(), "puma_source.sql");
    // This has to be an ASSERT, because the lines below read through the optional and must not run
    // when no question was asked.
    ASSERT_TRUE(ambiente.Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(ambiente.Respostas.UltimoPedidoArquivo->Titulo, "");
    EXPECT_EQ(ambiente.Respostas.UltimoPedidoArquivo->Filtro, "Firebird database|*.fdb");
    // A condition on the machine, not on the driver: where Puma's folder exists the fallback to
    // the current folder cannot be seen, so the test stops here instead of comparing the wrong
    // folder.
    ASSERT_FALSE(std::filesystem::is_directory(TDriverPuma::PastaPuma));
    EXPECT_EQ(ambiente.Respostas.UltimoPedidoArquivo->PastaInicial, std::filesystem::current_path().string());
    // The size is asserted before the list is indexed up to 5. The positions follow the order of
    // the expected imports: suppliers, clients, brands, groups, sub-groups, products.
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 6u);
    EXPECT_EQ(DriverAtual->Implementacoes[3]->SQL, TDriverPuma::SQLGrupos);
    // Groups and sub-groups read the same query, so each source group becomes a group and a
    // sub-group of the same description, as the expected rows 1 and 2 of both tables show. A
    // change to that query reaches both imports.
    EXPECT_EQ(DriverAtual->Implementacoes[4]->SQL, TDriverPuma::SQLGrupos);
    EXPECT_EQ(DriverAtual->Implementacoes[5]->ClasseRotina->Nome, "TImportProdutosPuma");
}

// A source without a table or a column the readers take fails when the
// import is opened, naming it; the tables read whole are checked by the
// readers' columns, the shelf too.
TEST(DriverPuma, AMissingTableOrColumnFailsWhenTheImportIsOpened) {
    // One way to spoil the source: the statement that does it, the import that must notice, and
    // the name its error must contain. The names are in upper case because Firebird stores
    // unquoted identifiers so and the search below is case-sensitive.
    struct Caso {
        const char* alteracao;
        const char* importacao;
        const char* nome;
    };
    // FCFO feeds both suppliers and clients, so its columns are tried through either import: a
    // payment telephone for the first, delivery and payment address parts for the second. Brands
    // and products cover the loss of a whole table, and PRATELEIRA is the shelf column.
    const Caso casos[] = {
        {"ALTER TABLE FCFO DROP TELEFONEPGTO", "Fornecedores", "TELEFONEPGTO"},
        {"ALTER TABLE FCFO DROP COMPLEMENTREGA", "Clientes", "COMPLEMENTREGA"},
        {"ALTER TABLE FCFO DROP RUAPGTO", "Clientes", "RUAPGTO"},
        {"DROP TABLE TFAB", "Marcas", "TFAB"},
        {"ALTER TABLE TPRODUTO DROP PRATELEIRA", "Produtos", "PRATELEIRA"},
        {"DROP TABLE TPRODSALDO", "Produtos", "TPRODSALDO"},
    };
    // Every case builds its own source, so one statement's damage never adds to the next one's.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.alteracao);
        // This stands outside the try on purpose: the driver must still start over the damaged
        // source, and an exception here would fail the test instead of passing for the expected
        // one.
        TAmbiente ambiente("Puma Sistemas", ClasseDriver<TDriverPuma>(), "puma_source.sql", {caso.alteracao});
        try {
            ambiente.Implementacao(caso.importacao).Abre();
            // Reached only when Abre returns normally. ADD_FAILURE records the failure without
            // throwing, so the remaining cases still run.
            ADD_FAILURE() << "opened";
        } catch (const std::exception& e) {
            // Any standard exception is accepted, but only a message with the missing name passes;
            // an unrelated error fails and prints its own text.
            EXPECT_NE(std::string(e.what()).find(caso.nome), std::string::npos) << e.what();
        }
    }
}
