// A Siace database file migrated without a window: the driver asks for the
// ".gdb" file and offers "1-Fornecedores", "2-Produtos" and "3-Clientes";
// the conformance suite runs them over the sample rows, and the special
// cases of the system are checked here.
#include "converter/sources/files/UDriverSiace.h"

#include "foundation/DovFirebird.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/files/OrigemFirebirdTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The ERP's database holds group 1 and its sub-group 1, where every Siace
// product goes; the schema fixture has neither. The suite's target is the
// current thread's connection when the source is prepared.

class TContextoSiace : public Conformidade::TContextoDriver {
public:
    std::string Nome() const override { return "Siace"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverSiace>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        respostas.Arquivo = pasta + "/SIACE.GDB";
        OrigemFirebirdTeste::CriaOrigem("siace_source.sql", *respostas.Arquivo);
        for (const std::string& comando : OrigemFirebirdTeste::Comandos(Conformidade::GrupoGeral())) {
            ExecSQL(comando);
        }
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            {"Fornecedores", 4, 4, {}, {{"TPAGFORNECEDOR", 4}},
             {{"SELECT IdFornecedor, Nome, Fantasia, Tipo, CPFCNPJ, RGIE, CAST(DataCadastro AS DATE), ContatoFone, "
               "Status, Usuario, Endereco, Numero, Bairro, COALESCE(IdCidade, -1), CEP, Fone FROM TPagFornecedor "
               "ORDER BY IdFornecedor",
               // Names upper case without accents but not trimmed, the IE as it
               // is, the kind "F" unless the column is "J"; the CEP of the
               // city found by the IBGE code.
               {{"1", "DISTRIBUIDORA CUIABA LTDA", "DISTRIB CUIABA", "J", "11222333000181", "13.123.456-7",
                 "01/02/2016", "6533220000", "A", "IMPLANTACAO", "AV. BEIRA RIO", "S/N", "Porto", "3998", "78005000",
                 "6533220000"},
                {"2", "JOAO VERDUREIRO", "", "F", "52998224725", "", "01/03/2017", "65999991234", "A", "IMPLANTACAO",
                 "RUA DAS HORTAS", "S/N", "Jardim Italia", "4001", "78550000", "65999991234"},
                {"3", "FORNECEDOR SEM TIPO", "SEM TIPO", "F", "", "ISENTO", "", "", "A", "IMPLANTACAO", "", "S/N", "",
                 "-1", "", ""},
                {"4", " OD  IMPORTACAO   ", "CAFE  ", "F", "04252011000110", "", "01/01/2018", "6536241111", "A",
                 "IMPLANTACAO", "ULICA  O TA", "S/N", " rodmie cie", "-1", "", "6536241111"}}}}},
            {"Produtos", 5, 5, {},
             {{"TESTPRODUTO", 5}, {"TESTPRODUTOEMPRESA", 5}, {"TESTPRODUTOMOVIMENTO", 3}, {"TESTPRODUTOESTOQUE", 3}},
             {{"SELECT IdProduto, Descricao, CodBarras, CodReferencia, Embalagem, COALESCE(CodNCM, ''), "
               "COALESCE(IdSubGrupo, -1), COALESCE(IdMarca, -1), CAST(PrecoVenda * 100 AS INTEGER), "
               "CAST(Reposicao_Atual * 100 AS INTEGER), CAST(Reposicao_Anterior * 100 AS INTEGER), "
               "CAST(DataCadastro AS DATE), Usuario FROM TEstProduto ORDER BY IdProduto",
               // The source barcode is the reference code; every product gets
               // the internal code of its id, a repeated source code is no
               // repeated barcode.
               {{"10", "Açúcar Cristal 1kg", "1100100000104", "7891000100103", "UN", "17019900", "1", "1", "599", "320",
                 "320", "10/05/2019", "IMPORTACAO"},
                {"11", "Sal Refinado", "1100100000111", "7891000100509", "UN", "25010019", "1", "1", "249", "100", "100",
                 "03/03/2018", "IMPORTACAO"},
                {"12", "Farinha de Trigo", "1100100000128", "", "KG", "", "1", "1", "420", "250", "250", "",
                 "IMPORTACAO"},
                {"13", "Açúcar (repetido)", "1100100000135", "7891000100103", "UN", "", "1", "1", "599", "320", "320",
                 "", "IMPORTACAO"},
                {"14", "Chá ?ód? ?? € ?", "1100100000142", "ABC-123", "CX", "", "1", "1", "1990", "1000", "1000",
                 "01/01/2020", "IMPORTACAO"}}},
              {"SELECT IdProduto, IdAlmox, CAST(Qtde * 100 AS INTEGER) FROM TEstProdutoMovimento ORDER BY 1",
               // Negative and zero stock write none.
               {{"10", "1", "1250"}, {"13", "1", "100"}, {"14", "1", "200"}}}}},
            {"Clientes", 9, 7,
             {"Cliente: 4 Mensagem: Cidade não localizada !!! (Id: 424242)",
              "Cliente: 7 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 7}, {"TRECCLIENTEEMPRESA", 7}, {"TRECCLIENTEENDERECO", 7}, {"TGERPESSOAFISICA", 1}},
             {{"SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, OrgaoExpedidor, indIEDest, Contato, "
               "ContatoFone, CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' "
               "ELSE CAST(DataCadastro AS DATE) END FROM TGerPessoa ORDER BY IdPessoa",
               // Up to 12 digits a natural person with its identity document;
               // 14 a legal person whose registration is its IE.
               {{"1", "JOSE DA SILVA", "ZE", "F", "52998224725", "123456789", "SSP/MT", "9", "", "6533221100",
                 "2015-03-10"},
                {"2", "MERCADO BOM PRECO LTDA", "BOM PRECO", "J", "11222333000181", "0013000001-9", "", "1", "",
                 "6536240000", "2018-07-01"},
                {"3", "CLIENTE DOZE DIGITOS", "", "F", "123456789012", "5566778", "", "9", "", "", "2019-01-15"},
                {"5", "CLIENTE SEM CIDADE", "", "F", "11144477735", "", "", "9", "", "", "HOJE"},
                {"6", "NAO IDENTIFICADO", "", "F", "", "", "", "9", "", "", "HOJE"},
                {"8", "UKASZ WOJCIK", "CAFE    OD", "F", "28192618001", "", "", "9", "", "", "2022-01-01"},
                {"9", "PEDRO D'AVILA; O'BRIEN", "BAR  DO PEDRO ", "F", "43365874009", "", "", "9", "", "",
                 "2014-04-04"}}},
              {"SELECT IdCliente, Tipo, Endereco, Numero, Complemento, Bairro, CEP, COALESCE(IdCidade, -1), Fone, "
               "Email FROM TRecClienteEndereco ORDER BY IdCliente, Tipo",
               // The address as the row gives it; the city is the target's
               // city of that id, none for id 0.
               {{"1", "1", "Rua São João", "123", "Apto 2", "Centro Sul", "78.005-000", "3998", "6533221100",
                 "jose@exemplo.com.br"},
                {"2", "1", "Av. Getúlio Vargas", "1500", "", "Goiabeiras", "78.550-000", "4001", "6536240000", ""},
                {"3", "1", "Rua das Acácias", "S/N", "", "Jardim Itália", "", "4002", "", ""},
                {"5", "1", "Rua C", "10", "", "", "", "-1", "", ""},
                {"6", "1", "", "S/N", "", "", "", "-1", "", ""},
                {"8", "1", "Ulica ?ó?ta", "12", "Bloco ?", "?ródmie?cie", "78.005-000", "3998", "", ""},
                {"9", "1", "Rua 7; esquina", "45", "Casa 'A'", "Bairro 'Novo'", "78.005-010", "4003", "", ""}}},
              {"SELECT IdPessoa, COALESCE(Nascimento, '') FROM TGerPessoaFisica ORDER BY IdPessoa",
               // Only a natural person's birth date writes the details.
               {{"1", "1980-02-15"}}}}},
        };
    }
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Fornecedores") {
            return {true, "a supplier keeps its source code, so it is written again over itself"};
        }
        if (importacao == "Clientes") {
            return {true, "a client without a document has nothing to be found by, so it is written again"};
        }
        return {};
    }
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        if (tabela == "TGERPESSOAFISICA") {
            return {true, "the clients' clean-up leaves the natural persons' details"};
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

const TContextoSiace Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Siace, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {
using OrigemFirebirdTeste::TAmbiente;
}  // namespace

TEST(DriverSiace, AsksForItsGdbFileAndOffersSuppliersProductsAndClients) {
    TAmbiente ambiente("Siace (v1060)", ClasseDriver<TDriverSiace>(), "siace_source.sql");
    ASSERT_TRUE(ambiente.Respostas.UltimoPedidoArquivo.has_value());
    EXPECT_EQ(ambiente.Respostas.UltimoPedidoArquivo->Titulo, "Abrir banco de Origem");
    EXPECT_EQ(ambiente.Respostas.UltimoPedidoArquivo->Filtro, "Firebird database|*.gdb");
    EXPECT_EQ(ambiente.Respostas.UltimoPedidoArquivo->PastaInicial, "C:\\Vorn\\Dados");
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 3u);
    EXPECT_EQ(DriverAtual->Implementacoes[0]->SQL, "SELECT * FROM Fornecedores");
    EXPECT_EQ(DriverAtual->Implementacoes[1]->SQL, TDriverSiace::SQLProdutos);
    EXPECT_EQ(DriverAtual->Implementacoes[2]->SQL, "SELECT * FROM CLIENTES");
}

// A source without a table or a column the readers take fails when the
// import is opened, naming it; the tables read whole are checked by the
// readers' columns.
TEST(DriverSiace, AMissingTableOrColumnFailsWhenTheImportIsOpened) {
    struct Caso {
        const char* alteracao;
        const char* importacao;
        const char* nome;
    };
    const Caso casos[] = {
        {"ALTER TABLE FORNECEDORES DROP TP", "Fornecedores", "TP"},
        {"ALTER TABLE FORNECEDORES DROP CODIGO_IBGE", "Fornecedores", "CODIGO_IBGE"},
        {"ALTER TABLE PRODUTOS DROP NCM_SH", "Produtos", "NCM_SH"},
        {"DROP TABLE CLIENTES", "Clientes", "CLIENTES"},
        {"ALTER TABLE CLIENTES DROP IDCIDADE", "Clientes", "IDCIDADE"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.alteracao);
        TAmbiente ambiente("Siace (v1060)", ClasseDriver<TDriverSiace>(), "siace_source.sql", {caso.alteracao});
        try {
            ambiente.Implementacao(caso.importacao).Abre();
            ADD_FAILURE() << "opened";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(caso.nome), std::string::npos) << e.what();
        }
    }
}
