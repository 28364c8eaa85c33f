// An Athenas database file migrated end to end without a window: the
// driver asks for the file, offers its six imports in button order and
// copies the groups before the products; each import runs over the
// fixture's company 1 into a real target (conformance suite), and what the
// awkward rows become is checked column by column, the open receivables
// and payables against their sums in the source.
#include "converter/sources/files/UDriverAthenas.h"

#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/files/UFornecedorAthenas.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"
#include "platform/SqlExpr.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using Conformidade::TConteudoEsperado;
using Conformidade::TImportacaoEsperada;

namespace {

void CriaOrigem(const std::string& caminho) {
    OrigemFirebirdTeste::Cria(caminho, {"athenas_celta_schema.sql", "athenas_source.sql"});
}

class TContextoAthenas : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "Athenas"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverAthenas>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/ATHENAS.FDB";
        CriaOrigem(*respostas.Arquivo);
    }
    std::vector<TImportacaoEsperada> Importacoes() const override {
        return {
            {"Clientes", 7, 6,
             {"Cliente: 6 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 6}, {"TGERPESSOAFISICA", 6}, {"TRECCLIENTEEMPRESA", 6}, {"TRECCLIENTEENDERECO", 6}},
             {{"SELECT IdPessoa, Pessoa, Nome, Fantasia, CPFCNPJ, RGIE, OrgaoExpedidor, indIEDest, InscMunicipal, "
               "Obs, ContatoFone, Endereco, Numero, Complemento, Bairro, CEP, IdCidade, Fone, Celular, Email "
               "FROM TGerPessoa ORDER BY IdPessoa",
               {// A CPF: the RG is its RGIE; no state registration is "0": a
               // contributor; the municipal one is "0" too.
               {"1", "F", "JOSE DA SILVA", "ZE DO ACOUGUE", "52998224725", "123456789", "", "1", "0",
                "Cliente antigo", "6533221100", "RUA SAO JOAO", "123", "APTO 2", "CENTRO SUL", "78005000", "3998",
                "6533221100", "65999990001", "jose@silva.com.br"},
               // A CNPJ: a company, its registration valid for its state.
               {"2", "J", "MERCADO BOM PRECO LTDA", "BOM PRECO", "11222333000181", "00130000019", "", "1", "12345", "",
                "6536240000", "AV. GETULIO VARGAS", "1500", "LOJA 3", "GOIABEIRAS", "78045000", "3998", "6536240000",
                "", "compras@bompreco.com.br"},
               // "ISENTO" has no digits: no registration; a city the target
               // lacks.
               {"3", "J", "ASSOCIACAO BENEFICENTE ESPERANCA", "", "04252011000110", "", "", "9", "0", "", "",
                "RUA 13 DE JUNHO", "", "", "", "", "", "", "", ""},
               // Marked "J" with a CPF: a natural person.
               {"4", "F", "ANA LUCIA", "", "11144477735", "", "", "1", "0", "", "", "TRAVESSA DAS FLORES", "", "",
                "JARDIM ITALIA", "", "", "", "", ""},
               {"5", "F", "UKASZ WOJCIK", "CAFE    OD", "28192618001", "", "", "1", "0", "", "6533334444", "", "", "",
                "", "", "", "6533334444", "", ""},
               // The company's "0" is no registration of its state: the
               // routine writes it again without one.
               {"7", "J", "COMERCIAL SEM IE LTDA", "", "60701190000104", "", "", "9", "0", "", "", "", "", "", "",
                "78.005-000", "3998", "", "", ""}}},
              {"SELECT IdPessoa, EstadoCivil, RegimeCivil, CAST(Nascimento AS VARCHAR(30)) FROM TGerPessoaFisica "
               "ORDER BY IdPessoa",
               {{"1", "OUTROS", "", "1980-05-01"},
               {"2", "OUTROS", "", ""},
               {"3", "OUTROS", "", ""},
               {"4", "OUTROS", "", ""},
               {"5", "OUTROS", "", ""},
               {"7", "OUTROS", "", ""}}}}},
            {"Fornecedores", 2, 2, {}, {{"TPAGFORNECEDOR", 2}},
             {{"SELECT IdFornecedor, Tipo, Nome, Fantasia, CPFCNPJ, RGIE, Endereco, Numero, Bairro, CEP, IdCidade, "
               "Fone, Fax, Email, Contato, ContatoFone, CAST(DataCadastro AS VARCHAR(30)), Obs, Usuario, Status "
               "FROM TPagFornecedor ORDER BY IdFornecedor",
               {// The trade name is the name; the house number the digits of the
               // street; the district keeps its case.
               {"10", "J", "ALFA DISTRIBUIDORA LTDA", "ALFA DISTRIBUIDORA LTDA", "11222333000181", "13.123.456-7",
                "RUA 7 DE SETEMBRO, 1500", "71500", "Jardim Italia", "78550100", "4001", "6635310000", "6635310001",
                "vendas@alfa.com.br", "MARCIO", "66999112233", "2014-01-20 00:00:00.0000",
                "Entrega às terças\r\nPedido mínimo 500\r\n", "IMPLANTACAO", "A"},
               // A street without digits: no number (the record writes "S/N").
               {"11", "F", "BETA FERRAGENS", "FERRAGENS BETA", "52998224725", "", "AVENIDA BRASIL", "S/N", "Centro",
                "", "", "", "", "", "", "", "", "", "IMPLANTACAO", "A"}}}}},
            // The repeated barcode is passed over, neither written nor refused.
            {"Produtos", 4, 3, {},
             {{"TESTGRUPO", 2}, {"TESTSUBGRUPO", 3}, {"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3},
              {"TESTPRODUTOESTOQUE", 1}, {"TESTPRODUTOMOVIMENTO", 1}},
             {{"SELECT IdGrupo, Descricao, IdTipo, Tipo, Usuario FROM TEstGrupo ORDER BY IdGrupo", {{"1", "Alimentos", "1", "REV", "IMPORTACAO"}, {"2", "Ferragens", "1", "REV", "IMPORTACAO"}}},
              {"SELECT IdSubGrupo, IdGrupo, Descricao, Usuario FROM TEstSubGrupo ORDER BY IdSubGrupo", {{"1", "1", "Grãos", "IMPORTACAO"},
               {"2", "1", "Cereais", "IMPORTACAO"},
               {"3", "2", "Parafusos", "IMPORTACAO"}}},
              {"SELECT DescComum, CodBarras, CodReferencia, Embalagem, CodNCM, CodCEST, IdSubGrupo, IdMarca, IdClasse, "
               "IdFornecedor, Fracionado, PrecoLivre, CAST(VarejoPreco AS VARCHAR(30)), "
               "CAST(Reposicao_Atual AS VARCHAR(30)), CAST(Fabrica_Atual AS VARCHAR(30)), "
               "CAST(Nota_Atual AS VARCHAR(30)), PagaComissao FROM TEstProduto ORDER BY DescComum",
               {{"Arroz Tipo 1 5kg", "7891234567895", "A-01", "UN", "10063021", "", "1", "1", "1", "", "N", "N",
                "25.90000000000000", "18.50000000000000", "17.25000000000000", "18.00000000000000", "S"},
               // "KG" means nothing to this reader; the price is rounded
               // once to four decimals from the source's 10.12345.
               {"Feijão Carioca", "7896543210982", "", "KG", "07133319", "", "2", "1", "1", "", "N", "N",
                "10.12350000000000", "7.500000000000000", "0.000000000000000", "0.000000000000000", "S"},
               // No barcode: the internal one of its id.
               {"Parafuso Sextavado", "1100100000036", "", "PC", "", "", "", "1", "1", "", "N", "N",
                "0.3500000000000000", "0.000000000000000", "0.000000000000000", "0.000000000000000", "S"}}},
              {"SELECT P.DescComum, CAST(M.Qtde AS VARCHAR(30)) FROM TEstProdutoMovimento M "
               "JOIN TEstProduto P ON P.IdProduto = M.IdProduto ORDER BY P.DescComum",
               {// Only a stock above 0 is written: none for -3 and 0.
               {"Arroz Tipo 1 5kg", "10.00000000000000"}}}}},
            // The paid payable is written as paid: its settled instalment 0 and
            // the financial record of its payment.
            {"Contas a Pagar", 4, 3,
             {"Lancamento: 3 Mensagem: Não foi possível gravar a Conta a Pagar!!! \r\nFornecedor 999 não encontrado !!!"},
             {{"TPAGDOCUMENTO", 3}, {"TPAGPARCELA", 3}, {"TREGREGISTRO", 1}},
             {{"SELECT IdFornecedor, Documento, Complemento, CAST(CAST(Emissao AS DATE) AS VARCHAR(10)), "
               "CAST(Valor AS VARCHAR(30)), CAST(Pago AS VARCHAR(30)), QtdeParcela, Origem, IdTipo, IdTipoDespesa "
               "FROM TPagDocumento ORDER BY Documento",
               {{"10", "NF 100", "COMPRA DE MERCADORIAS A VISTA", "2026-03-01", "501.0000", "0.0000", "1", "IMP", "1", "1"},
               // Paid: worth what was paid, all of it paid.
               {"10", "NF 101", "FRETE", "2026-02-01", "300.0000", "300.0000", "1", "IMP", "1", "1"},
               {"11", "REC 55", "", "2026-03-05", "80.5500", "0.0000", "1", "IMP", "1", "1"}}},
              {"SELECT D.Documento, P.Parcela, CAST(P.Vencimento AS VARCHAR(30)), CAST(P.Valor AS VARCHAR(30)), "
               "CAST(P.ValorBaixado AS VARCHAR(30)), CAST(P.ValorPendente AS VARCHAR(30)) FROM TPagParcela P "
               "JOIN TPagDocumento D ON D.Empresa = P.Empresa AND D.IdDocumento = P.IdDocumento "
               "ORDER BY D.Documento, P.Parcela",
               {// Due on the due date's day, its time of day dropped.
               {"NF 100", "1", "2026-03-31", "501.0000", "0.0000", "501.0000"},
               // The paid one has only its settled instalment 0, none open.
               {"NF 101", "0", "", "300.0000", "300.0000", "0.0000"},
               {"REC 55", "1", "2026-04-05", "80.5500", "0.0000", "80.5500"}}}}},
            // Titles of a client the source lacks and of the refused client 6.
            {"Contas a Receber", 5, 3,
             {"Cliente 999 não encontrado!", "Cliente 6 não encontrado!"},
             {{"TRECDOCUMENTO", 3}, {"TRECPARCELA", 3}},
             {{"SELECT IdCliente, Documento, Complemento, CAST(CAST(Emissao AS DATE) AS VARCHAR(10)), "
               "CAST(Valor AS VARCHAR(30)), QtdeParcela, Origem, IdTipo FROM TRecDocumento ORDER BY Documento",
               {{"1", "1001", "Importação", "2026-01-10", "150.0000", "1", "IMP", "1"},
               // Partly paid: worth its paid value.
               {"1", "1002", "Importação", "2026-01-10", "50.0000", "1", "IMP", "1"},
               {"2", "2001", "Importação", "2026-03-01", "99.9900", "1", "IMP", "1"}}},
              {"SELECT D.Documento, P.Parcela, P.IdTipoDocumento, P.IdCliente, CAST(P.Vencimento AS VARCHAR(10)), "
               "CAST(P.Valor AS VARCHAR(30)), CAST(P.ValorBaixado AS VARCHAR(30)), "
               "CAST(P.ValorPendente AS VARCHAR(30)), CAST(P.UltimoRecebimento AS VARCHAR(30)) FROM TRecParcela P "
               "JOIN TRecDocumento D ON D.Empresa = P.Empresa AND D.IdDocumento = P.IdDocumento "
               "ORDER BY D.Documento",
               {{"1001", "1", "1", "1", "2026-02-10", "150.0000", "0.0000", "150.0000", ""},
               {"1002", "1", "1", "1", "2026-03-10", "50.0000", "50.0000", "0.0000", "2026-02-15"},
               {"2001", "1", "1", "2", "2026-04-01", "99.9900", "0.0000", "99.9900", ""}}}}},
            {"Cheque", 4, 3, {"Cliente 999 não encontrado!"}, {{"TRECCHEQUE", 3}},
             {{"SELECT Numero, Banco, Agencia, Conta, Comp, Tipo, Localizacao, CAST(CAST(Emissao AS DATE) AS "
               "VARCHAR(10)), CAST(CAST(Vencimento AS DATE) AS VARCHAR(10)), CAST(Valor AS VARCHAR(30)), Origem, "
               "IdCliente, Titular, CpfCnpj FROM TRecCheque ORDER BY Numero",
               {// "UN" and "SC" are bank 748; every cheque post-dated, in
               // location 2, held by its client without a document.
               {"000101", "748", "0812", "12345-6", "001", "P", "2", "2026-03-01", "2026-04-01", "250.5000",
                "Importação", "1", "JOSE DA SILVA", ""},
               {"000102", "001", "1234", "55667", "001", "P", "2", "2026-03-02", "2026-03-02", "99.0000", "Importação",
                "2", "MERCADO BOM PRECO LTDA", ""},
               {"000103", "748", "0101", "777", "001", "P", "2", "2026-03-03", "2026-05-03", "10.0000", "Importação",
                "3", "ASSOCIACAO BENEFICENTE ESPERANCA", ""}}}}},
        };
    }
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao,
                                                 const std::string& tabela) const override {
        return {importacao == "Produtos" && (tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO"),
                "the groups and sub-groups are copied before the products' transaction"};
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the persons, not their natural-person details"};
        }
        if (tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO") {
            return {true, "the product clean-up leaves the groups, which the pre-step copies again"};
        }
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        if (tabela == "TREGREGISTRO") {
            return {true, "the payables' clean-up leaves the financial record of a paid payable"};
        }
        return {};
    }
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        return {};
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores") {
            return {true, "suppliers keep their source ids and are written again over themselves"};
        }
        if (importacao == "Produtos") {
            return {true, "a product without a barcode gets a new id and code again"};
        }
        if (importacao == "Clientes") {
            return {};
        }
        return {true, "open documents and cheques carry no key of the source: each import adds them again"};
    }
};

