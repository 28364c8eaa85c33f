// The Ultra Sistemas driver over a small Ultra Sistemas database: its five
// imports through the conformance suite (the groups rebuilt before the
// products), what lands in the target column by column, the open totals
// against the source's own figures, the refusal of receivables of clients
// the target does not have, and a source that lacks what the queries read.
#include "converter/sources/files/UDriverUltraSistemas.h"

#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/files/UFornecedorUltraSistemas.h"
#include "platform/Variant.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using OrigemFirebirdTeste::TDriverIniciado;

class TContextoUltra : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "UltraSistemas"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverUltraSistemas>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/ULTRA.FDB";
        OrigemFirebirdTeste::CriaOrigem("ultrasistemas_source.sql", *respostas.Arquivo);
    }
    std::string SementeDestino() const override {
        return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral("VORN");
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            {"Clientes", 6, 5, {"Cliente: 99 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 5}, {"TRECCLIENTEEMPRESA", 5}, {"TRECCLIENTEENDERECO", 5}},
             {{"SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, indIEDest, Ativo, ContatoFone, Endereco, "
               "Numero, Bairro, COALESCE(IdCidade, -1), CEP, Fone, Celular, Email, "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE CAST(DataCadastro AS "
               "VARCHAR(30)) END FROM TGerPessoa ORDER BY IdPessoa",
               {// The city of the row's city code, whose CEP stands in for
                // the row's missing one.
                {"5", "CLIENTE ANTIGO", "", "F", "11144477735", "", "9", "S", "", "", "", "", "3998", "78.005-000", "",
                 "", "", "HOJE"},
                {"10", "JOSE DA SILVA", "ZE", "F", "52998224725", "", "9", "S", "6533221100", "RUA SAO JOAO", "123",
                 "CENTRO SUL", "3998", "78005000", "6533221100", "65999990001", "jose@silva.com.br",
                 "2020-01-15 00:00:00.0000"},
                // A 14-digit CNPJ: a legal person that keeps its IE's digits.
                {"11", "COMERCIO ACAO LTDA", "ACAO", "J", "11222333000181", "00130000019", "1", "N", "6635310000",
                 "AV. DAS ITAUBAS", "1500", "SETOR INDUSTRIAL", "4001", "78.550-000", "6635310000", "66999990002",
                 "compras@acao.com.br", "2021-06-01 00:00:00.0000"},
                // An empty CPF stands in front of the CNPJ; an unknown city.
                {"12", "MARIA FUNCIONARIA", "", "F", "", "", "9", "S", "", "", "", "", "-1", "", "", "", "", "HOJE"},
                // Partner 138 is read whatever its flags.
                {"138", "CAFE    OD", "", "F", "", "", "9", "N", "", "", "", "", "-1", "", "", "", "", "HOJE"}}}}},
            {"Fornecedores", 3, 3, {}, {{"TPAGFORNECEDOR", 3}},
             {{"SELECT IdFornecedor, Nome, Fantasia, Tipo, CPFCNPJ, RGIE, ContatoFone, Endereco, Numero, Bairro, "
               "COALESCE(IdCidade, -1), CEP, Fone, Email, Usuario, Status, "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE CAST(DataCadastro AS "
               "VARCHAR(30)) END FROM TPagFornecedor ORDER BY IdFornecedor",
               {// With a trade name of its own, the system's NOME is the
                // trade name; the number is what the street holds.
                {"10", "JOSE DA SILVA ME", "JOSE DA SILVA", "F", "52998224725", "", "65999990001", "RUA SAO JOAO",
                 "S/N", "Centro Sul", "3998", "78005000", "6533221100", "jose@silva.com.br", "IMPLANTACAO", "A",
                 "2020-01-15 00:00:00.0000"},
                // A street named after a date with a house number: all its
                // digits, joined.
                {"20", "DISTRIBUIDORA ACAO LTDA", "ACAO", "J", "11222333000181", "13.123.456-7", "65988887777",
                 "RUA 7 DE SETEMBRO, 1500", "71500", "Jardim Italia", "3998", "78005100", "6533220000",
                 "compras@acao.com.br", "IMPLANTACAO", "A", "2019-03-04 00:00:00.0000"},
                // No trade name: the supplier's name; no registration date:
                // today's.
                {"21", "PEDRO AUTONOMO", "PEDRO AUTONOMO", "F", "52998224725", "MG-12.345", "", "TRAVESSA SEM NUMERO",
                 "S/N", "Centro", "-1", "", "", "", "IMPLANTACAO", "A", "HOJE"}}}}},
            {"Produtos", 4, 3, {"Produto: 4 Mensagem: Violação da Chave Estrangeira TESTPRODUTO_FK_SUBGRUPO"},
             {{"TESTGRUPO", 3}, {"TESTSUBGRUPO", 6}, {"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3},
              {"TESTPRODUTOMOVIMENTO", 1}, {"TESTPRODUTOESTOQUE", 1}},
             // Group and sub-group 1 stay; the top-level groupings are groups,
             // every grouping a sub-group of its master (5 is group 2).
             {{"SELECT IdGrupo, Descricao, IdTipo, Tipo, Usuario FROM TEstGrupo ORDER BY IdGrupo",
               {{"1", "GERAL", "1", "REV", "VORN"},
                {"2", "BEBIDAS", "1", "REV", "IMPORTACAO"},
                {"3", "LIMPEZA", "1", "REV", "IMPORTACAO"},
                {"5", "DIVERSOS", "1", "REV", "IMPORTACAO"}}},
              {"SELECT IdSubGrupo, IdGrupo, Descricao, Usuario FROM TEstSubGrupo ORDER BY IdSubGrupo",
               {{"1", "1", "GERAL", "VORN"},
                {"2", "1", "BEBIDAS", "IMPORTACAO"},
                {"3", "1", "LIMPEZA", "IMPORTACAO"},
                {"5", "1", "DIVERSOS", "IMPORTACAO"},
                {"10", "2", "CERVEJAS", "IMPORTACAO"},
                {"11", "3", "SABÕES", "IMPORTACAO"},
                {"12", "2", "PILHAS", "IMPORTACAO"}}},
              {"SELECT IdProduto, Descricao, CodBarras, Embalagem, CodReferencia, COALESCE(CodNCM, ''), "
               "COALESCE(IdSubGrupo, -1), CAST(VarejoPreco * 10000 AS INTEGER), CAST(Reposicao_Atual * 10000 AS "
               "INTEGER), CAST(Fabrica_Atual * 10000 AS INTEGER), CAST(Nota_Atual * 10000 AS INTEGER), "
               "PagaComissao, COALESCE(CAST(DataCadastro AS VARCHAR(30)), '') FROM TEstProduto ORDER BY IdProduto",
               {// The screen's defaults: new ids and internal barcodes; the
                // latest price; product 103's grouping is no sub-group.
                {"1", "Cerveja Pilsen 350ml", "1100100000012", "UN", "CV-1", "22030000", "10", "55000", "32000",
                 "33000", "31000", "S", "2019-02-01"},
                {"2", "Sabão em Barra", "1100100000029", "CX", "", "34011190", "11", "129000", "0", "0", "0", "S", ""},
                {"3", "Pilha AA", "1100100000036", "un", "", "", "-1", "0", "0", "0", "0", "S", ""}}},
              {"SELECT IdProduto, IdAlmox, CAST(Qtde AS NUMERIC(15,4)) FROM TEstProdutoMovimento ORDER BY IdProduto",
               {{"1", "1", "24"}}}}},
            // Partner 5's invoice is not read; client 77 is not in the target.
            {"Contas a Receber", 4, 3, {"Cliente 77 não encontrado!"}, {{"TRECDOCUMENTO", 3}, {"TRECPARCELA", 5}},
             {{"SELECT D.IdCliente, D.Documento, D.Complemento, CAST(D.Emissao AS VARCHAR(30)), "
               "CAST(D.Valor * 100 AS INTEGER), D.Origem, D.QtdeParcela, P.Parcela, P.IdTipoDocumento, P.IdPortador, "
               "CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor * 100 AS INTEGER), "
               "CAST(P.ValorBaixado * 100 AS INTEGER), CAST(P.ValorPendente * 100 AS INTEGER), "
               "COALESCE(CAST(P.UltimoRecebimento AS VARCHAR(10)), '') FROM TRecDocumento D JOIN TRecParcela P ON "
               "P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento ORDER BY D.Documento, P.Parcela",
               {// A settled instalment, one partly paid (fully open) and an
                // open one.
                {"10", "1001", "DOCUMENTO NF 2", "2026-01-10 00:00:00.0000", "30001", "IMP", "3", "1", "1", "1",
                 "2026-02-10", "10000", "10000", "0", "2026-02-09"},
                {"10", "1001", "DOCUMENTO NF 2", "2026-01-10 00:00:00.0000", "30001", "IMP", "3", "2", "1", "1",
                 "2026-03-10", "10000", "0", "10000", ""},
                {"10", "1001", "DOCUMENTO NF 2", "2026-01-10 00:00:00.0000", "30001", "IMP", "3", "3", "1", "1",
                 "2026-04-10", "10001", "0", "10001", ""},
                {"11", "1002", "DOCUMENTO NF 3", "2026-01-11 00:00:00.0000", "25050", "IMP", "1", "1", "1", "1",
                 "2026-02-11", "25050", "0", "25050", ""},
                // An invoice without instalment rows: one instalment of its
                // value, due on its date.
                {"138", "1004", "DOCUMENTO NF 5", "2026-01-13 00:00:00.0000", "4000", "IMP", "1", "1", "1", "1",
                 "2026-01-13", "4000", "0", "4000", ""}}}}},
            // Partner 5 is no supplier.
            {"Contas a Pagar", 5, 4,
             {"Lancamento: 1 Mensagem: Não foi possível gravar a Conta a Pagar!!! \r\nFornecedor 5 não encontrado !!!"},
             {{"TPAGDOCUMENTO", 4}, {"TPAGPARCELA", 4}},
             {{"SELECT D.IdFornecedor, D.Documento, D.Complemento, CAST(D.Emissao AS VARCHAR(30)), "
               "CAST(D.Valor * 100 AS INTEGER), D.Origem, D.IdTipo, D.IdTipoDespesa, D.QtdeParcela, P.Parcela, "
               "CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor * 100 AS INTEGER), "
               "CAST(P.ValorPendente * 100 AS INTEGER) FROM TPagDocumento D JOIN TPagParcela P ON "
               "P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento ORDER BY D.Complemento, P.Vencimento",
               {// Open for its whole value with any balance (half of it
                // too), paid without one.
                {"20", "DUP 10", "2000", "2026-03-01", "50000", "IMP", "1", "1", "1", "1", "2026-04-01", "50000",
                 "50000"},
                {"20", "DUP 10", "2000", "2026-03-01", "20000", "IMP", "1", "1", "1", "1", "2026-05-01", "20000", "0"},
                {"20", "DUP 10", "2000", "2026-03-01", "30000", "IMP", "1", "1", "1", "1", "2026-06-01", "30000",
                 "30000"},
                {"21", "DUP 11", "2001", "2026-03-02", "9999", "IMP", "1", "1", "1", "1", "2026-04-02", "9999",
                 "9999"}}}}},
        };
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        if (importacao == "Fornecedores") {
            return {true, "suppliers keep their source code: written again over themselves (update or insert)"};
        }
        return {true, "open documents carry no key of the source: each import adds them again"};
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO") {
            return {true, "the groups rebuilt before the products stay: the products' clean-up deletes products"};
        }
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        return {};
    }
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao,
                                                 const std::string& tabela) const override {
        if (importacao == "Produtos" && (tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO")) {
            return {true, "the groups are rebuilt before the products' first row"};
        }
        return {};
    }
    Conformidade::TPeculiaridade ReimportacaoFalhaAoIniciar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "the rebuild deletes the sub-groups the products written before are in: they go first"};
        }
        return {};
    }
};

