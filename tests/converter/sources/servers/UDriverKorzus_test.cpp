// The Korzus driver over a small Korzus database made on the PostgreSQL test
// server: its five imports through the conformance suite (brands, groups
// and sub-groups copied before the products), what lands in the target
// column by column, and the open totals against the source's own figures.
#include "converter/sources/servers/UDriverKorzus.h"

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

class TContextoKorzus : public OrigemServidorTeste::TContextoServidor {
public:
    TContextoKorzus() : TContextoServidor(TServidor::PostgreSQL, "korzus_source.sql") {}
    std::string Nome() const override { return "Korzus"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverKorzus>(); }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            {"Produtos", 4, 3, {},
             {{"TESTMARCA", 2}, {"TESTGRUPO", 1}, {"TESTSUBGRUPO", 1}, {"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3},
              {"TESTPRODUTOMOVIMENTO", 1}, {"TESTPRODUTOESTOQUE", 1}},
             {{"SELECT IdMarca, Descricao, Usuario FROM TEstMarca ORDER BY IdMarca",
               {{"1", "Sem marca", "IMPORTACAO"}, {"2", "Nestlé", "IMPORTACAO"}}},
              {"SELECT IdGrupo, Descricao, IdTipo, Tipo, Usuario FROM TEstGrupo ORDER BY IdGrupo",
               // The target's group 1 is updated, not added again.
               {{"1", "Geral", "1", "REV", "IMPORTACAO"}, {"2", "Bebidas", "1", "REV", "IMPORTACAO"}}},
              {"SELECT IdSubGrupo, IdGrupo, Descricao, Usuario FROM TEstSubGrupo ORDER BY IdSubGrupo",
               {{"1", "1", "Geral", "IMPORTACAO"}, {"2", "2", "Refrigerantes", "IMPORTACAO"}}},
              {"SELECT IdProduto, CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) "
               "THEN 'INTERNO' ELSE CodBarras END, Descricao, DescComum, Ativo, COALESCE(CAST(DataCadastro AS "
               "VARCHAR(30)), ''), Embalagem, CAST(PesoBruto * 10000 AS BIGINT), CAST(PesoLiquido * 10000 AS BIGINT), "
               "EstoqueMinimo, EstoqueMaximo, EstoqueCritico, CAST(Reposicao_Atual * 10000 AS BIGINT), "
               "CAST(Fabrica_Atual * 10000 AS BIGINT), CAST(Nota_Atual * 10000 AS BIGINT), COALESCE(CodCEST, ''), "
               "CAST(PrecoVenda * 10000 AS BIGINT), DescricaoEditavel, PrecoLivre, IdMarca, IdSubGrupo "
               "FROM TEstProduto ORDER BY IdProduto",
               {// The short description is the name; the price rounded
                // once from its fifth decimal; brand and sub-group stay 1.
                {"1", "7894900011517", "REFRI COLA", "REFRI COLA", "S", "2023-01-10", "UN", "21000", "20000", "5",
                 "50", "2", "62500", "65000", "63000", "0300700", "100000", "N", "S", "1", "1"},
                // A blank short description keeps the description, trimmed;
                // "s" is not "S".
                {"2", "7891000055123", "Açúcar Cristal 5kg", "Açúcar Cristal 5kg", "N", "", "FD", "51000", "50000",
                 "0", "0", "0", "200000", "199000", "201000", "", "219000", "S", "N", "1", "1"},
                {"3", "INTERNO", "SEM DESCRICAO", "SEM DESCRICAO", "S", "2023-02-01", "KG", "0", "0", "0", "0", "0",
                 "0", "0", "0", "", "0", "N", "N", "1", "1"}}},
              // The negative stock writes no movement.
              {"SELECT IdProduto, CAST(Qtde * 10000 AS BIGINT) FROM TEstProdutoMovimento ORDER BY IdProduto",
               {{"1", "241235"}}}}},
            // Client 1 comes once per telephone: the second is already there.
            {"Clientes", 4, 3, {"Cliente: 1 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 3}, {"TRECCLIENTEEMPRESA", 3}, {"TRECCLIENTEENDERECO", 3}},
             {{"SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, COALESCE(InscProdutor, ''), Obs, Endereco, "
               "Numero, Complemento, Bairro, COALESCE(IdCidade, -1), CEP, Fone, Email, HomePage, "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE CAST(DataCadastro AS "
               "VARCHAR(30)) END FROM TGerPessoa ORDER BY IdPessoa",
               {// The city by its name in its UF; the first telephone.
                {"1", "JOAO DA SILVA", "JOAOZINHO", "F", "52998224725", "123456789", "", "Cliente antigo",
                 "Rua São João", "123", "Casa 2", "Centro Sul", "3998", "78005-000", "6533221100",
                 "joao@silva.com.br", "", "2020-05-01 00:00:00.0000"},
                // A city the target does not have.
                {"2", "COMERCIO ACAO LTDA", "ACAO", "J", "11222333000181", "", "123456", "", "Av. das Itaúbas", "",
                 "", "Setor Industrial", "-1", "78550000", "", "", "www.acao.com.br", "2021-06-01 00:00:00.0000"},
                // Nothing but the code: the client record's defaults.
                {"5", "NAO IDENTIFICADO", "", "F", "", "", "", "", "", "", "", "", "-1", "", "", "", "", "HOJE"}}}}},
            {"Fornecedores", 2, 2, {}, {{"TPAGFORNECEDOR", 2}},
             {{"SELECT IdFornecedor, Nome, Fantasia, Tipo, CPFCNPJ, RGIE, Colaborador, Endereco, Numero, Bairro, "
               "COALESCE(IdCidade, -1), CEP, Fone, Email, Usuario, COALESCE(CAST(DataAdmissao AS VARCHAR(30)), ''), "
               "COALESCE(CAST(Obs AS VARCHAR(200)), '') FROM TPagFornecedor ORDER BY IdFornecedor",
               {{"3", "DISTRIBUIDORA NORTE LTDA", "DISTRIBUIDORA NORTE", "J", "11222333000181", "13.555.666-7", "N",
                 "Rua das Flores", "10", "Centro", "4001", "78550000", "6635310000", "norte@dist.com", "IMPLANTACAO",
                 "2019-03-04", "Entrega às terças\r\n"},
                // A collaborator only: a supplier row all the same.
                {"4", "MARIA FUNCIONARIA", "", "F", "11144477735", "", "S", "Travessa Sem Número", "S/N", "", "4003",
                 "78890000", "", "", "IMPLANTACAO", "2022-02-02", ""}}}}},
            {"Contas a Receber", 5, 4, {"Cliente: 77 Mensagem: Cliente 77 não encontrado!"},
             {{"TRECDOCUMENTO", 4}, {"TRECPARCELA", 4}},
             {{"SELECT D.IdCliente, D.Documento, D.Complemento, CAST(D.Emissao AS VARCHAR(30)), "
               "CAST(D.Valor * 10000 AS BIGINT), D.Origem, D.QtdeParcela, P.Parcela, P.IdTipoDocumento, "
               "CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor * 10000 AS BIGINT), "
               "CAST(P.ValorBaixado * 10000 AS BIGINT), CAST(P.ValorPendente * 10000 AS BIGINT), "
               "COALESCE(CAST(P.UltimoRecebimento AS VARCHAR(10)), '') FROM TRecDocumento D JOIN "
               "TRecParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento "
               "ORDER BY D.Documento, P.Vencimento",
               {// A negative title stays as the source has it.
                {"2", "DEV1", "Devolução", "2026-01-25 00:00:00.0000", "-155000", "IMP", "1", "1", "1", "2026-02-25",
                 "-155000", "0", "-155000", ""},
                // One document per instalment row, numbered within itself;
                // the value rounded once from its fifth decimal.
                {"1", "NF100", "Venda 100", "2026-01-10 00:00:00.0000", "1000001", "IMP", "2", "1", "1", "2026-02-10",
                 "1000001", "0", "1000001", ""},
                // Partly paid: what is missing is pending, the rest settled.
                {"1", "NF100", "Venda 100", "2026-01-10 00:00:00.0000", "1000000", "IMP", "2", "1", "1", "2026-03-10",
                 "1000000", "399999", "600001", "2026-03-05"},
                {"2", "NF200", "Venda 200", "2026-01-15 00:00:00.0000", "2505000", "IMP", "1", "1", "1", "2026-02-15",
                 "2505000", "2505000", "0", "2026-02-14"}}}}},
            {"Contas a Pagar", 4, 3, {"Lancamento"}, {{"TPAGDOCUMENTO", 3}, {"TPAGPARCELA", 3}},
             {{"SELECT D.IdFornecedor, D.Documento, D.Complemento, CAST(D.Emissao AS VARCHAR(30)), "
               "CAST(D.Valor * 10000 AS BIGINT), D.Origem, D.QtdeParcela, P.Parcela, "
               "CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor * 10000 AS BIGINT), "
               "CAST(P.ValorBaixado * 10000 AS BIGINT), CAST(P.ValorPendente * 10000 AS BIGINT) "
               "FROM TPagDocumento D JOIN TPagParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento "
               "ORDER BY D.Documento",
               {{"3", "DUP1", "Compra", "2026-01-05", "5001235", "IMP", "1", "1", "2026-02-05", "5001235", "0",
                 "5001235"},
                // Paid with interest and a fine: nothing pending.
                {"3", "DUP2", "Compra", "2026-01-06", "3000000", "IMP", "1", "1", "2026-02-06", "3000000", "0", "0"},
                {"4", "VALE", "Vale", "2026-01-07", "800000", "IMP", "1", "1", "2026-02-07", "800000", "0",
                 "500000"}}}}},
        };
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TESTMARCA" || tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO") {
            return {true, "the brands and groups copied before the products stay: the clean-up deletes products"};
        }
        return TContextoServidor::LimpezaMantem(importacao, tabela);
    }
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao,
                                                 const std::string& tabela) const override {
        if (importacao == "Produtos" && (tabela == "TESTMARCA" || tabela == "TESTGRUPO" || tabela == "TESTSUBGRUPO")) {
            return {true, "brands, groups and sub-groups are copied before the products' first row"};
        }
        return {};
    }
};