const TContextoAthenas Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Athenas, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

class DriverAthenasTest : public OrigemFirebirdTeste::TTesteDriver<TDriverAthenas> {
protected:
    DriverAthenasTest() : TTesteDriver("Athenas", &CriaOrigem) {}
};

}  // namespace

TEST_F(DriverAthenasTest, AsksForTheFileAndOffersItsImportsOnFixedQueriesOfCompany1) {
    Inicia();
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "Abrir banco de Origem");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "Firebird database|*.FDB");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    EXPECT_EQ(DriverAtual->GetNome(), "Athenas");
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 6u);
    const char* const sqls[] = {TDriverAthenas::SQLClientes, TDriverAthenas::SQLFornecedores,
                                TDriverAthenas::SQLProdutos, TDriverAthenas::SQLPagar,
                                TDriverAthenas::SQLReceber,  TDriverAthenas::SQLCheques};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(DriverAtual->Implementacoes[i]->SQL, sqls[i]);
        EXPECT_FALSE(DriverAtual->Implementacoes[i]->FuncaoSQL);
    }
    // Another source company changes nothing: the queries are fixed.
    IdEmpresaOrigem = 2;
    EXPECT_EQ(Implementacao("Clientes").Abre().RecordCount(), 7);
}

// A source without a table or a column the driver reads fails when the
// import is opened, naming it, before any row.
TEST_F(DriverAthenasTest, ASourceLackingWhatAnImportReadsFailsWhenTheImportIsOpened) {
    struct Caso {
        const char* Importacao;
        const char* Comando;
        const char* Nome;
    };
    const Caso casos[] = {
        {"Clientes", "ALTER TABLE CLIENTES DROP RG_IE", "RG_IE"},
        {"Clientes", "DROP TABLE CLIENTES_EMAIL", "CLIENTES_EMAIL"},
        {"Fornecedores", "ALTER TABLE FORNECEDORES DROP OBS", "OBS"},
        {"Produtos", "ALTER TABLE PRODUTOS DROP ESTOQUE", "ESTOQUE"},
        {"Contas a Pagar", "ALTER TABLE CONTAS_PAGAR DROP VALOR_PAGO", "VALOR_PAGO"},
        {"Contas a Receber", "ALTER TABLE CONTAS_RECEBER DROP STATUS", "STATUS"},
        {"Cheque", "DROP TABLE CHEQUES_RECEBIDOS", "CHEQUES_RECEBIDOS"},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Comando);
        NovaOrigem("sem" + std::to_string(++n) + ".fdb", {caso.Comando});
        Inicia();
        try {
            Implementacao(caso.Importacao).Abre();
            ADD_FAILURE() << "opened";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(caso.Nome), std::string::npos) << e.what();
        }
    }
}

