// An Auto Flex database file migrated end to end without a window: the
// driver asks for the file with its own question and offers its eight
// imports; the conformance suite runs them over the sample database, and
// the cases of the Auto Flex data are checked in the target.
#include "converter/sources/files/UDriverAutoFlex.h"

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

// Builds a new source database at the path, loads the fixture script into it and then runs the
// caller's extra SQL, if there is any. The context and the fixture call it without extra; the last
// test passes one DDL statement there to remove a table or column the driver reads.
void CriaOrigem(const std::string& caminho, const std::string& extra = {}) {
    TSQLConnection conexao;
    conexao.Params().SetValue("DataBase", caminho);
    conexao.Params().SetValue("User_Name", "SYSDBA");
    // With forced writes off, Firebird does not push each page to disk at once. The load is
    // faster, and a crash could damage the file, which costs nothing for a database built again
    // for each run.
    conexao.Params().SetValue("ForcedWrites", "False");
    // The database has to exist before the script can create its tables. The character set matters
    // to the checks, as the expected rows hold accented text such as "Peças de Motor" and "Café €
    // Peças".
    conexao.CreateDatabase("UTF8");
    DovSqlScript::RunScriptFile(conexao, TestSupport::FixturePath("autoflex_source.sql").string());
    // Runs after the fixture, because an ALTER or DROP needs the tables to be there already. An
    // empty string leaves the fixture as it is.
    if (!extra.empty()) {
        DovSqlScript::RunScript(conexao, extra);
    }
    // The file is handed over closed, since the driver is given only its path and opens it on a
    // connection of its own.
    conexao.Close();
}

