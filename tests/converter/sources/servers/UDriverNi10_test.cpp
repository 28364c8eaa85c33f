// The Ni10 / Ergontech / Alpha driver over a stand-in for its SQL Server
// database, reached through the ODBC data source the user names: each
// statement of the driver answered with the result SQL Server gives it,
// typed as FreeTDS reports the columns. Its five imports through the
// conformance suite, what lands in the target column by column, the open
// totals to the cent by hand from the fixture's rows, the three chooser
// names, and a data source whose server refuses the connection.
#include "converter/sources/servers/UDriverNi10.h"

#include "converter/sources/leitura/URegrasLeitura.h"
#include "converter/sources/servers/UProdutoNi10.h"

#include "foundation/DovDatabaseConfig.h"
#include "platform/OdbcIni.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/OrigemTSQL.h"
#include "tests/converter/sources/servers/TesteDriverTSQL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using OrigemTSQL::Nulo;
using OrigemTSQL::TResposta;

const char* const Senha = "s3nha-ni10";

// The dialog's ODBC form: no server, the data source's name.
TInterfacePtr<IDatabaseConfig> Dialogo() { return TDatabaseConfig::Create("------", "ERGON", "sa", Senha); }

// The statements the database is asked, as the system sends them.
const char* const SQLClientes =
    "SELECT CAST(codigo AS INTEGER) as codigo ,DESCRICAO ,FANTASIA ,[CPF OU CGC] ,[RG OU INSCRICAO "
    "ESTADUAL] ,OBSERVACAO ,DATACAD ,[DATA NASCIMENTO] ,SEXO ,[ESTADO CIVIL] ,[FILIACAO PAI] ,[FILIACAO "
    "MAE] ,EMAIL ,FONE ,CELULAR ,ENDERECO ,BAIRRO ,CEP FROM Clientes WHERE Descricao IS NOT NULL";

const char* const SQLFornecedores =
    "SELECT CAST(codigo AS INTEGER) as codigo ,[Descricao] ,[Cgc ou Cpf] AS cpfcnpj ,[Fone] ,[Endereco] "
    ",[Bairro] ,[Cep] ,[Cidade] ,[Uf] ,[Rg] ,[Contato] ,[Fax] ,[GrupoRegiao] ,[Fantasia] "
    ",[Representante] ,[Fone1] ,[Fax1] ,[Celular] ,[IscEst] ,[Internet] ,[Email] FROM [dbo].[Fornecedor] ";

const char* const SQLProdutos =
    "SELECT CAST(codigo AS INTEGER) as codigo , Descricao , NumSerie , Numero , EAN , Unidade , "
    "CAST(QtdEmbalagem AS INTEGER) AS QtdEmbalagem , CAST(PrecoVenda AS MONEY) AS PrecoVenda , "
    "CAST(PrecoCompra AS MONEY) AS PrecoCompra , CAST(PrecoCusto AS MONEY) AS PrecoCusto , "
    "CAST(PrecoVista AS MONEY) AS PrecoVista , CAST(PrecoFabrica AS MONEY) AS PrecoFabrica , DataCad , "
    "CAST(Fornecedor AS INTEGER) AS Fornecedor , NCM , "
    "Cast(((e.SaldoInicial+e.Entradas+e.EntradasNF)-e.Saidas) as money)AS estoque FROM produtos p LEFT "
    "JOIN ProdutosEstoque e ON (p.codigo=e.produto) WHERE INATIVO = 0 ";

const char* const SQLReceber =
    "SELECT CAST(COD AS INTEGER) as COD ,CAST(CLIENTE AS INTEGER) AS CLIENTE ,CAST(VENDA AS MONEY) AS "
    "VENDA ,OBS ,EMISSAO ,VENCIMENTO ,SITUACAO ,DATAPAG ,CAST(VALOR AS MONEY) AS VALOR FROM "
    "ContasReceber WHERE Cliente>0 AND Emissao>'2013-01-01' ";

