// The Neo driver over a small Neo database made on the PostgreSQL test
// server: its five imports through the conformance suite (brands and groups
// copied and the weighing class made before the products), what lands in
// the target column by column, and the open totals against the source's own
// figures.
#include "converter/sources/servers/UDriverNeo.h"

#include "converter/engine/UImportador.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/OrigemServidorTeste.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using OrigemServidorTeste::TServidor;

class TContextoNeo : public OrigemServidorTeste::TContextoServidor {
public:
    TContextoNeo() : TContextoServidor(TServidor::PostgreSQL, "neo_source.sql") {}
    std::string Nome() const override { return "Neo"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverNeo>(); }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            {"Produtos", 4, 4, {},
             {{"TESTMARCA", 2}, {"TESTCLASSE", 1}, {"TESTPRODUTO", 4}, {"TESTPRODUTOEMPRESA", 4},
              {"TESTPRODUTOMOVIMENTO", 2}, {"TESTPRODUTOESTOQUE", 2}},
             {{"SELECT IdMarca, Descricao, Usuario FROM TEstMarca ORDER BY IdMarca",
               {{"1", "Genérica", "IMPORTACAO"}, {"5", "Marca X", "IMPORTACAO"}}},
              {"SELECT IdGrupo, Descricao, IdTipo, Tipo, Usuario FROM TEstGrupo ORDER BY IdGrupo",
               {{"1", "Mercearia", "1", "REV", "IMPORTACAO"}}},
              {"SELECT IdClasse, Descricao, Usuario FROM TEstClasse ORDER BY IdClasse",
               {{"2", "BALANCA", "IMPORTACAO"}}},
              {"SELECT IdProduto, CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) "
               "THEN 'INTERNO' ELSE CodBarras END, Descricao, Ativo, IdClasse, Fracionado, Embalagem, "
               "COALESCE(CAST(DataCadastro AS VARCHAR(30)), ''), CAST(PesoBruto * 10000 AS BIGINT), "
               "CAST(PesoLiquido * 10000 AS BIGINT), EstoqueMinimo, EstoqueMaximo, "
               "CAST(Reposicao_Atual * 10000 AS BIGINT), CAST(Fabrica_Atual * 10000 AS BIGINT), "
               "COALESCE(CodNCM, ''), CAST(PrecoVenda * 10000 AS BIGINT), PrecoLivre, IdMarca, IdSubGrupo, Usuario "
               "FROM TEstProduto ORDER BY IdProduto",
               {{"1", "7896000000011", "Feijão Carioca 1kg", "S", "1", "N", "UN", "2024-01-02", "10500", "10000", "2",
                 "20", "55000", "55000", "07133399", "89000", "S", "1", "1", "IMPLANTACAO"},
                // "KG" exactly: the weighing class, fractional; the price
                // rounded once from its fifth decimal.
                {"2", "2000000000022", "Queijo Minas", "S", "2", "S", "KG", "", "10000", "10000", "0", "0", "300001",
                 "300001", "04069090", "460000", "S", "1", "1", "IMPLANTACAO"},
                // "kg" is not "KG"; inactive; outside Windows-1252; no
                // barcode, no price row.
                {"3", "INTERNO", "Linguiça ? caseira", "N", "1", "N", "kg", "", "0", "0", "0", "0", "0", "0", "", "0",
                 "S", "1", "1", "IMPLANTACAO"},
                // A blank description.
                {"4", "7896000000044", "SEM DESCRICAO", "S", "1", "N", "UN", "", "0", "0", "0", "0", "0", "0", "", "0",
                 "S", "1", "1", "IMPLANTACAO"}}},
              // The negative stock writes no movement.
              {"SELECT IdProduto, CAST(Qtde * 10000 AS BIGINT) FROM TEstProdutoMovimento ORDER BY IdProduto",
               {{"1", "105000"}, {"2", "31235"}}}}},
            {"Clientes", 3, 3, {},
             {{"TGERPESSOA", 3}, {"TGERPESSOAFISICA", 1}, {"TRECCLIENTEEMPRESA", 3}, {"TRECCLIENTEENDERECO", 3}},
             {{"SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, COALESCE(InscMunicipal, ''), Endereco, "
               "Numero, COALESCE(Complemento, ''), Bairro, COALESCE(IdCidade, -1), COALESCE(CEP, ''), "
               "COALESCE(Fone, ''), COALESCE(Celular, ''), COALESCE(Email, ''), "
               "COALESCE(HomePage, ''), CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE "
               "CAST(DataCadastro AS VARCHAR(30)) END FROM TGerPessoa ORDER BY IdPessoa",
               {// The city of the IBGE code, with its CEP; the situation
                // column is the home page.
                {"1", "JOSE PEREIRA", "ZE DO BAR", "F", "52998224725", "1234567", "", "Rua A", "10", "", "Centro",
                 "3998", "78.005-000", "6533221100", "65999990001", "jose@bar.com", "A", "2020-01-01 00:00:00.0000"},
                // An IBGE code the target does not know: no city, no CEP.
                // The state registration fails its check digit: the client
                // routine saves the client again without it.
                {"2", "BOM PRECO", "MERCADO BOM PRECO LTDA", "J", "11222333000181", "", "12345", "Av. Brasil",
                 "500", "Sala 1", "Industrial", "-1", "", "6635310000", "", "", "A", "2021-03-04 00:00:00.0000"},
                {"3", "NAO IDENTIFICADO", "", "F", "", "", "", "", "", "", "", "-1", "", "", "", "", "", "HOJE"}}},
              {"SELECT IdPessoa, CAST(Nascimento AS VARCHAR(30)) FROM TGerPessoaFisica ORDER BY IdPessoa",
               {{"1", "1980-05-20"}}}}},
            {"Fornecedores", 3, 3, {}, {{"TPAGFORNECEDOR", 3}},
             {{"SELECT IdFornecedor, Nome, Fantasia, Tipo, CPFCNPJ, RGIE, Endereco, Numero, COALESCE(Complemento, ''), "
               "COALESCE(Bairro, ''), COALESCE(IdCidade, -1), COALESCE(CEP, ''), COALESCE(Fone, ''), "
               "COALESCE(Fax, ''), COALESCE(Email, ''), COALESCE(HomePage, ''), Usuario, "
               "COALESCE(CAST(DataAdmissao AS VARCHAR(30)), '') FROM TPagFornecedor ORDER BY IdFornecedor",
               {// Every participant is a supplier too: the company name
                // is the name, the city that of the CEP.
                {"1", "ZE DO BAR", "JOSE PEREIRA", "F", "52998224725", "1234567", "Rua A", "10", "", "Centro", "3998",
                 "78005000", "6533221100", "", "jose@bar.com", "A", "IMPLANTACAO", "2020-01-01"},
                {"2", "MERCADO BOM PRECO LTDA", "BOM PRECO", "J", "11222333000181", "", "Av. Brasil", "500", "Sala 1",
                 "Industrial", "4001", "78550000", "6635310000", "66 3531-0001", "", "A", "IMPLANTACAO",
                 "2021-03-04"},
                {"3", "", "", "F", "", "", "", "S/N", "", "", "-1", "", "", "", "", "", "IMPLANTACAO", ""}}}}},
            {"Contas a Receber", 4, 3, {"Cliente: 9 Mensagem: Cliente 9 não encontrado!"},
             {{"TRECDOCUMENTO", 3}, {"TRECPARCELA", 3}},
             {{"SELECT D.IdCliente, D.Documento, D.Complemento, CAST(D.Emissao AS VARCHAR(30)), "
               "CAST(D.Valor * 10000 AS BIGINT), D.Origem, D.QtdeParcela, P.IdTipoDocumento, "
               "CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor * 10000 AS BIGINT), "
               "CAST(P.ValorBaixado * 10000 AS BIGINT), CAST(P.ValorPendente * 10000 AS BIGINT), "
               "COALESCE(CAST(P.UltimoRecebimento AS VARCHAR(10)), '') FROM TRecDocumento D JOIN "
               "TRecParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento ORDER BY D.Documento",
               {// Open, its value rounded once from the fifth decimal.
                {"1", "1", "NF-1", "2026-01-05 00:00:00.0000", "1200001", "IMP", "2", "1", "2026-02-05", "1200001", "0",
                 "1200001", ""},
                // Partly paid with a discount: settled what was paid and
                // the discount, pending the rest.
                {"1", "2", "NF-1", "2026-01-05 00:00:00.0000", "1200000", "IMP", "2", "1", "2026-03-05", "1200000",
                 "550000", "650000", "2026-02-01"},
                {"2", "4", "NF-2", "2026-01-07 00:00:00.0000", "800000", "IMP", "1", "1", "2026-02-07", "800000",
                 "800000", "0", "2026-02-07"}}}}},
            {"Contas a Pagar", 3, 2, {"Lancamento"}, {{"TPAGDOCUMENTO", 2}, {"TPAGPARCELA", 2}},
             {{"SELECT D.IdFornecedor, D.Documento, D.Complemento, CAST(D.Emissao AS VARCHAR(30)), "
               "CAST(D.Valor * 10000 AS BIGINT), D.Origem, CAST(P.Vencimento AS VARCHAR(10)), "
               "CAST(P.Valor * 10000 AS BIGINT), CAST(P.ValorPendente * 10000 AS BIGINT) "
               "FROM TPagDocumento D JOIN TPagParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento "
               "ORDER BY D.Documento",
               {{"2", "5", "DUP-1", "2026-01-08", "2001235", "IMP", "2026-02-08", "2001235", "2001235"},
                // Paid with an addition: nothing pending.
                {"2", "6", "DUP-2", "2026-01-09", "1000000", "IMP", "2026-02-09", "1000000", "0"}}}}},
        };
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TESTMARCA" || tabela == "TESTGRUPO" || tabela == "TESTCLASSE") {
            return {true, "the brands, groups and class made before the products stay: the clean-up deletes products"};
        }
        return TContextoServidor::LimpezaMantem(importacao, tabela);
    }
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao,
                                                 const std::string& tabela) const override {
        if (importacao == "Produtos" && (tabela == "TESTMARCA" || tabela == "TESTGRUPO" || tabela == "TESTCLASSE")) {
            return {true, "brands and groups are copied and the weighing class made before the first product"};
        }
        return {};
    }
};