// What stays open in the target is what the mapping makes of the source's
// rows of clients and suppliers that were imported: a row with a paid value
// above 0 is worth its paid value and is all paid, any other owes its value.
TEST_F(DriverAthenasTest, TheOpenValueInTheTargetIsWhatTheSourceRowsGiveToTheCent) {
    Inicia();
    Importa("Clientes");
    Importa("Fornecedores");
    std::vector<TLinhaRecusada> pagar = Importa("Contas a Pagar");
    std::vector<TLinhaRecusada> receber = Importa("Contas a Receber");
    ASSERT_EQ(receber.size(), 2u);
    EXPECT_EQ(receber[0].Mensagem, "Cliente 999 não encontrado!");
    EXPECT_EQ(receber[1].Mensagem, "Cliente 6 não encontrado!");
    ASSERT_EQ(pagar.size(), 1u);

    const std::string clientes = Ids("SELECT IdPessoa FROM TGerPessoa");
    const std::string emAberto = OrigemFirebirdTeste::Valor(
        Origem,
        "SELECT CAST(CAST(SUM(CASE WHEN COALESCE(VALOR_PAGO, 0) > 0 THEN 0 ELSE VALOR - COALESCE(VALOR_PAGO, 0) "
        "END) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM CONTAS_RECEBER WHERE EMPRESA = 1 AND STATUS = 0 AND CLI_CODIGO IN (" +
            clientes + ")");
    EXPECT_EQ(emAberto, "249.99");
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TRecParcela"), emAberto);
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(Valor - ValorBaixado) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TRecParcela"), emAberto);

    const std::string fornecedores = Ids("SELECT IdFornecedor FROM TPagFornecedor");
    const std::string aPagar = OrigemFirebirdTeste::Valor(
        Origem,
        "SELECT CAST(CAST(SUM(CASE WHEN COALESCE(VALOR_PAGO, 0) > 0 THEN 0 ELSE VALOR - COALESCE(VALOR_PAGO, 0) "
        "END) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM CONTAS_PAGAR WHERE EMPRESA = 1 AND FOR_CODIGO IN (" +
            fornecedores + ")");
    EXPECT_EQ(aPagar, "581.55");
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TPagParcela"), aPagar);
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(Valor - Pago) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TPagDocumento"), aPagar);
}

