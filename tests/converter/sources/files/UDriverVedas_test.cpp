// The Vedas driver over a small Vedas database: its six imports through the
// conformance suite, what lands in the target column by column, its two
// routines of its own (the fixed group, the expense types made anew), the
// open totals against the source's own figures, and a source that lacks
// what the readers take.
#include "converter/sources/files/UDriverVedas.h"

#include "converter/sources/files/UProdutoVedas.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using OrigemFirebirdTeste::TDriverIniciado;

// Answers the conformance suite's questions about this driver. Importacoes gives the expected
// result of each import, and the methods that return a TPeculiaridade name the places where an
// import departs from the suite's usual rule, each with the reason as text. Imports and tables are
// matched by name, so the strings in those methods have to stay equal to the ones used in
// Importacoes.
class TContextoVedas : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "Vedas"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverVedas>(); }
    // The path is stored in the answers first and the database is then created at that same path,
    // so the file the driver is told to open is the one that was built. Arquivo has no value until
    // it is assigned, so the two lines cannot change places.
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/LOJA.VDS";
        OrigemFirebirdTeste::CriaOrigem("vedas_source.sql", *respostas.Arquivo);
    }
    // Each entry holds the import's name, rows read, rows written, the refusals word for word, the
    // rows per target table, and queries with their expected rows as text. Amounts are scaled to
    // whole numbers before they are compared: a limit of 1500.50 shows as "150050" (times 100) and
    // a cost of 4.5 as "45000" (times 10000). A city of "-1" is the COALESCE standing for null.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // The counts have to balance with the refusals. Clientes reads 4, writes 3 and refuses 1;
        // Contas a Receber is 4, 3 and 1; Contas a Pagar is 3, 2 and 1. Produtos reads 5 and
        // writes 4 with no refusal, and PulaLinhasSemRecusar accounts for that difference. The
        // order matters too: receivables look for clients and payables for suppliers already in
        // the target.
        return {
            {"Clientes", 4, 3, {"Cliente: 5 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 3}, {"TRECCLIENTEEMPRESA", 3}, {"TRECCLIENTEENDERECO", 3}, {"TGERPESSOAFISICA", 2}},
             {{"SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, indIEDest, Obs, Limite, "
               "CAST(LimiteValor * 100 AS INTEGER), ChequeQuantidade, ContatoFone, Endereco, Numero, Complemento, "
               "Bairro, COALESCE(IdCidade, -1), CEP, Fone, Celular, Email FROM TGerPessoa ORDER BY IdPessoa",
               {// Source client 0 is client 1: a natural person with the RG in
                // RGIE, the monthly limit as credit limit, the row's own CEP.
                {"1", "JOSE DA SILVA", "ZE", "F", "52998224725", "123456789", "9", "cliente antigo", "UNICO",
                 "150050", "", "6533221100", "RUA SAO JOAO", "123", "PERTO DA PRACA", "CENTRO SUL", "3998",
                 "78005000", "6533221100", "65999990001", "jose@silva.com.br"},
                // A legal person keeps its IE; the IBGE code with blanks
                // around it finds Sinop, whose CEP stands in for the row's.
                {"2", "COMERCIO ACAO LTDA", "ACAO", "J", "11222333000181", "0013000001-9", "1", "", "UNICO", "0", "",
                 "6635310000", "AV. DAS ITAUBAS", "1500", "", "SETOR INDUSTRIAL", "4001", "78.550-000",
                 "6635310000", "66999990002", "compras@acao.com.br"},
                // An IBGE code of letters finds no city.
                {"3", "CAFE    OD", "", "F", "", "", "9", "", "UNICO", "0", "", "", "", "", "", "", "-1", "", "", "",
                 ""}}},
              {"SELECT IdPessoa, Sexo, COALESCE(CAST(Nascimento AS VARCHAR(30)), ''), EstadoCivil, FiliacaoPai, "
               "FiliacaoMae, Conjuge FROM TGerPessoaFisica ORDER BY IdPessoa",
               {{"1", "M", "1980-05-10", "OUTROS", "João da Silva", "Ana da Silva", "Maria da Silva"},
                {"3", "M", "", "OUTROS", "", "", ""}}}}},
            {"Fornecedores", 2, 2, {}, {{"TPAGFORNECEDOR", 2}},
             {{"SELECT IdFornecedor, Nome, Fantasia, Tipo, CPFCNPJ, RGIE, Contato, Endereco, Numero, Bairro, "
               "COALESCE(IdCidade, -1), CEP, Fone, Fax, Email, Usuario, "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' END FROM TPagFornecedor "
               "ORDER BY IdFornecedor",
               {{"2", "COMERCIO ACAO LTDA", "ACAO", "J", "11222333000181", "0013000001-9", "JOANA", "AV. DAS ITAUBAS",
                 "1500", "SETOR INDUSTRIAL", "4001", "78550000", "6635310000", "66999990002", "compras@acao.com.br",
                 "IMPLANTACAO", "HOJE"},
                // An 11-digit CPF: TIPO "F"; the RG kept as it is written.
                {"4", "PEDRO AUTONOMO", "", "F", "11144477735", "MG-12.345", "CARLOS", "RUA 7", "S/N", "CENTRO", "-1",
                 "", "6530000000", "65988880000", "pedro@mail.com", "IMPLANTACAO", "HOJE"}}}}},
            {"Sub-Grupos", 2, 2, {}, {{"TESTGRUPO", 1}, {"TESTSUBGRUPO", 2}},
             {{"SELECT IdGrupo, Descricao, IdTipo, Tipo, Usuario FROM TEstGrupo",
               {{"1", "GRUPO", "1", "REV", "IMPLANTACAO"}}},
              {"SELECT IdSubGrupo, IdGrupo, Descricao FROM TEstSubGrupo ORDER BY IdSubGrupo",
               {{"1", "1", "BEBIDAS"}, {"2", "1", "LIMPEZA E HIGIENE"}}}}},
            {"Produtos", 5, 4, {},
             {{"TESTPRODUTO", 4}, {"TESTPRODUTOEMPRESA", 4}, {"TESTPRODUTOMOVIMENTO", 3}, {"TESTPRODUTOESTOQUE", 3}},
             {{"SELECT IdProduto, Descricao, CodBarras, Embalagem, CodReferencia, COALESCE(CodNCM, ''), IdSubGrupo, "
               "CAST(VarejoPreco * 100 AS INTEGER), CAST(Reposicao_Atual * 10000 AS INTEGER), EstoqueMinimo, "
               "COALESCE(CAST(DataCadastro AS VARCHAR(30)), ''), IdMarca, PagaComissao, Usuario FROM TEstProduto "
               "ORDER BY IdProduto",
               {// New ids (the screen's default); the NCM as it is.
                {"1", "REFRIGERANTE COLA 2L", "7894900011517", "UN", "1001", "22021000", "1", "799", "45000", "5",
                 "2019-02-01", "1", "N", "IMPLANTACAO"},
                // An NCM of zeros is none; an 8-digit barcode is kept.
                {"2", "SABAO EM BARRA", "12345670", "UN", "1002", "", "2", "250", "12500", "0", "", "1", "N",
                 "IMPLANTACAO"},
                // "99999999" is none; a 7-digit barcode gives the internal code.
                {"3", "DETERGENTE NEUTRO 500ML", "1100100000036", "UN", "1003", "", "2", "199", "0", "0", "", "1", "N",
                 "IMPLANTACAO"},
                // Seven digits take a leading zero; the barcode's digits.
                {"4", "CERVEJA PILSEN LATA 350ML COM NOME COMPRIDO DEMAIS", "7891000100103", "UN", "1004", "02203000",
                 "1", "349", "20000", "1", "", "1", "N", "IMPLANTACAO"}}},
              // A stock of -3 gives none, a fiscal stock of -3 gives 3, one
              // above 9999999 none.
              {"SELECT IdProduto, IdAlmox, CAST(Qtde AS NUMERIC(15,4)) FROM TEstProdutoMovimento "
               "ORDER BY IdProduto, IdAlmox",
               {{"1", "1", "12"}, {"1", "99", "10"}, {"2", "99", "3"}}}}},
            // Client 78 (source 77) is not in the target: its receivable is
            // refused.
            {"Contas a Receber", 4, 3, {"Cliente: 78 Mensagem: Cliente 78 não encontrado!"},
             {{"TRECDOCUMENTO", 3}, {"TRECPARCELA", 3}},
             {{"SELECT D.IdCliente, D.Documento, COALESCE(D.Complemento, ''), CAST(D.Emissao AS VARCHAR(30)), "
               "CAST(D.Valor * 100 AS INTEGER), D.Origem, D.QtdeParcela, P.Parcela, P.IdTipoDocumento, "
               "CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor * 100 AS INTEGER), "
               "CAST(P.ValorPendente * 100 AS INTEGER), P.IdCliente FROM TRecDocumento D JOIN TRecParcela P ON "
               "P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento ORDER BY D.Documento",
               {{"3", "000007", "Sem venda", "2026-01-17 00:00:00.0000", "2050", "IMP", "1", "1", "1", "2026-02-17",
                 "2050", "2050", "3"},
                // Source client 0's receivable points to client 1.
                {"1", "000123", "Venda 123", "2026-01-10 00:00:00.0000", "15075", "IMP", "1", "1", "1", "2026-02-10",
                 "15075", "15075", "1"},
                {"2", "000124", "", "2026-01-11 00:00:00.0000", "9999", "IMP", "1", "1", "1", "2026-02-11", "9999",
                 "9999", "2"}}}}},
            // Supplier 51 (source 50) is not in the target.
            {"Contas a Pagar", 3, 2,
             {"Lancamento: 3 Mensagem: Não foi possível gravar a Conta a Pagar!!! \r\nFornecedor 51 não encontrado !!!"},
             {{"TPAGDOCUMENTO", 2}, {"TPAGPARCELA", 2}},
             {{"SELECT D.IdFornecedor, D.Documento, D.Complemento, CAST(D.Emissao AS VARCHAR(30)), "
               "CAST(D.Valor * 100 AS INTEGER), D.Origem, D.IdTipo, D.IdTipoDespesa, D.QtdeParcela, P.Parcela, "
               "CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor * 100 AS INTEGER), "
               "CAST(P.ValorPendente * 100 AS INTEGER) FROM TPagDocumento D JOIN TPagParcela P ON "
               "P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento ORDER BY D.Documento",
               {{"2", "NF 900", "MERCADORIAS", "2026-04-10", "30000", "IMP", "1", "1", "1", "1", "2026-05-10",
                 "30000", "30000"},
                {"4", "REC 12", "MANUTENCAO", "2020-12-02", "4567", "IMP", "1", "1", "1", "1", "2021-01-02", "4567",
                 "4567"}}},
              {"SELECT Empresa, IdDespesaTipo, Descricao FROM TPagDespesaTipo", {{"1", "1", "DESPESAS"}}}}},
        };
    }
    // Only the products may lose a row without a message: 5 are read, 4 are written and the
    // refusal list is empty. A fixture change that makes another import skip rows silently has to
    // be declared here as well.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        // For the other imports a row that is read and not written must show up as a refusal, as
        // with the 4 - 3 = 1 of Clientes.
        return {};
    }
    // What a second run over the same target does. The three imports with a reason of their own
    // are named, and the rest reach the last return. Sub-Grupos reaches it too, but its second run
    // is declared in ReimportacaoFalhaAoIniciar to stop at its start, before any row is written.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Clientes") {
            // Client 3 of the expected rows is such a case: its CPFCNPJ is empty, so the second
            // run cannot recognise it and gives it another row.
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        if (importacao == "Fornecedores") {
            return {true, "suppliers keep their source code: written again over themselves (update or insert)"};
        }
        if (importacao == "Produtos") {
            // The internal code is built from the product's id. Product 3 has 1100100000036; on a
            // second run it takes a new id and so a different code, and the barcode check that
            // passes over the other products does not find it.
            return {true, "a product with the old installation's internal code is written under a new id again"};
        }
        return {true, "open documents carry no key of the source: each import adds them again"};
    }
    // Decided by the table alone, because in Importacoes each of the tables named here is filled
    // by a single import. A table that is not named must be emptied by the clean-up, so a new
    // expected table whose rows survive it needs a line here.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up leaves their natural-person details"};
        }
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        return {};
    }
    // Both the import and the table have to match. TESTSUBGRUPO is left out on purpose: its two
    // rows come from source rows, so finding them already there after the start alone would be an
    // error.
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao,
                                                 const std::string& tabela) const override {
        if (importacao == "Sub-Grupos" && tabela == "TESTGRUPO") {
            return {true, "the sub-groups' import writes their group 1 at its start"};
        }
        return {};
    }
    // The start inserts group 1 without looking for an existing one, so a second start over the
    // same target collides with the first. TheSubGroupsStartNeedsATargetWithoutGroupOne below
    // follows the same collision and the way out of it.
    Conformidade::TPeculiaridade ReimportacaoFalhaAoIniciar(const std::string& importacao) const override {
        if (importacao == "Sub-Grupos") {
            return {true, "the group 1 the first import wrote refuses the second start: the clean-up comes first"};
        }
        return {};
    }
};

