// The DataNorte / ScadWin driver over a small database of theirs made on the
// MariaDB test server: its seven imports through the conformance suite, what
// lands in the target column by column, both display names, and how a
// document's instalments are gathered from the source.
#include "converter/sources/servers/UDriverDatanorte_scadwin.h"

#include "converter/engine/UImportador.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/OrigemServidorTeste.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using OrigemServidorTeste::TServidor;

class TContextoDataNorte : public OrigemServidorTeste::TContextoServidor {
public:
    TContextoDataNorte() : TContextoServidor(TServidor::MariaDB, "datanorte_scadwin_source.sql") {}
    std::string Nome() const override { return "DataNorte"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverDataNorteScadWin>(); }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            {"Marcas", 2, 2, {}, {{"TESTMARCA", 2}},
             {{"SELECT Descricao, Usuario FROM TEstMarca ORDER BY IdMarca",
               // The row "SEM MARCA" first; "Melitta" and "melitta " are one
               // brand to the source's comparison, stored as its products
               // look it up.
               {{"SEM MARCA", "IMPORTACAO"}, {"MELITTA", "IMPORTACAO"}}}}},
            {"Grupos", 3, 3, {}, {{"TESTGRUPO", 3}},
             {{"SELECT Descricao, IdTipo, Tipo, Usuario FROM TEstGrupo WHERE Usuario = 'IMPORTACAO' ORDER BY IdGrupo",
               // The row "GRUPO" first; a group with blanks around it trimmed.
               {{"GRUPO", "1", "REV", "IMPORTACAO"},
                {"BEBIDAS", "1", "REV", "IMPORTACAO"},
                {"LIMPEZA", "1", "REV", "IMPORTACAO"}}}}},
            {"Sub-Grupos", 4, 4, {}, {{"TESTSUBGRUPO", 4}},
             {{"SELECT S.Descricao, COALESCE(G.Descricao, '-'), S.Usuario FROM TEstSubGrupo S LEFT JOIN TEstGrupo G "
               "ON G.IdGrupo = S.IdGrupo WHERE S.Usuario = 'IMPORTACAO' ORDER BY S.IdSubGrupo",
               {{"SUBGRUPO", "GRUPO", "IMPORTACAO"},
                {"CAFES", "BEBIDAS", "IMPORTACAO"},
                // No sub-group: the group's text, blanks and all; its group
                // is looked up untrimmed and not found.
                {" LIMPEZA ", "-", "IMPORTACAO"},
                {"BEBIDAS", "BEBIDAS", "IMPORTACAO"}}}}},
            {"Fornecedores", 2, 2, {}, {{"TPAGFORNECEDOR", 2}},
             {{"SELECT IdFornecedor, Nome, Fantasia, Tipo, CPFCNPJ, RGIE, COALESCE(OrgaoExpedidor, ''), Status, "
               "Contato, COALESCE(ContatoFone, ''), Endereco, Numero, COALESCE(Complemento, ''), COALESCE(Bairro, ''), "
               "COALESCE(IdCidade, -1), COALESCE(CEP, ''), COALESCE(CaixaPostal, ''), COALESCE(Fone, ''), "
               "COALESCE(Fax, ''), COALESCE(HomePage, ''), COALESCE(Email, ''), Usuario, "
               "COALESCE(CAST(Obs AS VARCHAR(200)), ''), COALESCE(CAST(DataCadastro AS VARCHAR(30)), '') "
               "FROM TPagFornecedor ORDER BY IdFornecedor",
               {// Names upper case without accents; the street's number and
                // the documents their digits; the note is also the
                // complement; the city by its CEP.
                {"3", "DISTRIBUIDORA NORTE LTDA", "DISTRIBUIDORA NORTE", "J", "11222333000181", "135556667", "", "A",
                 "JOSE", "", "RUA DAS FLORES", "10", "ENTREGA AS TERCAS", "Centro Norte", "4001", "78550000", "123",
                 "6635310000", "6635310001", "www.norte.com.br", "vendas@norte.com.br", "IMPLANTACAO",
                 "Entrega às terças\r\n", "2019-03-04 00:00:00.0000"},
                // A CPF: a natural person; "S/N" has no digits (the target
                // writes its own S/N); the target's city of CEP 99999-999.
                {"4", "MARIA ARTESA", "", "F", "11144477735", "", "", "A", "", "", "TRAVESSA SAO JOSE", "S/N", "", "",
                 "3998", "99999999", "", "", "", "", "", "IMPLANTACAO", "", ""}}}}},
            {"Produtos", 3, 3, {},
             {{"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3}, {"TESTPRODUTOMOVIMENTO", 1}, {"TESTPRODUTOESTOQUE", 1}},
             {{"SELECT P.IdProduto, CASE WHEN P.CodBarras = '110010' || LPAD(P.IdProduto, 6, '0') || "
               "RIGHT(P.CodBarras, 1) THEN 'INTERNO' ELSE P.CodBarras END, P.Descricao, P.Embalagem, P.QtdeEmbalagem, "
               "COALESCE(P.UnidadeMedida, ''), COALESCE(P.UnidadeMedidaQtde, -1), COALESCE(P.CodReferencia, ''), "
               "COALESCE(CAST(P.Aplicacao AS VARCHAR(200)), ''), COALESCE(M.Descricao, '-'), "
               "COALESCE(S.Descricao, '-'), P.IdFornecedor, COALESCE(P.CodNCM, ''), COALESCE(P.CodCEST, ''), "
               "CAST(P.Reposicao_Atual * 10000 AS BIGINT), CAST(P.Reposicao_MedioAtual * 10000 AS BIGINT), "
               "CAST(P.PrecoVenda * 10000 AS BIGINT), COALESCE(CAST(P.DataCadastro AS VARCHAR(30)), ''), P.Usuario "
               "FROM TEstProduto P LEFT JOIN TEstMarca M ON M.IdMarca = P.IdMarca LEFT JOIN TEstSubGrupo S ON "
               "S.IdSubGrupo = P.IdSubGrupo ORDER BY P.IdProduto",
               {// The one unit is the packaging's and the unit of measure,
                // both of factor 1; the brand found whatever its case; the
                // sub-group named as the product's group; the supplier by
                // its name; the cost rounded once from its fifth decimal.
                {"10", "7891234567895", "CAFE TORRADO 500G", "UN", "1", "UN", "1", "REF1", "Uso doméstico\r\nMoer antes\r\n",
                 "MELITTA", "BEBIDAS", "3", "09012100", "1709600", "123457", "123457", "199000", "2023-01-10",
                 "IMPORTACAO"},
                // A blank brand and an unknown supplier give none; the group
                // text with its blanks finds the sub-group made of it.
                {"11", "7896543210987", "DETERGENTE", "CX", "1", "CX", "1", "", "", "-", " LIMPEZA ", "", "", "", "15000", "15000",
                 "24900", "", "IMPORTACAO"},
                {"12", "INTERNO", "REFRIGERANTE", "UN", "1", "UN", "1", "R3", "", "MELITTA", "BEBIDAS", "", "22021000", "", "30000",
                 "30000", "55000", "2024-02-01", "IMPORTACAO"}}},
              {"SELECT IdProduto, CAST(Qtde * 10000 AS BIGINT) FROM TEstProdutoMovimento ORDER BY IdProduto",
               // No stock and a negative stock write no movement.
               {{"10", "75000"}}}}},
            {"Clientes", 3, 3, {},
             {{"TGERPESSOA", 3}, {"TGERPESSOAFISICA", 1}, {"TRECCLIENTEEMPRESA", 3}, {"TRECCLIENTEENDERECO", 3}},
             {{"SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, COALESCE(OrgaoExpedidor, ''), "
               "COALESCE(Obs, ''), COALESCE(Contato, ''), COALESCE(ContatoFone, ''), Limite, "
               "CAST(LimiteValor * 100 AS BIGINT), COALESCE(Endereco, ''), COALESCE(Numero, ''), "
               "COALESCE(Bairro, ''), COALESCE(IdCidade, -1), COALESCE(CEP, ''), COALESCE(Fone, ''), "
               "COALESCE(Celular, ''), CAST(DataCadastro AS VARCHAR(30)) FROM TGerPessoa "
               "ORDER BY IdPessoa",
               {// The name trimmed with its accents; the identity document's
                // issuing body is its last word; the street upper case with
                // its accents.
                {"1", "João da Silva", "Joãozinho", "F", "52998224725", "12345", "SSP", "Cliente antigo", "Ana",
                 "(65) 3322-1100", "UNICO", "150050", "RUA SÃO JOÃO", "123", "Centro Sul", "3998", "78.005-000",
                 "6533221100", "65999887766", "2020-05-01 00:00:00.0000"},
                {"2", "Comércio Ação Ltda", "", "J", "11222333000181", "", "", "", "", "", "UNICO", "0",
                 "AV. DAS ITAÚBAS", "", "Setor Industrial", "4001", "78.550-000", "", "", "2021-06-01 00:00:00.0000"},
                // Only "Fisica" is a natural person; no name.
                {"3", "NÃO INFORMADO", "", "J", "", "", "", "", "", "", "UNICO", "0", "", "", "", "-1", "", "", "",
                 "2022-01-01 00:00:00.0000"}}},
              {"SELECT IdPessoa, Sexo, COALESCE(CAST(Nascimento AS VARCHAR(30)), '') FROM TGerPessoaFisica "
               "ORDER BY IdPessoa",
               {{"1", "F", "1980-07-15"}}}}},
            {"Contas a Receber", 3, 2, {"Cliente: 77"}, {{"TRECDOCUMENTO", 2}, {"TRECPARCELA", 5}},
             {{"SELECT D.IdCliente, D.Documento, COALESCE(D.Complemento, ''), CAST(D.Emissao AS VARCHAR(30)), "
               "CAST(D.Valor * 10000 AS BIGINT), D.Origem, D.QtdeParcela, D.IdTipo, P.Parcela, P.IdTipoDocumento, "
               "CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor * 10000 AS BIGINT), "
               "CAST(P.ValorBaixado * 10000 AS BIGINT), CAST(P.ValorPendente * 10000 AS BIGINT), "
               "COALESCE(CAST(P.UltimoRecebimento AS VARCHAR(10)), '') FROM TRecDocumento D JOIN "
               "TRecParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento "
               "ORDER BY D.Documento, P.Vencimento",
               {// The instalments in the order of their codes: the first
                // gives the note and the issue date; only "SIM" is settled;
                // the value rounded once from its fifth decimal.
                {"1", "NF100", "Primeira", "2026-01-09 00:00:00.0000", "2000001", "IMP", "3", "1", "1", "1",
                 "2026-02-10", "502500", "502500", "0", "2026-02-09"},
                {"1", "NF100", "Primeira", "2026-01-09 00:00:00.0000", "2000001", "IMP", "3", "1", "2", "1",
                 "2026-03-10", "1000001", "0", "1000001", ""},
                {"1", "NF100", "Primeira", "2026-01-09 00:00:00.0000", "2000001", "IMP", "3", "1", "3", "1",
                 "2026-04-10", "497500", "0", "497500", ""},
                // All settled: nothing pending.
                {"2", "NF200", "Venda 200", "2026-01-15 00:00:00.0000", "600000", "IMP", "2", "1", "1", "1",
                 "2026-02-15", "300000", "300000", "0", "2026-02-14"},
                {"2", "NF200", "Venda 200", "2026-01-15 00:00:00.0000", "600000", "IMP", "2", "1", "2", "1",
                 "2026-03-15", "300000", "300000", "0", "2026-03-14"}}}}},
        };
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Marcas" || importacao == "Grupos" || importacao == "Sub-Grupos") {
            return {true, "every row gets a new id: each import adds the brands and groups again"};
        }
        return TContextoServidor::ReimportacaoGravaDeNovo(importacao);
    }
    Conformidade::TPeculiaridade SemRespostaNaoImporta() const override {
        return {true, "without a server the driver offers nothing and says nothing"};
    }
};