const TContextoNeo Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Neo, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// A started Neo driver over its fixture on a fresh target.
class DriverNeo : public OrigemServidorTeste::TTesteDriver<TDriverNeo> {
protected:
    DriverNeo() : TTesteDriver("Neo", TServidor::PostgreSQL, "neo_source.sql") {}
};

}  // namespace

// The open totals in the target are what the source's rows give by the
// readers' mapping, to the cent: of the receivables of clients the target
// has (every participant), the rest of a title with a payment, else its
// whole value; of the payables, the rest.
TEST_F(DriverNeo, TheOpenTotalsAreTheSourcesToTheCent) {
    Executa("Clientes");
    Executa("Fornecedores");
    EXPECT_EQ(Executa("Contas a Receber").Recusadas.size(), 1u);
    EXPECT_EQ(Executa("Contas a Pagar").Recusadas.size(), 1u);

    const std::string receberOrigem = OrigemServidorTeste::Valor(
        TServidor::PostgreSQL,
        "SELECT round(sum(CASE WHEN vl_quit > 0 THEN vl_rest ELSE vl_ct END), 2)::text FROM tb_ct "
        "WHERE tp_ct = 'R' AND id_part IN (SELECT id_part FROM tb_part)");
    const std::string pagarOrigem = OrigemServidorTeste::Valor(
        TServidor::PostgreSQL,
        "SELECT round(sum(vl_rest), 2)::text FROM tb_ct WHERE tp_ct = 'P' AND id_part IN (SELECT id_part FROM "
        "tb_part)");
    EXPECT_EQ(receberOrigem, "185.00");
    EXPECT_EQ(pagarOrigem, "200.12");
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TRecParcela"),
              receberOrigem);
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TPagParcela"),
              pagarOrigem);
}

