// A Fire Sistemas database file migrated end to end without a window:
// the driver asks for "Fire.fdb", offers suppliers, clients, products and
// receivables, and each import runs over the fixture's rows into a real
// target, checked column by column through the conformance suite. The
// receivables' open total is computed from the source itself.
#include "converter/sources/files/UDriverFire.h"

#include "converter/engine/UContaReceberVorn.h"
#include "converter/sources/files/UContaReceberFire.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Describes the driver to the conformance suite as plain data: how to lay out a source, what the
// target must hold beforehand, what each import must leave there, and where the driver departs
// from the suite's usual expectations. The class keeps no state, so one constant instance, handed
// over by pointer, can serve every test. The DriverFire tests further down don't go through it:
// each builds its own environment with Inicia and checks what the tables of expected rows can't
// show, such as the file prompt, a damaged source, or sums worked out from the source.
class TContextoFire : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "FireSistemas"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverFire>(); }
    // The path is stored in the answers first and then read back to create the file, so the file
    // the driver is told to open and the one built from the script can't drift apart. The
    // dereference is valid only because of the assignment just before it.
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/Fire.fdb";
        OrigemFirebirdTeste::CriaOrigem("firesistemas_source.sql", *respostas.Arquivo);
    }
    // The cities unknown codes fall back on, and sub-group 1, where every
    // product goes.
    std::string SementeDestino() const override {
        return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral();
    }
    // Each entry gives the import's name, the rows read, the rows written, the refusal messages,
    // the row count expected per table, and the queries with their expected rows. The numbers must
    // balance: for Clientes 13 read = 12 written + 1 refused. Produtos has 7 read, 5 written and
    // none refused, so the 2 left over have to be declared in PulaLinhasSemRecusar. A fixture row
    // added or removed changes several of these figures at once.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Some expectations depend on each other. TGERPESSOAFISICA holds 8 rows because 8 of the
        // 12 clients written are of type F, the other 4 being J. The client query turns today's
        // date into 'hoje', so rows stamped on the day of the run compare equal on any day.
        // Product 106 counts among the 5 written but is left out of the product query, hence four
        // rows listed. Product 103's description is exactly 50 characters and stops in the middle
        // of a word. The two DUP001 rows become documents 1 and 2, each with QtdeParcela 2 but a
        // single instalment numbered 1.
        return {
            {"Fornecedores", 5, 5, {}, {{"TPAGFORNECEDOR", 5}},
             {{"SELECT IdFornecedor, Tipo, CPFCNPJ, RGIE, Nome, Fantasia, Contato, ContatoFone, Endereco, Numero, "
               "Complemento, Bairro, IdCidade, CEP, Fone, Fax, HomePage, Email, Usuario, "
               "CAST(DataCadastro AS VARCHAR(24)) FROM TPagFornecedor ORDER BY IdFornecedor",
               {
                {"11", "F", "", "", "ANTONIO FORNECE E COMPRA", "", "CONTATO 1", "65 3000-1111", "", "S/N", "", "",
                 "3998", "78005000", "6530001111", "", "", "", "IMPLANTACAO", ""},
                {"20", "J", "11222333000181", "131234560", "DISTRIBUIDORA ACAO LTDA", "ACAO", "CONTATO 1",
                 "(65) 3055-2020", "AVENIDA GETÚLIO VARGAS", "2000", "Galpão 3", "JARDIM ITÁLIA", "3998", "78005000",
                 "6530552020", "(65) 3055-2021", "www.acao.com.br", "vendas@acao.com.br", "IMPLANTACAO",
                 "2012-06-15 10:00:00.0000"},
                {"21", "F", "13579246828", "", "JOAQUIM AUTONOMO", "", "CONTATO 1", "", "  RUA DAS ACÁCIAS  ", "S/N",
                 "", "", "4001", "78550000", "", "", "", "", "IMPLANTACAO", ""},
                {"22", "F", "", "", "FORNECEDOR SEM DOCUMENTO", "", "CONTATO 1", "", "", "S/N", "", "", "", "", "", "",
                 "", "", "IMPLANTACAO", ""},
                {"23", "F", "", "", "", "", "CONTATO 1", "", "", "S/N", "", "", "", "", "", "", "", "", "IMPLANTACAO",
                 ""},
               }}}},
            // Client 6 repeats the CPF of client 1. Client 4's registration is
            // no valid one: the routine writes it without one.
            {"Clientes", 13, 12, {"Cliente: 6 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 12}, {"TRECCLIENTEEMPRESA", 12}, {"TRECCLIENTEENDERECO", 12}, {"TGERPESSOAFISICA", 8}},
             {{"SELECT IdPessoa, Pessoa, CPFCNPJ, RGIE, indIEDest, Nome, Fantasia, Ativo, Obs, Contato, ContatoFone, "
               "Endereco, Numero, Complemento, Bairro, IdCidade, CEP, Fone, Celular, Email, HomePage, "
               "IIF(CAST(DataCadastro AS DATE) = CURRENT_DATE, 'hoje', CAST(DataCadastro AS VARCHAR(24))) "
               "FROM TGerPessoa ORDER BY IdPessoa",
               {
                {"1", "F", "52998224725", "123456789", "9", "JOSE DA SILVA", "ZE DO ACOUGUE", "S", "Bom pagador",
                 "Dona Ana", "6533221100", "RUA SAO JOAO", "123", "Sala 2 €", "CENTRO NORTE", "3998", "78.005-000",
                 "6533221100", "65999990001", "jose@exemplo.com.br", "www.ze.com.br", "2015-03-10 08:30:00.0000"},
                {"2", "F", "11144477735", "998877", "9", "MARIA APARECIDA", "", "S", "", "", "",
                 "AVENIDA GETULIO VARGAS", "10", "", "JARDIM ITALIA", "3998", "78.005-000", "", "", "", "", "hoje"},
                {"3", "J", "11222333000181", "131234560", "1", "MERCADO BOM PRECO LTDA", "BOM PRECO", "S", "", "", "",
                 "AVENIDA GETULIO VARGAS", "1500", "", "CENTRO NORTE", "3998", "78.005-000", "", "6536240000", "", "",
                 "hoje"},
                {"4", "J", "77888999000181", "", "9", "OFICINA DOIS IRMAOS", "", "S", "", "", "", "RUA SAO JOAO", "",
                 "", "", "3998", "78.005-000", "", "", "", "", "hoje"},
                {"5", "J", "33444555000181", "ISENTO", "2", "ASSOCIACAO ESPERANCA", "", "S", "", "", "", "", "", "", "",
                 "4001", "78.550-000", "", "", "", "", "hoje"},
                {"7", "F", "", "", "9", "NAO IDENTIFICADO", "", "N", "", "", "", "", "", "", "", "", "", "", "", "", "",
                 "hoje"},
                {"8", "F", "39053344705", "", "9", "CLIENTE DE LONGE", "", "N", "", "", "", "RUA DAS ACACIAS", "", "",
                 "", "", "", "", "", "", "", "hoje"},
                {"9", "F", "12345678909", "", "9", "CLIENTE SEM CODIGO", "", "S", "", "", "", "", "", "", "", "", "",
                 "", "", "", "", "hoje"},
                {"10", "F", "98765432100", "", "9", "UKASZ WOJCIK", "CAFE    OD", "S", "", "", "", "", "", "Bloco ?",
                 "RODMIE CIE", "4001", "78.550-000", "", "", "", "", "hoje"},
                {"11", "F", "24681357928", "", "9", "ANTONIO FORNECE E COMPRA", "", "S", "", "", "6530001111", "", "",
                 "", "", "3998", "78.005-000", "6530001111", "", "", "", "hoje"},
                {"12", "F", "123456789012", "", "9", "DOCUMENTO DE DOZE", "", "S", "", "", "", "", "", "", "", "3998",
                 "78.005-000", "", "", "", "", "hoje"},
                {"13", "J", "99000111000165", "", "9", "MASCARA VAZIA COMERCIO", "", "S", "", "", "", "", "", "", "",
                 "4001", "78.550-000", "", "", "", "", "hoje"},
               }},
              {"SELECT IdPessoa, CAST(Nascimento AS VARCHAR(10)), Sexo, Conjuge, IdConjuge, FiliacaoPai, FiliacaoMae "
               "FROM TGerPessoaFisica ORDER BY IdPessoa",
               {
                {"1", "1970-05-20", "M", "Maria José", "", "João da Silva", "Ana da Silva"},
                {"2", "1985-12-01", "F", "", "", "", ""},
                {"7", "", "", "", "", "", ""},
                {"8", "", "", "", "", "", ""},
                {"9", "", "", "", "", "", ""},
                {"10", "", "", "", "", "", ""},
                {"11", "", "", "", "", "", ""},
                {"12", "", "", "", "", "", ""},
               }}}},
            // Item 104 repeats the barcode of 101 and item 106 comes once per
            // company: both rows are passed over, neither written nor refused.
            {"Produtos", 7, 5, {},
             {{"TESTPRODUTO", 5}, {"TESTPRODUTOEMPRESA", 5}, {"TESTPRODUTOMOVIMENTO", 2}, {"TESTPRODUTOESTOQUE", 2}},
             {{"SELECT IdProduto, IdProdutoPrincipal, CodBarras, Descricao, DescComum, Embalagem, CodReferencia, "
               "CodNCM, CAST(VarejoPreco AS VARCHAR(20)), IdMarca, IdSubGrupo, IdClasse, Decimais, Nacional, "
               "ControlaLote, Fracionado, PagaComissao, Usuario, CAST(DataCadastro AS VARCHAR(24)) "
               "FROM TEstProduto WHERE IdProduto <> 106 ORDER BY IdProduto",
               {
                {"101", "101", "7891234567895", "REFRIGERANTE GUARANA 2L", "REFRIGERANTE GUARANA 2L", "UN", "REF-101",
                 "22021000", "10.50000000000000", "1", "1", "1", "2", "S", "N", "N", "N", "IMPLANTACAO", "2020-01-15"},
                {"102", "102", "1100100001026", "BALA DE GOMA", "BALA DE GOMA", "PC", "", "17049020",
                 "0.2500000000000000", "1", "1", "1", "2", "S", "N", "N", "N", "IMPLANTACAO", ""},
                {"103", "103", "1100100001033", "SERVICO DE INSTALACAO ELETRICA RESIDENCIAL E COMER",
                 "SERVICO DE INSTALACAO ELETRICA RESIDENCIAL E COMER", "CA", "", "", "0.000000000000000", "1", "1", "1",
                 "2", "S", "N", "N", "N", "IMPLANTACAO", ""},
                {"105", "105", "7890000000017", "CHA  OD    100G", "CHA  OD    100G", "KG", "", "", "15.75000000000000",
                 "1", "1", "1", "2", "S", "N", "N", "N", "IMPLANTACAO", ""},
               }}}},
            // Each row a document of one instalment: DUP001/2 is settled (its
            // balance is 0), DUP002 half paid and so open in full. DUP003's
            // client is not in the target: refused before it draws an id.
            {"Contas a Receber", 6, 5, {"Cliente: 999 Mensagem: Cliente 999 não encontrado!"},
             {{"TRECDOCUMENTO", 5}, {"TRECPARCELA", 5}},
             {{"SELECT IdDocumento, IdCliente, Documento, Complemento, CAST(CAST(Emissao AS DATE) AS VARCHAR(10)), "
               "CAST(Valor AS VARCHAR(20)), QtdeParcela, Origem, IdTipo FROM TRecDocumento ORDER BY IdDocumento",
               {
                {"1", "1", "DUP001", "Venda 501", "2026-01-10", "100.0000", "2", "IMP", "1"},
                {"2", "1", "DUP001", "Venda 501", "2026-01-10", "100.5500", "2", "IMP", "1"},
                {"3", "2", "DUP002", "Metade paga", "2026-02-01", "200.0000", "1", "IMP", "1"},
                {"4", "3", "DUP004", "Zerado", "2026-02-06", "0.0000", "1", "IMP", "1"},
                {"5", "3", "DUP005", "Crédito", "2026-02-07", "-50.0000", "1", "IMP", "1"},
               }},
              {"SELECT IdParcela, IdDocumento, IdCliente, Parcela, IdTipoDocumento, CAST(Vencimento AS VARCHAR(10)), "
               "CAST(Valor AS VARCHAR(20)), CAST(ValorBaixado AS VARCHAR(20)), CAST(ValorPendente AS VARCHAR(20)), "
               "CAST(UltimoRecebimento AS VARCHAR(10)) FROM TRecParcela ORDER BY IdParcela",
               {
                {"1", "1", "1", "1", "1", "2026-02-10", "100.0000", "0.0000", "100.0000", ""},
                {"2", "2", "1", "1", "1", "2026-03-10", "100.5500", "100.5500", "0.0000", "2026-01-10"},
                {"3", "3", "2", "1", "1", "2026-03-01", "200.0000", "0.0000", "200.0000", "2026-02-20"},
                {"4", "4", "3", "1", "1", "2026-03-06", "0.0000", "0.0000", "0.0000", ""},
                {"5", "5", "3", "1", "1", "2026-03-07", "-50.0000", "0.0000", "-50.0000", ""},
               }}}},
        };
    }
    // Accounts for rows that are neither written nor refused. Only Produtos has them, 7 - 5 - 0 =
    // 2; in the other imports written plus refused equals read, so they get the empty answer.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        return {};
    }
    // Tells what a second run of the same import does to a target already filled by the first.
    // Produtos answers empty because its rows are then found by barcode and passed over. For
    // Clientes the reason touches a single expected row, number 7, the only one with an empty
    // CPFCNPJ.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores") {
            return {true, "suppliers keep their source code as id and are written again over themselves"};
        }
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        if (importacao == "Produtos") {
            return {};
        }
        // Reached by Contas a Receber, and also by any import later added to Importacoes without a
        // branch of its own here.
        return {true, "open documents carry no key of the source: each import adds them again"};
    }
    // Names the tables that still hold rows after an import's clean-up. The comparison is exact,
    // so the table names must be spelled in capitals as in the counts of Importacoes.
    // TESTPRODUTOMOVIMENTO is not listed, unlike the other two tables that go with the product.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (importacao == "Clientes" && tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the person rows only; their details stay"};
        }
        if (importacao == "Produtos" && (tabela == "TESTPRODUTOEMPRESA" || tabela == "TESTPRODUTOESTOQUE")) {
            return {true, "the products' clean-up leaves the company rows and the stock balances"};
        }
        return {};
    }
};

