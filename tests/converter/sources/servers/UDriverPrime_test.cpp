// The PrimeSistemas driver over the user's ODBC data source, answered by
// the SQL Server stand-in with the rows its two statements give: both
// imports through the conformance suite, what lands in the target column by
// column, the reader rules as tables, the data source it connects to, and a
// refused server behind the data source through FreeTDS.
#include "converter/sources/servers/UDriverPrime.h"

#include "converter/sources/servers/UClientePrime.h"
#include "converter/sources/servers/UProdutoPrime.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/ConnectionString.h"
#include "platform/OdbcIni.h"
#include "platform/SourceOdbc.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/ExportacaoCSV.h"
#include "tests/converter/sources/servers/OrigemTSQL.h"
#include "tests/converter/sources/servers/TesteDriverServidor.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using OrigemTSQL::Nulo;

const char* const DSN = "PRIME_LOJA";

// The statements as PrimeSistemas' driver sends them.
const char* const SQLClientes =
    "SELECT clCodigo as Codigo ,clDescricao as Descricao ,clNome_Fantasia as FANTASIA ,IIF(clCPF <> '', clCPF, "
    "clCNPJ) as CpfCnpj ,IIF(clCNPJ <> '', clIE, null) as IE ,clTipo_Pessoa as TipoPessoa ,clObs as OBSERVACAO "
    ",clData_Cadastro as DATACAD ,clEmail as EMAIL ,clTelefone as FONE ,clEndereco as ENDERECO ,clBairro as "
    "BAIRRO ,clCep as CEP FROM Clientes WHERE clAtivo = 'True' ";
const char* const SQLProdutos =
    "SELECT CAST(pcodigo AS INTEGER) as Codigo ,pDescricao as Descricao ,pCodigo_Barra as EAN ,pUnidade AS "
    "Unidade ,CAST(pPreco_Venda AS MONEY) AS PrecoVenda ,CAST(pCusto_Medio AS MONEY) AS CustoReposicao ,NCM ,PCest "
    "as CEST ,pEstoque as Estoque FROM Produtos p WHERE pAtivo = 'True' ";

std::vector<OrigemTSQL::TResposta> Origem() {
    return {
        {SQLClientes,
         {{"Codigo", "int"}, {"Descricao", "varchar(60)"}, {"FANTASIA", "varchar(60)"}, {"CpfCnpj", "varchar(18)"},
          {"IE", "varchar(20)"}, {"TipoPessoa", "varchar(2)"}, {"OBSERVACAO", "varchar(max)"},
          {"DATACAD", "datetime"}, {"EMAIL", "varchar(80)"}, {"FONE", "varchar(20)"}, {"ENDERECO", "varchar(80)"},
          {"BAIRRO", "varchar(40)"}, {"CEP", "varchar(9)"}},
         {// A CPF and no CNPJ: no IE, a non-contributor.
          {"1", "  José Müller  ", "Zé Ferragens", "529.982.247-25", Nulo, "F", "Cliente desde 2010",
           "2024-02-29 23:59:59", "jose@ferragens.com.br", "(65) 3322-1100", " Rua Cuiabá, 12 ", "Centro Sul",
           "78005-000"},
          {"2", "Comércio Ação Ltda", "", "11.222.333/0001-81", "ISENTO", "J", Nulo, Nulo, Nulo, Nulo,
           "Av. das Itaúbas", "Setor Industrial", "78550000"},
          // A foreign person is saved as a legal one; a CEP no city has.
          {"3", "Importadora Sul", Nulo, "", "123456", "E", "", "2000-01-01 00:00:00", "", "", "", "", "01001-000"},
          // Two letters are no kind: a natural person.
          {"4", "Fulana", "", "", "", "FJ", "", Nulo, "", "", Nulo, Nulo, Nulo},
          // The document of client 1 again.
          {"5", "José Müller", "", "52998224725", Nulo, "", "", Nulo, "", "", "", "", ""}}},
        {SQLProdutos,
         {{"Codigo", "int"}, {"Descricao", "varchar(120)"}, {"EAN", "varchar(20)"}, {"Unidade", "varchar(6)"},
          {"PrecoVenda", "money"}, {"CustoReposicao", "money"}, {"NCM", "varchar(10)"}, {"CEST", "varchar(9)"},
          {"Estoque", "decimal(18,3)"}},
         {{"100", " Café Torrado Moído Extra Forte Embalagem Econômica Família 1kg", "7891234567895", " kg ",
           "12.3456", "6.1234", "09012100", "1709600", "5.250"},
          // Twelve characters are no EAN; a quantity above 9999999 is no
          // stock.
          {"101", "chá", "789123456789", "81", Nulo, Nulo, Nulo, Nulo, "10000000.000"},
          {"102", "Sabão", Nulo, "caixa", "3.5", "1", "", "", "-3.000"},
          {"103", "Vela", "", "", "2", "0", "", "", "0"}}},
    };
}

TInterfacePtr<IDatabaseConfig> Dialogo() {
    return TDatabaseConfig::Create("------", DSN, "prime_leitura", "s3gr3do-prime");
}

