// A Plenus database file migrated without a window: the driver asks for the
// file, copies brands, sections and groups before the products and offers
// "1-Produtos" and "2-Clientes"; the conformance suite runs both over the
// sample rows, and the special cases of the system are checked here.
#include "converter/sources/files/UDriverPlenus.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportador.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/files/UClientePlenus.h"
#include "converter/sources/files/UProdutoPlenus.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace EngineTest;

namespace {

// The ERP's database holds group 1 (with its sub-group 1), under which the
// copied sub-groups go; the schema fixture has neither. The suite's target
// is the current thread's connection when the source is prepared.
void SemeiaGrupo1() {
    // Each seed statement runs separately through ExecSQL, on whatever connection the current
    // thread holds, so that connection must already be the target when this is called.
    for (const std::string& comando : OrigemFirebirdTeste::Comandos(Conformidade::GrupoGeral())) {
        ExecSQL(comando);
    }
}

// Describes the Plenus import to the conformance suite: how to set up the source, what each import
// must leave in the target, and which departures from the suite's general rules are accepted. Each
// accepted departure is a pair of a flag and its reason; an empty pair accepts nothing. The
// expectations and the departures have to agree: the product rows that vanish without a message,
// for example, need the answer given by PulaLinhasSemRecusar.
class TContextoPlenus : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "Plenus"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverPlenus>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        // The path goes into the answers first, because the next line reads it back to create the
        // file there. It is also the file the driver gets when it asks for its source.
        respostas.Arquivo = pasta + "/PLENUS.FDB";
        OrigemFirebirdTeste::CriaOrigem("plenus_source.sql", *respostas.Arquivo);
        // Group 1 has to be in the target before the driver's steps copy the sub-groups: 10 and 11
        // are expected with IdGrupo 1.
        SemeiaGrupo1();
    }
    // Each entry holds the import's name, the rows read, the rows written, the messages of the
    // refused rows, the rows added to each table, and queries with the exact rows they must
    // return. The table figures count additions only: TESTSUBGRUPO has 2, though its query lists 3
    // rows, because the seeded sub-group 1 was there before. Amounts are multiplied by 100 and
    // cast to integers so that they compare as plain text: 599 is a price of 5.99 and 1250 a stock
    // of 12.50.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Products get new ids: 12 rows give ids 1 to 11 without a gap, so the row passed over
        // uses none up. The internal code of id 7, 1100100000074, ends in that id and the EAN-13
        // check digit: 1 + 3 + 1 + 7 * 3 = 26, and 4 more make 30. Clients keep their source ids:
        // the eight written and the refused 7 are the nine rows read, and 3 is not among them.
        // Dates selected as such read 10/05/2019; those the query merges with text read
        // 2015-03-10.
        return {
            {"Produtos", 12, 11, {},
             {{"TESTPRODUTO", 11}, {"TESTPRODUTOEMPRESA", 11}, {"TESTPRODUTOMOVIMENTO", 3}, {"TESTPRODUTOESTOQUE", 3},
              {"TESTMARCA", 2}, {"TESTCLASSE", 2}, {"TESTSUBGRUPO", 2}},
             {{"SELECT IdProduto, Descricao, CodBarras, CodReferencia, Embalagem, COALESCE(CodNCM, ''), "
               "COALESCE(IdSubGrupo, -1), COALESCE(IdClasse, -1), COALESCE(IdMarca, -1), "
               "CAST(PrecoVenda * 100 AS INTEGER), CAST(Reposicao_Atual * 100 AS INTEGER), "
               "CAST(Reposicao_MedioAtual * 100 AS INTEGER), CAST(DataCadastro AS DATE) FROM TEstProduto "
               "WHERE DataCadastro < '2025-01-01' OR IdProduto > 0 ORDER BY IdProduto",
               {{"1", "Açúcar Cristal 1kg", "7891000100103", "REF-01", "UN", "17019900", "10", "20", "30", "599", "320", "320",
                 "10/05/2019"},
                // A tax-unit text is its first word.
                {"2", "Refrigerante Fardo", "7894900011517", "", "FD", "22021000", "11", "21", "31", "3990", "2550", "2550",
                 "02/01/2020"},
                {"3", "Refrigerante Caixa", "7894900011524", "", "CX", "22021000", "11", "21", "31", "8990", "6000", "6000",
                 "02/01/2020"},
                // No base data: no sub-group, class or brand.
                {"4", "Avulso", "7890000000048", "", "KG", "", "-1", "-1", "-1", "0", "0", "0", ""},
                {"5", "Sal Refinado", "7891000100509", "", "UN", "25010019", "10", "20", "30", "0", "0", "0", "03/03/2018"},
                {"6", "Farinha de Trigo", "7891000100608", "", "UN", "", "10", "20", "30", "0", "0", "0", "03/03/2018"},
                // The repeated barcode was passed over; no barcode: the
                // internal code of the id drawn.
                {"7", "Pão Francês", "1100100000074", "", "KG", "", "10", "20", "30", "0", "0", "0", "06/06/2021"},
                // Stored in Windows-1252, as the ERP holds text.
                {"8", "Chá ?ód? ?? € ?", "7891000100905", "", "UN", "", "10", "20", "30", "0", "0", "0", ""},
                // The latest price row is another company's.
                {"9", "Biscoito", "7891000101001", "", "PC", "", "10", "20", "30", "0", "0", "0", ""},
                // The latest of two price rows.
                {"10", "Café 500g", "7891000101100", "", "UN", "", "11", "21", "31", "1349", "875", "875", ""},
                {"11", "Óleo de Soja", "7891000101209", "", "UN", "", "10", "20", "30", "0", "0", "0", ""}}},
              {"SELECT p.Descricao, m.IdAlmox, CAST(m.Qtde * 100 AS INTEGER) FROM TEstProdutoMovimento m "
               "JOIN TEstProduto p ON p.IdProduto = m.IdProduto ORDER BY 1",
               // Negative, zero and other companies' or places' stock write none.
               {{"Açúcar Cristal 1kg", "1", "1250"}, {"Refrigerante Caixa", "1", "200"}, {"Refrigerante Fardo", "1", "400"}}},
              {"SELECT IdMarca, Descricao, Usuario FROM TEstMarca ORDER BY 1", {{"30", "Nestlé", "IMPORTACAO"}, {"31", "Café Três Corações €", "IMPORTACAO"}}},
              {"SELECT IdClasse, Descricao, Usuario FROM TEstClasse ORDER BY 1", {{"20", "Mercearia", "IMPORTACAO"}, {"21", "Bebidas", "IMPORTACAO"}}},
              {"SELECT IdSubGrupo, IdGrupo, Descricao, Usuario FROM TEstSubGrupo ORDER BY 1", {{"1", "1", "GERAL", ""}, {"10", "1", "Açúcares", "IMPORTACAO"}, {"11", "1", "Refrigerantes", "IMPORTACAO"}}}}},
            {"Clientes", 9, 8, {"Cliente: 7 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 8}, {"TRECCLIENTEEMPRESA", 8}, {"TRECCLIENTEENDERECO", 8}, {"TGERPESSOAFISICA", 8}},
             {{"SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, OrgaoExpedidor, indIEDest, "
               "COALESCE(InscMunicipal, ''), COALESCE(InscProdutor, ''), COALESCE(Obs, ''), Contato, ContatoFone, "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE CAST(DataCadastro AS DATE) END "
               "FROM TGerPessoa ORDER BY IdPessoa",
               // The registration's digits are the state registration of
               // every client; the e-mail is the contact's name.
               {{"1", "JOSE DA SILVA", "ZE DO ACOUGUE", "F", "52998224725", "123456789", "SSPMT", "1", "1234", "",
                 "Cliente antigo", "jose@exemplo.com.br", "6533221100", "2015-03-10"},
                {"2", "MERCADO BOM PRECO LTDA", "MERCADO BOM PRECO LTDA", "J", "11222333000181", "00130000019", "",
                 "1", "", "99887", "", "", "6536240000", "2018-07-01"},
                {"4", "MARIA APARECIDA", "CIDA", "F", "11144477735", "", "", "9", "", "", "", "", "", "2021-05-05"},
                {"5", "CLIENTE DE LONGE", "CLIENTE DE LONGE", "F", "90815246030", "", "", "9", "", "", "", "", "",
                 "2010-10-10"},
                // No person kind: a legal person; no date: today.
                {"6", "CLIENTE SEM CIDADE", "CLIENTE SEM CIDADE", "J", "13648072076", "", "", "9", "", "", "", "", "",
                 "HOJE"},
                {"8", "UKASZ WOJCIK", "CAFE    OD", "F", "", "", "", "9", "", "", "", "", "", "2022-01-01"},
                // A small "f" is no natural person; "ISENTO" has no digits.
                {"9", "PAPELARIA PONTO CERTO", "PONTO CERTO", "J", "71506168000111", "", "", "9", "", "", "", "", "",
                 "2013-01-01"},
                {"10", "PEDRO D'AVILA; O'BRIEN", "PEDRO D'AVILA; O'BRIEN", "F", "43365874009", "5566778", "SSP", "1", "",
                 "", "", "", "", "2014-04-04"}}},
              {"SELECT IdCliente, Tipo, Endereco, Numero, Complemento, Bairro, CEP, COALESCE(IdCidade, -1), Fone, "
               "Celular, Email FROM TRecClienteEndereco ORDER BY IdCliente, Tipo",
               // The billing CEP; the city by its IBGE code, none when the
               // code is empty or unknown.
               {{"1", "1", "RUA SAO JOAO", "123", "APTO 2 PERTO DA PRACA", "CENTRO SUL", "78.005-000", "3998",
                 "6533221100", "65999990001", "jose@exemplo.com.br"},
                {"2", "1", "AV. GETULIO VARGAS", "1500", " ", "JARDIM ITALIA", "78.550-000", "4001", "6536240000", "", ""},
                {"4", "1", "RUA C", "10", " ", "", "", "-1", "", "", ""},
                {"5", "1", "RUA G", "4", " ", "", "69.900-000", "-1", "", "", ""},
                {"6", "1", "", "S/N", " ", "", "", "-1", "", "", ""},
                {"8", "1", "ULICA  O TA", "12", "BLOCO   ", "CENTRO SUL", "78.005-000", "3998", "", "", ""},
                {"9", "1", "RUA N", "12", " ", "CENTRO SUL", "78.005-000", "3998", "", "", ""},
                {"10", "1", "RUA 7 DE SETEMBRO; ESQUINA", "45", " CASA 'A'", "JARDIM ITALIA", "78.005-010", "3998", "",
                 "", ""}}},
              {"SELECT IdPessoa, EstadoCivil, COALESCE(Nascimento, ''), FiliacaoPai, FiliacaoMae "
               "FROM TGerPessoaFisica ORDER BY IdPessoa",
               // The details are written for every client.
               {{"1", "CASADO", "1980-02-15", "João da Silva", "Ana da Silva"},
                {"2", "", "", "", ""},
                {"4", "", "", "", ""},
                {"5", "", "", "", ""},
                {"6", "", "", "", ""},
                {"8", "", "", "", ""},
                {"9", "", "", "", ""},
                {"10", "SOLTEIRO", "", "", ""}}}}},
        };
    }
    // Names the tables that the steps before an import fill, as opposed to the import's own rows.
    // Only the products have such steps; the test of the offered imports checks that the clients
    // have none.
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao,
                                                 const std::string& tabela) const override {
        // The comparison is case-sensitive, so the names must be spelled as in Importacoes: tables
        // in capitals, imports as "Produtos" and "Clientes".
        if (importacao == "Produtos" && (tabela == "TESTMARCA" || tabela == "TESTCLASSE" || tabela == "TESTSUBGRUPO")) {
            return {true, "brands, sections and groups are copied before the products"};
        }
        return {};
    }
    // The table alone decides and the import's name is not looked at. That is enough because each
    // table named here is filled on behalf of only one of the two imports.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TESTMARCA" || tabela == "TESTCLASSE" || tabela == "TESTSUBGRUPO") {
            return {true, "the products' clean-up leaves the copied classification"};
        }
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up leaves the natural persons' details"};
        }
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        // The import adds three stock rows, one for each of its three movements. Deleting the
        // movements brings the quantities to zero but does not remove the rows.
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        // The remaining tables, such as TESTPRODUTO, TESTPRODUTOMOVIMENTO and TGERPESSOA, get no
        // exception.
        return {};
    }
    // Accounts for rows that are neither written nor refused. Products read 12 and write 11 with
    // an empty message list, so one row needs this explanation. Clients read 9 and write 8, and
    // the message for client 7 already covers the difference.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target holds is passed over"};
        }
        return {};
    }
    // Both imports have an exception here, so there is no empty answer. In the sample rows it
    // comes down to one record each: "Pão Francês", which has no barcode in the source, and client
    // 8, whose CPFCNPJ is empty.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product without a barcode is written again under the next free id"};
        }
        return {true, "a client without a document has nothing to be found by, so it is written again"};
    }
};