// Lives at namespace scope because the suite's parameter is its address, which must stay valid
// until the last test has run.
const TContextoFire Contexto;

}  // namespace

// Runs each test of ConformidadeDriver once with this context as its parameter; the last argument
// supplies the function that names the instances.
INSTANTIATE_TEST_SUITE_P(FireSistemas, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// The driver started over a fresh copy of the fixture (alteracoes change
// it first), on a fresh target with the fallback cities and sub-group 1.
OrigemFirebirdTeste::TAmbiente Inicia(const std::vector<std::string>& alteracoes = {}) {
    // The seed is the same pair of scripts SementeDestino returns, so these tests and the suite
    // start from the same target. A change to one belongs in the other too.
    return OrigemFirebirdTeste::TAmbiente(
        "Fire Sistemas", ClasseDriver<TDriverFire>(), "firesistemas_source.sql", alteracoes,
        OrigemFirebirdTeste::Comandos(Conformidade::CidadesPadrao() + Conformidade::GrupoGeral()));
}

}  // namespace

TEST(DriverFire, AsksForTheFireFileAndOffersItsImportsInOrder) {
    OrigemFirebirdTeste::TAmbiente f = Inicia();
    const TRespostasOrigem& Respostas = f.Respostas;
    // Fatal on purpose: the lines after it dereference the optional, which must hold a value by
    // then.
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "Abrir banco de Origem");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "Fire.fdb");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    // Pairs each import's name with the driver's own SQL constant, so a reworded query needs no
    // change here, while a renamed, missing or swapped import does.
    const std::vector<std::pair<std::string, const char*>> esperadas = {
        {"Fornecedores", TDriverFire::SQLFornecedores},
        {"Clientes", TDriverFire::SQLClientes},
        {"Produtos", TDriverFire::SQLProdutos},
        {"Contas a Receber", TDriverFire::SQLReceber},
    };
    // A fatal failure inside a helper returns only from the helper; this wrapper makes it end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(OrigemFirebirdTeste::ConfereImportacoes(esperadas));
    EXPECT_EQ(DriverAtual->GetNome(), "Fire");
}

