// An ATS database file migrated end to end without a window: the driver
// asks for the ".FB" file, sets its defaults and offers suppliers,
// products (after copying groups and sub-groups), clients and
// receivables; the conformance suite runs them over the sample database,
// and the cases of the ATS data are checked in the target.
#include "converter/sources/files/UDriverATS.h"

#include "converter/engine/UImportador.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/URotinaImportacao.h"
#include "foundation/DovSqlScript.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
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

// Creates a Firebird database at the given path from the fixture script. The extra script runs
// after it, so it can alter or drop tables that already hold the sample data.
void CriaOrigem(const std::string& caminho, const std::string& extra = {}) {
    TSQLConnection conexao;
    conexao.Params().SetValue("DataBase", caminho);
    conexao.Params().SetValue("User_Name", "SYSDBA");
    // Lets the operating system buffer the writes, which makes building the file faster; a
    // database made for one test does not need to survive a crash.
    conexao.Params().SetValue("ForcedWrites", "False");
    conexao.CreateDatabase("UTF8");
    DovSqlScript::RunScriptFile(conexao, TestSupport::FixturePath("ats_source.sql").string());
    if (!extra.empty()) {
        DovSqlScript::RunScript(conexao, extra);
    }
    // Closed before returning, because the driver opens the file through a connection of its own.
    conexao.Close();
}