// Describes the Auto Flex migration to the conformance suite as data: how to make the source, what
// each import must leave in the target, and where an import departs from the suite's general
// rules. Each departure carries the reason as text. The checks themselves live in the suite, so a
// change in the mapping or in the fixture is answered here, in the expected rows.
class TContextoAutoFlex : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "AutoFlex"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverAutoFlex>(); }
    // Sets the answer to the driver's question in advance, so no dialog is needed. The file must
    // be created here as well, as the answer is only a path.
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/AUTOFLEX.FDB";
        CriaOrigem(*respostas.Arquivo);
    }
    // Each entry gives the import's name, the rows read, the rows written, the messages of the
    // refused rows, the row count by target table, and queries with the exact rows they must
    // return as text. Entries stand in the order in which the driver offers its imports. That
    // order carries dependencies: receivables look up clients, payables look up suppliers, and
    // products refer to sub-groups.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // The entries lean on each other. Clients are read by name and numbered 1, 2, 3, so code
        // 500 (ZELIA) becomes client 3, and that is the IdCliente expected for OS 1001 and OS
        // 1002. In the payables, NF 56 has 30.40 of its 80.40 paid: it gives instalment 0 for
        // 30.40 with nothing pending and instalment 1 for 80.40 with 50.00 pending, which is why
        // three documents make four instalments.
        return {
            {"Fornecedores", 5, 5, {}, {{"TPAGFORNECEDOR", 5}},
             {{"SELECT IdFornecedor, Matricula, Nome, Fantasia, Tipo, CPFCNPJ, RGIE, OrgaoExpedidor, Contato, "
               "ContatoFone, CAST(DataCadastro AS VARCHAR(30)), CAST(Obs AS VARCHAR(200)), Usuario, Endereco, Numero, "
               "Complemento, Bairro, IdCidade, CEP, CaixaPostal, HomePage, Fax, Email, Fone "
               "FROM TPagFornecedor ORDER BY IdFornecedor",
               {{"10", "10", "AUTO PECAS SAO JORGE LTDA", "SAO JORGE", "J", "11222333000181", "131234567", "", "", "",
                 "2018-04-01 09:00:00.0000", "Entrega às segundas\r\nBoleto 28 dias\r\n", "IMPLANTACAO",
                 "Av. das Itaúbas", "1200", "Galpão 2", "Setor Industrial", "4001", "78550000", "", "",
                 "(66) 3531-0001", "vendas@example.com", "6635310000"},
                // No postal code: Alta Floresta, with its postal code.
                {"11", "11", "MECANICA DO JOAO", "", "F", "52998224725", "", "", "", "", "", "", "IMPLANTACAO",
                 "Rua A", "S/N", "", "Centro", "4002", "78580000", "", "", "", "", ""},
                // A postal code the target does not have: no city.
                {"12", "12", "OD  MOTORS", "MEGA", "F", "", "", "", "", "", "", "", "IMPLANTACAO", "Ulica ?ó?ta",
                 "s/n", "", "?ródmie?cie", "", "", "", "", "", "", "66991112222"},
                // A postal code without a digit names no city: none, not Alta Floresta.
                {"13", "13", "OFICINA SEM CEP", "", "F", "", "", "", "", "", "", "", "IMPLANTACAO", "Rua B", "S/N",
                 "", "Centro", "", "", "", "", "", "", ""},
                // Blanks only: no postal code given, so Alta Floresta.
                {"14", "14", "OFICINA EM BRANCO", "", "F", "", "", "", "", "", "", "", "IMPLANTACAO", "Rua C", "S/N",
                 "", "Centro", "4002", "78580000", "", "", "", "", ""}}}}},
            // New numbers, in the order of the names; the Auto Flex code is
            // the registration number.
            {"Clientes", 4, 3, {"Cliente: 0 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 3}, {"TRECCLIENTEEMPRESA", 3}, {"TRECCLIENTEENDERECO", 9}, {"TGERPESSOAFISICA", 2},
              {"TGERPESSOACOBRANCA", 3}},
             {{"SELECT IdPessoa, Matricula, Pessoa, Nome, Fantasia, CPFCNPJ, RGIE, CAST(Obs AS VARCHAR(100)), "
               "FormaCrediario, FormaCheque, FormaCartao, FormaConvenio, Contato, ContatoFone, Limite, LimiteValor, "
               "CAST(LimiteVcto AS VARCHAR(10)), AcrescimoNaVenda, AcrescimoNaVendaValor, HomePage "
               "FROM TGerPessoa ORDER BY IdPessoa",
               {{"1", "502", "F", "ANTONIO SEM ENDERECO", "", "", "98765432", "", "S", "S", "S", "S", "", "",
                 "UNICO", "0", "2015-12-31", "N", "0", ""},
                // "J" in the registration column makes a company.
                {"2", "501", "J", "TRANSPORTADORA AGIL LTDA", "AGIL", "04252011000110", "", "", "S", "S", "S", "S",
                 "", "", "UNICO", "0", "2015-12-31", "N", "0", ""},
                // The municipal registration is the identity when filled.
                {"3", "500", "F", "ZELIA GONCALVES", "ZE", "11144477735", "555444", "Cliente antigo", "S", "S", "S",
                 "S", "", "", "UNICO", "0", "2015-12-31", "N", "0", ""}}},
              // Always three addresses: residence, delivery, billing.
              {"SELECT IdCliente, Tipo, Endereco, Numero, Complemento, Bairro, CEP, IdCidade, Fone, Celular, Email "
               "FROM TRecClienteEndereco ORDER BY IdCliente, Tipo",
               {{"1", "1", "", "S/N", "", "", "78.005-000", "3998", "", "", ""},
                {"1", "3", "", "S/N", "", "", "", "", "", "", ""},
                {"1", "4", "", "S/N", "", "", "", "", "", "", ""},
                {"2", "1", "AV. GETULIO VARGAS", "1500", "", "GOIABEIRAS", "78.005-000", "3998", "", "", ""},
                {"2", "3", "", "S/N", "", "", "", "", "", "", ""},
                {"2", "4", "", "S/N", "", "", "", "", "", "", ""},
                {"3", "1", "RUA DAS FLORES", "45", "CASA 2", "JARDIM PRIMAVERA", "78.580-000", "4002", "6635211111",
                 "66999991111", ""},
                {"3", "3", "RUA DA ENTREGA", "99", "", "SETOR SUL", "78.550-000", "4001", "", "", ""},
                {"3", "4", "AV. COBRANCA", "7", "SALA 1", "CENTRO", "78.890-000", "4003", "6635440000", "", ""}}},
              {"SELECT IdPessoa, CAST(Nascimento AS VARCHAR(10)), Sexo, FiliacaoPai, FiliacaoMae, EstadoCivil, "
               "RegimeCivil FROM TGerPessoaFisica ORDER BY IdPessoa",
               {{"1", "", "M", "", "", "OUTROS", ""}, {"3", "1975-08-20", "F", "Antônio", "Maria", "OUTROS", ""}}},
              {"SELECT IdPessoa, DescontoReceber, DescontoReceberValor, JuroMultaDiferenciado, PercentualMulta, "
               "PercentualJuros, JurosReceberCarencia FROM TGerPessoaCobranca ORDER BY IdPessoa",
               {{"1", "N", "0", "N", "0", "0", ""}, {"2", "N", "0", "N", "0", "0", ""},
                {"3", "N", "0", "N", "0", "0", ""}}}}},
            {"Marcas", 3, 3, {}, {{"TESTMARCA", 3}},
             {{"SELECT IdMarca, Descricao, Usuario FROM TEstMarca ORDER BY IdMarca",
               {{"1", "Genérica", "IMPLANTACAO"}, {"3", "Bosch", "IMPLANTACAO"}, {"8", "Café € Peças", "IMPLANTACAO"}}}}},
            {"Grupos", 4, 3, {"Grupo: 0 Mensagem: Não foi possível converter"}, {{"TESTGRUPO", 3}},
             {{"SELECT IdGrupo, Descricao, IdTipo, Tipo FROM TEstGrupo ORDER BY IdGrupo",
               {{"1", "Geral", "1", "REV"}, {"7", "Peças de Motor", "1", "REV"}, {"12", "Acessórios", "1", "REV"}}}}},
            // Each group is also a sub-group of itself.
            {"Sub-Grupos", 4, 3, {"Sub-Grupo: 0 Mensagem: Não foi possível converter"}, {{"TESTSUBGRUPO", 3}},
             {{"SELECT IdSubGrupo, IdGrupo, Descricao FROM TEstSubGrupo ORDER BY IdSubGrupo",
               {{"1", "1", "Geral"}, {"7", "7", "Peças de Motor"}, {"12", "12", "Acessórios"}}}}},
            {"Produtos", 5, 3, {"Produto: 4 Mensagem: Violação da Chave Estrangeira TESTPRODUTO_FK_SUBGRUPO"},
             {{"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3}, {"TESTPRODUTOMOVIMENTO", 2}, {"TESTPRODUTOESTOQUE", 2}},
             {{"SELECT Matricula, DescComum, CodBarras, CodReferencia, CodFabricante, IdFornecedor, IdSubGrupo, "
               "IdMarca, CodNCM, CAST(Reposicao_Atual AS VARCHAR(30)), CAST(CAST(VarejoPreco AS NUMERIC(18,2)) AS "
               "VARCHAR(30)), UnidadeMedida, UnidadeMedidaQtde, Embalagem FROM TEstProduto ORDER BY Matricula",
               {{"1", "FILTRO DE OLEO MOTOR 1.0", "7891234567895", "FO10", "W712", "10", "7", "3", "84212300",
                 "18.50000000000000", "32.90", "PC", "1", "UN"},
                // Supplier and group texts that are no numbers: 0 and 1.
                {"2", "OLEO 15W40 LUBRIFICANTE", "1100100000029", "", "", "", "1", "1", "", "12.00000000000000",
                 "21.50", "LT", "1", "UN"},
                {"3",
                 "JOGO DE JUNTAS DO CABECOTE COM RETENTORES E ANEIS DE VEDACAO PARA MOTORES DE QUATRO CILINDROS A "
                 "GASOLINA ALCOOL E FLEX D",
                 "7891234567888", "", "", "11", "12", "3", "84842000", "45.00000000000000", "89.90", "JG", "1", "UN"}}},
              // Stock 5 opens store 1 and the fiscal store 99; negative stock nothing.
              {"SELECT P.Matricula, M.Qtde, M.IdAlmox FROM TEstProdutoMovimento M JOIN TEstProduto P ON P.IdProduto "
               "= M.IdProduto ORDER BY M.IdAlmox",
               {{"1", "5", "1"}, {"1", "5", "99"}}}}},
            // Auto Flex's client 777 is not in the target: no client, and the
            // receivable is refused.
            {"Contas a Receber", 5, 4, {"Cliente: 0 Mensagem: Cliente 0 não encontrado!"},
             {{"TRECDOCUMENTO", 4}, {"TRECPARCELA", 4}},
             {{"SELECT IdCliente, Documento, Complemento, CAST(CAST(Emissao AS DATE) AS VARCHAR(10)), "
               "CAST(Valor AS VARCHAR(30)), Origem, QtdeParcela FROM TRecDocumento ORDER BY IdDocumento",
               {{"3", "OS 1001", "Revisão", "2026-01-05", "350.0000", "IMP", "1"},
                {"3", "OS 1002", "", "2026-01-06", "120.5000", "IMP", "1"},
                {"2", "OS 1003", "Frota", "2026-01-07", "1000.0000", "IMP", "1"},
                {"1", "OS 1004", "", "2026-01-08", "75.3500", "IMP", "1"}}},
              {"SELECT IdCliente, Parcela, CAST(Vencimento AS VARCHAR(10)), CAST(Valor AS VARCHAR(30)), "
               "CAST(ValorBaixado AS VARCHAR(30)), CAST(ValorPendente AS VARCHAR(30)), CAST(UltimoRecebimento AS "
               "VARCHAR(10)) FROM TRecParcela ORDER BY IdParcela",
               {{"3", "1", "2026-02-05", "350.0000", "0.0000", "350.0000", ""},
                // "baixado " in small letters with a blank is settled.
                {"3", "1", "2026-02-06", "120.5000", "120.5000", "0.0000", "2026-02-01"},
                {"2", "1", "2026-02-07", "1000.0000", "400.0000", "600.0000", "2026-02-10"},
                {"1", "1", "2026-02-08", "75.3500", "0.0000", "75.3500", ""}}}}},
            {"Contas a Pagar", 4, 3,
             {"Lancamento: 3 Mensagem: Não foi possível gravar a Conta a Pagar!!! \r\nFornecedor 424242 não "
              "encontrado !!!"},
             // The paid part is also a financial record.
             {{"TPAGDOCUMENTO", 3}, {"TPAGPARCELA", 4}, {"TREGREGISTRO", 1}},
             {{"SELECT IdFornecedor, Documento, CAST(CAST(Emissao AS DATE) AS VARCHAR(10)), Complemento, "
               "CAST(Valor AS VARCHAR(30)), CAST(Pago AS VARCHAR(30)), Origem, IdTipo, QtdeParcela "
               "FROM TPagDocumento ORDER BY Documento",
               {{"10", "NF 55", "2026-03-01", "PECAS DE REPOSICAO", "500.0000", "0.0000", "IMP", "1", "1"},
                {"11", "NF 56", "2026-03-02", "", "80.4000", "30.4000", "IMP", "1", "1"},
                {"12", "NF 58", "2026-03-04", "SERVICO  ", "45.1000", "0.0000", "IMP", "1", "1"}}},
              // The part paid at once is a settled instalment 0.
              {"SELECT D.Documento, P.Parcela, CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor AS VARCHAR(30)), "
               "CAST(P.ValorPendente AS VARCHAR(30)) FROM TPagParcela P JOIN TPagDocumento D ON D.Empresa = "
               "P.Empresa AND D.IdDocumento = P.IdDocumento ORDER BY D.Documento, P.Parcela",
               {{"NF 55", "1", "2026-03-31", "500.0000", "500.0000"},
                {"NF 56", "0", "", "30.4000", "0.0000"},
                {"NF 56", "1", "2026-04-02", "80.4000", "50.0000"},
                {"NF 58", "1", "2026-04-04", "45.1000", "45.1000"}}}}},
        };
    }
    // Lets the suite accept rows that are neither written nor refused. For the products, 5 rows
    // are read, 3 written and 1 refused, which leaves 1 passed over. In the other imports, the
    // written and refused rows must add up to the rows read, as in the clients' 3 + 1 = 4.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already has is passed over"};
        }
        return {};
    }
    // Names the imports where a second run over the same source writes rows again instead of
    // finding them already there. Marcas, Grupos and Sub-Grupos fall through to the empty result
    // and so claim no exception. An import whose mapping gains or loses a way to recognise its own
    // rows has to be moved in or out of this list.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores") {
            return {true, "suppliers keep their Auto Flex code and are written again over themselves"};
        }
        if (importacao == "Produtos") {
            return {true, "a product with the old installation's internal code is written under a new id again"};
        }
        // One such client is enough to make the exception necessary: ANTONIO SEM ENDERECO is
        // expected with an empty CPFCNPJ, while the other two have a document.
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        if (importacao == "Contas a Receber" || importacao == "Contas a Pagar") {
            return {true, "open documents carry no key of the source: each import adds them again"};
        }
        return {};
    }
    // Names the tables that still hold rows after an import's clean-up. The import is tested along
    // with the table, so the exception covers that pair alone: TREGREGISTRO is excused for the
    // payables and for no other import.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao, const std::string& tabela) const override {
        if (importacao == "Produtos" && (tabela == "TESTPRODUTOEMPRESA" || tabela == "TESTPRODUTOESTOQUE")) {
            return {true, "the products' clean-up leaves their company and stock rows, written again over themselves"};
        }
        // The fixture leaves one such record, for the 30.40 paid on NF 56.
        if (importacao == "Contas a Pagar" && tabela == "TREGREGISTRO") {
            return {true, "the payables' clean-up leaves the financial records of the amounts paid at once"};
        }
        // TRECCLIENTEEMPRESA and TRECCLIENTEENDERECO are filled by the same import but are not
        // excused here, so no leftover is announced for them.
        if (importacao == "Clientes" && (tabela == "TGERPESSOAFISICA" || tabela == "TGERPESSOACOBRANCA")) {
            return {true, "the clients' clean-up deletes the person rows; their details are written over again"};
        }
        return {};
    }
};

