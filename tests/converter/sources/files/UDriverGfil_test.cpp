// The GFIL driver over a small GFIL database: its four imports through the
// conformance suite, what lands in the target column by column, the
// receivables' open total against the source's own figures, and a source
// that lacks what the driver's queries read.
#include "converter/sources/files/UDriverGfil.h"

#include "converter/sources/files/UClienteGfil.h"
#include "converter/sources/files/UContaReceberGfil.h"
#include "converter/sources/files/UProdutoGfil.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using OrigemFirebirdTeste::TDriverIniciado;

// A registration date the source left empty is the moment of the import.
constexpr const char* DataCadastro =
    "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE CAST(DataCadastro AS VARCHAR(30)) END";

class TContextoGfil : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "Gfil"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverGfil>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/Gfil.fdb";
        OrigemFirebirdTeste::CriaOrigem("gfil_source.sql", *respostas.Arquivo);
    }
    std::string SementeDestino() const override {
        return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral("VORN");
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            // Client 4 is of another country; client 6 repeats client 1's CPF.
            {"Clientes", 6, 5, {"Cliente: 6 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 5}, {"TRECCLIENTEEMPRESA", 5}, {"TRECCLIENTEENDERECO", 5}, {"TGERPESSOAFISICA", 3}},
             {{std::string("SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, indIEDest, Ativo, Obs, Contato, "
                           "ContatoFone, Endereco, Numero, Complemento, Bairro, COALESCE(IdCidade, -1), CEP, Fone, "
                           "Celular, Email, ") +
                   DataCadastro + " FROM TGerPessoa ORDER BY IdPessoa",
               {// A natural person: the RG in RGIE (its IE is not read), the
                // cell phone as contact phone and address phone, the first
                // phone as cell phone, the second one as contact name.
                {"1", "JOSE DA SILVA", "ZE DO ACOUGUE", "F", "52998224725", "123456789", "9", "S", "bom pagador",
                 "Maria", "65999990001", "RUA SAO JOAO", "123", "perto da praça", "CENTRO SUL", "3998",
                 "78.005-000", "65999990001", "6533221100", "jose@silva.com.br", "2020-01-15 10:30:00.0000"},
                // An empty CPF takes the CNPJ: a legal person with its IE
                // (its RG is not read) in the city of its IBGE code.
                {"2", "COMERCIO ACAO LTDA", "ACAO", "J", "11222333000181", "0013000001-9", "1", "N", "", "",
                 "66999990002", "AV. DAS ITAUBAS", "S/N", "", "SETOR INDUSTRIAL", "4001", "78.550-000",
                 "66999990002", "6635310000", "compras@acao.com.br", "2021-06-01 00:00:00.0000"},
                // Neither CPF nor CNPJ: a natural person without a document;
                // an unknown city leaves none.
                {"3", "NAO IDENTIFICADO", "", "F", "", "", "9", "N", "", "", "", "", "", "", "", "-1", "", "", "",
                 "", "HOJE"},
                // Characters outside plain ASCII become blanks.
                {"5", "CAFE    OD", "", "F", "11144477735", "8765432", "9", "S", "", "", "", "RUA  NOVA", "12A", "",
                 "BAIRRO", "-1", "", "", "", "", "HOJE"},
                // A CNPJ that is no valid one is kept as its digits; an IE
                // the state's rule refuses is dropped by the clients' import.
                {"7", "EMPRESA INVALIDA", "", "J", "12345678000100", "", "9", "S", "", "", "", "", "", "", "", "3998",
                 "78.005-000", "", "", "", "HOJE"}}},
              {"SELECT IdPessoa, Sexo, CAST(Nascimento AS VARCHAR(30)), FiliacaoPai, FiliacaoMae, "
               "COALESCE(IdConjuge, -1), Conjuge FROM TGerPessoaFisica ORDER BY IdPessoa",
               {{"1", "M", "1980-05-10", "João da Silva", "Ana da Silva", "-1", "Maria da Silva"},
                {"3", "", "", "", "", "-1", ""},
                {"5", "F", "", "", "", "-1", ""}}}}},
            // Supplier 12 is inactive.
            {"Fornecedores", 3, 3, {}, {{"TPAGFORNECEDOR", 3}},
             {{"SELECT IdFornecedor, Nome, Fantasia, Tipo, CPFCNPJ, RGIE, Contato, ContatoFone, Endereco, Numero, "
               "Bairro, Complemento, COALESCE(IdCidade, -1), CEP, Fone, Fax, HomePage, Email, Usuario, Status, "
               "COALESCE(CAST(DataCadastro AS VARCHAR(30)), '') FROM TPagFornecedor ORDER BY IdFornecedor",
               {// A 14-digit CNPJ: TIPO "J".
                {"10", "DISTRIBUIDORA ACAO", "ACAO DISTRIBUIDORA", "J", "11222333000181", "131234567",
                 "compras@acao.com.br", "(65) 3322-0000", "AV. BRASIL", "55", "JARDIM", "fundos", "4002",
                 "78580000", "65988887777", "(65) 3322-0001", "www.acao.com.br", "vendas@acao.com.br",
                 "IMPLANTACAO", "A", "2019-03-04 08:00:00.0000"},
                {"11", "PEDRO AUTONOMO", "", "F", "52998224725", "", "", "", "RUA 7", "S/N", "CENTRO", "", "-1", "",
                 "", "", "", "", "IMPLANTACAO", "A", ""},
                {"13", "", "", "F", "", "", "", "", "", "S/N", "", "", "-1", "", "", "", "", "", "IMPLANTACAO", "A",
                 ""}}}}},
            // Product 104 is of another validity; 102 repeats 100's barcode
            // and is passed over.
            {"Produtos", 5, 4, {},
             {{"TESTPRODUTO", 4}, {"TESTPRODUTOEMPRESA", 4}, {"TESTPRODUTOMOVIMENTO", 1}, {"TESTPRODUTOESTOQUE", 1}},
             {{"SELECT IdProduto, IdProdutoPrincipal, Descricao, DescComum, CodBarras, Embalagem, QtdeEmbalagem, "
               "CodReferencia, COALESCE(CodNCM, ''), CAST(VarejoPreco * 10000 AS INTEGER), "
               "CAST(Nota_Atual * 10000 AS INTEGER), CAST(Reposicao_Atual * 10000 AS INTEGER), IdMarca, "
               "IdSubGrupo, Decimais, Nacional, PagaComissao, Usuario FROM TEstProduto ORDER BY IdProduto",
               {// A 13-digit barcode is kept.
                {"100", "100", "CERVEJA PILSEN LATA 350ML", "CERVEJA PILSEN LATA 350ML", "7891234567895", "UN", "1",
                 "REF-100", "22030000", "55000", "32500", "0", "1", "1", "2", "S", "N", "IMPLANTACAO"},
                // An empty one gives the internal EAN-13 of the source code.
                {"101", "101", "SABAO EM PO ACAO", "SABAO EM PO ACAO", "1100100001019", "CX", "1", "", "34022000",
                 "129000", "0", "0", "1", "1", "2", "S", "N", "IMPLANTACAO"},
                // So does one of 12 digits; the description is cut to 50.
                {"103", "103", "PARAFUSO SEXTAVADO GALVANIZADO ROSCA INTEIRA 8MM X",
                 "PARAFUSO SEXTAVADO GALVANIZADO ROSCA INTEIRA 8MM X", "1100100001033", "PC", "1", "", "", "3500",
                 "1234", "0", "1", "1", "2", "S", "N", "IMPLANTACAO"},
                {"105", "105", "PAO    OD", "PAO    OD", "1100100001057", "", "1", "", "", "0", "0", "0", "1", "1", "2",
                 "S", "N", "IMPLANTACAO"}}},
              // Only a stock above 0 is opening stock (103 has -5, 101 has 0).
              {"SELECT IdProduto, IdAlmox, CAST(Qtde AS NUMERIC(15,4)) FROM TEstProdutoMovimento ORDER BY IdProduto",
               {{"100", "1", "10"}}}}},
            // Another branch's and client 0's are not read; client 99 is not
            // in the target, and its receivable is refused.
            {"Contas a Receber", 5, 4, {"Cliente: 99 Mensagem: Cliente 99 não encontrado!"},
             {{"TRECDOCUMENTO", 4}, {"TRECPARCELA", 4}},
             {{"SELECT D.IdCliente, D.Documento, D.Complemento, CAST(D.Emissao AS VARCHAR(30)), "
               "CAST(D.Valor * 100 AS INTEGER), D.Origem, D.QtdeParcela, P.Parcela, P.IdTipoDocumento, "
               "CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor * 100 AS INTEGER), "
               "CAST(P.ValorBaixado * 100 AS INTEGER), CAST(P.ValorPendente * 100 AS INTEGER), "
               "COALESCE(CAST(P.UltimoRecebimento AS VARCHAR(10)), ''), P.IdCliente FROM TRecDocumento D "
               "JOIN TRecParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento ORDER BY D.IdDocumento",
               {{"1", "NF 10", "Venda 10", "2026-01-10 00:00:00.0000", "10000", "IMP", "2", "1", "1", "2026-02-10",
                 "10000", "0", "10000", "", "1"},
                // Received in full: settled, nothing pending.
                {"1", "NF 10", "Venda 10", "2026-01-10 00:00:00.0000", "5050", "IMP", "2", "1", "1", "2026-03-10",
                 "5050", "5050", "0", "2026-03-01", "1"},
                {"2", "NF 11", "", "2026-02-01 00:00:00.0000", "20000", "IMP", "1", "1", "1", "2026-03-01", "20000",
                 "11975", "8025", "2026-02-20", "2"},
                {"3", "NF 13", "", "2026-02-10 00:00:00.0000", "3333", "IMP", "1", "1", "1", "2026-03-10", "3333",
                 "0", "3333", "", "3"}}}}},
        };
    }
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        return {};
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        if (importacao == "Fornecedores") {
            return {true, "suppliers keep their source code: written again over themselves (update or insert)"};
        }
        if (importacao == "Produtos") {
            return {};
        }
        return {true, "a document's id comes from the target's generator: each import adds them again"};
    }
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
};