// Tells the shared conformance suite how to build an ATS source, what each import must leave in
// the target, and where this driver departs from the general rules and why. Its methods are const
// and it holds no state, so one instance serves the whole suite.
class TContextoATS : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "ATS"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverATS>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        // The path is stored as the answer to the driver's request for a file. It has to be set
        // before the next line, which reads it back to create the database there.
        respostas.Arquivo = pasta + "/ATS.FB";
        CriaOrigem(*respostas.Arquivo);
    }
    // Each entry gives the import's name, two row counts, the expected refusal messages, the row
    // counts per target table, and queries with their expected rows as text. Receivables stand
    // after clients because they refer to client ids: those of clients 9 and 42, absent from the
    // target, are refused.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Amounts can be checked by hand. In TRecParcela ValorPendente is Valor less ValorBaixado:
        // 150.5500 - 50.2500 = 100.3000. UltimoRecebimento is the due date as soon as something
        // was paid, even 0.0100, and blank when nothing was. The 8 client addresses are one of
        // type 1 for each of the 5 clients, one of type 3 for client 1, and one of type 4 for
        // clients 2 and 4.
        return {
            {"Fornecedores", 4, 4, {}, {{"TPAGFORNECEDOR", 4}},
             {{"SELECT IdFornecedor, Nome, Fantasia, Tipo, RGIE, CPFCNPJ, Endereco, Numero, Bairro, CEP, "
               "Complemento, Contato, ContatoFone, Fone, Fax, IdCidade, Status, Usuario, CAST(Obs AS VARCHAR(200)) "
               "FROM TPagFornecedor ORDER BY IdFornecedor",
               {{"1", "DISTRIBUIDORA TRES IRMAOS LTDA", "DISTRIBUIDORA TRES IRMAOS LTDA", "J", "13.123.456-7",
                 "11222333000181", "RUA SAO JOAO", "12", "Centro Norte", "78005000", "Sala 1", "JOAO CONTATO",
                 "6533221100", "6533221100", "6533221101", "3998", "A", "IMPLANTACAO",
                 "Entrega às terças\r\nPedido mínimo R$ 500\r\n"},
                // A city the target does not know: none.
                {"2", "JOSE PECAS", "ZE PECAS", "F", "", "52998224725", "AV. BRASIL", "100", "Jardim Italia",
                 "69900000", "", "", "", "", "", "", "A", "IMPLANTACAO", ""},
                {"3", "", "", "F", "", "", "", "S/N", "", "", "", "", "", "", "", "", "A", "IMPLANTACAO", ""},
                // Characters outside plain ASCII become blanks in the plain texts;
                // only "J" makes a company.
                {"4", "CAFE  URO  OD  ", "MEGA", "F", "ISENTO", "", "ULICA  O TA", "S/N", " rodmie cie", "", "",
                 "ANA", "65991112222", "65991112222", "", "", "A", "IMPLANTACAO", ""}}}}},
            {"Produtos", 6, 4, {"Produto: 6 Mensagem: "},
             {{"TESTPRODUTO", 4}, {"TESTPRODUTOEMPRESA", 4}, {"TESTPRODUTOMOVIMENTO", 1}, {"TESTPRODUTOESTOQUE", 1},
              {"TESTGRUPO", 2}, {"TESTSUBGRUPO", 3}},
             {{"SELECT IdProduto, DescComum, CodReferencia, IdSubGrupo, Embalagem, CAST(VarejoPreco AS VARCHAR(30)), "
               "Fracionado, CodBarras, Ativo, EstoqueMinimo, EstoqueMaximo, IdFornecedor, CodNCM, CodCEST, "
               "CAST(Reposicao_Atual AS VARCHAR(30)), Usuario FROM TEstProduto ORDER BY IdProduto",
               {{"1", "Refrigerante Cola 2L", "CC2L", "10", "UN", "9.990000000000000", "N", "7894900011517", "S",
                 "5", "50", "1", "22021000", "0300700", "6.500000000000000", "IMPORTACAO"},
                // An empty sub-group and supplier take the defaults; no barcode
                // gives the internal one.
                {"2", "Sabão em Barra", "", "15", "CX", "15.50000000000000", "N", "1100100000029", "S", "0", "0",
                 "1", "", "", "9.000000000000000", "IMPORTACAO"},
                // So do texts that are no numbers.
                {"3", "Açúcar Cristal a granel", "ACG", "15", "KG", "4.250000000000000", "S", "7891000100103",
                 "N", "0", "0", "1", "17019900", "", "3.100000000000000", "IMPORTACAO"},
                // Stored in Windows-1252: what it cannot hold becomes "?".
                {"5", "Café Torrado €xtra ?…", "CAF", "20", "PCT", "12.34560000000000", "N", "7896005800017",
                 "S", "1", "10", "999", "", "", "0.000000000000000", "IMPORTACAO"}}},
              {"SELECT IdGrupo, Descricao, IdTipo, Tipo, Usuario FROM TEstGrupo ORDER BY IdGrupo",
               {{"1", "Bebidas", "1", "REV", "IMPORTACAO"}, {"2", "Mercearia e Grãos", "1", "REV", "IMPORTACAO"}}},
              {"SELECT IdSubGrupo, IdGrupo, Descricao, Usuario FROM TEstSubGrupo ORDER BY IdSubGrupo",
               {{"10", "1", "Refrigerantes", "IMPORTACAO"},
                {"15", "2", "Diversos", "IMPORTACAO"},
                {"20", "2", "Açúcar e Café", "IMPORTACAO"}}},
              // Only positive stock opens a movement (product 3 has -3, product 2 has 0).
              {"SELECT IdProduto, Qtde, IdAlmox FROM TEstProdutoMovimento", {{"1", "12", "1"}}}}},
            {"Clientes", 6, 5, {"Cliente: 9 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 5}, {"TRECCLIENTEEMPRESA", 5}, {"TRECCLIENTEENDERECO", 8}, {"TGERPESSOAFISICA", 2}},
             {{"SELECT IdPessoa, Pessoa, Nome, Fantasia, CPFCNPJ, RGIE, OrgaoExpedidor, indIEDest, Ativo, "
               "CAST(Obs AS VARCHAR(100)), Contato, Limite, LimiteValor, ChequeQuantidade, LimiteVcto, Endereco, "
               "Numero, Complemento, Bairro, CEP, IdCidade, Fone, Celular, Email, HomePage "
               "FROM TGerPessoa ORDER BY IdPessoa",
               {{"1", "F", "JOSE DA SILVA", "ZE DO ACOUGUE", "52998224725", "123456789", "", "9", "S", "Bom pagador",
                 "Maria", "UNICO", "500", "1", "", "Rua São João", "123", "Apto 2", "Centro Sul", "78005000", "3998",
                 "6533221100", "65999990001", "jose@example.com", "www.example.com"},
                // A company: its state registration reaches no column.
                {"2", "J", "MERCADO BOM PRECO LTDA", "BOM PRECO", "11222333000181", "", "", "9", "S", "", "",
                 "UNICO", "10000", "1", "", "Av. Getúlio Vargas", "1500", "Loja 3", "Goiabeiras", "78890000", "4003",
                 "", "", "", ""},
                // No postal code: the default one; no target city has it here.
                {"3", "F", "ANA LUCIA", "", "11144477735", "", "", "9", "N", "", "", "UNICO", "0", "1", "", "Rua C",
                 "10", "", "Centro", "68600000", "", "", "", "", ""},
                {"4", "F", "PEDRO D'AVILA", "", "39053344705", "", "", "9", "S", "", "", "UNICO", "0", "1", "",
                 "Rua 7 de Setembro", "45", "", "Porto", "99999999", "", "", "", "", ""},
                {"5", "F", "UKASZ WOJCIK", "CAFE", "", "", "", "9", "S", "", "", "UNICO", "0", "1", "", "Ulica ?ó?ta",
                 "12", "", "?ródmie?cie", "78005000", "3998", "", "", "", ""}}},
              {"SELECT IdCliente, Tipo, Endereco, Numero, Complemento, Bairro, CEP, IdCidade, Fone "
               "FROM TRecClienteEndereco ORDER BY IdCliente, Tipo",
               {{"1", "1", "Rua São João", "123", "Apto 2", "Centro Sul", "78.005-000", "3998", "6533221100"},
                {"1", "3", "Rua da Entrega", "S/N", "Galpão", "Industrial", "78.550-000", "4001", ""},
                {"2", "1", "Av. Getúlio Vargas", "1500", "Loja 3", "Goiabeiras", "78.890-000", "4003", ""},
                {"2", "4", "Av. da Cobrança", "12", "Sala 9", "Centro", "78.580-000", "4002", ""},
                {"3", "1", "Rua C", "10", "", "Centro", "68.600-000", "", ""},
                {"4", "1", "Rua 7 de Setembro", "45", "", "Porto", "99.999-999", "", ""},
                // An empty billing street still makes the billing address.
                {"4", "4", "", "S/N", "", "", "68.600-000", "", ""},
                {"5", "1", "Ulica ?ó?ta", "12", "", "?ródmie?cie", "78.005-000", "3998", ""}}},
              {"SELECT IdPessoa, CAST(Nascimento AS VARCHAR(10)) FROM TGerPessoaFisica ORDER BY IdPessoa",
               {{"1", "1980-05-10"}, {"5", "1990-12-31"}}}}},
            {"Contas a Receber", 7, 5, {"Cliente 9 não encontrado!", "Cliente 42 não encontrado!"},
             {{"TRECDOCUMENTO", 5}, {"TRECPARCELA", 5}},
             {{"SELECT IdCliente, Documento, Complemento, CAST(CAST(Emissao AS DATE) AS VARCHAR(10)), "
               "CAST(Valor AS VARCHAR(30)), Origem, QtdeParcela FROM TRecDocumento ORDER BY IdDocumento",
               {{"1", "NF 100", "Venda balcão", "2026-01-10", "300.0000", "IMP", "1"},
                {"1", "NF 101", "", "2026-01-15", "150.5500", "IMP", "1"},
                {"2", "NF 102", "Quitado", "2026-01-20", "80.0000", "IMP", "1"},
                {"3", "NF 103", "", "2026-02-01", "0.1000", "IMP", "1"},
                {"5", "NF 104", "Ação €", "2026-02-02", "1234.5600", "IMP", "1"}}},
              {"SELECT IdCliente, Parcela, IdTipoDocumento, CAST(Vencimento AS VARCHAR(10)), CAST(Valor AS "
               "VARCHAR(30)), CAST(ValorBaixado AS VARCHAR(30)), CAST(ValorPendente AS VARCHAR(30)), "
               "CAST(UltimoRecebimento AS VARCHAR(10)) FROM TRecParcela ORDER BY IdParcela",
               {{"1", "1", "1", "2026-02-10", "300.0000", "0.0000", "300.0000", ""},
                {"1", "1", "1", "2026-02-15", "150.5500", "50.2500", "100.3000", "2026-02-15"},
                // Fully paid: settled at its due date.
                {"2", "1", "1", "2026-02-20", "80.0000", "80.0000", "0.0000", "2026-02-20"},
                {"3", "1", "1", "2026-03-01", "0.1000", "0.0000", "0.1000", ""},
                {"5", "1", "1", "2026-03-02", "1234.5600", "0.0100", "1234.5500", "2026-03-02"}}}}},
        };
    }
    // Names the tables whose rows may remain after an import's clean-up, with the reason. The
    // empty answer at the end claims no exception. Names are compared exactly, so they must be
    // spelled as in Importacoes(), the tables in capitals.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao, const std::string& tabela) const override {
        // TESTPRODUTO and TESTPRODUTOMOVIMENTO are left out on purpose of this exception, so the
        // suite's general rule still holds for them.
        if (importacao == "Produtos" && (tabela == "TESTPRODUTOEMPRESA" || tabela == "TESTPRODUTOESTOQUE")) {
            return {true, "the products' clean-up leaves their company and stock rows, written again over themselves"};
        }
        // Clearing the products must not clear these, since the pre-steps filled them and not the
        // product rows.
        if (importacao == "Produtos" && (tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO")) {
            return {true, "the groups and sub-groups are the pre-steps' copies, not the products' own rows"};
        }
        if (importacao == "Clientes" && tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the person rows; their details are written over again"};
        }
        return {};
    }
    // Names the tables that a step before the import writes. They are the same two that
    // LimpezaMantem excuses for products, so another pre-step that fills a table would need an
    // entry in both methods.
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao, const std::string& tabela) const override {
        if (importacao == "Produtos" && (tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO")) {
            return {true, "the groups and sub-groups are copied before the products' transaction"};
        }
        return {};
    }
    // Explains a gap in the product counts: of 6 rows, 4 are imported and 1 is refused with a
    // message, which leaves 1 that is passed over without one.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already has is passed over"};
        }
        return {};
    }
    // Names the imports that write rows again when run a second time. Products get no exception,
    // as they are recognised in the target by their barcode.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores") {
            return {true, "suppliers keep their ATS code and are written again over themselves"};
        }
        // In the sample this is client 5, the one imported with an empty CPFCNPJ.
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        if (importacao == "Contas a Receber") {
            return {true, "open documents carry no key of the source: each import adds them again"};
        }
        return {};
    }
};