class TContextoPrime : public TesteDriverServidor::TContextoImportacoes {
public:
    std::string Nome() const override { return "PrimeSistemas"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverPrime>(); }
    void PreparaOrigem(const std::string& pasta, TRespostasOrigem& respostas) const override {
        ExportacaoCSV::OdbcIniEm(pasta);
        OdbcIni::WriteUserDataSource(DSN, "FreeTDS",
                                     {{"Driver", "FreeTDS"}, {"Server", "prime-srv"}, {"Database", "PRIME"}});
        OrigemTSQL::Responde(Origem());
        respostas.Servidor = Dialogo();
    }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            {"Clientes", 5, 4, {"Cliente: 5 Mensagem: Cliente já cadastrado !!!"},
             {{"TGERPESSOA", 4}, {"TRECCLIENTEEMPRESA", 4}, {"TRECCLIENTEENDERECO", 4}},
             {{"SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, indIEDest, COALESCE(Obs, ''), ContatoFone, "
               "Endereco, Numero, Complemento, Bairro, IdCidade, CEP, Fone, Email, "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE CAST(DataCadastro AS VARCHAR(30)) END "
               "FROM TGerPessoa ORDER BY IdPessoa",
               {{"1", "JOSE MULLER", "ZE FERRAGENS", "F", "52998224725", "", "9", "Cliente desde 2010", "6533221100",
                 "RUA CUIABA, 12", "S/N", "", "CENTRO SUL", "3998", "78005000", "6533221100",
                 "naoinformado@naoinformado.com.br", "2024-02-29 23:59:59.0000"},
                // Exempt (stored "2"); no registration date: the import's.
                {"2", "COMERCIO ACAO LTDA", "", "J", "11222333000181", "ISENTO", "2", "", "", "AV. DAS ITAUBAS",
                 "S/N", "", "SETOR INDUSTRIAL", "4001", "78550000", "", "naoinformado@naoinformado.com.br", "HOJE"},
                // An IE its city's state refuses is dropped by the client
                // import, which leaves a non-contributor.
                {"3", "IMPORTADORA SUL", "", "J", "", "", "9", "", "", "", "S/N", "", "", "3998", "01001000", "",
                 "naoinformado@naoinformado.com.br", "2000-01-01 00:00:00.0000"},
                // Without a CEP of its own the address shows its city's.
                {"4", "FULANA", "", "F", "", "", "9", "", "", "", "S/N", "", "", "3998", "78.005-000", "",
                 "naoinformado@naoinformado.com.br", "HOJE"}}}}},
            {"Produtos", 4, 4, {},
             {{"TESTPRODUTO", 4}, {"TESTPRODUTOEMPRESA", 4}, {"TESTPRODUTOESTOQUE", 1}, {"TESTPRODUTOMOVIMENTO", 1}},
             {{"SELECT IdProduto, CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) "
               "THEN 'INTERNO' ELSE CodBarras END, Descricao, DescComum, Embalagem, COALESCE(CodNCM, ''), "
               "COALESCE(CodCEST, ''), CAST(PrecoVenda * 10000 AS BIGINT), CAST(Reposicao_Atual * 10000 AS BIGINT), "
               "IdMarca, IdSubGrupo, Importacao, Nacional, ControlaLote, Decimais, Usuario, "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE 'OUTRA' END "
               "FROM TEstProduto ORDER BY IdProduto",
               {// Accents removed, upper case, trimmed, then 50 characters.
                {"100", "7891234567895", "CAFE TORRADO MOIDO EXTRA FORTE EMBALAGEM ECONOMICA",
                 "CAFE TORRADO MOIDO EXTRA FORTE EMBALAGEM ECONOMICA", "KG", "09012100", "1709600", "123456",
                 "61234", "1", "1", "S", "S", "N", "2", "IMPLANTACAO", "HOJE"},
                {"101", "INTERNO", "CHA", "CHA", "UN", "", "", "0", "0", "1", "1", "S", "S", "N", "2", "IMPLANTACAO",
                 "HOJE"},
                {"102", "INTERNO", "SABAO", "SABAO", "CA", "", "", "35000", "10000", "1", "1", "S", "S", "N", "2",
                 "IMPLANTACAO", "HOJE"},
                {"103", "INTERNO", "VELA", "VELA", "UN", "", "", "20000", "0", "1", "1", "S", "S", "N", "2",
                 "IMPLANTACAO", "HOJE"}}},
              // Only a stock above 0 opens store 1.
              {"SELECT IdProduto, IdAlmox, CAST(Qtde * 10000 AS BIGINT) FROM TEstProdutoMovimento ORDER BY IdProduto",
               {{"100", "1", "52500"}}}}},
        };
    }
    // Every product here has a barcode to be found by: none is written
    // again.
    Conformidade::TPeculiaridade ReimportacaoGravaDeNovo(const std::string& importacao) const override {
        if (importacao == "Clientes") {
            return TContextoImportacoes::ReimportacaoGravaDeNovo(importacao);
        }
        return {};
    }
};

const TContextoPrime Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(PrimeSistemas, ConformidadeDriver, ::testing::Values(&Contexto),
                         Conformidade::NomeDoContexto);

