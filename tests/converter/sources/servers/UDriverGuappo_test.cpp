// The Guappo driver over a small Guappo database made on the PostgreSQL test
// server: its product import through the conformance suite, what lands in
// the target column by column, the unit translation, and the brand 1 named
// before the first product.
#include "converter/sources/servers/UDriverGuappo.h"

#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/OrigemServidorTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using OrigemServidorTeste::TServidor;

class TContextoGuappo : public OrigemServidorTeste::TContextoServidor {
public:
    TContextoGuappo() : TContextoServidor(TServidor::PostgreSQL, "guappo_source.sql") {}
    std::string Nome() const override { return "Guappo"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverGuappo>(); }
    std::string SementeDestino() const override {
        return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral() +
               "INSERT INTO TEstMarca (IdMarca, Descricao) VALUES (1, 'GERAL');\n";
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            // Six rows for five products: product 4 comes once per price row.
            // The negative and the zero stock write no movement.
            {"Produtos", 6, 5, {},
             {{"TESTPRODUTO", 5}, {"TESTPRODUTOEMPRESA", 5}, {"TESTPRODUTOMOVIMENTO", 3}, {"TESTPRODUTOESTOQUE", 3}},
             {{"SELECT CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) THEN "
               "'INTERNO' ELSE CodBarras END, Descricao, DescComum, Ativo, Fracionado, UnidadeMedida, "
               "CAST(UnidadeMedidaQtde AS INTEGER), COALESCE(CodCEST, ''), CAST(PrecoVenda * 10000 AS BIGINT), "
               "CAST(Nota_Atual * 10000 AS BIGINT), CAST(Nota_MedioAtual * 10000 AS BIGINT), "
               "CAST(Reposicao_Atual * 10000 AS BIGINT), IdMarca FROM TEstProduto ORDER BY Descricao, CodBarras",
               {// Neither inactive nor deleted (both NULL): active; the
                // invoice cost is a float, the price a currency amount.
                {"7891000400401", "Arroz 5kg", "Arroz 5kg", "S", "N", "KG", "1", "1702300", "100000", "200001",
                 "200001", "0", "1"},
                // Trimmed; PACOTE is PT; a price with a fifth decimal
                // rounded once from the source's value.
                {"7891000100103", "Café Torrado 500g", "Café Torrado 500g", "S", "N", "PT", "1", "0300700",
                 "200000", "125000", "125000", "0", "1"},
                // Inactive and deleted; a character outside Windows-1252;
                // Vidro is UN; no price row, no price.
                {"7891000300305", "Chá ? Ervas", "Chá ? Ervas", "N", "N", "UN", "1", "", "0", "20000", "20000", "0",
                 "1"},
                // No barcode: the internal code; no name, no unit.
                {"INTERNO", "SEM DESCRICAO", "SEM DESCRICAO", "S", "S", "", "1", "", "1001", "0", "0", "0", "1"},
                // A blank name; inactive but not deleted stays active.
                {"7891000200209", "SEM DESCRICAO", "SEM DESCRICAO", "S", "N", "CX", "1", "", "55000", "32500",
                 "32500", "0", "1"}}},
              {"SELECT Descricao FROM TEstMarca WHERE IdMarca = 1", {{"INDEFINIDA"}}},
              {"SELECT P.Descricao, CAST(M.Qtde * 10000 AS BIGINT) FROM TEstProdutoMovimento M JOIN TEstProduto P ON "
               "P.IdProduto = M.IdProduto ORDER BY P.Descricao",
               {{"Arroz 5kg", "30000"}, {"Café Torrado 500g", "101235"}, {"SEM DESCRICAO", "15000"}}}}},
        };
    }
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        return {true, "a product with two price rows comes twice: the second is passed over by its barcode"};
    }
};

const TContextoGuappo Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Guappo, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

TEST(DriverGuappo, UnitNamesBecomeTheTargetsCodes) {
    struct Caso {
        const char* Origem;
        const char* Esperado;
    };
    const Caso casos[] = {
        {"cx 12", "CX"}, {"CXA", "CX"},     {"Vidro", "UN"},   {"EMBAL", "UN"},  {"pacote", "PT"},
        {"POTE", "PT"},  {"GF", "GR"},      {"gramas", "G"},   {"KG", "KG"},     {"", ""},
        {"Ton", "TL"},   {"AMPOLA", "AMP"}, {"PAC", "PAC"},    {"LITROS", "LITROS"}, {"UNIDADE", "UNIDADE"},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(TraduzUnidade(caso.Origem), caso.Esperado) << caso.Origem;
    }
}

// The server question names the driver's section; without an answer the
// start fails with the driver's message, and with one the source is
// opened read-only.
TEST(DriverGuappo, AsksForItsSectionAndOpensTheSourceReadOnly) {
    if (std::string motivo = OrigemServidorTeste::SemServidor(TServidor::PostgreSQL); !motivo.empty()) {
        GTEST_SKIP() << motivo;
    }
    TDrivers drivers;
    drivers.Registra("Guappo", ClasseDriver<TDriverGuappo>());
    TRespostasOrigem nenhuma;
    try {
        drivers.Ativa(drivers.GetClasse(0), &nenhuma);
        FAIL() << "started without a server";
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "A Conexão não foi configurada corretamente");
    }
    EXPECT_EQ(nenhuma.UltimaSecaoServidor, "guappo");

    OrigemServidorTeste::CriaOrigem(TServidor::PostgreSQL, "guappo_source.sql");
    TRespostasOrigem respostas;
    respostas.Servidor = OrigemServidorTeste::Resposta(TServidor::PostgreSQL);
    drivers.Ativa(drivers.GetClasse(0), &respostas);
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 1u);
    EXPECT_EQ(DriverAtual->Implementacoes[0]->SQL, TDriverGuappo::SQLProdutos);
    EXPECT_THROW(DriverAtual->Conexao->Execute("DELETE FROM mercadorias"), ESourceDatabaseError);
    EXPECT_EQ(OrigemServidorTeste::Valor(TServidor::PostgreSQL, "SELECT count(*) FROM mercadorias"), "5");
}
