// The Uniplus driver over a small Uniplus database made on the PostgreSQL
// test server: its five imports through the conformance suite (the ten
// PIS/COFINS groups written before the products), what lands in the target
// column by column, the groups' matching, and the open totals against the
// source's own figures.
#include "converter/sources/servers/UDriverUniplus.h"

#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/servers/UProdutoUniplus.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/OrigemServidorTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using OrigemServidorTeste::TServidor;

class TContextoUniplus : public OrigemServidorTeste::TContextoServidor {
public:
    TContextoUniplus() : TContextoServidor(TServidor::PostgreSQL, "uniplus_source.sql") {}
    std::string Nome() const override { return "Uniplus"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverUniplus>(); }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            {"Fornecedores", 2, 2, {}, {{"TPAGFORNECEDOR", 2}},
             {{"SELECT IdFornecedor, Nome, Fantasia, Tipo, CPFCNPJ, RGIE, Status, Endereco, Numero, "
               "COALESCE(Complemento, ''), COALESCE(Bairro, ''), COALESCE(IdCidade, -1), COALESCE(CEP, ''), "
               "COALESCE(Fone, ''), COALESCE(Celular, ''), Usuario, COALESCE(CAST(Obs AS VARCHAR(200)), ''), "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE CAST(DataCadastro AS "
               "VARCHAR(30)) END FROM TPagFornecedor ORDER BY IdFornecedor",
               {// The street upper case without accents; the supplier table
                // keeps no cell phone.
                {"10", "DISTRIBUIDORA SUL", "DISTRIBUIDORA SUL LTDA", "J", "11222333000181", "13.123.456-7", "A",
                 "AVENIDA GETULIO VARGAS", "100", "Sala 3", "Centro Norte", "3998", "78005100", "6533210000", "",
                 "IMPLANTACAO", "Entrega semanal\r\n", "2020-02-02 00:00:00.0000"},
                // No trade name: the name; no city: Sinop's code; inactive;
                // no date: today.
                {"11", "PEDRO FRETES", "PEDRO FRETES", "F", "11144477735", "MG-12.345", "I", "RUA SEM NOME", "S/N", "",
                 "Jardim", "4001", "78550000", "", "", "IMPLANTACAO", "", "HOJE"}}}}},
            {"Clientes", 3, 3, {},
             {{"TGERPESSOA", 3}, {"TGERPESSOAFISICA", 1}, {"TRECCLIENTEEMPRESA", 3}, {"TRECCLIENTEENDERECO", 3}},
             {{"SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, indIEDest, Ativo, COALESCE(Obs, ''), "
               "COALESCE(Endereco, ''), COALESCE(Numero, ''), COALESCE(Bairro, ''), COALESCE(IdCidade, -1), "
               "COALESCE(CEP, ''), COALESCE(Fone, ''), COALESCE(Celular, ''), COALESCE(Email, ''), "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE CAST(DataCadastro AS "
               "VARCHAR(30)) END FROM TGerPessoa ORDER BY IdPessoa",
               {// A natural person's RG; the e-mail lower case without
                // accents.
                {"20", "ANA LUCIA", "", "F", "52998224725", "12345", "9", "S", "", "Rua das Flores", "7", "Centro",
                 "3998", "78005000", "6533221100", "65988887777", "ana.lucia@exemplo.com", "2021-04-05 00:00:00.0000"},
                // "ISENTO" has no digits; an unknown IBGE code; inactive.
                {"21", "PADARIA PAO QUENTE", "PADARIA PAO QUENTE LTDA", "J", "11444777000161", "", "9", "N",
                 "Cliente de balcão", "Av. Brasil", "2000", "Industrial", "-1", "78550000", "", "", "", "HOJE"},
                // A character outside Windows-1252 becomes a blank.
                {"22", "ZE   NEVE", "", "F", "", "", "9", "S", "", "", "", "", "-1", "", "", "", "", "HOJE"}}},
              {"SELECT IdPessoa, CAST(Nascimento AS VARCHAR(30)) FROM TGerPessoaFisica ORDER BY IdPessoa",
               {{"20", "1990-07-15"}}}}},
            {"Produtos", 4, 4, {},
             {{"TESTGRUPOPISCOFINS", 10}, {"TESTPRODUTO", 4}, {"TESTPRODUTOEMPRESA", 4}, {"TESTPRODUTOMOVIMENTO", 2},
              {"TESTPRODUTOESTOQUE", 2}},
             {{"SELECT P.Descricao, CASE WHEN P.CodBarras = '110010' || LPAD(P.IdProduto, 6, '0') || "
               "RIGHT(P.CodBarras, 1) THEN 'INTERNO' ELSE P.CodBarras END, P.Ativo, P.Embalagem, "
               "COALESCE(P.CodNCM, ''), COALESCE(P.CodCEST, ''), CAST(P.PrecoVenda * 10000 AS BIGINT), "
               "CAST(P.Reposicao_Atual * 10000 AS BIGINT), E.IdGrupoPisCofins, P.PrecoLivre, P.IdMarca, "
               "P.IdSubGrupo, CASE WHEN CAST(P.DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE "
               "CAST(P.DataCadastro AS VARCHAR(30)) END FROM TEstProduto P JOIN TEstProdutoEmpresa E ON "
               "E.IdProduto = P.IdProduto ORDER BY P.Descricao",
               {// The screen's defaults: new ids and internal barcodes.
                // The group of the four codes; none matching is group 10.
                {"Biscoito Maizena", "INTERNO", "N", "UN", "19053100", "", "49900", "25000", "10", "S", "1", "1",
                 "2023-05-07"},
                // Price and cost rounded once from their fifth decimal.
                {"Café Especial 250g", "INTERNO", "S", "UN", "09012100", "1700100", "200000", "101235", "3", "S", "1",
                 "1", "2023-05-06"},
                {"Chá Mate", "INTERNO", "S", "CX", "09030090", "", "65000", "30000", "4", "S", "1", "1", "HOJE"},
                // "01 " with its blank matches no group.
                {"Água 500ml", "INTERNO", "S", "UN", "22011000", "", "20000", "8000", "10", "S", "1", "1",
                 "2023-05-08"}}},
              {"SELECT P.Descricao, CAST(M.Qtde * 10000 AS BIGINT) FROM TEstProdutoMovimento M JOIN TEstProduto P ON "
               "P.IdProduto = M.IdProduto ORDER BY P.Descricao",
               // The stock rows summed; the negative one writes no movement.
               {{"Café Especial 250g", "75000"}, {"Chá Mate", "120001"}}}}},
            {"Contas a Receber", 4, 3, {"Cliente 10 não encontrado!"}, {{"TRECDOCUMENTO", 3}, {"TRECPARCELA", 3}},
             {{"SELECT D.IdCliente, D.Documento, D.Complemento, CAST(D.Emissao AS VARCHAR(30)), "
               "CAST(D.Valor * 10000 AS BIGINT), D.Origem, D.QtdeParcela, CAST(P.Vencimento AS VARCHAR(10)), "
               "CAST(P.ValorBaixado * 10000 AS BIGINT), CAST(P.ValorPendente * 10000 AS BIGINT), "
               "COALESCE(CAST(P.UltimoRecebimento AS VARCHAR(10)), '') FROM TRecDocumento D JOIN "
               "TRecParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento "
               "ORDER BY D.Documento, P.Vencimento",
               {{"20", "NF-500", "Venda 500", "2026-01-02 00:00:00.0000", "500001", "IMP", "2", "2026-02-02", "0",
                 "500001", ""},
                {"20", "NF-500", "Venda 500", "2026-01-02 00:00:00.0000", "500000", "IMP", "2", "2026-03-02", "300000",
                 "200000", "2026-03-01"},
                // Received with interest: the value settled, nothing pending.
                {"21", "NF-501", "Venda 501", "2026-01-03 00:00:00.0000", "750000", "IMP", "1", "2026-02-03", "750000",
                 "0", "2026-02-10"}}}}},
            {"Contas a Pagar", 3, 2, {"Lancamento"}, {{"TPAGDOCUMENTO", 2}, {"TPAGPARCELA", 2}},
             {{"SELECT D.IdFornecedor, D.Documento, D.Complemento, CAST(D.Emissao AS VARCHAR(30)), "
               "CAST(D.Valor * 10000 AS BIGINT), D.Origem, CAST(P.Vencimento AS VARCHAR(10)), "
               "CAST(P.ValorPendente * 10000 AS BIGINT) FROM TPagDocumento D JOIN TPagParcela P ON "
               "P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento ORDER BY D.Documento",
               {// Paid with interest and a fine: nothing pending.
                {"11", "DUP-2", "Frete", "2026-01-06", "1000000", "IMP", "2026-02-06", "0"},
                // The document number upper case without accents.
                {"10", "DUP-A1", "Compra", "2026-01-05", "3001235", "IMP", "2026-02-05", "3001235"}}}}},
        };
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TESTGRUPOPISCOFINS") {
            return {true, "the PIS/COFINS groups written before the products stay: the clean-up deletes products"};
        }
        return TContextoServidor::LimpezaMantem(importacao, tabela);
    }
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao,
                                                 const std::string& tabela) const override {
        if (importacao == "Produtos" && (tabela == "TESTGRUPOPISCOFINS")) {
            return {true, "the PIS/COFINS groups are written before the first product"};
        }
        return {};
    }
};