// Needs static lifetime, because the suite below receives its address and uses it while the tests
// run.
const TContextoATS Contexto;

}  // namespace

// Runs every test of the shared suite against this one context; the last argument supplies the
// name shown for it.
INSTANTIATE_TEST_SUITE_P(ATS, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// The target has the cities the suite seeds and one with the driver's
// default postal code.
std::string CidadesComCEPPadrao() {
    // Added to the suite's own script, this row lets the default postal code resolve to city 4100.
    // Without it the same code finds no city, as in the conformance rows above, where client 3 has
    // a blank IdCidade.
    return Conformidade::CidadesPadrao() +
           "INSERT INTO TGerCidade (IdCidade, Nome, CEP, CodigoIBGE, UF, IdPais) "
           "VALUES (4100, 'BRAGANCA', '68600000', 1501709, 'PA', 1058);\n";
}

// The driver started over the fixture's source before each test.
class DriverATSTest : public OrigemFirebirdTeste::TTesteDriver<TDriverATS> {
protected:
    // The lambda is needed because CriaOrigem has a second parameter with a default value, and a
    // default is lost when a function is passed as a pointer. It also means these tests use the
    // plain fixture, with no extra script.
    DriverATSTest()
        : TTesteDriver("ATS", [](const std::string& caminho) { CriaOrigem(caminho); }, CidadesComCEPPadrao(), "ats.fb") {}

    void SetUp() override {
        // The base class prepares source and target first; only then can the driver start. Test
        // bodies can therefore rely on the driver's defaults and on the recorded file request.
        TTesteDriver::SetUp();
        Inicia();
    }
    TResultadoImportacao Importa(const std::string& nome) { return Executa(nome); }

    // The rows of a query on the target (or the source), each cell as text.
    static std::vector<std::vector<std::string>> Linhas(TSQLConnection& conexao, const std::string& sql) {
        // Takes the connection as a parameter so that source and target rows come back in the same
        // text form and can be compared directly.
        return OrigemFirebirdTeste::Linhas(conexao, sql);
    }
    std::vector<std::vector<std::string>> Destinos(const std::string& sql) { return Linhas(*Leitura, sql); }
};

}  // namespace

