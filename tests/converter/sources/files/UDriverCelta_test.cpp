// A Celta database file migrated end to end without a window: the driver
// asks for the file and offers its six imports in button order, on queries
// of the source company the import options name when each import is
// opened; groups, brands and the scale class are copied before the
// products. The imports run over the fixture's company 1 into a real
// target (conformance suite); what the Celta readers do unlike their
// Athenas twins is checked column by column, and the open receivables and
// payables against their sums in the source.
#include "converter/sources/files/UDriverCelta.h"

#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "platform/SqlExpr.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Conformidade::TImportacaoEsperada;

namespace {

// Both scripts go into one new database, the schema before the rows that need it. The conformance
// context and the fixture below share this function, so their expected values describe the same
// data.
void CriaOrigem(const std::string& caminho) {
    OrigemFirebirdTeste::Cria(caminho, {"athenas_celta_schema.sql", "celta_source.sql"});
}

// Tells the shared conformance suite how to build the Celta source, what each import must leave in
// the target, and where this driver departs from the common rules. A departure is a pair of flag
// and reason; an empty one means the common rule holds.
class TContextoCelta : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "Celta"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverCelta>(); }
    // The path is stored before the database is created from it, since the creation dereferences
    // that same answer. The driver's file request is then met with this file, without a dialog.
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/CELTA.FDB";
        CriaOrigem(*respostas.Arquivo);
    }
    // Each entry gives the rows read, the rows written, the refusal messages, the row counts by
    // table and the queries with their rows as text. Read less written equals the refusals
    // (Clientes: 5 - 4 = 1), except for Produtos, where the missing row is covered by
    // PulaLinhasSemRecusar. Entries depend on one another: client 5 is refused in Clientes, so its
    // receivable and its cheque are refused too. A change to the source script has to be followed
    // through all of them.
    std::vector<TImportacaoEsperada> Importacoes() const override {
        return {
            {"Clientes", 5, 4,
             {"Cliente: 5 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 4}, {"TGERPESSOAFISICA", 4}, {"TRECCLIENTEEMPRESA", 4}, {"TRECCLIENTEENDERECO", 4}},
             {{"SELECT IdPessoa, Pessoa, Nome, Fantasia, CPFCNPJ, RGIE, indIEDest, InscMunicipal, ContatoFone, "
               "Endereco, Numero, Bairro, CEP, IdCidade, Email FROM TGerPessoa ORDER BY IdPessoa",
               {// "F": natural, its RG as RGIE; no registration: not a contributor.
               {"1", "F", "MARIA CONCEICAO", "LOJINHA DA MARIA", "52998224725", "9876543", "9", "", "6635441000",
                "RUA DAS ACACIAS", "45", "JARDIM PARAISO", "78890000", "4003", "maria@lojinha.com.br"},
               {"2", "J", "AGROPECUARIA SORRISO LTDA", "AGRO SORRISO", "11222333000181", "00130000019", "1", "771",
                "6635442000", "AV. BLUMENAU", "2000", "CENTRO", "78890000", "4003", ""},
               // "J" makes a company whatever the document; no letter too.
               {"3", "J", "JOAO EMPREITEIRO", "", "11144477735", "", "9", "", "", "", "", "", "", "", ""},
               {"4", "J", "SEM TIPO INFORMADO", "", "28192618001", "", "9", "", "", "", "", "", "", "", ""}}}}},
            {"Fornecedores", 2, 2, {}, {{"TPAGFORNECEDOR", 2}},
             {{"SELECT IdFornecedor, Tipo, Nome, Fantasia, CPFCNPJ, RGIE, Endereco, Numero, Bairro, IdCidade, Email, "
               "Contato FROM TPagFornecedor ORDER BY IdFornecedor",
               {// A blank trade name is the name.
               {"20", "J", "CEREALISTA NORTE LTDA", "CEREALISTA NORTE LTDA", "60701190000104", "ISENTO",
                "RODOVIA BR-163 KM 741", "163741", "Distrito Industrial", "4003", "cerealista@norte.com", "ZE MARIO"},
               {"21", "F", "CARLOS AUTONOMO", "CARLOS AUTONOMO", "39053344705", "", "SITIO BOA VISTA", "S/N", "", "",
                "", ""}}}}},
            {"Produtos", 4, 3, {},
             {{"TESTGRUPO", 2}, {"TESTSUBGRUPO", 2}, {"TESTMARCA", 2}, {"TESTCLASSE", 1}, {"TESTPRODUTO", 3},
              {"TESTPRODUTOEMPRESA", 3}, {"TESTPRODUTOESTOQUE", 1}, {"TESTPRODUTOMOVIMENTO", 1}},
             {{"SELECT IdMarca, Descricao, Usuario FROM TEstMarca ORDER BY IdMarca", {{"1", "Sem Marca", "IMPORTACAO"}, {"7", "Fazenda Boa Vista", "IMPORTACAO"}}},
              {"SELECT IdClasse, Descricao, Usuario FROM TEstClasse ORDER BY IdClasse", {// Written once for each source group, always the same row.
               {"2", "BALANCA", "IMPORTACAO"}}},
              {"SELECT DescComum, CodBarras, Embalagem, CodCEST, IdSubGrupo, IdMarca, IdClasse, IdFornecedor, "
               "Fracionado, PrecoLivre, PagaComissao FROM TEstProduto ORDER BY DescComum",
               {// "KG": fractional, on the scale class 2; brand, supplier, CEST.
               {"Banana Prata", "2000000000015", "KG", "1700100", "20", "7", "2", "20", "S", "S", "S"},
               {"Maçã Fuji", "2000000000022", "kg", "", "20", "", "1", "", "N", "S", "S"},
               {"Milho Verde Lata", "7891000100103", "UN", "", "10", "1", "1", "21", "N", "S", "S"}}},
              {"SELECT P.DescComum, CAST(M.Qtde AS VARCHAR(30)) FROM TEstProdutoMovimento M "
               "JOIN TEstProduto P ON P.IdProduto = M.IdProduto ORDER BY P.DescComum",
               {// The available stock; none for -2 and 0.
               {"Banana Prata", "12.50000000000000"}}}}},
            {"Contas a Receber", 4, 3, {"Cliente 5 não encontrado!"}, {{"TRECDOCUMENTO", 3}, {"TRECPARCELA", 3}},
             {{"SELECT D.IdCliente, D.Documento, CAST(D.Valor AS VARCHAR(30)), CAST(P.ValorBaixado AS VARCHAR(30)), "
               "CAST(P.ValorPendente AS VARCHAR(30)) FROM TRecParcela P JOIN TRecDocumento D ON D.Empresa = "
               "P.Empresa AND D.IdDocumento = P.IdDocumento ORDER BY D.Documento",
               {{"1", "A-10", "320.4000", "0.0000", "320.4000"},
               {"2", "A-11", "250.2500", "250.2500", "0.0000"},
               {"3", "A-13", "0.0100", "0.0000", "0.0100"}}}}},
            {"Contas a Pagar", 3, 2, {"Lancamento: 3 Mensagem: Não foi possível gravar a Conta a Pagar!!! \r\n"},
             {{"TPAGDOCUMENTO", 2}, {"TPAGPARCELA", 2}, {"TREGREGISTRO", 1}},
             {{"SELECT IdFornecedor, Documento, Complemento, CAST(Valor AS VARCHAR(30)), CAST(Pago AS VARCHAR(30)) "
               "FROM TPagDocumento ORDER BY Documento",
               {{"20", "NF 5001", "MILHO EM GRAO", "1200.1000", "0.0000"},
               {"21", "NF 5002", "SERVICO DE FRETE", "100.0000", "100.0000"}}}}},
            {"Cheque", 3, 2, {"Cliente 5 não encontrado!"}, {{"TRECCHEQUE", 2}},
             {{"SELECT Numero, Banco, Tipo, Localizacao, Comp, Origem, IdCliente, Titular, CpfCnpj FROM TRecCheque "
               "ORDER BY Numero",
               {{"500001", "748", "P", "2", "001", "Importação", "2", "AGROPECUARIA SORRISO LTDA", ""},
               {"500002", "104", "P", "2", "001", "Importação", "1", "MARIA CONCEICAO", ""}}}}},
        };
    }
    // The flag alone answers; the reason is filled in even when the flag is false. Names are
    // compared case-sensitively, so tables must be written in capitals as in the counts of
    // Importacoes.
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao,
                                                 const std::string& tabela) const override {
        return {importacao == "Produtos" && (tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO" ||
                                             tabela == "TESTMARCA" || tabela == "TESTCLASSE"),
                "groups, sub-groups, brands and the scale class are copied before the products' transaction"};
    }
    // Decides by table alone and ignores the import. A table not named here gets the empty answer,
    // meaning that the clean-up is expected to empty it.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the persons, not their natural-person details"};
        }
        // The same four tables as in PassoAntesGrava: a new pre-step table that outlives the
        // clean-up has to be added in both methods.
        if (tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO" || tabela == "TESTMARCA" || tabela == "TESTCLASSE") {
            return {true, "the product clean-up leaves the lookup tables, which the pre-steps copy again"};
        }
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        // With the fixture's rows this is the single record left by NF 5002, paid in full at
        // 100.00; the open NF 5001 has none.
        if (tabela == "TREGREGISTRO") {
            return {true, "the payables' clean-up leaves the financial record of a paid payable"};
        }
        return {};
    }
    // Accounts for 4 products read, 3 written and no message. For the other imports a row that is
    // not written has to show up as a refusal.
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        return {};
    }
    // Clients and products get the empty answer: running them again must add nothing. Suppliers 20
    // and 21 are rewritten under the same ids, so their count does not grow.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Clientes" || importacao == "Produtos") {
            return {};
        }
        if (importacao == "Fornecedores") {
            return {true, "suppliers keep their source ids and are written again over themselves"};
        }
        // Reached by elimination for receivables, payables and cheques. An import added later
        // would also land here unless it is given its own branch.
        return {true, "open documents and cheques carry no key of the source: each import adds them again"};
    }
};