// The supplier reader of the twins takes the house number out of the
// street: a street without digits leaves it empty (the record writes
// "S/N" for it).
TEST_F(DriverAthenasTest, ASupplierWhoseStreetHoldsNoDigitsGetsAnEmptyHouseNumber) {
    Inicia();
    TMemDataSet& dados = Implementacao("Fornecedores").Abre();
    struct Caso {
        int Linha;
        const char* Numero;
    };
    const Caso casos[] = {{1, "71500"}, {2, ""}};
    for (const Caso& caso : casos) {
        dados.SetRecNo(caso.Linha);
        std::unique_ptr<TFornecedorAthenas> fornecedor = TFornecedorAthenas::Create();
        fornecedor->CarregaOrigem(dados);
        EXPECT_EQ(fornecedor->Endereco->Numero, caso.Numero) << fornecedor->Endereco->Endereco;
    }
}

TEST(LeitoresAthenasCelta, ARegistrationDateThatIsAWholeNumberIsToday) {
    const TDateTime dia = SysUtils::EncodeDateTime(2014, 1, 20, 13, 45, 0, 0);
    struct Caso {
        Variant Valor;
        TDateTime Esperada;
    };
    const Caso casos[] = {
        {Variant(dia), dia},
        {Variant(5), SysUtils::Date()},
        {Variant("20140120"), SysUtils::Date()},
        {Variant(" 7 "), SysUtils::Date()},
        // Not above 0: the column's value as a date.
        {Variant(0), TDateTime(0)},
        {Variant(-3), TDateTime(-3)},
        {Variant::Null(), TDateTime(0)},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(ULeitoresAthenasCelta::DataCadastro(caso.Valor).Value(), caso.Esperada.Value())
            << VarToStr(caso.Valor);
    }
}

TEST(LeitoresAthenasCelta, TheCooperativeCodesAreBank748) {
    const std::pair<const char*, const char*> casos[] = {
        {"SC", "748"}, {"UN", "748"}, {"001", "001"}, {"748", "748"}, {"un", "un"}, {"", ""},
    };
    for (const auto& [codigo, banco] : casos) {
        EXPECT_EQ(ULeitoresAthenasCelta::BancoDoCheque(codigo), banco) << codigo;
    }
}