// The test suite below keeps the address of this object, not a copy, so it must live as long as
// the program's tests. At namespace scope it does.
const TContextoAutoFlex Contexto;

}  // namespace

// Runs the shared conformance tests with this context as their single parameter. The AutoFlex
// prefix keeps their names apart from those of the other drivers that instantiate the same suite.
INSTANTIATE_TEST_SUITE_P(AutoFlex, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// The driver started over the fixture's source before each test.
class DriverAutoFlexTest : public OrigemFirebirdTeste::TTesteDriver<TDriverAutoFlex> {
protected:
    // The lambda is needed because CriaOrigem has a second parameter. A default argument is not
    // part of a function's type, so a pointer to it could not be called with the path alone. "Auto
    // Flex v17" is the name the driver is registered under; the driver calls itself "AutoFlex",
    // and the two must not be mixed up.
    DriverAutoFlexTest()
        : TTesteDriver("Auto Flex v17", [](const std::string& caminho) { CriaOrigem(caminho); }, Conformidade::CidadesPadrao(), "autoflex.fdb") {}

    // The base prepares the source and the target first, and only then can the driver start. As
    // every test of this class begins with a running driver, the cases that need a missing file or
    // an altered source are plain tests that do their own set-up.
    void SetUp() override {
        TTesteDriver::SetUp();
        Inicia();
    }
    // Hides the base's method of the same name, which hands back the refused rows alone. This one
    // returns the whole result of the run, with the refused rows in Recusadas.
    TResultadoImportacao Importa(const std::string& nome) { return Executa(nome); }

    // The rows of a query on the target (or the source), each cell as text.
    static std::vector<std::vector<std::string>> Linhas(TSQLConnection& conexao, const std::string& sql) {
        return OrigemFirebirdTeste::Linhas(conexao, sql);
    }
    // Reads the target through Leitura. Cells are compared as text, so the number of decimals
    // counts: money columns come back with four, as in "350.0000", and the total queries cast to
    // NUMERIC(18,2) first to match the source's "1025.35".
    std::vector<std::vector<std::string>> Destinos(const std::string& sql) { return Linhas(*Leitura, sql); }
};

}  // namespace