const TContextoGfil Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Gfil, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

TEST(DriverGfil, AsksForTheGfilFileAndOffersItsImportsInOrder) {
    TDriverIniciado driver("GFIL Sistemas", ClasseDriver<TDriverGfil>(), "gfil_source.sql");
    ASSERT_TRUE(driver.Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(driver.Respostas.UltimoPedidoArquivo->Titulo, "Abrir banco de Origem");
    EXPECT_EQ(driver.Respostas.UltimoPedidoArquivo->Filtro, "Gfil.fdb");
    EXPECT_EQ(driver.Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    EXPECT_EQ(DriverAtual->GetNome(), "Gfil");
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 4u);
    EXPECT_EQ(DriverAtual->Implementacoes[0]->SQL, TDriverGfil::SQLClientes);
    EXPECT_EQ(DriverAtual->Implementacoes[1]->SQL, TDriverGfil::SQLFornecedores);
    EXPECT_EQ(DriverAtual->Implementacoes[2]->SQL, TDriverGfil::SQLProdutos);
    EXPECT_EQ(DriverAtual->Implementacoes[3]->SQL, TDriverGfil::SQLReceber);
}

// The open total in the target is what the source's rows of the imported
// clients give by the reader's mapping: each instalment's value less what
// was received of it (the invoice total less what remains), to the cent.
// The receivable of client 99, whom the target lacks, is refused.
TEST(DriverGfil, TheOpenTotalOfTheReceivablesIsTheSourcesToTheCent) {
    TDriverIniciado driver("GFIL Sistemas", ClasseDriver<TDriverGfil>(), "gfil_source.sql", {},
                           Conformidade::GrupoGeral("VORN"));
    driver.Importa("Clientes");
    TResultadoImportacao r = driver.Executa("Contas a Receber");
    ASSERT_EQ(r.Recusadas.size(), 1u);
    EXPECT_EQ(r.Recusadas[0].Mensagem, "Cliente: 99 Mensagem: Cliente 99 não encontrado!");
    const std::string clientes = OrigemFirebirdTeste::ClientesImportados(*driver.Leitura);
    std::unique_ptr<TSQLConnection> fonte = OrigemFirebirdTeste::Abre(driver.Origem);
    const auto origem = [&](const std::string& soma) {
        return OrigemFirebirdTeste::ValorDosImportados(
            *fonte,
            "SELECT CAST(SUM(" + soma + ") * 100 AS BIGINT) FROM CONTASRECEBER WHERE FILIAL = '1' AND CLIENTE > '0' "
            "AND " + OrigemFirebirdTeste::DeClienteImportado("CLIENTE"),
            clientes);
    };
    const std::string emAberto = origem("VALOR - (TOTALFATURA - RESTANTE)");
    EXPECT_EQ(emAberto, "21358");
    // What remains of each row is that same total.
    EXPECT_EQ(origem("RESTANTE"), emAberto);
    EXPECT_EQ(driver.Valor("SELECT CAST(SUM(ValorPendente) * 100 AS BIGINT) FROM TRecParcela"), emAberto);
    EXPECT_EQ(driver.Valor("SELECT CAST(SUM(Valor) * 100 AS BIGINT) FROM TRecDocumento"), origem("VALOR"));
    EXPECT_EQ(driver.Valor("SELECT CAST(SUM(ValorBaixado) * 100 AS BIGINT) FROM TRecParcela"),
              origem("TOTALFATURA - RESTANTE"));
    fonte->Close();
    // An instalment takes its client's name from the target; one of a
    // client the target does not have takes none.
    EXPECT_EQ(TContaReceberGfil::NomeCliente(1), "JOSE DA SILVA");
    EXPECT_EQ(TContaReceberGfil::NomeCliente(99), "");
}

// A source without a table or a column the queries read fails when the
// import is opened, with the database's message naming it.
TEST(DriverGfil, ASourceLackingWhatAQueryReadsFailsWhenTheImportIsOpened) {
    struct Caso {
        const char* importacao;
        const char* alteracao;
        const char* nome;
    };
    const Caso casos[] = {
        {"Clientes", "ALTER TABLE CLIENTES DROP COD_MUN_IBGE", "COD_MUN_IBGE"},
        {"Fornecedores", "ALTER TABLE FORNECEDORES DROP EMAIL2", "EMAIL2"},
        {"Produtos", "DROP TABLE PRODS_ESTOQ_IMP_OUTR", "PRODS_ESTOQ_IMP_OUTR"},
        {"Produtos", "DROP TABLE PRECOS_PROD_SERV", "PRECOS_PROD_SERV"},
        {"Contas a Receber", "ALTER TABLE CONTASRECEBER DROP TOTALFATURA", "TOTALFATURA"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.alteracao);
        TDriverIniciado driver("GFIL Sistemas", ClasseDriver<TDriverGfil>(), "gfil_source.sql", {caso.alteracao});
        try {
            driver.Implementacao(caso.importacao).Abre();
            ADD_FAILURE() << "the import opened";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(caso.nome), std::string::npos) << e.what();
        }
    }
}

// The reader's own rules, each with the source's limits.
TEST(DriverGfil, ReaderRules) {
    EXPECT_EQ(TClienteGfil::Documento("529.982.247-25", "11.222.333/0001-81"), "52998224725");
    EXPECT_EQ(TClienteGfil::Documento("", "11.222.333/0001-81"), "11222333000181");
    EXPECT_EQ(TClienteGfil::Documento("", ""), "");
    EXPECT_TRUE(TClienteGfil::EhPessoaFisica(""));
    EXPECT_TRUE(TClienteGfil::EhPessoaFisica("123456789012"));
    EXPECT_FALSE(TClienteGfil::EhPessoaFisica("1234567890123"));
    EXPECT_EQ(TProdutoGfil::Unidade(" cx12 "), "CX");
    auto produto = TProdutoGfil::Create();
    produto->SetIdProduto(101);
    EXPECT_EQ(produto->CodigoDeBarras("7891234567895"), "7891234567895");
    EXPECT_EQ(produto->CodigoDeBarras("789123456789"), "1100100001019");
    EXPECT_EQ(produto->CodigoInterno(), "1100100001019");
}