TEST_F(DriverATSTest, StartingAsksForTheFBFileAndSetsTheDefaultsOfATSData) {
    // An assertion and not an expectation, since the next lines dereference the optional and must
    // not run when no file was asked for.
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "Abrir banco de Origem");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "ATS Database|*.FB");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    // These defaults fill gaps in the data: products 2 and 3 land in sub-group 15 and with
    // supplier 1, and clients without a postal code get 68600000.
    EXPECT_EQ(IdSubGrupoPadrao, 15);
    EXPECT_EQ(IdFornecedorPadrao, 1);
    EXPECT_EQ(ConfigCliente.CEPPadrao, "68600000");
    EXPECT_EQ(DriverAtual->GetNome(), "ATS");
    std::vector<std::string> sqls;
    // The SQL texts are gathered in the driver's own order, so comparing the two lists checks the
    // number of imports and their sequence as well as the queries.
    for (const auto& implementacao : DriverAtual->Implementacoes) {
        sqls.push_back(implementacao->SQL);
    }
    EXPECT_EQ(sqls, (std::vector<std::string>{TDriverATS::SQLFornecedores, TDriverATS::SQLProdutos,
                                              TDriverATS::SQLClientes, TDriverATS::SQLReceber}));
    // The two copies run before products, groups first; nothing else has steps.
    EXPECT_EQ(ProcedimentosAntes.Passos("TImportProdutos").size(), 2u);
    // An empty list here guards against a copy step being registered for the wrong import.
    EXPECT_TRUE(ProcedimentosAntes.Passos("TImportClientes").empty());
    EXPECT_TRUE(ProcedimentosDepois.Passos("TImportProdutos").empty());
}