// The suite receives the address of this object, so it must live until the last test has run; at
// namespace scope it does.
const TContextoCelta Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Celta, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// Fixture for what the conformance tables cannot express: the company switch, the pre-steps, the
// sums and broken sources. A test calls Inicia before it uses the driver, and NovaOrigem, when it
// needs another source, before Inicia.
class DriverCeltaTest : public OrigemFirebirdTeste::TTesteDriver<TDriverCelta> {
protected:
    DriverCeltaTest() : TTesteDriver("Celta", &CriaOrigem) {}
};

}  // namespace

// The queries follow the source company of the import options as it is
// when each import is opened; the groups are company 1's whatever it is.
TEST_F(DriverCeltaTest, ItsQueriesReadTheSourceCompanyOfTheOptionsWhenOpened) {
    Inicia();
    // An assertion rather than an expectation, because the next lines dereference the optional.
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "Abrir banco de Origem");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "Firebird database|*.FDB");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    EXPECT_EQ(DriverAtual->GetNome(), "Celta");
    // Each import must carry a function that builds its SQL, not a fixed text; the company switch
    // below relies on it.
    for (const auto& implementacao : DriverAtual->Implementacoes) {
        EXPECT_TRUE(implementacao->FuncaoSQL) << implementacao->Nome;
    }
    EXPECT_EQ(Implementacao("Clientes").Abre().RecordCount(), 5);

    // Changed after the driver has started and has already opened an import for company 1. A query
    // text kept from either moment would still read the old company.
    IdEmpresaOrigem = 2;
    const std::string sql = DriverAtual->Implementacoes.front()->FuncaoSQL();
    // The trailing space ends the number, so a company such as 20 would not match.
    EXPECT_NE(sql.find("WHERE CLI.Empresa = 2 "), std::string::npos) << sql;
    struct Caso {
        const char* Importacao;
        int Linhas;
    };
    // Every count differs from company 1's (5, 2, 4, 4, 3 and 3 in the same order), so a query
    // still bound to company 1 fails here.
    const Caso casos[] = {{"Clientes", 2}, {"Fornecedores", 1}, {"Produtos", 1},
                          {"Contas a Receber", 1}, {"Contas a Pagar", 1}, {"Cheque", 1}};
    for (const Caso& caso : casos) {
        EXPECT_EQ(Implementacao(caso.Importacao).Abre().RecordCount(), caso.Linhas) << caso.Importacao;
    }
    Importa("Clientes");
    Importa("Produtos");
    // The groups match company 1's although the source company is now 2. The inner ORDER BY is
    // there because LIST has no ordering of its own.
    EXPECT_EQ(Alvo("SELECT LIST(IdGrupo) FROM (SELECT IdGrupo FROM TEstGrupo ORDER BY IdGrupo)"), "1,2");
    EXPECT_EQ(Alvo("SELECT LIST(IdSubGrupo) FROM (SELECT IdSubGrupo FROM TEstSubGrupo ORDER BY 1)"), "10,20");
    // Person 8 is not among the four that company 1 gives, so this row can only come from company
    // 2.
    EXPECT_EQ(Alvo("SELECT Nome FROM TGerPessoa WHERE IdPessoa = 8"), "FILIAL: CLIENTE OITO");
}