TEST_F(DriverAutoFlexTest, StartingAsksForTheFileInAutoFlexsDataFolderAndOffersEightImports) {
    // An ASSERT and not an EXPECT, as the lines below dereference the optional and would be
    // undefined without a value.
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    // Its own dialog: no title; the dialog starts in the current folder when
    // this one does not exist.
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\LightSystem\\AutoFlex\\BD");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "Firebird database|*.fdb");
    EXPECT_EQ(DriverAtual->GetNome(), "AutoFlex");
    // Names and queries are gathered into one list so that a single comparison covers the number
    // of imports, their order and their SQL.
    std::vector<std::pair<std::string, std::string>> importacoes;
    for (const auto& implementacao : DriverAtual->Implementacoes) {
        importacoes.emplace_back(implementacao->Nome, implementacao->SQL);
    }
    // Some of these queries decide results elsewhere. ORDER BY CNOME fixes which new number each
    // client gets. Grupos and Sub-Grupos read the same rows, which is how group 7 also becomes
    // sub-group 7. The filter on cselecaodoc keeps unselected documents out of the receivables,
    // and the test that totals them has to repeat it.
    EXPECT_EQ(importacoes, (std::vector<std::pair<std::string, std::string>>{
                               {"Fornecedores", "SELECT * FROM CadFor"},
                               {"Clientes", "SELECT * FROM CadCli ORDER BY CNOME"},
                               {"Marcas", "SELECT ICodMarca, CDescricao FROM CadMarcas"},
                               {"Grupos", "SELECT CCODGRU, CDESCRICAO FROM CADGRU"},
                               {"Sub-Grupos", "SELECT CCODGRU, CDESCRICAO FROM CADGRU"},
                               {"Produtos", "SELECT * FROM CadPro ORDER BY icodintpro"},
                               {"Contas a Receber", "SELECT * FROM ArqRec WHERE cselecaodoc IS NOT NULL"},
                               {"Contas a Pagar", "SELECT * FROM ArqPag"},
                           }));
    // These routines must have no steps registered to run before or after them. The groups and
    // sub-groups that products need come from imports of their own, not from a step ahead of the
    // products.
    for (const char* rotina : {"TImportProdutos", "TImportClientes", "TImportReceber", "TImportSubGrupos"}) {
        EXPECT_TRUE(ProcedimentosAntes.Passos(rotina).empty()) << rotina;
        EXPECT_TRUE(ProcedimentosDepois.Passos(rotina).empty()) << rotina;
    }
}