// The copies of the pre-steps write the group kind and the importing user.
TEST_F(DriverATSTest, ProductsFindTheirGroupsCopiedBeforeThem) {
    // Only products are asked for; the groups and sub-groups checked below must come from the
    // steps that run before them.
    TResultadoImportacao r = Importa("Produtos");
    EXPECT_EQ(Destinos("SELECT IdGrupo, Descricao, IdTipo, Tipo, Usuario FROM TEstGrupo ORDER BY IdGrupo"),
              (std::vector<std::vector<std::string>>{{"1", "Bebidas", "1", "REV", "IMPORTACAO"},
                                                     {"2", "Mercearia e Grãos", "1", "REV", "IMPORTACAO"}}));
    // Products 2 and 3 have no usable sub-group in the source and take 15, which exists only
    // because the sub-groups were copied first.
    EXPECT_EQ(Destinos("SELECT IdProduto, IdSubGrupo FROM TEstProduto ORDER BY IdProduto"),
              (std::vector<std::vector<std::string>>{{"1", "10"}, {"2", "15"}, {"3", "15"}, {"5", "20"}}));
    // Stops the test when the count is wrong, as the next line reads the first element.
    ASSERT_EQ(r.Recusadas.size(), 1u);
    // The default replaces only an empty or unreadable sub-group. One that is a number but not
    // among the copied 10, 15 and 20 is kept, and the target's foreign key refuses the product.
    EXPECT_NE(r.Recusadas[0].Mensagem.find("TESTPRODUTO_FK_SUBGRUPO"), std::string::npos) << r.Recusadas[0].Mensagem;
}