const TContextoDataNorte Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(DataNorteScadWin, ConformidadeDriver, ::testing::Values(&Contexto),
                         Conformidade::NomeDoContexto);

// The issuing body is the last word of the identity document's text; a
// text of one word has none.
TEST(DataNorteScadWin, TheIssuingBodyIsTheLastWordOfTheDocument) {
    struct TCaso {
        const char* Texto;
        const char* Orgao;
    };
    const TCaso casos[] = {
        {"12345 SSP", "SSP"},
        {"12.345.678 SSP MT", "MT"},
        {"12345", ""},
        {"", ""},
        // A blank at the end leaves an empty last word.
        {"12345 SSP ", ""},
        {"12345  SESP", "SESP"},
    };
    for (const TCaso& caso : casos) {
        EXPECT_EQ(UDataNorteScadwin::TClienteOrigem::ExtraiOrgaoExpedidor(caso.Texto), caso.Orgao) << caso.Texto;
    }
}

namespace {

// A started DataNorte / ScadWin driver, under the name of the parameter,
// over its fixture on a fresh target.
class DriverDataNorteScadWin : public OrigemServidorTeste::TTesteDriver<TDriverDataNorteScadWin>,
                               public ::testing::WithParamInterface<const char*> {
protected:
    DriverDataNorteScadWin() : TTesteDriver(GetParam(), TServidor::MariaDB, "datanorte_scadwin_source.sql") {}
};

}  // namespace