// Starts the driver by hand, because the fixture class would already have started it with a file
// during its set-up.
TEST(DriverAutoFlex, WithoutAFileTheDriverDoesNotStart) {
    TestSupport::TargetDatabase destino;
    TestSupport::StartupServices servicos;
    // No file is set in the answers, which stands for a user who closes the dialog without
    // choosing one.
    TRespostasOrigem nenhuma;
    TDrivers drivers;
    drivers.Registra("Auto Flex v17", ClasseDriver<TDriverAutoFlex>());
    try {
        // Activation itself must throw. If it returns, FAIL records the failure and leaves the
        // test; if it throws another type, the exception passes the handler below and the test
        // fails as well.
        drivers.Ativa(drivers.GetClasse(0), &nenhuma);
        FAIL() << "the driver started without a file";
    } catch (const EDriverInitializationError& e) {
        EXPECT_STREQ(e.what(), "Arquivo de base de dados não informado");
    }
}

// A receivable finds its client by the Auto Flex code the clients import
// kept as registration number; the open value in the target equals, to
// the cent, what the source's rows give: each selected document for its
// value, less what was paid when it is settled ("BAIXADO", any case and
// blanks). The source's rows counted are those of the imported clients:
// client 777 is not in the target, and its receivable is refused.
TEST_F(DriverAutoFlexTest, TheOpenReceivablesAddUpToTheSelectedSourceRows) {
    // Has to come first: a receivable is matched to its client through Matricula, so without
    // imported clients there would be nothing to match.
    Importa("Clientes");
    TResultadoImportacao r = Importa("Contas a Receber");
    // Stops the test when the count differs, which protects the access to the first element below.
    ASSERT_EQ(r.Recusadas.size(), 1u);
    EXPECT_EQ(r.Recusadas[0].Mensagem, "Cliente: 0 Mensagem: Cliente 0 não encontrado!");
    TMemDataSet soma;
    // Computes the expected total straight from the source, independently of the import. The
    // clients are given by Matricula and not by IdPessoa, as the target numbers them anew while
    // ICODCLI holds the old code. The list of codes is passed as the query's parameter.
    DriverAtual->Conexao->Open(
        "SELECT CAST(SUM(VDOCUMENTO - CASE WHEN UPPER(TRIM(CSITUACAO)) = 'BAIXADO' THEN COALESCE(VPAGO, 0) "
        "ELSE 0 END) AS VARCHAR(30)), CAST(SUM(VDOCUMENTO) AS VARCHAR(30)), COUNT(*) FROM ArqRec "
        "WHERE cselecaodoc IS NOT NULL AND " + OrigemFirebirdTeste::DeClienteImportado("ICODCLI", "?"),
        soma, {Variant(OrigemFirebirdTeste::ClientesImportados(*Leitura, "Matricula"))});
    const std::string aberto = soma.Fields(0).AsString();
    // The fixed figure keeps both sides from agreeing on a wrong value, such as an empty sum. It
    // comes from the four accepted documents: 350.00 + 120.50 + 1000.00 + 75.35 = 1545.85, less
    // the 120.50 and 400.00 paid on settled ones, gives 1025.35.
    EXPECT_EQ(aberto, "1025.35");
    // Open value, total value and number of rows are compared together, so two errors that cancel
    // out in the open value still show in the total or the count.
    EXPECT_EQ(Destinos("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)), "
                       "CAST(CAST(SUM(Valor) AS NUMERIC(18,2)) AS VARCHAR(30)), COUNT(*) FROM TRecParcela"),
              (std::vector<std::vector<std::string>>{{aberto, soma.Fields(1).AsString(), soma.Fields(2).AsString()}}));
    // Each document belongs to the client of its Auto Flex code.
    EXPECT_EQ(Destinos("SELECT D.Documento, P.Matricula FROM TRecDocumento D JOIN TRecParcela R ON "
                       "R.IdDocumento = D.IdDocumento AND R.IdCliente IS NOT DISTINCT FROM D.IdCliente "
                       "LEFT JOIN TGerPessoa P ON P.IdPessoa = D.IdCliente ORDER BY D.Documento"),
              (std::vector<std::vector<std::string>>{{"OS 1001", "500"},
                                                     {"OS 1002", "500"},
                                                     {"OS 1003", "501"},
                                                     {"OS 1004", "502"}}));
}