const TContextoUniplus Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Uniplus, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// A started Uniplus driver over its fixture on a fresh target.
class DriverUniplus : public OrigemServidorTeste::TTesteDriver<TDriverUniplus> {
protected:
    DriverUniplus() : TTesteDriver("Uniplus", TServidor::PostgreSQL, "uniplus_source.sql") {}
};

}  // namespace

TEST(GrupoPisCofinsUniplus, TheFourCodesPickTheFirstMatchingGroup) {
    struct Caso {
        const char* SaidaPis;
        const char* SaidaCofins;
        const char* EntradaPis;
        const char* EntradaCofins;
        int Grupo;
    };
    const Caso casos[] = {
        {"01", "01", "50", "50", 1},  {"01", "01", "98", "98", 2}, {"01", "01", "50", "99", 3},
        {"01", "01", "50", "98", 10}, {"04", "04", "70", "99", 5}, {"05", "05", "75", "75", 7},
        {"06", "06", "73", "73", 9},  {"99", "99", "99", "99", 10}, {"01 ", "01", "50", "50", 10},
        {"1", "1", "50", "50", 10},   {"", "", "", "", 10},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(GrupoPisCofins(c.SaidaPis, c.SaidaCofins, c.EntradaPis, c.EntradaCofins), c.Grupo)
            << c.SaidaPis << "/" << c.SaidaCofins << "/" << c.EntradaPis << "/" << c.EntradaCofins;
    }
}

