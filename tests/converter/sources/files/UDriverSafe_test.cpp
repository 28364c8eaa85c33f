// A Safe System database file migrated end to end without a window: the
// driver asks for "SAFE.fdb", offers clients, receivables, suppliers,
// classes, brands and products, and each import runs over the fixture's
// rows into a real target, checked column by column through the
// conformance suite. The receivables' open total is computed from the
// source itself.
#include "converter/sources/files/UDriverSafe.h"

#include "converter/engine/UContaReceberVorn.h"
#include "converter/sources/files/UContaReceberSafe.h"
#include "converter/sources/files/UProdutoSafe.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using UDriverSafe::TDriverFire;

namespace {

class TContextoSafe : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "SafeSystem"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverFire>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/SAFE.fdb";
        OrigemFirebirdTeste::CriaOrigem("safesystem_source.sql", *respostas.Arquivo);
    }
    // The cities unknown codes fall back on, and sub-group 1, where every
    // product goes.
    std::string SementeDestino() const override {
        return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral();
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            // Client 9 lives abroad and is not read; client 10 repeats the CPF
            // of client 1. Client 3's CPF column holds a CNPJ: a company, its
            // RG its registration; client 11's registration is no valid one,
            // so the routine writes it without. A city code that is empty or
            // no number stands for Alta Floresta (IBGE 5100250); one the
            // target does not know leaves the city empty.
            {"Clientes", 11, 10, {"Cliente: 10 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 10}, {"TRECCLIENTEEMPRESA", 10}, {"TRECCLIENTEENDERECO", 10}, {"TGERPESSOAFISICA", 8}},
             {{"SELECT IdPessoa, Pessoa, CPFCNPJ, RGIE, indIEDest, Nome, Fantasia, Ativo, Obs, ContatoFone, "
               "Endereco, Numero, Complemento, Bairro, IdCidade, CEP, Fone, Celular, Email, HomePage, "
               "CAST(DataCadastro AS VARCHAR(24)) FROM TGerPessoa ORDER BY IdPessoa",
               {
                {"1", "F", "52998224725", "123456789", "9", "JOSE DA SILVA", "ZE DO ACOUGUE", "S", "Bom pagador €",
                 "6533221100", "RUA SAO JOAO", "123", "", "CENTRO NORTE", "3998", "78.005-000", "6533221100",
                 "65999990001", "jose@exemplo.com.br", "www.ze.com.br", "2015-03-10 08:30:00.0000"},
                {"2", "F", "", "998877", "9", "MARIA SEM DOCUMENTO", "", "S", "", "", "AV. BRASIL", "10", "",
                 "JARDIM ITALIA", "4001", "78.550-000", "", "", "", "", "2016-01-01 00:00:00.0000"},
                {"3", "J", "11222333000181", "131234560", "1", "MERCADO BOM PRECO LTDA", "BOM PRECO", "S", "",
                 "6536240000", "AV. GETULIO VARGAS", "1500", "", "GOIABEIRAS", "3998", "78.005-000", "6536240000", "",
                 "", "", "2017-02-02 00:00:00.0000"},
                {"4", "F", "39053344705", "", "9", "CLIENTE CODIGO VAZIO", "", "S", "", "", "RUA A", "1", "", "CENTRO",
                 "4002", "78.580-000", "", "", "", "", "2018-01-01 00:00:00.0000"},
                {"5", "F", "12345678909", "", "9", "CLIENTE CODIGO TORTO", "", "S", "", "", "RUA B", "2", "", "CENTRO",
                 "4002", "78.580-000", "", "", "", "", "2018-01-02 00:00:00.0000"},
                {"6", "F", "98765432100", "", "9", "CLIENTE DE LONGE", "", "S", "", "", "RUA C", "3", "", "CENTRO", "",
                 "", "", "", "", "", "2018-01-03 00:00:00.0000"},
                {"7", "F", "24681357928", "", "9", "CLIENTE SEM CODIGO", "", "S", "", "", "RUA D", "4", "", "CENTRO",
                 "4002", "78.580-000", "", "", "", "", "2018-01-04 00:00:00.0000"},
                {"8", "F", "", "", "9", "NAO IDENTIFICADO", "", "S", "", "", "", "", "", "", "4002", "78.580-000", "",
                 "", "", "", "2018-01-05 00:00:00.0000"},
                {"11", "J", "77888999000181", "", "9", "OFICINA DOIS IRMAOS", "", "S", "", "", "RUA F", "", "", "PORTO",
                 "3998", "78.005-000", "", "", "", "", "2019-01-02 00:00:00.0000"},
                {"12", "F", "13579246828", "", "9", "UKASZ WOJCIK", "CAFE    OD", "S", "Bloco ?", "", "ULICA  O TA",
                 "12?", "", "RODMIE CIE", "4001", "78.550-000", "", "", "lukasz@exemplo.pl", "",
                 "2019-01-03 00:00:00.0000"},
               }},
              {"SELECT IdPessoa, CAST(Nascimento AS VARCHAR(10)), Sexo, Conjuge, IdConjuge, FiliacaoPai, FiliacaoMae "
               "FROM TGerPessoaFisica ORDER BY IdPessoa",
               {
                {"1", "1970-05-20", "M", "Maria José", "", "João da Silva", "Ana da Silva"},
                {"2", "1985-12-01", "F", "", "", "", ""},
                {"4", "", "", "", "", "", ""},
                {"5", "", "", "", "", "", ""},
                {"6", "", "", "", "", "", ""},
                {"7", "", "", "", "", "", ""},
                {"8", "", "", "", "", "", ""},
                {"12", "", "", "", "", "", ""},
               }}}},
            // Settled rows and those of branch 2 are not read; every row read
            // is open in full (row 3's rebate included). Client 999 is not in
            // the target: its row is refused before it draws an id.
            {"Contas a Receber", 5, 4, {"Cliente: 999 Mensagem: Cliente 999 não encontrado!"},
             {{"TRECDOCUMENTO", 4}, {"TRECPARCELA", 4}},
             {{"SELECT IdDocumento, IdCliente, Documento, Complemento, CAST(CAST(Emissao AS DATE) AS VARCHAR(10)), "
               "CAST(Valor AS VARCHAR(20)), QtdeParcela, Origem, IdTipo FROM TRecDocumento ORDER BY IdDocumento",
               {
                {"1", "1", "1", "CUPOM 501", "2026-01-10", "150.2500", "1", "IMP", "1"},
                {"2", "1", "2", "CUPOM 501", "2026-01-10", "150.2500", "2", "IMP", "1"},
                {"3", "3", "3", "", "2026-02-01", "980.0000", "1", "IMP", "1"},
                {"4", "2", "7", "", "2026-02-08", "0.0100", "3", "IMP", "1"},
               }},
              {"SELECT IdParcela, IdDocumento, IdCliente, Parcela, IdTipoDocumento, CAST(Vencimento AS VARCHAR(10)), "
               "CAST(Valor AS VARCHAR(20)), CAST(ValorBaixado AS VARCHAR(20)), CAST(ValorPendente AS VARCHAR(20)), "
               "CAST(UltimoRecebimento AS VARCHAR(10)) FROM TRecParcela ORDER BY IdParcela",
               {
                {"1", "1", "1", "1", "1", "2026-02-10", "150.2500", "0.0000", "150.2500", ""},
                {"2", "2", "1", "1", "1", "2026-03-10", "150.2500", "0.0000", "150.2500", ""},
                {"3", "3", "3", "1", "1", "2026-03-01", "980.0000", "0.0000", "980.0000", "2026-02-15"},
                {"4", "4", "2", "1", "1", "2026-03-08", "0.0100", "0.0000", "0.0100", ""},
               }}}},
            // The inactive supplier 3 is not read; the street is also the
            // complement, the phone also the fax.
            {"Fornecedores", 4, 4, {}, {{"TPAGFORNECEDOR", 4}},
             {{"SELECT IdFornecedor, Tipo, CPFCNPJ, RGIE, Nome, Fantasia, Contato, ContatoFone, Endereco, Numero, "
               "Complemento, Bairro, IdCidade, CEP, Fone, Fax, HomePage, Email, Usuario "
               "FROM TPagFornecedor ORDER BY IdFornecedor",
               {
                {"1", "J", "11222333000181", "131234560", "DISTRIBUIDORA ACAO LTDA", "ACAO", "", "(65) 3055-2020",
                 "AVENIDA SÃO SEBASTIÃO, 300", "300", "Avenida São Sebastião, 300", "JARDIM ITÁLIA", "3998", "78005000",
                 "6530552020", "(65) 3055-2020", "www.acao.com.br", "vendas@acao.com.br", "IMPLANTACAO"},
                {"2", "F", "13579246828", "", "JOAQUIM AUTONOMO", "", "", "65 3000-1111", "RUA DAS ACÁCIAS", "S/N",
                 "rua das acácias", "CENTRO", "4001", "78550000", "6530001111", "65 3000-1111", "", "", "IMPLANTACAO"},
                {"4", "F", "", "", "FORNECEDOR DE LONGE", "", "", "", "RUA X", "S/N", "Rua X", "", "", "", "", "", "",
                 "", "IMPLANTACAO"},
                {"5", "F", "", "", "", "", "", "", "", "S/N", "", "", "", "", "", "", "", "", "IMPLANTACAO"},
               }}}},
            {"Classes", 3, 3, {}, {{"TESTCLASSE", 3}},
             {{"SELECT IdClasse, Descricao FROM TEstClasse ORDER BY IdClasse", {
                {"1", "Medicamentos"},
                {"2", "Perfumaria & Higiene"},
                {"10", "Conveniência"},
               }}}},
            // Every presentation of every branch is a brand, the empty one
            // too; the builder cuts what the column cannot hold.
            {"Marcas", 5, 5, {}, {{"TESTMARCA", 5}},
             {{"SELECT IdMarca, Descricao, Usuario FROM TEstMarca ORDER BY IdMarca", {
                {"1", "", "IMPLANTACAO"},
                {"2", "CX 20 COMP", "IMPLANTACAO"},
                {"3", "Embalagem com apresentação longa demais para caber na descri", "IMPLANTACAO"},
                {"4", "FRASCO 200ML", "IMPLANTACAO"},
                {"5", "SO FILIAL 2", "IMPLANTACAO"},
               }}}},
            // Product 104 repeats the barcode of 101 and is passed over; 106 is
            // of branch 2. Product 105's presentation is longer than any
            // brand's description and finds none: brand 1.
            {"Produtos", 5, 4, {},
             {{"TESTPRODUTO", 4}, {"TESTPRODUTOEMPRESA", 4}, {"TESTPRODUTOMOVIMENTO", 2}, {"TESTPRODUTOESTOQUE", 2}},
             {{"SELECT IdProduto, CodBarras, Descricao, CodReferencia, CodNCM, CAST(VarejoPreco AS VARCHAR(20)), "
               "CAST(Nota_Atual AS VARCHAR(20)), CAST(Nota_MedioAtual AS VARCHAR(20)), Aplicacao, IdClasse, IdMarca, "
               "IdSubGrupo, Decimais, Nacional, PagaComissao, Usuario FROM TEstProduto ORDER BY IdProduto",
               {
                {"101", "7891234567895", "DIPIRONA SODICA 500MG", "REF-101", "30049099", "6.500000000000000",
                 "3.123400000000000", "3.123400000000000", "CX 20 COMP\r\n", "1", "2", "1", "2", "S", "N",
                 "IMPLANTACAO"},
                {"102", "1100100001026", "SHAMPOO ANTICASPA", "", "33051000", "12.90000000000000", "8.000000000000000",
                 "8.000000000000000", "FRASCO 200ML\r\n", "2", "4", "1", "2", "S", "N", "IMPLANTACAO"},
                {"103", "1100100001033", "PRODUTO SEM APRESENTACAO NEM CODIGO DE BARRAS COM ", "", "",
                 "0.000000000000000", "0.000000000000000", "0.000000000000000", "", "10", "1", "1", "2", "S", "N",
                 "IMPLANTACAO"},
                {"105", "7890000000017", "CREME  OD", "", "", "9.990000000000000", "4.500000000000000",
                 "4.500000000000000",
                 "Embalagem com apresentação longa demais para caber na descrição de uma marca\r\n", "2", "1", "1", "2",
                 "S", "N", "IMPLANTACAO"},
               }},
              {"SELECT IdProduto, CAST(Qtde AS VARCHAR(20)) FROM TEstProdutoMovimento ORDER BY IdProduto", {
                {"101", "10.00000000000000"},
                {"105", "2.500000000000000"},
               }}}},
        };
    }
    Conformidade::TPeculiaridade PulaLinhasSemRecusar(const std::string& importacao) const override {
        if (importacao == "Produtos") {
            return {true, "a product whose barcode the target already holds is passed over"};
        }
        return {};
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores") {
            return {true, "suppliers keep their source code as id and are written again over themselves"};
        }
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        if (importacao == "Marcas") {
            return {true, "a brand is a description under the next free id: each import adds them again"};
        }
        if (importacao == "Produtos") {
            return {};
        }
        if (importacao == "Classes") {
            return {};
        }
        return {true, "open documents carry no key of the source: each import adds them again"};
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (importacao == "Clientes" && tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up deletes the person rows only; their details stay"};
        }
        if (importacao == "Produtos" && (tabela == "TESTPRODUTOEMPRESA" || tabela == "TESTPRODUTOESTOQUE")) {
            return {true, "the products' clean-up leaves the company rows and the stock balances"};
        }
        return {};
    }
};