// The open value of the payables equals the source rows of suppliers the
// target has: value less what was paid.
TEST_F(DriverAutoFlexTest, TheOpenPayablesAddUpToTheSourceRowsOfImportedSuppliers) {
    // The payables refuse a supplier that the target lacks, so the suppliers must be there
    // beforehand.
    Importa("Fornecedores");
    TResultadoImportacao r = Importa("Contas a Pagar");
    // The refused row is the one for supplier 424242. The sum below leaves it out too, since that
    // code is not among the imported suppliers.
    ASSERT_EQ(r.Recusadas.size(), 1u);
    // Builds a list such as "10, 11, 12, 13, 14" for the IN clause. Suppliers keep their source
    // code as IdFornecedor, so the target's ids can be compared with ICODFOR directly. With no
    // supplier imported the list would be empty and the query would fail as invalid SQL.
    std::string fornecedores;
    for (const auto& linha : Destinos("SELECT IdFornecedor FROM TPagFornecedor ORDER BY IdFornecedor")) {
        fornecedores += (fornecedores.empty() ? "" : ", ") + linha[0];
    }
    TMemDataSet soma;
    // Here the paid amount is deducted whatever the state of the document, unlike the receivables,
    // where it counts only for settled ones. COALESCE keeps a null VPAGO from turning the
    // difference into null and dropping the row from the sum.
    DriverAtual->Conexao->Open("SELECT CAST(SUM(VDOCUMENTO - COALESCE(VPAGO, 0)) AS VARCHAR(30)), "
                               "CAST(SUM(VDOCUMENTO) AS VARCHAR(30)) FROM ArqPag WHERE ICODFOR IN (" +
                                   fornecedores + ")",
                               soma);
    const std::string aberto = soma.Fields(0).AsString();
    // 500.00 for NF 55, 80.40 - 30.40 = 50.00 for NF 56 and 45.10 for NF 58 make 595.10.
    EXPECT_EQ(aberto, "595.10");
    EXPECT_EQ(Destinos("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TPagParcela"),
              (std::vector<std::vector<std::string>>{{aberto}}));
    // The total is taken from the documents, not the instalments. Instalment 1 of NF 56 keeps the
    // full 80.40 beside the 30.40 of instalment 0, so the instalments add up to 655.90, while the
    // documents give the source's 625.50.
    EXPECT_EQ(Destinos("SELECT CAST(CAST(SUM(Valor) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TPagDocumento"),
              (std::vector<std::vector<std::string>>{{soma.Fields(1).AsString()}}));
}