// The products' pre-steps run in order, before the first product: a
// product of class 2 finds its class, and its brand.
TEST_F(DriverCeltaTest, TheScaleClassAndTheBrandsExistBeforeTheFirstProduct) {
    // Leaves product 200 alone, the scale item, so the first product written already needs class 2
    // and brand 7. No earlier product can hide a late pre-step.
    NovaOrigem("so_balanca.fdb", {"DELETE FROM PRODUTOS WHERE PRO_CODIGO <> 200"});
    Inicia();
    // Shows that the target starts without the class, so the row found later was put there by the
    // import.
    EXPECT_EQ(Alvo("SELECT COUNT(*) FROM TEstClasse WHERE IdClasse = 2"), "0");
    std::vector<TLinhaRecusada> recusadas = Importa("Produtos");
    EXPECT_TRUE(recusadas.empty());
    EXPECT_EQ(Alvo("SELECT Descricao FROM TEstClasse WHERE IdClasse = 2"), "BALANCA");
    // Concatenation with a null gives null, so a product lacking its class or brand fails the
    // comparison as well.
    EXPECT_EQ(Alvo("SELECT IdClasse || ' ' || IdMarca || ' ' || Fracionado FROM TEstProduto"), "2 7 S");
}

TEST_F(DriverCeltaTest, TheOpenValueInTheTargetIsWhatTheSourceRowsGiveToTheCent) {
    // Clients and suppliers are imported before the documents that refer to them; the sums below
    // also take their ids from the target.
    Inicia();
    Importa("Clientes");
    Importa("Fornecedores");
    std::vector<TLinhaRecusada> receber = Importa("Contas a Receber");
    ASSERT_EQ(receber.size(), 1u);
    EXPECT_EQ(receber[0].Mensagem, "Cliente 5 não encontrado!");
    Importa("Contas a Pagar");

    // Recomputes the open value from the source: a row with any payment counts as settled and adds
    // 0, and clients absent from the target are left out. That gives 320.40 + 0 + 0.01 = 320.41.
    const std::string emAberto = OrigemFirebirdTeste::Valor(
        Origem,
        "SELECT CAST(CAST(SUM(CASE WHEN COALESCE(VALOR_PAGO, 0) > 0 THEN 0 ELSE VALOR - COALESCE(VALOR_PAGO, 0) "
        "END) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM CONTAS_RECEBER WHERE EMPRESA = 1 AND STATUS = 0 AND "
        "CLI_CODIGO IN (" + Ids("SELECT IdPessoa FROM TGerPessoa") + ")");
    // The literal pins the source sum itself, so two sums that are wrong in the same way cannot
    // pass by agreeing.
    EXPECT_EQ(emAberto, "320.41");
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TRecParcela"),
              emAberto);

    // The same rule for payables, but without a status filter: 1200.10 for the open one and 0 for
    // the paid one.
    const std::string aPagar = OrigemFirebirdTeste::Valor(
        Origem,
        "SELECT CAST(CAST(SUM(CASE WHEN COALESCE(VALOR_PAGO, 0) > 0 THEN 0 ELSE VALOR - COALESCE(VALOR_PAGO, 0) "
        "END) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM CONTAS_PAGAR WHERE EMPRESA = 1 AND FOR_CODIGO IN (" +
            Ids("SELECT IdFornecedor FROM TPagFornecedor") + ")");
    EXPECT_EQ(aPagar, "1200.10");
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TPagParcela"), aPagar);
    // The open value is held in two places, the instalment's pending amount and the document's
    // value less what was paid; both must agree: (1200.10 - 0) + (100.00 - 100.00).
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(Valor - Pago) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TPagDocumento"),
              aPagar);
}