// A source without a table or a column the driver's queries read fails when
// the import is opened, naming what is missing, before any row is written.
TEST(DriverFire, ASourceLackingATableOrAColumnFailsWhenTheImportIsOpened) {
    // One way to damage the source: the statement that does it, the import that must notice, and
    // the name its error message has to contain.
    struct Caso {
        const char* alteracao;
        const char* importacao;
        const char* falta;
    };
    // Covers all four imports. A new table or column read by a driver query can be guarded with
    // one more line here.
    const Caso casos[] = {
        {"DROP TABLE LOGRADOUROS", "Fornecedores", "LOGRADOUROS"},
        {"ALTER TABLE PESSOAS DROP CONTATO1", "Clientes", "CONTATO1"},
        {"ALTER TABLE CIDADES DROP COD_IBGE", "Clientes", "COD_IBGE"},
        {"DROP TABLE BARRAS", "Produtos", "BARRAS"},
        {"ALTER TABLE ITENS_ESTOQUE DROP QTD", "Produtos", "QTD"},
        {"ALTER TABLE RECEBER_PAGAR DROP SALDO_TITULO", "Contas a Receber", "SALDO_TITULO"},
        {"DROP TABLE BAIXA_TITULOS", "Contas a Receber", "BAIXA_TITULOS"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.alteracao);
        // Built anew for each case, since the DROP is destructive and would otherwise carry over
        // into the cases after it.
        OrigemFirebirdTeste::TAmbiente f = Inicia({caso.alteracao});
        try {
            f.Implementacao(caso.importacao).Abre();
            // Reached only when Abre did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "opened without " << caso.falta;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(caso.falta), std::string::npos) << e.what();
        }
        // The seed puts nobody in TGerPessoa, so a row found here could only have come from the
        // import that failed.
        EXPECT_EQ(EngineTest::Count(*f.Leitura, "SELECT COUNT(*) FROM TGerPessoa"), 0);
    }
}