// The suite receives the address of this object, not a copy, so it has to live as long as the
// tests do; namespace scope gives it that. Being in the unnamed namespace, its name cannot clash
// with a context of the same name elsewhere.
const TContextoVedas Contexto;

}  // namespace

// The first argument becomes the prefix of the generated test names and must differ from that of
// every other driver that instantiates the same suite.
INSTANTIATE_TEST_SUITE_P(Vedas, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// Starts the driver on a source of its own, made from the SQL script. The statements in alteracoes
// change that source, for example by dropping a column, while destino is SQL that seeds the
// target. With both left empty the test gets the plain fixture.
TDriverIniciado Vedas(const std::vector<std::string>& alteracoes = {}, const std::string& destino = {}) {
    return TDriverIniciado("Vedas", ClasseDriver<TDriverVedas>(), "vedas_source.sql", alteracoes, destino);
}

}  // namespace

TEST(DriverVedas, AsksForTheVdsFileAndOffersItsImportsInOrder) {
    TDriverIniciado driver = Vedas();
    // An assertion that ends the test, since the next two lines dereference the optional and would
    // have nothing to read if the driver had never asked for a file.
    ASSERT_TRUE(driver.Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(driver.Respostas.UltimoPedidoArquivo->Filtro, "Banco de Dados Vedas|*.VDS");
    EXPECT_EQ(driver.Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    EXPECT_EQ(DriverAtual->GetNome(), "Vedas");
    // The position in this list is part of the expectation: the imports are compared index by
    // index, so moving one in the driver fails here even if its name and query are unchanged.
    const std::vector<std::pair<std::string, const char*>> esperadas = {
        {"Clientes", TDriverVedas::SQLClientes},       {"Fornecedores", TDriverVedas::SQLFornecedores},
        {"Sub-Grupos", TDriverVedas::SQLSubGrupos},   {"Produtos", TDriverVedas::SQLProdutos},
        {"Contas a Receber", TDriverVedas::SQLReceber}, {"Contas a Pagar", TDriverVedas::SQLPagar},
    };
    // Ends the test on a different count, because the loop indexes Implementacoes by the size of
    // the expected list and would run past its end if the driver offered fewer.
    ASSERT_EQ(DriverAtual->Implementacoes.size(), esperadas.size());
    for (size_t i = 0; i < esperadas.size(); ++i) {
        EXPECT_EQ(DriverAtual->Implementacoes[i]->Nome, esperadas[i].first);
        EXPECT_EQ(DriverAtual->Implementacoes[i]->SQL, esperadas[i].second);
    }
}

// The open totals in the target are the source's open rows, to the cent:
// the receivables read of the clients imported (a client's id is its source
// code plus one; client 78 is not in the target and its row is refused),
// and the payables of the suppliers imported.
TEST(DriverVedas, TheOpenTotalsAreTheSourcesToTheCent) {
    TDriverIniciado driver = Vedas();
    // Clients and suppliers come first because the account imports look up each row's person in
    // the target. Without them every receivable and payable would be refused and there would be no
    // totals to compare.
    driver.Importa("Clientes");
    driver.Importa("Fornecedores");
    const std::vector<TLinhaRecusada> recusadas = driver.Importa("Contas a Receber");
    // Checked with an assertion because the next line reads element 0.
    ASSERT_EQ(recusadas.size(), 1u);
    EXPECT_EQ(recusadas[0].Mensagem, "Cliente: 78 Mensagem: Cliente 78 não encontrado!");
    ASSERT_EQ(driver.Importa("Contas a Pagar").size(), 1u);
    std::unique_ptr<TSQLConnection> fonte = OrigemFirebirdTeste::Abre(driver.Origem);
    // The source's own figure, limited to clients that reached the target by comparing Cod_Cliente
    // + 1 with the target's ids. The LEFT JOIN keeps receivables that have no sale: their
    // v.EXCLUIDO is null, which passes the same test as a sale that was not cancelled. Summing,
    // multiplying by 100 and casting to an integer lets both sides be compared as plain text.
    const std::string receber = OrigemFirebirdTeste::ValorDosImportados(
        *fonte,
        "SELECT CAST(SUM(r.Vl_Parcela) * 100 AS BIGINT) FROM Receber r LEFT JOIN VENDA v ON "
        "(v.NOTA_FISCAL = r.NOTA_FISCAL) WHERE r.bo_recebida = 'N' AND r.REC_DTEXCLUSAO IS NULL AND v.EXCLUIDO IS "
        "NULL AND r.rec_arquivada IS NULL AND " + OrigemFirebirdTeste::DeClienteImportado("r.Cod_Cliente + 1"),
        OrigemFirebirdTeste::ClientesImportados(*driver.Leitura));
    fonte->Close();
    // The fixed number guards against both sides being empty or wrong in the same way. It is the
    // sum of the three expected receivables: 2050 + 15075 + 9999 = 27124, that is 271.24.
    EXPECT_EQ(receber, "27124");
    EXPECT_EQ(driver.Valor("SELECT CAST(SUM(ValorPendente) * 100 AS BIGINT) FROM TRecParcela"), receber);
    // The documents' full value equals the pending value of their instalments because none of the
    // fixture's imported receivables is partly paid. A partly paid row added to the source would
    // separate the two totals.
    EXPECT_EQ(driver.Valor("SELECT CAST(SUM(Valor) * 100 AS BIGINT) FROM TRecDocumento"), receber);
    // The due date limit is strict: the instalment due on 2021-01-02 counts, and one due on
    // 2021-01-01 would not. The subquery keeps only persons marked as suppliers, which leaves out
    // the payable of source supplier 50 that the import refuses.
    const std::string pagar = driver.ValorOrigem(
        "SELECT CAST(SUM(p.Vlr_Parcela) * 100 AS BIGINT) FROM Parcelas_Pagar p WHERE p.dt_pagamento IS NULL AND "
        "p.dt_vencimento > '01.01.2021' AND p.Cod_Cliente IN (SELECT Cod_Cliente FROM Clientes WHERE "
        "Cli_For_SN = 'S')");
    // 30000 for NF 900 plus 4567 for REC 12.
    EXPECT_EQ(pagar, "34567");
    EXPECT_EQ(driver.Valor("SELECT CAST(SUM(ValorPendente) * 100 AS BIGINT) FROM TPagParcela"), pagar);
}

// The payables' start makes the expense types anew only while the target
// holds no payable; afterwards they are left as they are.
TEST(DriverVedas, ExpenseTypesAreMadeAnewOnlyWhileTheTargetHasNoPayables) {
    // Type 7 is seeded so that the remake can be seen: if the start only added its own type, the
    // list after the first import would still contain "7 OUTRA".
    TDriverIniciado driver = Vedas({}, "INSERT INTO TPagDespesaTipo (Empresa, IdDespesaTipo, Descricao) "
                                       "VALUES (1, 7, 'OUTRA');\n");
    // The suppliers are needed for the payables to be written at all, and it is those written
    // payables that make the second start leave the expense types alone.
    driver.Importa("Fornecedores");
    driver.Importa("Contas a Pagar");
    EXPECT_EQ(driver.Valor("SELECT LIST(IdDespesaTipo || ' ' || Descricao) FROM TPagDespesaTipo"), "1 DESPESAS");
    // Two changes made by hand between the runs, an added type and a renamed one. Making the types
    // anew would remove the first and undo the second, so the last check would catch either.
    driver.Destino.Connection().ExecuteDirect(
        "INSERT INTO TPagDespesaTipo (Empresa, IdDespesaTipo, Descricao) VALUES (1, 8, 'FRETE')");
    driver.Destino.Connection().ExecuteDirect(
        "UPDATE TPagDespesaTipo SET Descricao = 'DESPESAS GERAIS' WHERE IdDespesaTipo = 1");
    // Executa returns the counts of the run where Importa returns the refused rows. The 2 shows
    // that the second import did write its payables, so the types were kept by a run that went
    // through and not by one that stopped early.
    TResultadoImportacao segunda = driver.Executa("Contas a Pagar");
    EXPECT_EQ(segunda.Gravadas, 2);
    // The inner query sorts the types before LIST joins them, since LIST by itself promises no
    // order and the comparison is on the whole text.
    EXPECT_EQ(driver.Valor("SELECT LIST(IdDespesaTipo || ' ' || Descricao) FROM (SELECT IdDespesaTipo, Descricao "
                           "FROM TPagDespesaTipo ORDER BY IdDespesaTipo)"),
              "1 DESPESAS GERAIS,8 FRETE");
}

// The sub-groups' start writes the group 1 "GRUPO": a target that holds one
// refuses it, before any row; "Limpar registros" deletes every group, and
// the import then runs.
TEST(DriverVedas, TheSubGroupsStartNeedsATargetWithoutGroupOne) {
    // The seed brings group 1 and one sub-group. That sub-group is the "1" counted after the
    // failed start; the two sub-groups of the source would have raised it to 3.
    TDriverIniciado driver = Vedas({}, Conformidade::GrupoGeral("VORN"));
    EXPECT_ANY_THROW(driver.Importa("Sub-Grupos"));
    EXPECT_EQ(driver.Valor("SELECT COUNT(*) FROM TEstSubGrupo"), "1");
    TImplementacao& subGrupos = driver.Implementacao("Sub-Grupos");
    // The clean-up is a method of the routine, so the test creates one itself from the reader
    // class, the source connection and the target connection, and calls Limpar without starting an
    // import.
    auto rotina =
        subGrupos.ClasseRotina->Cria(subGrupos.GetConexao(), subGrupos.ClasseLeitor, &driver.Destino.Connection());
    rotina->Limpar();
    // The groups have to be gone as well as the sub-groups, otherwise the start that follows would
    // meet group 1 again.
    EXPECT_EQ(driver.Valor("SELECT COUNT(*) FROM TEstGrupo"), "0");
    TResultadoImportacao r = driver.Executa("Sub-Grupos");
    EXPECT_EQ(r.Gravadas, 2);
    EXPECT_EQ(driver.Valor("SELECT Descricao FROM TEstGrupo WHERE IdGrupo = 1"), "GRUPO");
}

// The queries read every column ("SELECT *"): a column a reader takes that
// the source lacks fails when the import starts, naming the reader and the
// column, before any row; a table the query reads fails when it is opened.
TEST(DriverVedas, ASourceLackingWhatAReaderTakesFailsBeforeAnyRow) {
    struct Caso {
        const char* importacao;
        const char* alteracao;
        const char* mensagem;
    };
    // Each case pairs an import with one change to the source and a piece of the expected error.
    // The pieces are searched for inside the message, so some give the reader's name and the
    // column, others only the column, and the last just the name of the missing table.
    const Caso casos[] = {
        {"Clientes", "ALTER TABLE Clientes DROP Cod_IBGE", "Leitor TClienteVedas: coluna Cod_IBGE não encontrada"},
        {"Fornecedores", "ALTER TABLE Clientes DROP Contato", "Leitor TFornecedorVedas: coluna Contato não encontrada"},
        {"Produtos", "ALTER TABLE Produtos DROP Qt_Estoque_Fiscal", "coluna Qt_Estoque_Fiscal não encontrada"},
        {"Contas a Receber", "ALTER TABLE Receber DROP DT_Vencimento", "coluna DT_Vencimento não encontrada"},
        {"Contas a Pagar", "ALTER TABLE Parcelas_Pagar DROP Vlr_Parcela", "coluna Vlr_Parcela não encontrada"},
        {"Sub-Grupos", "ALTER TABLE Grupo DROP Codigo_Grupo", "coluna Codigo_Grupo não encontrada"},
        {"Contas a Receber", "DROP TABLE VENDA", "VENDA"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.alteracao);
        // Every case gets a new source and a new target, so one dropped column cannot affect the
        // next case. The seeded expense type joins the one the target already has and makes two, a
        // number the payables' start would reduce to one.
        TDriverIniciado driver = Vedas({caso.alteracao}, "INSERT INTO TPagDespesaTipo (Empresa, IdDespesaTipo, "
                                                         "Descricao) VALUES (1, 7, 'OUTRA');\n");
        // Taken before the import because the sub-groups' start would add group 1. An equal count
        // afterwards shows that the columns were checked before the start wrote anything.
        const std::string antes = driver.Valor("SELECT COUNT(*) FROM TEstGrupo");
        try {
            driver.Importa(caso.importacao);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // test, so the two counts below are still checked for this case.
            ADD_FAILURE() << "the import ran";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(caso.mensagem), std::string::npos) << e.what();
        }
        EXPECT_EQ(driver.Valor("SELECT COUNT(*) FROM TEstGrupo"), antes) << "the start ran";
        EXPECT_EQ(driver.Valor("SELECT COUNT(*) FROM TPagDespesaTipo"), "2") << "the start ran";
    }
}

TEST(DriverVedas, ProductRules) {
    struct CasoNCM {
        const char* ncm;
        const char* esperado;
    };
    // Only the digits count: "2203.00.00" gives 22030000. Seven digits are taken as having lost a
    // leading zero, so "2203000" becomes 02203000, with or without blanks around it. All zeros,
    // all nines, an empty text and a text without digits give an empty NCM.
    const CasoNCM ncms[] = {
        {"22021000", "22021000"}, {"2203.00.00", "22030000"}, {"2203000", "02203000"}, {" 2203000 ", "02203000"},
        {"00000000", ""},         {"0", ""},                  {"99999999", ""},        {"", ""},
        {"sem", ""},
    };
    for (const CasoNCM& caso : ncms) {
        EXPECT_EQ(TProdutoVedas::NCM(caso.ncm), caso.esperado) << caso.ncm;
    }
    // An empty unit or one made of digits falls back to UN. Other texts are trimmed, put in
    // capitals and held to two letters, so " kg " gives KG and "cxa" gives CX.
    EXPECT_EQ(TProdutoVedas::Unidade(""), "UN");
    EXPECT_EQ(TProdutoVedas::Unidade("1"), "UN");
    EXPECT_EQ(TProdutoVedas::Unidade("81"), "UN");
    EXPECT_EQ(TProdutoVedas::Unidade(" kg "), "KG");
    EXPECT_EQ(TProdutoVedas::Unidade("cxa"), "CX");
    auto produto = TProdutoVedas::Create();
    // The id has to be set before the barcode is asked for, because the internal code that
    // replaces a short barcode is derived from it.
    produto->SetIdProduto(12);
    EXPECT_EQ(produto->CodigoDeBarras("12345670"), "12345670");
    EXPECT_EQ(produto->CodigoDeBarras("1234567"), produto->CodigoInterno());
    // The id 12 stands at the end of 110010000012, and the last digit is the EAN-13 check digit.
    // The digits in odd places add up to 3, those in even places to 3, which times 3 is 9; 3 + 9 =
    // 12, and 8 more reach the next multiple of ten.
    EXPECT_EQ(produto->CodigoInterno(), "1100100000128");
    struct CasoEstoque {
        double estoque;
        double fiscal;
        double esperado;
        double esperadoFiscal;
    };
    // A negative stock becomes 0, while a negative fiscal stock loses its sign, so -3 gives 0 and
    // 3. The limit of 9999999 is itself accepted; one more gives 0 in both, and for the fiscal
    // stock the limit applies after the sign is dropped.
    const CasoEstoque estoques[] = {
        {-3, -3, 0, 3}, {5, 5, 5, 5}, {9999999, -9999999, 9999999, 9999999}, {10000000, -10000000, 0, 0},
    };
    for (const CasoEstoque& caso : estoques) {
        // One product serves all the cases: the fields hold the raw figures and the getters apply
        // the rules when they are read, so nothing of the previous case remains.
        produto->Estoque = caso.estoque;
        produto->EstoqueFiscal = caso.fiscal;
        EXPECT_EQ(produto->GetEstoque(), Currency(caso.esperado)) << caso.estoque;
        EXPECT_EQ(produto->GetEstoqueFiscal(), Currency(caso.esperadoFiscal)) << caso.fiscal;
    }
}