// The driver asks for an ODBC data source under its section and connects
// to the one named, with the dialog's user and password.
TEST(DriverPrime, ConnectsToTheDataSourceTheDialogNamed) {
    TestSupport::TempDir dir;
    TestSupport::TargetDatabase destino{Conformidade::CidadesPadrao()};
    TestSupport::StartupServices servicos;
    TRespostasOrigem respostas;
    Contexto.PreparaOrigem(dir.Path().string(), respostas);
    TDrivers registro;
    registro.Registra("PrimeSistemas", ClasseDriver<TDriverPrime>());
    registro.Ativa(registro.GetClasse(0), &respostas);
    EXPECT_EQ(respostas.UltimaSecaoServidor, "PrimeSistemas");
    EXPECT_TRUE(respostas.UltimaPerguntaOdbc);
    DriverAtual->Implementacoes.front()->Abre();
    DriverAtual->Implementacoes.front()->Fecha();
    ASSERT_EQ(OrigemTSQL::Conexoes().size(), 1u);
    ConnectionString::TPairs pares =
        ConnectionString::Parse(SourceOdbc::OdbcConnectionString(OrigemTSQL::Conexoes()[0]));
    EXPECT_EQ(ConnectionString::Find(pares, "DSN"), DSN);
    EXPECT_EQ(ConnectionString::Find(pares, "UID"), "prime_leitura");
    EXPECT_EQ(ConnectionString::Find(pares, "PWD"), "s3gr3do-prime");
}

// The reader rules that stand alone, as tables of cases.
TEST(LeitoresPrime, UnitsBarcodesAndStock) {
    const struct {
        const char* unidade;
        const char* esperada;
    } unidades[] = {{"un", "UN"}, {" kg ", "KG"}, {"CAIXA", "CA"}, {"", "UN"}, {"  ", "UN"}, {"1", "UN"},
                    {"81", "UN"}, {"810", "UN"}, {"L", "L"}};
    for (const auto& c : unidades) {
        EXPECT_EQ(TProdutoPrime::Unidade(c.unidade), c.esperada) << "[" << c.unidade << "]";
    }
    TestSupport::TargetDatabase destino;
    TestSupport::StartupServices servicos;
    auto produto = TProdutoPrime::Create();
    produto->IdProduto = 42;
    const struct {
        const char* ean;
        const char* esperado;
    } codigos[] = {{"7891234567895", "7891234567895"},
                   {"78912345678951", "78912345678951"},
                   {"789123456789", "1100100000425"},
                   {"", "1100100000425"}};
    for (const auto& c : codigos) {
        EXPECT_EQ(produto->CodigoBarras(c.ean), c.esperado) << c.ean;
    }
    const struct {
        double estoque;
        double esperado;
    } estoques[] = {{5.25, 5.25}, {9999999, 9999999}, {10000000, 0}, {-3, -3}, {0, 0}};
    for (const auto& c : estoques) {
        produto->Estoque = Currency(c.estoque);
        EXPECT_EQ(produto->GetEstoque(), Currency(c.esperado)) << c.estoque;
    }
}

// A cancelled dialog stops the start with the driver's message.
TEST(DriverPrime, ACancelledDialogStopsTheStart) {
    TestSupport::TargetDatabase destino{Conformidade::CidadesPadrao()};
    TestSupport::StartupServices servicos;
    TRespostasOrigem nenhuma;
    TDrivers registro;
    registro.Registra("PrimeSistemas", ClasseDriver<TDriverPrime>());
    try {
        registro.Ativa(registro.GetClasse(0), &nenhuma);
        ADD_FAILURE() << "started without a data source";
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "A Conexão não foi configurada corretamente");
    }
}

// Through FreeTDS for real, a data source whose server refuses the
// connection fails the first import with one message that names it and
// not the password.
TEST(DriverPrimeFreeTDS, ARefusedServerBehindTheDataSourceFailsTheFirstImport) {
    TestSupport::TempDir dir;
    TestSupport::TargetDatabase destino{Conformidade::CidadesPadrao()};
    TestSupport::StartupServices servicos;
    ExportacaoCSV::OdbcIniEm(dir.Path().string());
    OdbcIni::WriteUserDataSource(DSN, "FreeTDS",
                                 {{"Driver", "FreeTDS"},
                                  {"Server", "127.0.0.1"},
                                  {"Port", std::to_string(OrigemTSQL::PortaFechada())},
                                  {"Database", "PRIME"},
                                  {"TDS_Version", "7.4"}});
    OrigemTSQL::SemStandIn semStandIn;
    TRespostasOrigem respostas;
    respostas.Servidor = Dialogo();
    TDrivers registro;
    registro.Registra("PrimeSistemas", ClasseDriver<TDriverPrime>());
    registro.Ativa(registro.GetClasse(0), &respostas);
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 2u);
    try {
        DriverAtual->Implementacoes.front()->Abre();
        ADD_FAILURE() << "a closed port answered";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(DSN), std::string::npos) << e.Message();
        EXPECT_EQ(e.Message().find("s3gr3do-prime"), std::string::npos) << e.Message();
    }
}