// The open total of the target is the one the source's rows of the
// imported clients give: a row whose balance is 0 (and whose value is
// above 0) is settled, any other open for its whole value, whatever part of
// it was paid. DUP003's client is not in the target: that row is refused.
TEST(DriverFire, TheOpenTotalIsTheSourcesToTheCent) {
    OrigemFirebirdTeste::TAmbiente f = Inicia();
    // Clients go in first because a receivable is refused when its client is not in the target.
    // The one refusal expected is client 6, the repeated CPF.
    ASSERT_EQ(f.Importa("Clientes").size(), 1u);
    const std::vector<TLinhaRecusada> recusadas = f.Importa("Contas a Receber");
    ASSERT_EQ(recusadas.size(), 1u);
    EXPECT_EQ(recusadas[0].Mensagem, "Cliente: 999 Mensagem: Cliente 999 não encontrado!");
    using OrigemFirebirdTeste::Soma;
    // The test for a value above 0 keeps zero and negative titles out of the settled ones.
    // DUP001/2, with balance 0 and value 100.55, is settled; DUP004, with value 0, counts as open
    // and adds nothing.
    const std::string quitada = "SALDO_TITULO = 0 AND VALOR_TITULO > 0";
    // Wraps the driver's own query as a derived table, so the sums run over the very rows the
    // import reads. This needs SQLReceber to remain a single SELECT that can stand inside
    // parentheses.
    const std::string linhas = std::string("(") + TDriverFire::SQLReceber + ") r";
    // Taken from the target, not the source: restricting COD_PESSOA to these clients leaves out
    // the row of client 999, which the import refused too.
    const std::string clientes = OrigemFirebirdTeste::ClientesImportados(*f.Leitura);
    std::unique_ptr<TSQLConnection> fonte = OrigemFirebirdTeste::Abre(f.Origem);
    // Only the expression varies between calls; rows and client filter stay the same, which is
    // what makes the three sums comparable.
    const auto soma = [&](const std::string& expressao) {
        return OrigemFirebirdTeste::SomaDosImportados(*fonte, expressao, linhas, "COD_PESSOA", clientes);
    };
    // This and the next sum split the rows by one condition, so together they give the total: 100
    // + 200 + 0 - 50 = 250.00 open, 100.55 received, 350.55 in all.
    const std::string emAberto = soma("CASE WHEN " + quitada + " THEN 0 ELSE VALOR_TITULO END");
    const std::string recebido = soma("CASE WHEN " + quitada + " THEN VALOR_TITULO ELSE 0 END");
    const std::string total = soma("VALOR_TITULO");
    fonte->Close();
    // Pins the figure itself, so that source and target can't agree merely by both being empty or
    // both being wrong in the same way.
    EXPECT_EQ(emAberto, "250.00");
    EXPECT_EQ(Soma(*f.Leitura, "ValorPendente", "TRecParcela"), emAberto);
    EXPECT_EQ(Soma(*f.Leitura, "ValorBaixado", "TRecParcela"), recebido);
    EXPECT_EQ(Soma(*f.Leitura, "Valor", "TRecDocumento"), total);
}