const TContextoUltra Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(UltraSistemas, ConformidadeDriver, ::testing::Values(&Contexto),
                         Conformidade::NomeDoContexto);

namespace {

TDriverIniciado Ultra(const std::vector<std::string>& alteracoes = {}) {
    return TDriverIniciado("Ultra Sistemas", ClasseDriver<TDriverUltraSistemas>(), "ultrasistemas_source.sql",
                           alteracoes, Conformidade::GrupoGeral("VORN"));
}

}  // namespace

TEST(DriverUltraSistemas, AsksForTheFileAndOffersItsImportsInOrder) {
    TDriverIniciado driver = Ultra();
    ASSERT_TRUE(driver.Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(driver.Respostas.UltimoPedidoArquivo->Filtro, "Firebird database|*.FDB");
    EXPECT_EQ(driver.Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    EXPECT_EQ(DriverAtual->GetNome(), "UltraSistemas");
    const std::vector<std::pair<std::string, const char*>> esperadas = {
        {"Clientes", TDriverUltraSistemas::SQLClientes},
        {"Fornecedores", TDriverUltraSistemas::SQLFornecedores},
        {"Produtos", TDriverUltraSistemas::SQLProdutos},
        {"Contas a Receber", TDriverUltraSistemas::SQLReceber},
        {"Contas a Pagar", TDriverUltraSistemas::SQLPagar},
    };
    ASSERT_EQ(DriverAtual->Implementacoes.size(), esperadas.size());
    for (size_t i = 0; i < esperadas.size(); ++i) {
        EXPECT_EQ(DriverAtual->Implementacoes[i]->Nome, esperadas[i].first);
        EXPECT_EQ(DriverAtual->Implementacoes[i]->SQL, esperadas[i].second);
    }
}

// The open totals in the target are what the source's rows give by the
// readers' mapping, to the cent: of the receivables of clients the target
// has (from partner 8 on), every instalment without a settlement date (an
// invoice without instalments is one of its value); of the payables of
// suppliers the target has, every instalment with a balance, for its whole
// value. The invoice of client 77 is refused.
TEST(DriverUltraSistemas, TheOpenTotalsAreTheSourcesToTheCent) {
    TDriverIniciado driver = Ultra();
    driver.Importa("Clientes");
    driver.Importa("Fornecedores");
    TResultadoImportacao receber = driver.Executa("Contas a Receber");
    ASSERT_EQ(receber.Recusadas.size(), 1u);
    EXPECT_EQ(receber.Recusadas[0].Mensagem, "Cliente 77 não encontrado!");
    TResultadoImportacao pagar = driver.Executa("Contas a Pagar");
    ASSERT_EQ(pagar.Recusadas.size(), 1u);
    EXPECT_EQ(pagar.Recusadas[0].Mensagem,
              "Lancamento: 1 Mensagem: Não foi possível gravar a Conta a Pagar!!! \r\nFornecedor 5 não encontrado !!!");

    const std::string clientes =
        "SELECT PARCEIRO FROM PARCEIROS WHERE (IDN_CLIENTE = 'S' OR IDN_FUNCIONARIO = 'S' OR IDN_VENDEDOR = 'S' OR "
        "PARCEIRO = 138) AND PARCEIRO <> 99";
    const std::string receberAberto = driver.ValorOrigem(
        "SELECT CAST(SUM(V) * 100 AS BIGINT) FROM (SELECT FP.VALOR AS V FROM FATURAS_RECEBER F JOIN "
        "FATURAS_RECEBER_PARCELAS FP ON FP.FATURAS_RECEBER_ID = F.FATURAS_RECEBER_ID WHERE F.PARCEIRO > 7 AND "
        "FP.DATA_QUITACAO IS NULL AND F.PARCEIRO IN (" + clientes + ") UNION ALL SELECT F.VALOR FROM "
        "FATURAS_RECEBER F WHERE F.PARCEIRO > 7 AND F.PARCEIRO IN (" + clientes + ") AND NOT EXISTS (SELECT 1 FROM "
        "FATURAS_RECEBER_PARCELAS FP WHERE FP.FATURAS_RECEBER_ID = F.FATURAS_RECEBER_ID))");
    EXPECT_EQ(receberAberto, "49051");
    EXPECT_EQ(driver.Valor("SELECT CAST(SUM(ValorPendente) * 100 AS BIGINT) FROM TRecParcela"), receberAberto);

    const std::string pagarAberto = driver.ValorOrigem(
        "SELECT CAST(SUM(FP.VALOR) * 100 AS BIGINT) FROM FATURAS_PAGAR_PARCELAS FP JOIN FATURAS_PAGAR F ON "
        "F.FATURAS_PAGAR_ID = FP.FATURAS_PAGAR_ID WHERE FP.SALDO <> 0 AND F.PARCEIRO IN (SELECT PARCEIRO FROM "
        "PARCEIROS WHERE IDN_CLIENTE = 'N' OR IDN_FUNCIONARIO = 'N' OR IDN_VENDEDOR = 'N')");
    EXPECT_EQ(pagarAberto, "89999");
    EXPECT_EQ(driver.Valor("SELECT CAST(SUM(ValorPendente) * 100 AS BIGINT) FROM TPagParcela"), pagarAberto);
}

// With the screen's options off the source codes are the products' ids and
// the source barcodes are kept.
TEST(DriverUltraSistemas, WithTheOptionsOffProductsKeepTheirCodesAndBarcodes) {
    TDriverIniciado driver = Ultra();
    GerarNovoIdProduto = false;
    GerarNovoCodigoBarras = false;
    TResultadoImportacao r = driver.Executa("Produtos");
    UParametrosVdr::Reinicia();
    EXPECT_EQ(r.Recusadas.size(), 1u);
    EXPECT_EQ(driver.Valor("SELECT LIST(IdProduto || '=' || IdProdutoPrincipal || ':' || CodBarras) FROM "
                           "(SELECT * FROM TEstProduto ORDER BY IdProduto)"),
              "100=100:7891234567895,101=101:1100100001019,102=102:7891000100103");
}

// A source without a table or a column the queries read fails when the
// import is opened, or for the invoices' instalments before the first row,
// naming what it lacks; nothing is written.
TEST(DriverUltraSistemas, ASourceLackingWhatTheQueriesReadFailsBeforeAnyRow) {
    struct Caso {
        const char* importacao;
        const char* alteracao;
        const char* nome;
    };
    const Caso casos[] = {
        {"Clientes", "DROP TABLE CIDADES", "CIDADES"},
        {"Fornecedores", "ALTER TABLE PARCEIROS DROP PESSOA_FJ", "PESSOA_FJ"},
        {"Produtos", "DROP TABLE ESTOQUE_SALDO_ATUAL", "ESTOQUE_SALDO_ATUAL"},
        {"Produtos", "ALTER TABLE AGRUPAMENTOS DROP CODGRUPO_MESTRE", "CODGRUPO_MESTRE"},
        {"Contas a Receber", "ALTER TABLE FATURAS_RECEBER DROP QTD_PARCELAS", "QTD_PARCELAS"},
        {"Contas a Receber", "DROP TABLE FATURAS_RECEBER_PARCELAS", "FATURAS_RECEBER_PARCELAS"},
        {"Contas a Receber", "ALTER TABLE FATURAS_RECEBER_PARCELAS DROP DATA_QUITACAO", "DATA_QUITACAO"},
        {"Contas a Pagar", "ALTER TABLE FATURAS_PAGAR DROP DOCTO", "DOCTO"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.alteracao);
        TDriverIniciado driver = Ultra({caso.alteracao});
        const std::string antes = driver.Valor("SELECT (SELECT COUNT(*) FROM TEstGrupo) + (SELECT COUNT(*) FROM "
                                               "TRecDocumento) FROM RDB$DATABASE");
        try {
            driver.Importa(caso.importacao);
            ADD_FAILURE() << "the import ran";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(caso.nome), std::string::npos) << e.what();
        }
        EXPECT_EQ(driver.Valor("SELECT (SELECT COUNT(*) FROM TEstGrupo) + (SELECT COUNT(*) FROM TRecDocumento) FROM "
                               "RDB$DATABASE"),
                  antes);
    }
}

// The registration date of a supplier: a date of its own, or the day a
// whole number counts; nothing (today's date) for anything else.
TEST(DriverUltraSistemas, SupplierRegistrationDate) {
    EXPECT_EQ(TFornecedorUltraSistemas::DataCadastroDe(Variant(TDateTime(43845.0))), TDateTime(43845.0));
    EXPECT_EQ(TFornecedorUltraSistemas::DataCadastroDe(Variant(43845)), TDateTime(43845.0));
    EXPECT_EQ(TFornecedorUltraSistemas::DataCadastroDe(Variant(std::string("43845"))), TDateTime(43845.0));
    EXPECT_FALSE(TFornecedorUltraSistemas::DataCadastroDe(Variant(0)).has_value());
    EXPECT_FALSE(TFornecedorUltraSistemas::DataCadastroDe(Variant(-5)).has_value());
    EXPECT_FALSE(TFornecedorUltraSistemas::DataCadastroDe(Variant(std::string("sem data"))).has_value());
    EXPECT_FALSE(TFornecedorUltraSistemas::DataCadastroDe(Variant::Null()).has_value());
}