// A source lacking what the driver reads fails when the import is opened,
// naming it, before any row runs.
TEST(DriverAutoFlex, ASourceLackingATableOrColumnFailsWhenTheImportIsOpened) {
    // One way to damage the source: the statement that removes something, the import that needs
    // it, and the name that the error must contain.
    struct Caso {
        const char* ddl;
        const char* importacao;
        const char* nome;
    };
    // The cases fail at two different points. Dropping cselecaodoc or CadMarcas breaks the
    // import's own query, which names them. The other columns are read through SELECT *, which
    // still opens without them, so their absence has to be found when the reader is matched to the
    // data.
    const Caso casos[] = {
        {"ALTER TABLE CadCli DROP CCEPCOB", "Clientes", "CCEPCOB"},
        {"ALTER TABLE CadCli DROP CINSMUN", "Clientes", "CINSMUN"},
        {"ALTER TABLE CadFor DROP CFONE1", "Fornecedores", "CFONE1"},
        {"ALTER TABLE CadPro DROP QESTOQUE", "Produtos", "QESTOQUE"},
        {"ALTER TABLE ArqRec DROP VJUROS", "Contas a Receber", "VJUROS"},
        {"ALTER TABLE ArqRec DROP cselecaodoc", "Contas a Receber", "CSELECAODOC"},
        {"ALTER TABLE ArqPag DROP DDATVENC", "Contas a Pagar", "DDATVENC"},
        {"DROP TABLE CadMarcas", "Marcas", "CADMARCAS"},
    };
    for (const Caso& caso : casos) {
        // Adds the statement to any failure message, as all cases share the same lines.
        SCOPED_TRACE(caso.ddl);
        // Each case gets its own folder, target and services, so one damaged source cannot affect
        // the next. The folder is declared first and therefore destroyed last, after the objects
        // that may still be using the file in it.
        TestSupport::TempDir dir;
        TestSupport::TargetDatabase destino;
        TestSupport::StartupServices servicos;
        TRespostasOrigem respostas;
        respostas.Arquivo = dir.File("autoflex.fdb");
        // The semicolon ends the statement for the script runner; the table above leaves it out so
        // that the trace stays readable.
        CriaOrigem(*respostas.Arquivo, std::string(caso.ddl) + ";");
        TDrivers drivers;
        drivers.Registra("Auto Flex v17", ClasseDriver<TDriverAutoFlex>());
        // Must succeed even with the damaged source: what is missing is reported when an import is
        // opened, not when the driver starts.
        drivers.Ativa(drivers.GetClasse(0), &respostas);
        TImplementacao* implementacao = nullptr;
        for (auto& i : DriverAtual->Implementacoes) {
            if (i->Nome == caso.importacao) {
                implementacao = i.get();
            }
        }
        // Ends the test if the table above names an import the driver does not offer, before the
        // pointer is used.
        ASSERT_NE(implementacao, nullptr);
        // Stays empty when nothing is thrown. The search below then finds no name in it, so a
        // source that opens without complaint fails the case.
        std::string mensagem;
        try {
            TMemDataSet& dados = implementacao->Abre();
            // Matches the reader class to the columns of the opened data without running a row. It
            // stands in the same try as the opening, so the case accepts the error from either
            // step.
            UMapaLeitura::Prepara(implementacao->ClasseLeitor, dados);
        } catch (const std::exception& e) {
            mensagem = e.what();
        }
        // Outside the try, so the import is closed whether opening failed or not, and before the
        // folder with the database goes away.
        implementacao->Fecha();
        // Both sides are put in upper case because the driver's SQL and the table above may spell
        // the same name differently, as with cselecaodoc and CSELECAODOC.
        EXPECT_NE(SysUtils::UpperCase(mensagem).find(SysUtils::UpperCase(caso.nome)), std::string::npos)
            << mensagem;
    }
}