TEST_F(DriverATSTest, AClientWithoutPostalCodeGetsTheDefaultOneAndItsCity) {
    Importa("Clientes");
    // The person table holds the code as bare digits, 68600000, while the address table below
    // holds it as 68.600-000. Both must lead to city 4100. The main address of client 4 keeps its
    // own code 99999999 although no city matches: only an empty code is replaced.
    EXPECT_EQ(Destinos("SELECT CEP, IdCidade FROM TGerPessoa WHERE IdPessoa = 3"),
              (std::vector<std::vector<std::string>>{{"68600000", "4100"}}));
    // The empty billing street of client 4 takes the default too.
    EXPECT_EQ(Destinos("SELECT Tipo, Endereco, CEP, IdCidade FROM TRecClienteEndereco WHERE IdCliente = 4 "
                       "ORDER BY Tipo"),
              (std::vector<std::vector<std::string>>{{"1", "Rua 7 de Setembro", "99.999-999", ""},
                                                     {"4", "", "68.600-000", "4100"}}));
}

// The open value in the target equals, to the cent, what the source's rows
// give: each document of an imported client for its value less what was
// paid. Documents of clients that are not there are refused.
TEST_F(DriverATSTest, TheOpenReceivablesAddUpToTheSourceRowsOfImportedClients) {
    // Clients go first, since a document whose client is not in the target is refused.
    Importa("Clientes");
    TResultadoImportacao r = Importa("Contas a Receber");
    ASSERT_EQ(r.Recusadas.size(), 2u);
    EXPECT_EQ(r.Recusadas[0].Mensagem, "Cliente 9 não encontrado!");
    EXPECT_EQ(r.Recusadas[1].Mensagem, "Cliente 42 não encontrado!");

    // Builds the id list for the source query from what really reached the target, so both sides
    // are summed over the same clients.
    std::string clientes;
    for (const auto& linha : Destinos("SELECT IdPessoa FROM TGerPessoa ORDER BY IdPessoa")) {
        clientes += (clientes.empty() ? "" : ", ") + linha[0];
    }
    // Pins the list before it is used. It keeps the IN clause from being empty, and stops two sums
    // from agreeing over fewer clients than expected.
    ASSERT_EQ(clientes, "1, 2, 3, 4, 5");
    TMemDataSet soma;
    // COALESCE matters for unpaid documents: a NULL ValorPago would make the difference NULL, and
    // SUM would then leave out the whole document.
    DriverAtual->Conexao->Open("SELECT CAST(SUM(ValorDocto - COALESCE(ValorPago, 0)) AS VARCHAR(30)), "
                               "CAST(SUM(ValorDocto) AS VARCHAR(30)), COUNT(*) FROM docurec WHERE CodCliente IN (" +
                                   clientes + ")",
                               soma);
    const std::string aberto = soma.Fields(0).AsString();
    const std::string total = soma.Fields(1).AsString();
    // The parcels give 300.00 + 100.30 + 0.00 + 0.10 + 1234.55 = 1634.95. From the other side, the
    // documents total 1765.21 and 130.26 of that is paid. The fixed figure catches a change in the
    // sample data that would shift both sides alike.
    EXPECT_EQ(aberto, "1634.95");
    // The target returns these amounts with four decimals, such as 300.0000, so they are cast to
    // two before being compared as text with the source. The row count is compared too, so a lost
    // and a doubled parcel cannot cancel out unseen.
    EXPECT_EQ(Destinos("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)), "
                       "CAST(CAST(SUM(Valor) AS NUMERIC(18,2)) AS VARCHAR(30)), COUNT(*) FROM TRecParcela"),
              (std::vector<std::vector<std::string>>{{aberto, total, soma.Fields(2).AsString()}}));
    // The document headers are summed separately, because their Valor is stored apart from the
    // parcels and could differ from them.
    EXPECT_EQ(Destinos("SELECT CAST(CAST(SUM(Valor) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TRecDocumento"),
              (std::vector<std::vector<std::string>>{{total}}));
}