const char* const SQLPagar =
    "SELECT CAST(COD AS INTEGER) as Cod, CAST(CodBaixa AS INTEGER) AS CodBaixa, CAST(Fornecedor AS "
    "INTEGER) AS Fornecedor, CAST(TipoDocumento AS INTEGER) AS TipoDocumento, NumeroDocumento, Emissao, "
    "Vencimento, Digitacao, CAST(Valor AS MONEY) AS Valor, CAST(Juros AS MONEY) AS Juros, CAST(Multa AS "
    "MONEY) AS Multa, CAST(Desconto AS MONEY) AS Desconto, DataDesc, CodCaixa, Situacao, TipoCobranca, "
    "Portador, Conta, DataPag, CAST(ValorPag AS MONEY) AS ValorPag, Obs, Renegocia, CAST(ValorRefaturado "
    "AS MONEY) AS ValorRefaturado, HoraBaixa FROM ContasPagar ";


// What the database answers: every statement of the driver, with awkward
// rows (accents, NULLs, blanks, over-long texts, a fifth decimal the money
// type rounds away, a client the target lacks).
std::vector<TResposta> Fixture() {
    return {
        {SQLClientes,
         {{"codigo", "int"}, {"DESCRICAO", "varchar(60)"}, {"FANTASIA", "varchar(60)"}, {"CPF OU CGC", "varchar(18)"},
          {"RG OU INSCRICAO ESTADUAL", "varchar(20)"}, {"OBSERVACAO", "text"}, {"DATACAD", "datetime"},
          {"DATA NASCIMENTO", "datetime"}, {"SEXO", "char(1)"}, {"ESTADO CIVIL", "varchar(20)"},
          {"FILIACAO PAI", "varchar(60)"}, {"FILIACAO MAE", "varchar(60)"}, {"EMAIL", "varchar(60)"},
          {"FONE", "varchar(20)"}, {"CELULAR", "varchar(20)"}, {"ENDERECO", "varchar(60)"}, {"BAIRRO", "varchar(40)"},
          {"CEP", "varchar(9)"}},
         {// Eleven digits: a natural person, with its details.
          {"1", " José da Silva ", "Zé Café", "529.982.247-25", "12.345.678-9", "Cliente antigo",
           "2020-05-01 00:00:00", "1980-02-29 00:00:00", "M", " casado ", " João ", "Maria", "jose@cafe.com.br",
           "(65) 3322-1100", "(65) 99999-0000", "Rua São João", "Centro Sul", "78550-000"},
          // Fourteen digits: a company, without them; a CEP no city has.
          {"2", "Comércio Ação Ltda", Nulo, "11.222.333/0001-81", "123.456", Nulo, "2021-06-01 00:00:00",
           "1990-01-01 00:00:00", "F", "solteira", "X", "Y", Nulo, "", Nulo, Nulo, Nulo, "99999-999"}}},
        {SQLFornecedores,
         {{"codigo", "int"}, {"Descricao", "varchar(60)"}, {"cpfcnpj", "varchar(18)"}, {"Fone", "varchar(20)"},
          {"Endereco", "varchar(60)"}, {"Bairro", "varchar(40)"}, {"Cep", "varchar(9)"}, {"Cidade", "varchar(40)"},
          {"Uf", "char(2)"}, {"Rg", "varchar(20)"}, {"Contato", "varchar(40)"}, {"Fax", "varchar(20)"},
          {"GrupoRegiao", "int"}, {"Fantasia", "varchar(60)"}, {"Representante", "varchar(40)"},
          {"Fone1", "varchar(20)"}, {"Fax1", "varchar(20)"}, {"Celular", "varchar(20)"}, {"IscEst", "varchar(20)"},
          {"Internet", "varchar(60)"}, {"Email", "varchar(60)"}},
         {// No CEP: the city of 78580000.
          {"3", "Distribuidora Norte Ltda", "11.222.333/0001-81", "(66) 3531-0000", "Rua das Flores", "Centro", "",
           "Sinop", "MT", "13.555.666-7", "pedro", "(66) 3531-0001", "1", "Norte Distribuição", Nulo, Nulo, Nulo,
           Nulo, "123", "www.norte.com.br", "norte@dist.com"},
          {"4", "Maria Fornecedora", "111.444.777-35", Nulo, "Travessa São José", "Jardim", "78890-000", Nulo, Nulo,
           Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo},
          // A CEP no city has: the city of 78580000 too.
          {"5", "Ótica Visão", "22.333.444/0001-05", Nulo, Nulo, Nulo, "12345-678", Nulo, Nulo, Nulo, Nulo, Nulo,
           Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo}}},
        {SQLProdutos,
         {{"codigo", "int"}, {"Descricao", "varchar(80)"}, {"NumSerie", "varchar(20)"}, {"Numero", "varchar(20)"},
          {"EAN", "varchar(20)"}, {"Unidade", "varchar(10)"}, {"QtdEmbalagem", "int"}, {"PrecoVenda", "money"},
          {"PrecoCompra", "money"}, {"PrecoCusto", "money"}, {"PrecoVista", "money"}, {"PrecoFabrica", "money"},
          {"DataCad", "datetime"}, {"Fornecedor", "int"}, {"NCM", "varchar(10)"}, {"estoque", "money"}},
         {// A name of more than 50 characters; unit 81 is UN.
          {"10", "Café Torrado Extra Forte Moído na Hora, pacote de 500 gramas", Nulo, "REF-10", "7894900011517",
           "81", "1", "25.9900", "10.0000", "11.1111", "24.0000", "9.5000", "2023-01-10 08:30:00", "3",
           "0901.21.00", "12.5000"},
          // A short EAN: the internal code; a stock that is a code: none.
          {"11", "Chá verde", Nulo, Nulo, "123", " caixa ", "12", "4.5000", "0.0000", "0.0000", "0.0000", "0.0000",
           Nulo, "0", Nulo, "99999999.0000"},
          {"12", "Sabão em pó", Nulo, "", "", "1", Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo}}},
        {SQLReceber,
         {{"COD", "int"}, {"CLIENTE", "int"}, {"VENDA", "money"}, {"OBS", "varchar(100)"}, {"EMISSAO", "datetime"},
          {"VENCIMENTO", "datetime"}, {"SITUACAO", "char(1)"}, {"DATAPAG", "datetime"}, {"VALOR", "money"}},
         {{"1", "1", "1234.0000", "Venda à prazo", "2024-01-10 00:00:00", "2024-02-10 00:00:00", "A", Nulo,
           "100.1235"},
          // Settled: in full, on its payment date.
          {"2", "1", "1235.0000", "Venda 1235", "2024-01-11 00:00:00", "2024-02-11 00:00:00", "B",
           "2024-02-05 00:00:00", "50.0000"},
          // Of value 0: a document without instalments.
          {"3", "2", "1236.0000", "", "2024-01-12 00:00:00", "2024-02-12 00:00:00", "A", Nulo, "0.0000"},
          {"4", "77", "1237.0000", Nulo, "2024-01-13 00:00:00", "2024-02-13 00:00:00", "A", Nulo, "10.0000"}}},
        {SQLPagar,
         {{"Cod", "int"}, {"CodBaixa", "int"}, {"Fornecedor", "int"}, {"TipoDocumento", "int"},
          {"NumeroDocumento", "varchar(20)"}, {"Emissao", "datetime"}, {"Vencimento", "datetime"},
          {"Digitacao", "datetime"}, {"Valor", "money"}, {"Juros", "money"}, {"Multa", "money"},
          {"Desconto", "money"}, {"DataDesc", "datetime"}, {"CodCaixa", "int"}, {"Situacao", "char(1)"},
          {"TipoCobranca", "int"}, {"Portador", "int"}, {"Conta", "int"}, {"DataPag", "datetime"},
          {"ValorPag", "money"}, {"Obs", "varchar(100)"}, {"Renegocia", "bit"}, {"ValorRefaturado", "money"},
          {"HoraBaixa", "varchar(8)"}},
         {{"1", Nulo, "3", "1", "DUP1", "2024-01-05 00:00:00", "2024-02-05 00:00:00", Nulo, "500.1235", "0.0000",
           "0.0000", "0.0000", Nulo, Nulo, "A", Nulo, Nulo, Nulo, Nulo, "0.0000", "Compra à vista", "0", Nulo, Nulo},
          // Settled in full: nothing pending.
          {"2", "7", "4", "1", "DUP2", "2024-01-06 00:00:00", "2024-02-06 00:00:00", Nulo, "300.0000", Nulo, Nulo,
           Nulo, Nulo, "1", "B", Nulo, Nulo, Nulo, "2024-02-06 00:00:00", "300.0000", Nulo, "0", Nulo, "10:00:00"},
          // Settled in part.
          {"3", "8", "3", "1", "DUP3", "2024-01-07 00:00:00", "2024-02-07 00:00:00", Nulo, "200.0000", Nulo, Nulo,
           Nulo, Nulo, "1", "B", Nulo, Nulo, Nulo, "2024-02-07 00:00:00", "120.5000", "parcial", "0", Nulo, Nulo},
          // A paid amount on an open row is not paid.
          {"4", Nulo, "5", "1", "DUP4", "2024-01-08 00:00:00", "2024-02-08 00:00:00", Nulo, "80.0000", Nulo, Nulo,
           Nulo, Nulo, Nulo, "A", Nulo, Nulo, Nulo, Nulo, "80.0000", Nulo, "0", Nulo, Nulo}}},
    };
}