// The open totals in the target are what the source's rows give by the
// readers' mapping, to the cent: the balance of each title of an entity
// that is a client (receivables) or a supplier (payables).
TEST_F(DriverUniplus, TheOpenTotalsAreTheSourcesToTheCent) {
    Executa("Fornecedores");
    Executa("Clientes");
    EXPECT_EQ(Executa("Contas a Receber").Recusadas.size(), 1u);
    EXPECT_EQ(Executa("Contas a Pagar").Recusadas.size(), 1u);
    const std::string receberOrigem = OrigemServidorTeste::Valor(
        TServidor::PostgreSQL,
        "SELECT round(sum(f.saldo), 2)::text FROM financeiro f JOIN entidade e ON e.id = f.identidade "
        "WHERE f.tipo = 'R' AND e.cliente = 1");
    const std::string pagarOrigem = OrigemServidorTeste::Valor(
        TServidor::PostgreSQL,
        "SELECT round(sum(f.saldo), 2)::text FROM financeiro f JOIN entidade e ON e.id = f.identidade "
        "WHERE f.tipo = 'P' AND e.fornecedor = 1");
    EXPECT_EQ(receberOrigem, "70.00");
    EXPECT_EQ(pagarOrigem, "300.12");
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TRecParcela"),
              receberOrigem);
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TPagParcela"),
              pagarOrigem);
}