// The driver's source is only read: the connection it opened refuses a
// write, and its server question names its section.
TEST_F(DriverNeo, ReadsItsSourceOnly) {
    EXPECT_EQ(Respostas.UltimaSecaoServidor, "Neo");
    EXPECT_THROW(DriverAtual->Conexao->Execute("UPDATE tb_ct SET vl_ct = 0"), ESourceDatabaseError);
    EXPECT_EQ(OrigemServidorTeste::Valor(TServidor::PostgreSQL, "SELECT count(*) FROM tb_ct WHERE vl_ct = 0"),
              "0");
}

// A source without item groups still gets the weighing class its products
// sold by weight name, and "kg" in lower case is not sold by weight.
TEST_F(DriverNeo, TheWeighingClassIsMadeWithoutItemGroups) {
    Fixture().Execute("DELETE FROM tb_grp_item");
    TResultadoImportacao produtos = Executa("Produtos");
    EXPECT_TRUE(produtos.Recusadas.empty());
    EXPECT_EQ(Alvo("SELECT COUNT(*) FROM TEstGrupo"), "1");  // the target's own group 1 only
    EXPECT_EQ(Alvo("SELECT Descricao FROM TEstClasse WHERE IdClasse = 2"), "BALANCA");
    EXPECT_EQ(Alvo("SELECT IdClasse || ' ' || Fracionado FROM TEstProduto WHERE IdProduto = 2"), "2 S");
    EXPECT_EQ(Alvo("SELECT IdClasse || ' ' || Fracionado FROM TEstProduto WHERE IdProduto = 3"), "1 N");
}