class TContextoNi10 : public TesteDriverTSQL::TContexto {
public:
    std::string Nome() const override { return "Ni10"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverNi10>(); }
    std::vector<TResposta> Respostas() const override { return Fixture(); }
    TInterfacePtr<IDatabaseConfig> Dialogo() const override { return ::Dialogo(); }
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        return {
            {"Clientes", 2, 2, {}, {{"TGERPESSOA", 2}, {"TGERPESSOAFISICA", 1}, {"TRECCLIENTEEMPRESA", 2},
              {"TRECCLIENTEENDERECO", 2}},
             {{"SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, COALESCE(OrgaoExpedidor, ''), Obs, "
               "Contato, ContatoFone, COALESCE(CAST(DataCadastro AS VARCHAR(30)), ''), Endereco, Numero, "
               "Complemento, Bairro, COALESCE(IdCidade, -1), CEP, Fone, Celular, Email FROM TGerPessoa "
               "ORDER BY IdPessoa",
               {// The CEP's city; always "S/N" and the placeholder e-mail.
                {"1", "JOSE DA SILVA", "ZE CAFE", "F", "52998224725", "123456789", "", "Cliente antigo", "",
                 "6533221100", "2020-05-01 00:00:00.0000", "RUA SAO JOAO", "S/N", "", "CENTRO SUL", "4001",
                 "78550000", "6533221100", "65999990000", "naoinformado@naoinformado.com.br"},
                // A CEP no city has: 3998.
                {"2", "COMERCIO ACAO LTDA", "", "J", "11222333000181", "", "", "", "", "",
                 "2021-06-01 00:00:00.0000", "", "S/N", "", "", "3998", "99999999", "", "",
                 "naoinformado@naoinformado.com.br"}}},
              {"SELECT IdPessoa, COALESCE(CAST(Nascimento AS VARCHAR(30)), ''), Sexo, EstadoCivil, "
               "COALESCE(RegimeCivil, ''), FiliacaoPai, FiliacaoMae FROM TGerPessoaFisica ORDER BY IdPessoa",
               {// Only the natural person has them.
                {"1", "1980-02-29", "M", "CASADO", "", "João", "Maria"}}}}},
            {"Fornecedores", 3, 3, {}, {{"TPAGFORNECEDOR", 3}},
             {{"SELECT IdFornecedor, Tipo, Nome, Fantasia, CPFCNPJ, RGIE, COALESCE(OrgaoExpedidor, ''), Contato, "
               "COALESCE(ContatoFone, ''), Endereco, Numero, Bairro, COALESCE(Complemento, ''), "
               "COALESCE(CaixaPostal, ''), COALESCE(IdCidade, -1), CEP, Fone, Fax, HomePage, Email, Usuario, "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE 'OUTRO' END "
               "FROM TPagFornecedor ORDER BY IdFornecedor",
               {// No CEP: the city of 78580000, and its CEP.
                {"3", "J", "DISTRIBUIDORA NORTE LTDA", "NORTE DISTRIBUICAO", "11222333000181", "135556667", "",
                 "PEDRO", "", "RUA DAS FLORES", "S/N", "CENTRO", "", "", "4002", "78580000", "6635310000",
                 "(66) 3531-0001", "www.norte.com.br", "norte@dist.com", "IMPLANTACAO", "HOJE"},
                // Upper case keeps the accents of street and district.
                {"4", "F", "MARIA FORNECEDORA", "", "11144477735", "", "", "", "", "TRAVESSA SÃO JOSÉ", "S/N",
                 "JARDIM", "", "", "4003", "78890000", "", "", "", "", "IMPLANTACAO", "HOJE"},
                {"5", "J", "OTICA VISAO", "", "22333444000105", "", "", "", "", "", "S/N", "", "", "", "4002",
                 "78580000", "", "", "", "", "IMPLANTACAO", "HOJE"}}}}},
            {"Produtos", 3, 3, {}, {{"TESTPRODUTO", 3}, {"TESTPRODUTOEMPRESA", 3}, {"TESTPRODUTOMOVIMENTO", 1},
              {"TESTPRODUTOESTOQUE", 1}},
             {{"SELECT IdProduto, IdProdutoPrincipal, CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || "
               "RIGHT(CodBarras, 1) THEN 'INTERNO' ELSE CodBarras END, Descricao, DescComum, "
               "COALESCE(CAST(DataCadastro AS VARCHAR(30)), ''), Embalagem, IdSubGrupo, IdMarca, CodReferencia, "
               "COALESCE(CodNCM, ''), COALESCE(IdFornecedor, -1), CAST(PrecoVenda * 10000 AS BIGINT), "
               "CAST(Reposicao_Atual * 10000 AS BIGINT), CAST(Fabrica_Atual * 10000 AS BIGINT), "
               "CAST(Nota_Atual * 10000 AS BIGINT), Importacao, Nacional, Usuario FROM TEstProduto "
               "ORDER BY IdProduto",
               {// Its first 50 characters; 81 is UN; the three costs apart.
                {"10", "10", "7894900011517", "CAFE TORRADO EXTRA FORTE MOIDO NA HORA, PACOTE DE ",
                 "CAFE TORRADO EXTRA FORTE MOIDO NA HORA, PACOTE DE ", "2023-01-10", "UN", "1", "1", "REF-10",
                 "09012100", "3", "259900", "111111", "95000", "100000", "S", "S", "IMPLANTACAO"},
                // A short EAN: the internal code; CAIXA is CA.
                {"11", "11", "INTERNO", "CHA VERDE", "CHA VERDE", "", "CA", "1", "1", "", "", "-1", "45000", "0",
                 "0", "0", "S", "S", "IMPLANTACAO"},
                {"12", "12", "INTERNO", "SABAO EM PO", "SABAO EM PO", "", "UN", "1", "1", "", "", "-1", "0", "0",
                 "0", "0", "S", "S", "IMPLANTACAO"}}},
              // A stock above 9999999 and none give no movement.
              {"SELECT IdProduto, CAST(Qtde * 10000 AS BIGINT) FROM TEstProdutoMovimento ORDER BY IdProduto",
               {{"10", "125000"}}}}},
            {"Contas a Receber", 4, 3, {"Cliente: 77"}, {{"TRECDOCUMENTO", 3}, {"TRECPARCELA", 2}},
             {{"SELECT D.IdCliente, D.Documento, D.Complemento, CAST(D.Emissao AS VARCHAR(30)), "
               "CAST(D.Valor * 10000 AS BIGINT), D.Origem, D.QtdeParcela FROM TRecDocumento D ORDER BY D.Documento",
               {{"1", "1234", "Venda à prazo", "2024-01-10 00:00:00.0000", "1001235", "IMP", "1"},
                {"1", "1235", "Venda 1235", "2024-01-11 00:00:00.0000", "500000", "IMP", "1"},
                {"2", "1236", "", "2024-01-12 00:00:00.0000", "0", "IMP", "1"}}},
              {"SELECT P.IdCliente, D.Documento, P.Parcela, P.IdTipoDocumento, "
               "CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor * 10000 AS BIGINT), "
               "CAST(P.ValorBaixado * 10000 AS BIGINT), CAST(P.ValorPendente * 10000 AS BIGINT), "
               "COALESCE(CAST(P.UltimoRecebimento AS VARCHAR(10)), '') FROM TRecParcela P JOIN TRecDocumento D "
               "ON D.Empresa = P.Empresa AND D.IdDocumento = P.IdDocumento ORDER BY D.Documento",
               {{"1", "1234", "1", "1", "2024-02-10", "1001235", "0", "1001235", ""},
                // Settled: in full, on its payment date; the document of
                // value 0 has none.
                {"1", "1235", "1", "1", "2024-02-11", "500000", "500000", "0", "2024-02-05"}}}}},
            {"Contas a Pagar", 4, 4, {}, {{"TPAGDOCUMENTO", 4}, {"TPAGPARCELA", 4}},
             {{"SELECT D.IdFornecedor, D.Documento, COALESCE(D.Complemento, ''), CAST(D.Emissao AS VARCHAR(30)), "
               "CAST(D.Valor * 10000 AS BIGINT), CAST(D.Pago * 10000 AS BIGINT), D.Origem, D.QtdeParcela, "
               "P.Parcela, CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor * 10000 AS BIGINT), "
               "CAST(P.ValorPendente * 10000 AS BIGINT) FROM TPagDocumento D JOIN TPagParcela P ON "
               "P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento ORDER BY D.Documento",
               {// The pending value is the value less what was paid, to two
                // decimals; what was paid is not written on the document.
                {"3", "DUP1", "COMPRA A VISTA", "2024-01-05", "5001235", "0", "IMP", "1", "1", "2024-02-05",
                 "5001235", "5001200"},
                {"4", "DUP2", "", "2024-01-06", "3000000", "0", "IMP", "1", "1", "2024-02-06", "3000000", "0"},
                {"3", "DUP3", "PARCIAL", "2024-01-07", "2000000", "0", "IMP", "1", "1", "2024-02-07", "2000000",
                 "795000"},
                // Paid, but not settled ("A"): all of it pending.
                {"5", "DUP4", "", "2024-01-08", "800000", "0", "IMP", "1", "1", "2024-02-08", "800000",
                 "800000"}}}}},
        };
    }
};

