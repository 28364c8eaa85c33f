// A NewStandard database file migrated end to end without a window: the
// driver asks for the ".vorn" file and offers clients, products and open
// receivables, each on the source connection as its own; the readers find
// the lower-case quoted columns and the upper-case aliases alike. The
// imports run into a real target (conformance suite), what the awkward
// rows become is checked column by column, and the open receivables
// against their sum in the source: one document for each source document,
// however many payments it has.
#include "converter/sources/files/DriverNewStandard.h"

#include "converter/engine/UImportador.h"
#include "converter/engine/UParametrosVdr.h"
#include "platform/SqlExpr.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Conformidade::TImportacaoEsperada;

namespace {

void CriaOrigem(const std::string& caminho) { OrigemFirebirdTeste::Cria(caminho, {"newstandard_source.sql"}); }

class TContextoNewStandard : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "NewStandard"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverNewStandard>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/NEWSTANDARD.vorn";
        CriaOrigem(*respostas.Arquivo);
    }
    std::vector<TImportacaoEsperada> Importacoes() const override {
        return {
            {"Clientes", 5, 4,
             {"Cliente: 3 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 4}, {"TGERPESSOAFISICA", 3}, {"TRECCLIENTEEMPRESA", 4}, {"TRECCLIENTEENDERECO", 4}},
             {{"SELECT IdPessoa, Pessoa, Nome, Fantasia, CPFCNPJ, RGIE, indIEDest, InscMunicipal, Contato, "
               "ContatoFone, Endereco, Numero, Complemento, Bairro, CEP, IdCidade, Fone FROM TGerPessoa "
               "ORDER BY IdPessoa",
               {// The contact as read; the complement ends with the city's UF.
               {"1", "F", "PEDRO ALVARES CABRAL", "PEDRAO", "52998224725", "123456789", "9", "IM-77", "Pedro",
                "(65) 3322-0000", "RUA BARAO DE MELGACO", "100", "Casa 2 MT", "CENTRO NORTE", "78005000", "3998",
                "6533220000"},
               // No address row: the city of CEP 78550000. A company: its
               // registration went into the identity document, not kept.
               {"2", "J", "COMERCIO SINOP LTDA", "", "11222333000181", "", "9", "", "", "", "", "", " MT", "",
                "78550000", "4001", ""},
               // The first of its two telephone rows.
               {"3", "F", "LUIZA DUAS LINHAS", "", "11144477735", "", "9", "", "Luíza", "66 3544-1111",
                "AV. NATALINO JOAO BRESCANSIN", "S/N", " MT", "CENTRO", "78890000", "4003", "6635441111"},
               // A CEP without a city: no city, no CEP, no UF; the euro sign
               // is no plain letter.
               {"4", "F", "LOJA DO   PAULISTA", "", "28192618001", "", "9", "", "", "", "PRACA DA SE", "1", "Sala 5 ",
                "SE", "", "", ""}}},
              {"SELECT IdPessoa, EstadoCivil, CASE WHEN Nascimento IS NULL THEN 'nenhum' ELSE 'dia' END "
               "FROM TGerPessoaFisica ORDER BY IdPessoa",
               {// Natural persons only, born "now".
               {"1", "", "dia"}, {"3", "", "dia"}, {"4", "", "dia"}}}}},
            {"Produtos", 3, 3, {},
             {{"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3}, {"TESTPRODUTOESTOQUE", 1}, {"TESTPRODUTOMOVIMENTO", 1}},
             {{"SELECT DescComum, CodNCM, CAST(VarejoPreco AS VARCHAR(30)), CAST(Reposicao_Atual AS VARCHAR(30)), "
               "CAST(Reposicao_MedioAtual AS VARCHAR(30)), CAST(Desconto AS VARCHAR(30)), EstoqueMinimo, "
               "EstoqueMaximo FROM TEstProduto ORDER BY DescComum",
               {// Without a price row: no price, no cost.
               {"Borracha", "", "0.000000000000000", "0.000000000000000", "0.000000000000000", "0.000000000000000",
                "0", "0"},
               // A cost above the price is dropped.
               {"Caderno 10 Matérias", "48202000", "15.99000000000000", "0.000000000000000", "0.000000000000000",
                "0.000000000000000", "0", "0"},
               {"Caneta Azul", "96081000", "2.500000000000000", "1.500000000000000", "1.500000000000000",
                "0.1000000000000000", "10", "100"}}},
              {"SELECT P.DescComum, CAST(M.Qtde AS VARCHAR(30)) FROM TEstProdutoMovimento M "
               "JOIN TEstProduto P ON P.IdProduto = M.IdProduto ORDER BY P.DescComum",
               {// The physical stock; none for a missing stock row or -4.
               {"Caneta Azul", "50.50000000000000"}}}}},
            {"Contas a Receber", 4, 3, {"Cliente 999 não encontrado!"}, {{"TRECDOCUMENTO", 3}, {"TRECPARCELA", 3}},
             {{"SELECT D.IdCliente, D.Documento, D.Complemento, D.Origem, CAST(CAST(D.Emissao AS DATE) AS "
               "VARCHAR(10)), CAST(D.Valor AS VARCHAR(30)), P.Parcela, P.IdTipoDocumento, CAST(P.Vencimento AS "
               "VARCHAR(10)), CAST(P.ValorBaixado AS VARCHAR(30)), CAST(P.ValorPendente AS VARCHAR(30)), "
               "CAST(P.UltimoRecebimento AS VARCHAR(30)) FROM TRecParcela P JOIN TRecDocumento D ON D.Empresa = "
               "P.Empresa AND D.IdDocumento = P.IdDocumento ORDER BY D.Documento",
               {// Two payments, one document, received last on the later one's day.
               {"1", "10", "Importação", "IMP", "2026-01-05", "300.0000", "1", "1", "2026-02-05", "100.0000",
                "200.0000", "2026-02-10"},
               {"2", "11", "Importação", "IMP", "2026-02-01", "99.9900", "1", "1", "2026-03-01", "0.0000", "99.9900",
                ""},
               {"3", "14", "Importação", "IMP", "2026-03-01", "50.5000", "1", "1", "2026-04-01", "0.2500", "50.2500",
                "2026-03-15"}}}}},
        };
    }
    // The products land in the ERP's default sub-group 1, which an
    // installed ERP has and the schema fixture lacks.
    std::string SementeDestino() const override {
        return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral();
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the persons, not their natural-person details"};
        }
        if (tabela == "TESTPRODUTOEMPRESA") {
            return {true, "the product clean-up leaves the products' company rows"};
        }
        if (tabela == "TESTPRODUTOESTOQUE") {
            return {true, "the stock rows stay, at zero, when their movements are deleted"};
        }
        return {};
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "products without a barcode get a new id and internal code on every import"};
        }
        if (importacao == "Contas a Receber") {
            return {true, "open documents carry no key of the source: each import adds them again"};
        }
        return {};
    }
};