// Columns only the Celta queries read: a source without one fails when the
// import is opened, naming it.
TEST_F(DriverCeltaTest, ASourceLackingAColumnOfItsOwnFailsWhenTheImportIsOpened) {
    struct Caso {
        const char* Importacao;
        const char* Comando;
        const char* Nome;
    };
    const Caso casos[] = {
        {"Clientes", "ALTER TABLE CLIENTES DROP NATURALIDADE", "NATURALIDADE"},
        {"Fornecedores", "ALTER TABLE FORNECEDORES DROP REP_NOME", "REP_NOME"},
        {"Produtos", "ALTER TABLE PRODUTOS DROP ESTOQUE_DISPONIVEL", "ESTOQUE_DISPONIVEL"},
        {"Produtos", "ALTER TABLE PRODUTOS DROP MAR_CODIGO", "MAR_CODIGO"},
    };
    int n = 0;
    // Every case gets a database of its own, sem1.fdb to sem4.fdb, and a freshly started driver,
    // so one dropped column does not affect the next case.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Comando);
        NovaOrigem("sem" + std::to_string(++n) + ".fdb", {caso.Comando});
        // Kept outside the try: starting on the incomplete source must succeed, and an exception
        // here fails the test instead of passing for the expected one.
        Inicia();
        try {
            Implementacao(caso.Importacao).Abre();
            ADD_FAILURE() << "opened";
        } catch (const std::exception& e) {
            // Any exception would reach this point, so the column name in its text is what proves
            // the cause. The search is case-sensitive.
            EXPECT_NE(std::string(e.what()).find(caso.Nome), std::string::npos) << e.what();
        }
    }
}