// Both names start the same driver, which asks for the one section and
// offers the seven imports, brands, groups and sub-groups before the
// products that look them up.
TEST_P(DriverDataNorteScadWin, BothNamesShareTheSectionAndTheImports) {
    EXPECT_EQ(Respostas.UltimaSecaoServidor, "ScadWin");
    std::vector<std::string> nomes;
    for (auto& implementacao : DriverAtual->Implementacoes) {
        nomes.push_back(implementacao->Nome);
    }
    EXPECT_EQ(nomes, (std::vector<std::string>{"Marcas", "Grupos", "Sub-Grupos", "Fornecedores", "Produtos",
                                               "Clientes", "Contas a Receber"}));
}

INSTANTIATE_TEST_SUITE_P(Nomes, DriverDataNorteScadWin, ::testing::Values("DataNorte 7.71.002", "ScadWin 7.71.002"),
                         [](const auto& info) { return std::string(info.index == 0 ? "DataNorte" : "ScadWin"); });

// The open total in the target is the source's to the cent: of the documents
// of clients the target has, the instalments not marked "SIM".
TEST_P(DriverDataNorteScadWin, TheOpenTotalIsTheSourcesToTheCent) {
    Executa("Clientes");
    EXPECT_EQ(Executa("Contas a Receber").Recusadas.size(), 1u);
    const std::string origem = OrigemServidorTeste::Valor(
        TServidor::MariaDB,
        "SELECT CAST(ROUND(SUM(CASE WHEN pago = BINARY 'SIM' THEN 0 ELSE Valor END), 2) AS CHAR) FROM receber "
        "WHERE CodCliente IN (SELECT Codigo FROM clientes)");
    EXPECT_EQ(origem, "149.75");
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TRecParcela"), origem);
}

// The driver's source is only read: the connection it opened refuses a
// write.
TEST_P(DriverDataNorteScadWin, ReadsItsSourceOnly) {
    EXPECT_THROW(DriverAtual->Conexao->Execute("UPDATE receber SET Valor = 0"), ESourceDatabaseError);
    EXPECT_EQ(OrigemServidorTeste::Valor(TServidor::MariaDB, "SELECT COUNT(*) FROM receber WHERE Valor = 0"), "0");
}