// With the screen's options off, the source's code is both ids and its
// barcode is kept; running the products twice leaves the ten groups.
TEST_F(DriverUniplus, TheOptionsKeepTheSourcesCodesAndTheGroupsStayTen) {
    GerarNovoIdProduto = false;
    GerarNovoCodigoBarras = false;
    TResultadoImportacao produtos = Executa("Produtos");
    UParametrosVdr::Reinicia();
    EXPECT_TRUE(produtos.Recusadas.empty());
    EXPECT_EQ(Alvo("SELECT P.IdProduto || ' ' || P.IdProdutoPrincipal || ' ' || P.CodBarras || ' ' || E.IdGrupoPisCofins "
                   "FROM TEstProduto P JOIN TEstProdutoEmpresa E ON E.IdProduto = P.IdProduto "
                   "WHERE P.IdProduto = 100"),
              "100 100 7891234567895 3");
    Executa("Produtos");
    EXPECT_EQ(Alvo("SELECT COUNT(*) FROM TEstGrupoPisCofins"), "10");
    EXPECT_EQ(Alvo("SELECT Descricao || ' ' || CAST(Saida_Pis_Aliq AS VARCHAR(20)) || ' ' || Entrada_Cofins_Cst "
                   "FROM TEstGrupoPisCofins WHERE IdGrupoPisCofins = 3"),
              "Operação Tributável com Alíquota Básica 1.6500 99");
    EXPECT_EQ(Respostas.UltimaSecaoServidor, "Uniplus");
}

// A supplier and a client whose IBGE code no target city has are written
// without a city, each with a line of the import's list naming the code
// (the supplier does not keep the address's default city of another
// state); a receivable whose balance is empty is left open for its whole
// value, not settled.
TEST_F(DriverUniplus, AnUnknownCityAndAnEmptyBalanceAreWrittenAsTheSourceShowsThem) {
    TSourceConnection fixture = Fixture();
    fixture.Execute("UPDATE entidade SET idcidade = 2 WHERE id = 1");
    fixture.Execute("UPDATE financeiro SET saldo = NULL WHERE id = 1");
    const std::string nota = "Cidade de código IBGE 1234567 não cadastrada: gravado sem cidade";

    TResultadoImportacao fornecedores = Executa("Fornecedores");
    EXPECT_TRUE(fornecedores.Recusadas.empty());
    EXPECT_EQ(Alvo("SELECT COALESCE(IdCidade, -1) FROM TPagFornecedor WHERE IdFornecedor = 10"), "-1");
    ASSERT_EQ(fornecedores.Anotadas.size(), 1u);
    EXPECT_EQ(fornecedores.Anotadas[0].Mensagem, nota);

    TResultadoImportacao clientes = Executa("Clientes");
    EXPECT_EQ(Alvo("SELECT COALESCE(IdCidade, -1) FROM TGerPessoa WHERE IdPessoa = 21"), "-1");
    ASSERT_EQ(clientes.Anotadas.size(), 1u);
    EXPECT_EQ(clientes.Anotadas[0].Mensagem, nota);

    Executa("Contas a Receber");
    EXPECT_EQ(Alvo("SELECT CAST(P.ValorBaixado * 10000 AS BIGINT) || ':' || CAST(P.ValorPendente * 10000 AS BIGINT) "
                   "FROM TRecParcela P JOIN TRecDocumento D ON D.Empresa = P.Empresa AND D.IdDocumento = P.IdDocumento "
                   "WHERE D.Documento = 'NF-500' AND P.Vencimento = '2026-02-02'"),
              "0:500001");
}