// The suite receives the address of this object and uses it while the tests run, so it must live
// as long as the program; a local object would leave a dangling pointer.
const TContextoPlenus Contexto;

}  // namespace

// Runs the suite's parameterised tests once, with this context as their only parameter. The prefix
// keeps them apart from the same tests run for other drivers, and NomeDoContexto supplies the
// suffix of their names.
INSTANTIATE_TEST_SUITE_P(Plenus, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

using OrigemFirebirdTeste::TAmbiente;

// Starts the driver over a source built from the fixture, with group 1 seeded in the target. The
// statements in alteracoes change the source's structure, which is how a test gets a database
// lacking a table or a column.
TAmbiente AmbientePlenus(const std::vector<std::string>& alteracoes = {}) {
    return TAmbiente("Plenus", ClasseDriver<TDriverPlenus>(), "plenus_source.sql", alteracoes,
                     OrigemFirebirdTeste::Comandos(Conformidade::GrupoGeral()));
}

}  // namespace

TEST(DriverPlenus, AsksForItsFileAndOffersProductsThenClients) {
    // No seed is passed: this test looks only at the file request, the offered imports and the
    // registered steps, and runs no import.
    TAmbiente ambiente("Plenus", ClasseDriver<TDriverPlenus>(), "plenus_source.sql");
    // An assertion that ends the test, because the lines below dereference the optional.
    ASSERT_TRUE(ambiente.Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(ambiente.Respostas.UltimoPedidoArquivo->Titulo, "Abrir banco de Origem");
    EXPECT_EQ(ambiente.Respostas.UltimoPedidoArquivo->Filtro, "Plenus Firebird database|*.fdb");
    EXPECT_EQ(ambiente.Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    // Ends the test on a wrong count, before the elements are indexed.
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 2u);
    EXPECT_EQ(DriverAtual->Implementacoes[0]->SQL, TDriverPlenus::SQLProdutos);
    EXPECT_EQ(DriverAtual->Implementacoes[1]->SQL, TDriverPlenus::SQLClientes);
    // The classification is copied before the products, in this order.
    EXPECT_EQ(ProcedimentosAntes.Passos("TImportProdutos").size(), 3u);
    // Steps are registered under the name of the import routine's class, not under the name the
    // user sees.
    EXPECT_TRUE(ProcedimentosAntes.Passos("TImportClientes").empty());
}

// The tax-unit factor as the reader takes it, row by row.
TEST(DriverPlenus, AFactorAbove999BecomesOne) {
    // Only the reader is exercised here: rows of the opened query are loaded into a product one at
    // a time, and nothing is written to the target.
    TAmbiente ambiente = AmbientePlenus();
    TMemDataSet& dados = ambiente.Implementacao("Produtos").Abre();
    struct Caso {
        int id;
        const char* unidade;
        double fator;
    };
    // The limit is inclusive: product 3 keeps its 999. A factor beyond it is replaced by 1, as for
    // product 2, and not cut down to 999.
    const Caso casos[] = {{1, "UN", 1}, {2, "FD", 1}, {3, "CX", 999}};
    for (const Caso& caso : casos) {
        // CarregaOrigem reads the row the dataset stands on, so a row that is not found must end
        // the test; otherwise another product's values would be compared.
        ASSERT_TRUE(OrigemFirebirdTeste::VaiPara(dados, "ID_PRODUTO", caso.id)) << caso.id;
        // A new reader for each row, so that nothing loaded from the previous one can remain.
        auto produto = UProdutoVorn::TProduto::CreateOrigem(TProdutoPlenus::ClassInfo(), nullptr);
        produto->CarregaOrigem(dados);
        EXPECT_EQ(produto->Unidade.Nome, caso.unidade) << caso.id;
        // Comparing doubles for equality is sound here, as 1 and 999 are represented exactly.
        EXPECT_EQ(produto->Unidade.Fator, caso.fator) << caso.id;
    }
}

TEST(DriverPlenus, TheSourceIdIsKeptOnlyWhenNoNewIdsAreDrawn) {
    TAmbiente ambiente = AmbientePlenus();
    TMemDataSet& dados = ambiente.Implementacao("Produtos").Abre();
    ASSERT_TRUE(OrigemFirebirdTeste::VaiPara(dados, "ID_PRODUTO", 12));
    // The same source row is loaded under both settings. With new ids on, the reader leaves
    // IdProduto at 0 and the id is drawn later by the import; with them off it carries the
    // source's 12.
    for (bool novos : {true, false}) {
        // Set before the reader is created and loaded, so that the whole reading happens under the
        // setting being checked.
        GerarNovoIdProduto = novos;
        auto produto = UProdutoVorn::TProduto::CreateOrigem(TProdutoPlenus::ClassInfo(), nullptr);
        produto->CarregaOrigem(dados);
        EXPECT_EQ(produto->IdProduto, novos ? 0 : 12) << novos;
    }
    // The option is global and outlives this test, so its default is put back for the tests that
    // follow. A failed EXPECT_EQ in the loop does not end the test, so this line is still reached.
    GerarNovoIdProduto = true;
}

// A source without a table or a column the driver reads fails when the
// import is opened, naming it.
TEST(DriverPlenus, AMissingTableOrColumnFailsWhenTheImportIsOpened) {
    struct Caso {
        const char* alteracao;
        const char* importacao;
        const char* nome;
    };
    // For each import, one dropped table and one dropped column. The name is the part of the
    // database's message that must appear.
    const Caso casos[] = {
        {"DROP TABLE PRODUTO_PRECOS_EVOLUCAO", "Produtos", "PRODUTO_PRECOS_EVOLUCAO"},
        {"ALTER TABLE PRODUTOS DROP QUANT_TRIB", "Produtos", "QUANT_TRIB"},
        {"DROP TABLE BAIRRO", "Clientes", "BAIRRO"},
        {"ALTER TABLE CLIENTES_FORNECEDORES DROP RG_UF_EMISSAO", "Clientes", "RG_UF_EMISSAO"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.alteracao);
        // Each case builds its own source, so one dropped object does not affect the next case.
        // This stands outside the try block on purpose: the driver must still start over the
        // incomplete source, and only opening the import may fail.
        TAmbiente ambiente = AmbientePlenus({caso.alteracao});
        try {
            ambiente.Implementacao(caso.importacao).Abre();
            // Reached only when opening did not throw; it records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "opened";
        } catch (const std::exception& e) {
            // Only the missing object's name is looked for, since the rest of the text is the
            // database's. The full message is printed when the name is absent.
            EXPECT_NE(std::string(e.what()).find(caso.nome), std::string::npos) << e.what();
        }
    }
}