const TContextoNewStandard Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(NewStandard, ConformidadeDriver, ::testing::Values(&Contexto),
                         Conformidade::NomeDoContexto);

namespace {

class DriverNewStandardTest : public OrigemFirebirdTeste::TTesteDriver<TDriverNewStandard> {
protected:
    DriverNewStandardTest() : TTesteDriver("NewStandard (csv) ", &CriaOrigem, Contexto.SementeDestino()) {}
};

}  // namespace

TEST_F(DriverNewStandardTest, AsksForTheVornFileAndHandsItsConnectionToEachImport) {
    Inicia();
    ASSERT_TRUE(Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Titulo, "Abrir banco de Origem");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->Filtro, "Zaz Firebird database|*.vorn");
    EXPECT_EQ(Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    EXPECT_EQ(DriverAtual->GetNome(), "NewStandard");
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 3u);
    TSourceConnection* conexao = DriverAtual->Implementacoes.front()->Conexao;
    ASSERT_NE(conexao, nullptr);
    const char* const sqls[] = {TDriverNewStandard::SQLClientes, TDriverNewStandard::SQLProdutos,
                                TDriverNewStandard::SQLReceber};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(DriverAtual->Implementacoes[i]->Conexao, conexao);
        EXPECT_EQ(DriverAtual->Implementacoes[i]->SQL, sqls[i]);
    }
    EXPECT_EQ(DriverAtual->Conexao, nullptr);
}

// The lower-case quoted columns, and the aliases the server gives in upper
// case, are found whatever their case; one that is missing fails when the
// import is opened, naming it.
TEST_F(DriverNewStandardTest, ASourceLackingWhatAnImportReadsFailsWhenTheImportIsOpened) {
    struct Caso {
        const char* Importacao;
        const char* Comando;
        const char* Nome;
    };
    const Caso casos[] = {
        {"Clientes", "ALTER TABLE CLIENTE DROP \"pes_str_rgie\"", "pes_str_rgie"},
        {"Clientes", "DROP TABLE TELEFONE", "TELEFONE"},
        {"Produtos", "ALTER TABLE PRODUTOPRECO DROP \"cpv_vlr_custo\"", "cpv_vlr_custo"},
        {"Contas a Receber", "ALTER TABLE CONTASPARCELA DROP \"cprp_dte_pagamento\"", "cprp_dte_pagamento"},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Comando);
        NovaOrigem("sem" + std::to_string(++n) + ".vorn", {caso.Comando});
        Inicia();
        try {
            Implementacao(caso.Importacao).Abre();
            ADD_FAILURE() << "opened";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(caso.Nome), std::string::npos) << e.what();
        }
    }
}

// What stays open is, for every open source document of a client that was
// imported, its original value less what was paid of it: once, although
// the document has two payments.
TEST_F(DriverNewStandardTest, TheOpenValueInTheTargetIsWhatTheSourceDocumentsGiveToTheCent) {
    Inicia();
    Importa("Clientes");
    std::vector<TLinhaRecusada> recusadas = Importa("Contas a Receber");
    ASSERT_EQ(recusadas.size(), 1u);
    EXPECT_EQ(recusadas[0].Mensagem, "Cliente 999 não encontrado!");
    const std::string emAberto = OrigemFirebirdTeste::Valor(
        Origem, "SELECT CAST(CAST(SUM(\"cpr_vlr_original\" - \"cpr_vlr_efetivo\") AS NUMERIC(18,2)) AS VARCHAR(30)) "
                "FROM CONTASPAGARRECEBER WHERE \"cpr_vlr_devido\" > 0 AND \"cpr_fk_codpes\" IN (" +
                    Ids("SELECT IdPessoa FROM TGerPessoa") + ")");
    EXPECT_EQ(emAberto, "350.24");
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TRecParcela"), emAberto);
    EXPECT_EQ(Alvo("SELECT COUNT(*) FROM TRecDocumento WHERE Documento = '10'"), "1");
}