const TContextoNi10 Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Ni10, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

class DriverNi10 : public TesteDriverTSQL::TTesteDriver {
protected:
    DriverNi10() : TTesteDriver("Ergontech", ClasseDriver<TDriverNi10>(), Conformidade::CidadesPadrao() + Conformidade::GrupoGeral(), Fixture()) {}
};

}  // namespace

// The open totals in the target are what the fixture's rows give by hand,
// to the cent: of the receivables of the clients the target has, the open
// row's 100.1235 (the settled one leaves nothing); of the payables, each
// row's value less what a settled row paid, to two decimals: 500.12 + 0 +
// 79.50 + 80.00.
TEST_F(DriverNi10, TheOpenTotalsAreTheFixturesToTheCent) {
    Inicia(Dialogo());
    EXPECT_TRUE(Importa("Clientes").Recusadas.empty());
    EXPECT_TRUE(Importa("Fornecedores").Recusadas.empty());
    EXPECT_EQ(Importa("Contas a Receber").Recusadas.size(), 1u);
    EXPECT_TRUE(Importa("Contas a Pagar").Recusadas.empty());
    EXPECT_EQ(AbertoReceber(), "100.12");
    EXPECT_EQ(AbertoPagar(), "659.62");
}

// "Ergontech", "Ni10" and "Alpha" are one driver: each asks the same
// question under the section "Ergontech" and offers the same imports, on a
// connection to the data source the dialog names, with its user; the
// password goes with the connection, nowhere else. A closed dialog stops
// the start with its message.
TEST_F(DriverNi10, TheThreeNamesAreOneDriverOnTheNamedDataSource) {
    TDrivers drivers;
    for (const char* nome : {"Ergontech", "Ni10", "Alpha"}) {
        drivers.Registra(nome, ClasseDriver<TDriverNi10>());
    }
    for (int i = 0; i < drivers.Count(); ++i) {
        SCOPED_TRACE(drivers.GetNome(i));
        OrigemTSQL::Responde(Fixture());
        Respostas.Servidor = Dialogo();
        drivers.AtivaItem(i, &Respostas);
        EXPECT_EQ(Respostas.UltimaSecaoServidor, "Ergontech");
        std::vector<std::string> nomes;
        for (auto& implementacao : DriverAtual->Implementacoes) {
            nomes.push_back(implementacao->Nome);
        }
        EXPECT_EQ(nomes, (std::vector<std::string>{"Clientes", "Fornecedores", "Produtos", "Contas a Receber",
                                                    "Contas a Pagar"}));
        Implementacao("Clientes").Abre();
        ASSERT_EQ(OrigemTSQL::Conexoes().size(), 1u);
        EXPECT_EQ(OrigemTSQL::Conexoes()[0].Database, "DSN=ERGON;Uid=sa;Pwd=" + std::string(Senha));
        Implementacao("Clientes").Fecha();
    }
    EXPECT_EQ(EngineTest::ReadFile(Dir.File("odbc.ini")).find(Senha), std::string::npos);
    Respostas.Servidor = nullptr;
    try {
        drivers.AtivaItem(0, &Respostas);
        ADD_FAILURE() << "started without a data source";
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "A Conexão não foi configurada corretamente");
    }
}