// The instalment carries the name the target knows its client by; a client
// the target does not have leaves it empty (the save then refuses the row).
TEST(DriverFire, TheInstalmentNamesTheTargetsClientOrNone) {
    OrigemFirebirdTeste::TAmbiente f = Inicia();
    ASSERT_EQ(f.Importa("Clientes").size(), 1u);
    // The import is opened but not run: the rows are loaded by hand below, so the instalment can
    // be looked at before any save, even for the client that a save would refuse.
    TImplementacao& receber = f.Implementacao("Contas a Receber");
    TMemDataSet& dados = receber.Abre();
    std::map<std::string, std::string> nomes;
    for (dados.First(); !dados.Eof(); dados.Next()) {
        // A new object for each row, created from the Fire class information, so nothing loaded
        // from the previous row lingers in the next.
        auto conta = UContaReceberVorn::TContaReceber::Cria(TContaReceberFire::ClassInfo(), receber.GetConexao());
        conta->LoadFromDataSet(dados);
        // Guards the access to instalment 0 below, and holds the rule that one source row makes
        // one instalment.
        ASSERT_EQ(conta->GetParcelas().Count(), 1);
        // DUP001 comes up twice and its second row overwrites the first; both belong to client 1,
        // so the name is the same either way.
        nomes[conta->Documento] = conta->GetParcelas().GetParcela(0)->Cliente;
    }
    EXPECT_EQ(nomes["DUP001"], "JOSE DA SILVA");
    EXPECT_EQ(nomes["DUP002"], "MARIA APARECIDA");
    EXPECT_EQ(nomes["DUP003"], "");
}