const TContextoSafe Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(SafeSystem, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// The driver started over a fresh copy of the fixture (alteracoes change
// it first), on a fresh target with the fallback cities and sub-group 1.
OrigemFirebirdTeste::TAmbiente Inicia(const std::vector<std::string>& alteracoes = {}) {
    return OrigemFirebirdTeste::TAmbiente(
        "Safe System", ClasseDriver<TDriverFire>(), "safesystem_source.sql", alteracoes,
        OrigemFirebirdTeste::Comandos(Conformidade::CidadesPadrao() + Conformidade::GrupoGeral()));
}

}  // namespace

TEST(DriverSafe, AsksForTheSafeFileAndOffersItsImportsInOrder) {
    OrigemFirebirdTeste::TAmbiente f = Inicia();
    ASSERT_TRUE(f.Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(f.Respostas.UltimoPedidoArquivo->Titulo, "Abrir banco de Origem");
    EXPECT_EQ(f.Respostas.UltimoPedidoArquivo->Filtro, "SAFE.fdb");
    EXPECT_EQ(f.Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    const std::vector<std::pair<std::string, const char*>> esperadas = {
        {"Clientes", TDriverFire::SQLClientes},   {"Contas a Receber", TDriverFire::SQLReceber},
        {"Fornecedores", TDriverFire::SQLFornecedores}, {"Classes", TDriverFire::SQLClasses},
        {"Marcas", TDriverFire::SQLMarcas},       {"Produtos", TDriverFire::SQLProdutos},
    };
    ASSERT_NO_FATAL_FAILURE(OrigemFirebirdTeste::ConfereImportacoes(esperadas));
    EXPECT_EQ(DriverAtual->GetNome(), "Fire");
}

// A source without a table or a column the driver's queries read fails when
// the import is opened, naming what is missing, before any row is written.
TEST(DriverSafe, ASourceLackingATableOrAColumnFailsWhenTheImportIsOpened) {
    struct Caso {
        const char* alteracao;
        const char* importacao;
        const char* falta;
    };
    const Caso casos[] = {
        {"ALTER TABLE CIDADES DROP CODMUN_IBGE", "Clientes", "CODMUN_IBGE"},
        {"ALTER TABLE CLIENTES DROP COD_PAIS", "Clientes", "COD_PAIS"},
        {"ALTER TABLE CONTASR DROP CR_CUPOM", "Contas a Receber", "CR_CUPOM"},
        {"ALTER TABLE FORNECEDOR DROP SITE", "Fornecedores", "SITE"},
        {"DROP TABLE CLASSE", "Classes", "CLASSE"},
        {"ALTER TABLE PRODUTOS DROP APRESENTACAO", "Marcas", "APRESENTACAO"},
        {"ALTER TABLE PRODUTOS DROP CODFILIAL", "Produtos", "CODFILIAL"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.alteracao);
        OrigemFirebirdTeste::TAmbiente f = Inicia({caso.alteracao});
        try {
            f.Implementacao(caso.importacao).Abre();
            ADD_FAILURE() << "opened without " << caso.falta;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(caso.falta), std::string::npos) << e.what();
        }
        EXPECT_EQ(EngineTest::Count(*f.Leitura, "SELECT COUNT(*) FROM TGerPessoa"), 0);
    }
}

// Every receivable read is open for its whole value: the target's open
// total is the sum of the values of the source rows the query gives of the
// imported clients (client 999, whom the target lacks, is refused).
TEST(DriverSafe, TheOpenTotalIsTheSourcesToTheCent) {
    OrigemFirebirdTeste::TAmbiente f = Inicia();
    ASSERT_EQ(f.Importa("Clientes").size(), 1u);
    const std::vector<TLinhaRecusada> recusadas = f.Importa("Contas a Receber");
    ASSERT_EQ(recusadas.size(), 1u);
    EXPECT_EQ(recusadas[0].Mensagem, "Cliente: 999 Mensagem: Cliente 999 não encontrado!");
    const std::string clientes = OrigemFirebirdTeste::ClientesImportados(*f.Leitura);
    std::unique_ptr<TSQLConnection> fonte = OrigemFirebirdTeste::Abre(f.Origem);
    using OrigemFirebirdTeste::Soma;
    const std::string emAberto = OrigemFirebirdTeste::SomaDosImportados(
        *fonte, "CR_VALOR", std::string("(") + TDriverFire::SQLReceber + ") r", "CR_CLI", clientes);
    fonte->Close();
    EXPECT_EQ(emAberto, "1280.51");
    EXPECT_EQ(Soma(*f.Leitura, "ValorPendente", "TRecParcela"), emAberto);
    EXPECT_EQ(Soma(*f.Leitura, "ValorBaixado", "TRecParcela"), "0.00");
}

// The instalment carries the name the target knows its client by; a client
// the target does not have leaves it empty (the save then refuses the row).
TEST(DriverSafe, TheInstalmentNamesTheTargetsClientOrNone) {
    OrigemFirebirdTeste::TAmbiente f = Inicia();
    ASSERT_EQ(f.Importa("Clientes").size(), 1u);
    TImplementacao& receber = f.Implementacao("Contas a Receber");
    TMemDataSet& dados = receber.Abre();
    std::map<std::string, std::string> nomes;
    for (dados.First(); !dados.Eof(); dados.Next()) {
        auto conta = UContaReceberVorn::TContaReceber::Cria(TContaReceberSafe::ClassInfo(), receber.GetConexao());
        conta->LoadFromDataSet(dados);
        ASSERT_EQ(conta->GetParcelas().Count(), 1);
        nomes[conta->Documento] = conta->GetParcelas().GetParcela(0)->Cliente;
    }
    EXPECT_EQ(nomes["1"], "JOSE DA SILVA");
    EXPECT_EQ(nomes["3"], "MERCADO BOM PRECO LTDA");
    EXPECT_EQ(nomes["4"], "");
}

// A product's brand is the one whose description is its presentation as it
// stands; none (no brands imported, an empty presentation, another
// spelling) gives brand 1.
TEST(DriverSafe, AProductsBrandIsItsPresentationsOrBrandOne) {
    OrigemFirebirdTeste::TAmbiente f = Inicia();
    ASSERT_TRUE(f.Importa("Classes").empty());
    ASSERT_TRUE(f.Importa("Produtos").empty());
    EXPECT_EQ(EngineTest::Count(*f.Leitura, "SELECT COUNT(*) FROM TEstProduto WHERE IdMarca <> 1"), 0);
    ASSERT_TRUE(f.Importa("Marcas").empty());
    struct Caso {
        const char* apresentacao;
        int marca;
    };
    const Caso casos[] = {
        {"CX 20 COMP", 2}, {"FRASCO 200ML", 4}, {"", 1}, {"cx 20 comp", 1}, {" CX 20 COMP", 1}, {"SEM MARCA", 1},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(TProdutoSafe::IdMarcaPorDescricao(caso.apresentacao), caso.marca) << caso.apresentacao;
    }
}