const TContextoKorzus Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Korzus, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// A started Korzus driver over its fixture on a fresh target.
class DriverKorzus : public OrigemServidorTeste::TTesteDriver<TDriverKorzus> {
protected:
    DriverKorzus() : TTesteDriver("Korzus", TServidor::PostgreSQL, "korzus_source.sql") {}
};

}  // namespace

// The open totals in the target are what the source's rows give by the
// readers' mapping, to the cent: of the receivables of clients the target
// has, the missing value of a title with a payment, else its whole value; of
// the payables of suppliers and collaborators, the missing value.
TEST_F(DriverKorzus, TheOpenTotalsAreTheSourcesToTheCent) {
    Executa("Clientes");
    Executa("Fornecedores");
    EXPECT_EQ(Executa("Contas a Receber").Recusadas.size(), 1u);
    EXPECT_EQ(Executa("Contas a Pagar").Recusadas.size(), 1u);

    const std::string receberOrigem = OrigemServidorTeste::Valor(
        TServidor::PostgreSQL,
        "SELECT round(sum(CASE WHEN valorpago > 0 THEN valorfaltando ELSE valor END), 2)::text FROM "
        "fincontasreceber WHERE codpessoa IN (SELECT codpessoa FROM pessoa WHERE ecliente = 'S')");
    const std::string pagarOrigem = OrigemServidorTeste::Valor(
        TServidor::PostgreSQL,
        "SELECT round(sum(valorfaltando), 2)::text FROM fincontaspagar WHERE codpessoa IN (SELECT codpessoa FROM "
        "pessoa WHERE efornecedor = 'S' OR ecolaborador = 'S')");
    EXPECT_EQ(receberOrigem, "144.50");
    EXPECT_EQ(pagarOrigem, "550.12");
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TRecParcela"),
              receberOrigem);
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TPagParcela"),
              pagarOrigem);
}

// The driver's source is only read: the connection it opened refuses a
// write, and its server question names its section.
TEST_F(DriverKorzus, ReadsItsSourceOnly) {
    EXPECT_EQ(Respostas.UltimaSecaoServidor, "Korzus");
    EXPECT_THROW(DriverAtual->Conexao->Execute("UPDATE fincontasreceber SET valor = 0"), ESourceDatabaseError);
    EXPECT_EQ(OrigemServidorTeste::Valor(TServidor::PostgreSQL, "SELECT count(*) FROM fincontasreceber WHERE valor = 0"),
              "0");
}