// A source lacking what the driver reads fails when the import is opened,
// naming it, before any row runs.
TEST(DriverATS, ASourceLackingATableOrColumnFailsWhenTheImportIsOpened) {
    // One damaged source: the statement that removes something, the import that needs it, and the
    // name its error must mention.
    struct Caso {
        const char* ddl;
        const char* importacao;
        const char* nome;
    };
    const Caso casos[] = {
        {"ALTER TABLE cliente DROP CEPEnt", "Clientes", "CEPEnt"},
        {"ALTER TABLE cliente DROP EnderecoCob", "Clientes", "EnderecoCob"},
        {"ALTER TABLE docurec DROP ValorPago", "Contas a Receber", "ValorPago"},
        {"ALTER TABLE Fornece DROP Fax", "Fornecedores", "FAX"},
        {"DROP TABLE CompProd", "Produtos", "COMPPROD"},
    };
    // The whole setup is rebuilt for each case, because the statement changes the source for good
    // and would affect the cases after it.
    for (const Caso& caso : casos) {
        // Adds the statement to any failure message, since all cases share the same checks.
        SCOPED_TRACE(caso.ddl);
        // This test has no fixture to prepare a clean start, and the drivers of all five cases run
        // in one process, so the parameters are reset before each.
        UParametrosVdr::Reinicia();
        // The order of these locals matters: they are destroyed in reverse, so the drivers go
        // first and the folder holding the database file goes last.
        TestSupport::TempDir dir;
        TestSupport::TargetDatabase destino;
        TestSupport::StartupServices servicos;
        TRespostasOrigem respostas;
        respostas.Arquivo = dir.File("ats.fb");
        // The semicolon ends the statement, as the text is run as a script.
        CriaOrigem(*respostas.Arquivo, std::string(caso.ddl) + ";");
        TDrivers drivers;
        // The only driver registered in this list, so it is class 0 in the next line.
        drivers.Registra("ATS", ClasseDriver<TDriverATS>());
        drivers.Ativa(drivers.GetClasse(0), &respostas);
        TImplementacao* implementacao = nullptr;
        // The list is searched by name, so a case does not depend on the order of the imports. The
        // pointer found is not owned here and is valid only while the driver lives.
        for (auto& i : DriverAtual->Implementacoes) {
            if (i->Nome == caso.importacao) {
                implementacao = i.get();
            }
        }
        // Catches a misspelled import name in the table above before the pointer is used.
        ASSERT_NE(implementacao, nullptr);
        std::string mensagem;
        try {
            // Opening can fail in two places: the query itself, when it names something the source
            // lacks, or the check of the reader's columns against the result. Either is accepted,
            // as long as it happens before a row is read.
            TMemDataSet& dados = implementacao->Abre();
            UMapaLeitura::Prepara(implementacao->ClasseLeitor, dados);
        } catch (const std::exception& e) {
            // When nothing throws, the text stays empty and the search below fails, so an import
            // that opens without error fails the test too.
            mensagem = e.what();
        }
        // Runs whether or not opening succeeded, while the driver and its connection still exist.
        implementacao->Fecha();
        // Both texts are put in capitals because Firebird reports unquoted names that way: CEPEnt
        // comes back as CEPENT.
        EXPECT_NE(SysUtils::UpperCase(mensagem).find(SysUtils::UpperCase(caso.nome)), std::string::npos)
            << mensagem;
    }
}