// Through FreeTDS for real: a data source whose server refuses the
// connection makes the first import fail with one message that names the
// data source and its server, and not the password.
TEST_F(DriverNi10, ARefusedServerFailsTheFirstImportNamingIt) {
    const std::string porta = std::to_string(OrigemTSQL::PortaFechada());
    OdbcIni::WriteUserDataSource("ERGON", "FreeTDS",
                                 {{"Driver", "FreeTDS"}, {"Server", "127.0.0.1"}, {"Port", porta},
                                  {"Database", "ergon"}, {"TDS_Version", "7.4"}});
    OrigemTSQL::SemStandIn semStandIn;
    Inicia(Dialogo());
    try {
        Implementacao("Clientes").Abre();
        ADD_FAILURE() << "a closed port answered";
    } catch (const ESourceDatabaseError& e) {
        EXPECT_NE(e.Message().find("\"ERGON\" (127.0.0.1:" + porta + ")"), std::string::npos) << e.Message();
        EXPECT_EQ(e.Message().find(Senha), std::string::npos) << e.Message();
    }
}

// The unit: upper case, trimmed, two characters; empty, 1 and 81 are UN. An
// EAN of more than 12 characters is kept, a shorter one gives the
// product's internal code.
TEST(Ni10Regras, UnitAndBarcode) {
    const std::pair<const char*, const char*> unidades[] = {
        {"81", "UN"}, {"1", "UN"}, {"", "UN"}, {"  ", "UN"}, {"CAIXA", "CA"}, {" kg ", "KG"}, {"L", "L"}, {"10", "10"}};
    for (const auto& [unidade, esperada] : unidades) {
        SCOPED_TRACE(unidade);
        EXPECT_EQ(TProdutoNi10::Unidade(unidade), esperada);
    }
    auto produto = TProdutoNi10::Create();
    produto->SetIdProduto(42);
    EXPECT_EQ(produto->CodigoBarras("7894900011517"), "7894900011517");
    EXPECT_EQ(produto->CodigoBarras("789490001151"), URegrasLeitura::CodigoInterno(42));
    EXPECT_EQ(produto->CodigoBarras(""), URegrasLeitura::CodigoInterno(42));
}
