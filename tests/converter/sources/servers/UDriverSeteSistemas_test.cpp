// The Sete/Data7 driver on SQL Server, answered by the stand-in with the
// rows Sete's statements give (typed as FreeTDS reports SQL Server's
// columns): its five imports through the conformance suite (the groups
// copied as sub-groups before the products), what lands in the target
// column by column, the open totals against the fixture's rows, the
// connection it asks for, and a refused connection through FreeTDS.
#include "converter/sources/servers/UDriverSeteSistemas.h"

#include "foundation/DovDatabaseConfig.h"
#include "platform/ConnectionString.h"
#include "platform/SourceOdbc.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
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

// The statements as Sete's SQL Server driver sends them.
const char* const SQLFornecedores =
    "SELECT f.CodFornecedor, f.NomeFantasia, f.RazaoSocial, f.TipoPessoa, f.cnpj_cpf, f.InscricaoEstadual, "
    "f.Contato, f.CelularContato, f.RegimeTributario, f.Email, f.Endereco, f.Bairro, f.Cep, f.Complemento, "
    "f.Telefone, f.Fax, c.CodigoIBGE FROM Fornecedor f LEFT JOIN Municipio c ON (c.CodMunicipio=f.CodMunicipio)";
const char* const SQLClientes =
    "SELECT Cli.CodCliente, Cli.Nome, Cli.NomeFantasia, Cli.TipoPessoa, Cli.NomeFantasia, Cli.Endereco, "
    "Cli.Bairro, Cli.CEP, Cli.Numero, Cli.Complemento, Cli.Telefone, Cli.CNPJ_CPF, Cli.Contato, "
    "Cli.InscricaoEstadual, Cli.EMail, Cli.Observacao +' '+ Cli.Observacao2 as obs, Cli.DataNascimento, "
    "Cli.NomePai, Cli.NomeMae, Cli.Celular, Cli.Ativo, Cli.RG, Cli.OrgaoEmissorRG, Cli.UFOrgaoEmissorRG, "
    "c.CodigoIBGE FROM Cliente Cli LEFT JOIN Municipio c ON (c.CodMunicipio = Cli.CodMunicipio)";
// Prices, costs and stocks are cast to Float and typed float in the fixture, while
// PercentualComissao is sent as it is and stays decimal(18,4). The LEFT JOINs keep a product that
// has no cost or stock row, with NULL in those columns, which is what product 101 exercises. The
// alias PrecoVendaAnterioras is spelt the same in the fixture's column list; change both together.
const char* const SQLProdutos =
    "SELECT Pro.CodProduto, Pro.Nome, Pro.Descricao, Pro.CodUnidadeMedida, Pro.DataCadastro, "
    "Pro.CodFornecedorPadrao, Pro.PercentualComissao, Pro.CodGrupoTributacao, Pro.CodClasseProduto, "
    "Pro.CodCategoriaProduto, Pro.CodigoReferencia, Pro.CodigoOriginal, Pro.CodigoFabricante, "
    "Pro.CodigoFornecedor, Pro.DataUltimaVenda, CAST(Pro.PrecoVenda as Float) PrecoVenda, "
    "CAST(Pro.MargemLucro as Float) MargemLucro, CAST(Pro.CustoMedio as Float) CustoMedio, "
    "CAST(Pro.ValorCustoReposicao as Float) ValorCustoReposicao, CAST(Pro.CustoAtual as Float) CustoAtual, "
    "CAST(Pro.UltimoPrecoCompra as Float) UltimoPrecoCompra, CAST(Cup.CustoCompra as Float) CustoCompra, "
    "CAST(Pro.PrecoVendaAnterior as Float) PrecoVendaAnterioras, Pro.Ativo, Pro.MovimentaEstoque, "
    "Pro.Aplicacao, Pro.Endereco, Pro.ControlaLote, Pro.NCM, Pro.CodigoBarras1, Pro.CodGrupoProduto, "
    "CAST(Est.SaldoAtual as Float) EstoqueFisico, CAST(Estf.SaldoAtual as Float) EstoqueContabil FROM Produto "
    "Pro LEFT JOIN CustoProduto Cup on (Pro.CodProduto = Cup.CodProduto) LEFT JOIN SaldoEstoque Est on "
    "(Pro.CodProduto = Est.CodProduto) LEFT JOIN SaldoEstoqueFiscal Estf on (Pro.CodProduto = Estf.CodProduto)";
// Two columns are constants: every group of the source goes under group 1, and its user is
// IMPORTACAO. That user sets the copied rows apart from the row GERAL, which the target has
// beforehand with an empty user.
const char* const SQLSubGrupos =
    "SELECT Gru.CodGrupoProduto as IdSubGrupo, 1 AS IdGrupo, Gru.Nome as Descricao, 'IMPORTACAO' AS Usuario "
    "FROM GrupoProduto Gru ";
// FORMAT turns the dates into text, hence nvarchar(4000) in the fixture and a reader that has to
// parse dd/MM/yyyy. SaldoReceber is the one amount left without a cast, so it arrives as money
// with four decimals, such as 60.0002. The filter and the order are the server's work: the fixture
// lists rows that would already pass, in order of client, apart from the date of title 503, which
// FORMAT would not write that way.
const char* const SQLReceber =
    "SELECT CodEmpresa, CodContaReceber, Parcela, CodCliente, FORMAT(DataEmissao, 'dd/MM/yyyy') DataEmissao, "
    "FORMAT(DataVencimento, 'dd/MM/yyyy') DataVencimento, CAST(Valor as Float) Valor, Historico + ' ' + "
    "Observacao as Obs, CAST(ValorRecebido as Float) ValorRecebido, FORMAT(DataRecebimento, 'dd/MM/yyyy') "
    "DataRecebimento, SaldoReceber, CAST(ValorDocumento as Float) ValorDocumento, QuantidadeParcelas FROM "
    "ContaReceber WHERE CodRenegociacaoContaReceber is null and Status <> 'C' and CodEmpresa = 1 and "
    "SaldoReceber > 0 ORDER BY CodEmpresa, CodCliente";
// Unlike the receivables, this statement has no company filter and no ORDER BY, so the rows come
// in whatever order the server gives; the expectations sort by document and instalment instead. A
// NULL Status fails both <> comparisons in SQL, so such a title is left out along with those
// marked C and B.
const char* const SQLPagar =
    "SELECT CodContaPagar, Parcela, CodTipoTitulo, CodFornecedor, FORMAT(DataEmissao, 'dd/MM/yyyy') "
    "DataEmissao, FORMAT(DataVencimento, 'dd/MM/yyyy') DataVencimento, CAST(Valor as Float) Valor, "
    "CAST(SaldoPagar as Float) SaldoPagar, CAST(ValorPago as Float) ValorPago, Historico + ' ' + Observacao as "
    "Obs, Status, CodNatureza, NumeroDocumento, CAST(PercentualMulta as Float) PercentualMulta, "
    "CodRenegociacaoContaPagar, Situacao, CodEmpresa FROM ContaPagar WHERE SaldoPagar > 0 AND Status <> 'C' "
    "AND Status <> 'B' ";

// What Sete's database answers: the columns as each select list types
// them, the rows awkward.
std::vector<OrigemTSQL::TResposta> Origem() {
    // Thirty characters fill the source's varchar(30) exactly, so the value is valid there; the
    // target is expected to keep the first 20.
    const std::string longa(30, 'I');
    // An answer is a statement, its columns as name and type, and its rows. A row needs one cell
    // for each column, in the order of the select list: 17 for a supplier, 25 for a client. Nulo
    // and "" are different inputs, and the rows mix them on purpose. The rows also refer to one
    // another: product 100 uses group 7 and supplier 10, while receivable 502 names client 77 and
    // payable 4 names supplier 99, neither of which exists, so that both get refused.
    return {
        {SQLFornecedores,
         {{"CodFornecedor", "int"}, {"NomeFantasia", "varchar(60)"}, {"RazaoSocial", "varchar(60)"},
          {"TipoPessoa", "char(1)"}, {"cnpj_cpf", "varchar(18)"}, {"InscricaoEstadual", "varchar(30)"},
          {"Contato", "varchar(40)"}, {"CelularContato", "varchar(20)"}, {"RegimeTributario", "int"},
          {"Email", "varchar(80)"}, {"Endereco", "varchar(80)"}, {"Bairro", "varchar(40)"}, {"Cep", "varchar(9)"},
          {"Complemento", "varchar(40)"}, {"Telefone", "varchar(20)"}, {"Fax", "varchar(20)"}, {"CodigoIBGE", "int"}},
         {{"10", "Ação Distribuidora", "Distribuidora Ação Ltda", "J", "11.222.333/0001-81", "13.555.666-7",
           "José Núñez", "(66) 99988-7766", "1", "Vendas@Ação.com.br", "Rua 7 de Setembro 1200", "Jardim América",
           "78550-000", "Sala 2", "(66) 3531-0000", "(66) 3531-0001", "5107909"},
          {"11", Nulo, "maria souza", "j", "111.444.777-35", "", Nulo, Nulo, Nulo, Nulo, "Avenida Sem Número",
           "Centro", Nulo, Nulo, Nulo, Nulo, "9999999"},
          // A state registration longer than the target's column.
          {"12", "Longo", "Fornecedor Longo", "J", "", longa, "", "", "1", "", "", "", "", "", "", "", Nulo}}},
        {SQLClientes,
         {{"CodCliente", "int"}, {"Nome", "varchar(60)"}, {"NomeFantasia", "varchar(60)"}, {"TipoPessoa", "char(1)"},
          {"NomeFantasia", "varchar(60)"}, {"Endereco", "varchar(80)"}, {"Bairro", "varchar(40)"},
          {"CEP", "varchar(9)"}, {"Numero", "varchar(10)"}, {"Complemento", "varchar(40)"},
          {"Telefone", "varchar(20)"}, {"CNPJ_CPF", "varchar(18)"}, {"Contato", "varchar(40)"},
          {"InscricaoEstadual", "varchar(20)"}, {"EMail", "varchar(80)"}, {"obs", "varchar(501)"},
          {"DataNascimento", "datetime"}, {"NomePai", "varchar(60)"}, {"NomeMae", "varchar(60)"},
          {"Celular", "varchar(20)"}, {"Ativo", "char(1)"}, {"RG", "varchar(20)"}, {"OrgaoEmissorRG", "varchar(10)"},
          {"UFOrgaoEmissorRG", "char(2)"}, {"CodigoIBGE", "int"}},
         {{"1", "João da Silva", "Joãozinho", "F", "Joãozinho", "Rua São João, 45 apto 3", "Centro Sul",
           "78005-000", "45", "Casa", "(65) 3322-1100", "529.982.247-25", "Maria", "", "Joao@Silva.com.br",
           "Cliente antigo desde 2001", "1980-02-29 00:00:00", "  José da Silva ", "Ana da Silva  ",
           "(65) 99911-2233", "S", "12.345.678-9", "SSP", "MT", "5103403"},
          // A legal person: no natural-person detail; any IE makes it a
          // contributor (stored "1"), even an exempt one.
          {"2", "Comércio Ação Ltda", "Ação", "J", "Ação", "Av. das Itaúbas", "Setor Industrial", "78550000",
           Nulo, Nulo, Nulo, "11.222.333/0001-81", Nulo, " ISENTO ", Nulo, Nulo, Nulo, "Pai", "Mãe", Nulo, "S",
           Nulo, Nulo, Nulo, "5107909"},
          // "j" is not "J"; an IBGE code no target city has.
          {"3", "pedro núñez", "", "j", "", "Travessa Sem Número", "", "", "", "", "", "", "", "", "", "", Nulo, Nulo,
           Nulo, "", "N", "", "", "", "9999999"},
          // A name longer than the target's column.
          {"4", std::string(120, 'N'), "", "F", "", "", "", "", "", "", "", "", "", "", "", "", Nulo, Nulo, Nulo,
           "", "S", "", "", "", Nulo}}},
        {SQLSubGrupos,
         {{"IdSubGrupo", "int"}, {"IdGrupo", "int"}, {"Descricao", "varchar(40)"}, {"Usuario", "varchar(10)"}},
         {{"7", "1", "Mercearia", "IMPORTACAO"}, {"8", "1", "Açougue", "IMPORTACAO"}}},
        {SQLProdutos,
         {{"CodProduto", "int"}, {"Nome", "varchar(60)"}, {"Descricao", "varchar(200)"},
          {"CodUnidadeMedida", "varchar(6)"}, {"DataCadastro", "datetime"}, {"CodFornecedorPadrao", "int"},
          {"PercentualComissao", "decimal(18,4)"}, {"CodGrupoTributacao", "int"}, {"CodClasseProduto", "int"},
          {"CodCategoriaProduto", "int"}, {"CodigoReferencia", "varchar(20)"}, {"CodigoOriginal", "varchar(20)"},
          {"CodigoFabricante", "varchar(20)"}, {"CodigoFornecedor", "varchar(20)"}, {"DataUltimaVenda", "datetime"},
          {"PrecoVenda", "float"}, {"MargemLucro", "float"}, {"CustoMedio", "float"},
          {"ValorCustoReposicao", "float"}, {"CustoAtual", "float"}, {"UltimoPrecoCompra", "float"},
          {"CustoCompra", "float"}, {"PrecoVendaAnterioras", "float"}, {"Ativo", "char(1)"},
          {"MovimentaEstoque", "char(1)"}, {"Aplicacao", "varchar(max)"}, {"Endereco", "varchar(20)"},
          {"ControlaLote", "char(1)"}, {"NCM", "varchar(10)"}, {"CodigoBarras1", "varchar(20)"},
          {"CodGrupoProduto", "int"}, {"EstoqueFisico", "float"}, {"EstoqueContabil", "float"}},
         {{"100", "Café Torrado 500g", "Café torrado e moído", "KG", "2023-01-10 00:00:00", "10", "2.5000", "1", "1",
           "1", "CAF-500", "X1", "FAB-9", "F-1", "2025-12-31 23:59:59", "12.34565", "43", "5", "6.25", "6",
           "5.9", "5.50005", "11", "S", "S", "Uso culinário", "A1", "N", "09012100", "7891234567895", "7",
           "7", "5"},
          // No group, no price, no stock kept, no barcode: the internal one.
          {"101", "Chá verde", Nulo, "UN", Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo,
           Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, "s", "S", Nulo, Nulo, "S", Nulo, "", Nulo, Nulo, "-2"}}},
        {SQLReceber,
         {{"CodEmpresa", "int"}, {"CodContaReceber", "int"}, {"Parcela", "varchar(5)"}, {"CodCliente", "int"},
          {"DataEmissao", "nvarchar(4000)"}, {"DataVencimento", "nvarchar(4000)"}, {"Valor", "float"},
          {"Obs", "varchar(401)"}, {"ValorRecebido", "float"}, {"DataRecebimento", "nvarchar(4000)"},
          {"SaldoReceber", "money"}, {"ValorDocumento", "float"}, {"QuantidadeParcelas", "int"}},
         {// Partly received, the value with a fifth decimal.
          {"1", "500", "1", "1", "10/01/2026", "10/02/2026", "100.00005", "Venda 500 balcão", "39.99994",
           "05/02/2026", "60.0002", "200", "2"},
          {"1", "501", "2A", "2", "15/01/2026", "29/02/2028", "250.5", Nulo, "0", Nulo, "250.5000", "250.5", Nulo},
          // A date in another format refuses its row.
          {"1", "503", "1", "3", "2026-01-31", "28/02/2026", "20", "", "0", Nulo, "20.0000", "20", "1"},
          {"1", "502", "1", "77", "15/01/2026", "15/02/2026", "10", "", "0", Nulo, "10.0000", "10", "1"}}},
        {SQLPagar,
         {{"CodContaPagar", "int"}, {"Parcela", "int"}, {"CodTipoTitulo", "varchar(3)"}, {"CodFornecedor", "int"},
          {"DataEmissao", "nvarchar(4000)"}, {"DataVencimento", "nvarchar(4000)"}, {"Valor", "float"},
          {"SaldoPagar", "float"}, {"ValorPago", "float"}, {"Obs", "varchar(401)"}, {"Status", "char(1)"},
          {"CodNatureza", "int"}, {"NumeroDocumento", "varchar(20)"}, {"PercentualMulta", "float"},
          {"CodRenegociacaoContaPagar", "int"}, {"Situacao", "char(1)"}, {"CodEmpresa", "int"}},
         {{"1", "1", "CH", "10", "05/01/2026", "05/02/2026", "100", "70", "30", "Compra de café", "A", "1", "DUP-1",
           "2", Nulo, "A", "1"},
          // The paid part rounds the pending value to two decimals.
          {"2", "1", "BL", "11", "06/01/2026", "06/03/2026", "50.12345", "50.12345", "0", Nulo, "A", "1", "BOL-2",
           "0", Nulo, "A", "1"},
          // Kinds are compared as written.
          {"3", "1", "ch", "10", "07/01/2026", "07/02/2026", "80", "80", "0", "", "A", "1", "DUP-3", "0", Nulo,
           "A", "1"},
          {"4", "1", "DP", "99", "08/01/2026", "08/02/2026", "15", "15", "0", "", "A", "1", "DUP-4", "0", Nulo, "A",
           "1"}}},
    };
}

// The answer to the server dialog.
TInterfacePtr<IDatabaseConfig> Dialogo(const std::string& servidor = "srv-sete,1433") {
    // The arguments are server, database, user and password, in that order. The server is written
    // the SQL Server way, host and port parted by a comma; the connection test below checks that
    // the two are split again for FreeTDS. The password is a distinctive text so that the tests
    // can search logs and messages for it.
    return TDatabaseConfig::Create(servidor, "SETE", "sete_leitura", "s3gr3do-sete");
}

// Gives the conformance suite what is particular to this driver: the source's answers, the result
// expected of each import, and the points where the driver departs from the suite's general rules,
// each with its reason. It has no data of its own and its methods are const, so one shared object
// can serve the whole suite.
class TContextoSete : public TesteDriverServidor::TContextoImportacoes {
public:
    std::string Nome() const override { return "SeteSQLServer"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverSeteSistemas>(); }
    // The unnamed argument is not used: whatever it holds, the answers to all six statements are
    // put in place, five for the imports and one for the sub-groups the product import copies
    // first.
    void PreparaOrigem(const std::string&, TRespostasOrigem& respostas) const override {
        OrigemTSQL::Responde(Origem());
        // The driver takes its server from this answer. Left out, it would start with no import,
        // the case SemRespostaNaoImporta describes.
        respostas.Servidor = Dialogo();
    }
    // An entry holds the import's name, the rows read, the rows imported, a piece of text for each
    // refusal, the rows added per table, and queries with the rows they must return. For the
    // receivables that is 4 read, 2 imported and 2 refused. The counts are of added rows:
    // TESTSUBGRUPO says 2 although its query lists 3, because GERAL was there before. Suppliers
    // and clients come before the accounts that refer to them.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Amounts are compared as whole ten-thousandths, which avoids any question of decimal
        // formatting: a price of 12.34565 is stored as 12.3457 and read back as 123457. A city is
        // found by its IBGE code, so 5107909 gives 4001, and one not found shows as -1 through
        // COALESCE. A client's house number also comes from the digits of the street, not from the
        // source's Numero: "Rua São João, 45 apto 3" gives 453 although Numero says 45. Client 3,
        // of type "j", counts as a natural person, hence 3 rows in TGERPESSOAFISICA.
        return {
            {"Fornecedores", 3, 3, {}, {{"TPAGFORNECEDOR", 3}},
             {{"SELECT IdFornecedor, Nome, Fantasia, Tipo, CPFCNPJ, RGIE, Contato, ContatoFone, Email, VendedorEmail, "
               "Endereco, Numero, Bairro, COALESCE(IdCidade, -1), CEP, Complemento, Fone, Fax, Usuario, Status, "
               "CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE 'OUTRA' END "
               "FROM TPagFornecedor ORDER BY IdFornecedor",
               {// The house number is every digit of the street.
                {"10", "DISTRIBUIDORA ACAO LTDA", "ACAO DISTRIBUIDORA", "J", "11222333000181", "13.555.666-7",
                 "JOSE NUNEZ", "66999887766", "vendas@acao.com.br", "vendas@acao.com.br", "RUA 7 DE SETEMBRO 1200",
                 "71200", "Jardim America", "4001", "78550000", "Sala 2", "6635310000", "6635310001", "IMPLANTACAO",
                 "A", "HOJE"},
                {"11", "MARIA SOUZA", "", "F", "11144477735", "", "", "", "", "", "AVENIDA SEM NUMERO", "S/N",
                 "Centro", "-1", "", "", "", "", "IMPLANTACAO", "A", "HOJE"},
                // What the target keeps of an over-long registration.
                {"12", "FORNECEDOR LONGO", "LONGO", "J", "", std::string(20, 'I'), "", "", "", "", "", "S/N", "", "-1",
                 "", "", "", "", "IMPLANTACAO", "A", "HOJE"}}}}},
            {"Clientes", 4, 4, {},
             {{"TGERPESSOA", 4}, {"TRECCLIENTEEMPRESA", 4}, {"TRECCLIENTEENDERECO", 4}, {"TGERPESSOAFISICA", 3}},
             {{"SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, COALESCE(OrgaoExpedidor, ''), indIEDest, Obs, "
               "Contato, ContatoFone, Endereco, Numero, Complemento, Bairro, COALESCE(IdCidade, -1), CEP, Fone, "
               "Email, Ativo, CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE 'OUTRA' END "
               "FROM TGerPessoa ORDER BY IdPessoa",
               {{"1", "JOAO DA SILVA", "JOAOZINHO", "F", "52998224725", "123456789", "SSP/MT", "9",
                 "Cliente antigo desde 2001", "MARIA", "65999112233", "RUA SAO JOAO, 45 APTO 3", "453", "Casa",
                 "Centro Sul", "3998", "78005000", "6533221100", "joao@silva.com.br", "S", "HOJE"},
                {"2", "COMERCIO ACAO LTDA", "ACAO", "J", "11222333000181", "ISENTO", "", "1", "", "", "",
                 "AV. DAS ITAUBAS", "S/N", "", "Setor Industrial", "4001", "78550000", "", "", "S", "HOJE"},
                {"3", "PEDRO NUNEZ", "", "F", "", "", "", "9", "", "", "", "TRAVESSA SEM NUMERO", "S/N", "", "", "-1",
                 "", "", "", "S", "HOJE"},
                // What the target keeps of an over-long name.
                {"4", std::string(100, 'N'), "", "F", "", "", "", "9", "", "", "", "", "S/N", "", "", "-1", "", "", "",
                 "S", "HOJE"}}},
              {"SELECT IdPessoa, COALESCE(FiliacaoPai, ''), COALESCE(FiliacaoMae, '') FROM TGerPessoaFisica "
               "ORDER BY IdPessoa",
               {{"1", "José da Silva", "Ana da Silva"}, {"3", "", ""}, {"4", "", ""}}}}},
            {"Produtos", 2, 2, {},
             {{"TESTSUBGRUPO", 2}, {"TESTPRODUTO", 2}, {"TESTPRODUTOEMPRESA", 2}, {"TESTPRODUTOESTOQUE", 2},
              {"TESTPRODUTOMOVIMENTO", 2}},
             {{"SELECT IdSubGrupo, IdGrupo, Descricao, Usuario FROM TEstSubGrupo ORDER BY IdSubGrupo",
               {{"1", "1", "GERAL", ""}, {"7", "1", "Mercearia", "IMPORTACAO"}, {"8", "1", "Açougue", "IMPORTACAO"}}},
              {"SELECT IdProduto, CASE WHEN CodBarras = '110010' || LPAD(IdProduto, 6, '0') || RIGHT(CodBarras, 1) "
               "THEN 'INTERNO' ELSE CodBarras END, Descricao, DescComum, Embalagem, Ativo, ControlaLote, "
               "CodReferencia, COALESCE(CodFabricante, ''), COALESCE(CodNCM, ''), IdSubGrupo, "
               "CAST(PrecoVenda * 10000 AS BIGINT), CAST(Reposicao_Atual * 10000 AS BIGINT), "
               "CAST(Fabrica_Atual * 10000 AS BIGINT), CAST(Nota_Atual * 10000 AS BIGINT), "
               "CAST(ComissaoVista * 10000 AS BIGINT) FROM TEstProduto ORDER BY IdProduto",
               {// The price and the purchase cost rounded once from their
                // fifth decimal.
                {"100", "7891234567895", "Café Torrado 500g", "Café Torrado 500g", "KG", "S", "N", "CAF-500", "FAB-9",
                 "09012100", "7", "123457", "62500", "55001", "55001", "25000"},
                // "s" is not "S"; a NULL group stays in the general one.
                {"101", "INTERNO", "Chá verde", "Chá verde", "UN", "N", "S", "", "", "", "1", "0", "0", "0", "0",
                 "0"}}},
              // Only a stock above 0 opens a store: 5 in store 1 and 7 in
              // the fiscal store of the first product.
              {"SELECT IdProduto, IdAlmox, CAST(Qtde * 10000 AS BIGINT) FROM TEstProdutoMovimento "
               "ORDER BY IdProduto, IdAlmox",
               {{"100", "1", "50000"}, {"100", "99", "70000"}}}}},
            {"Contas a Receber", 4, 2, {"Cliente: 3 Mensagem: '2026-01-31' não é uma data", "Cliente: 77"}, {{"TRECDOCUMENTO", 2}, {"TRECPARCELA", 2}},
             {{"SELECT D.IdCliente, D.Documento, D.Complemento, CAST(D.Emissao AS DATE), "
               "CAST(D.Valor * 10000 AS BIGINT), D.Origem, D.QtdeParcela, P.Parcela, "
               "P.IdTipoDocumento, CAST(P.Vencimento AS DATE), CAST(P.Valor * 10000 AS BIGINT), "
               "CAST(P.ValorBaixado * 10000 AS BIGINT), CAST(P.ValorPendente * 10000 AS BIGINT), "
               "COALESCE(CAST(CAST(P.UltimoRecebimento AS DATE) AS VARCHAR(10)), '') "
               "FROM TRecDocumento D JOIN TRecParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento "
               "ORDER BY D.Documento",
               {{"1", "500", "Venda 500 balcão", "10/01/2026", "1000001", "IMP", "2", "1", "1", "10/02/2026",
                 "1000001", "399999", "600002", "2026-02-05"},
                // Instalment "2A" is the first; no count is one instalment.
                {"2", "501", "", "15/01/2026", "2505000", "IMP", "1", "1", "1", "29/02/2028", "2505000", "0",
                 "2505000", ""}}}}},
            // The part paid is also the ERP's settled instalment 0, paid at
            // once, with its financial record.
            {"Contas a Pagar", 4, 3, {"Lancamento"}, {{"TPAGDOCUMENTO", 3}, {"TPAGPARCELA", 4}, {"TREGREGISTRO", 1}},
             {{"SELECT D.IdFornecedor, D.Documento, D.IdTipo, COALESCE(D.Complemento, ''), CAST(D.Emissao AS DATE), "
               "CAST(D.Valor * 10000 AS BIGINT), CAST(D.Pago * 10000 AS BIGINT), D.Origem, D.QtdeParcela, P.Parcela, "
               "CAST(P.Vencimento AS DATE), CAST(P.Valor * 10000 AS BIGINT), CAST(P.ValorBaixado * 10000 AS BIGINT), "
               "CAST(P.ValorPendente * 10000 AS BIGINT) FROM TPagDocumento D JOIN TPagParcela P "
               "ON P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento ORDER BY D.Documento, P.Parcela",
               {// The value rounded once from its fifth decimal; pending to
                // two decimals.
                {"11", "BOL-2", "2", "", "06/01/2026", "501235", "0", "IMP", "1", "1", "06/03/2026", "501235", "0",
                 "501200"},
                {"10", "DUP-1", "3", "COMPRA DE CAFE", "05/01/2026", "1000000", "300000", "IMP", "1", "0", "",
                 "300000", "300000", "0"},
                // The ERP keeps the settled part on instalment 0 alone.
                {"10", "DUP-1", "3", "COMPRA DE CAFE", "05/01/2026", "1000000", "300000", "IMP", "1", "1",
                 "05/02/2026", "1000000", "0", "700000"},
                {"10", "DUP-3", "1", "", "07/01/2026", "800000", "0", "IMP", "1", "1", "07/02/2026", "800000", "0",
                 "800000"}}}}},
        };
    }
    // A peculiarity is a flag saying that the departure applies, with the reason in words.
    Conformidade::TPeculiaridade SemRespostaNaoImporta() const override {
        return {true, "a closed connection dialog starts the driver with no import"};
    }
    // Names the tables that still hold rows after an import's clean-up. The two cases here go by
    // table alone, whichever import is asked about; other tables are left to the base class, so a
    // rule shared by several drivers is not lost by this override.
    Conformidade::TPeculiaridade LimpezaMantem(const std::string& importacao,
                                               const std::string& tabela) const override {
        // After the products are cleaned up, the two copied groups, 7 and 8, are still in the
        // table.
        if (tabela == "TESTSUBGRUPO") {
            return {true, "the sub-groups copied before the products stay: the clean-up deletes products"};
        }
        // With this fixture that is one record, for the 30 already paid on DUP-1, the single
        // payable with a paid amount.
        if (tabela == "TREGREGISTRO") {
            return {true, "the payables' clean-up leaves the financial records of the amounts paid at once"};
        }
        return TContextoImportacoes::LimpezaMantem(importacao, tabela);
    }
    // Names the tables written to before an import's first row. Both the import and the table must
    // match, since the sub-groups are copied by the product import and by no other; for any other
    // pair the empty value declares no departure.
    Conformidade::TPeculiaridade PassoAntesGrava(const std::string& importacao,
                                                 const std::string& tabela) const override {
        if (importacao == "Produtos" && tabela == "TESTSUBGRUPO") {
            return {true, "the groups are copied as sub-groups before the products' first row"};
        }
        return {};
    }
};

// The suite is given the address of this object and not a copy, so it needs static storage: the
// tests run long after the instantiation below has been registered, when a local object would be
// gone.
const TContextoSete Contexto;

}  // namespace

// There is a single value, so the suite's tests run once each for this driver. A second
// configuration of the driver would be another context object added to Values.
INSTANTIATE_TEST_SUITE_P(SeteSQLServer, ConformidadeDriver, ::testing::Values(&Contexto),
                         Conformidade::NomeDoContexto);

namespace {

// A started Sete driver over the stand-in's rows on a fresh target.
class DriverSeteSistemas : public TesteDriverServidor::TTesteDriver<TDriverSeteSistemas> {
protected:
    // The text is the driver's full name, the same one under which the FreeTDS test below
    // registers the class; keep the two alike.
    DriverSeteSistemas() : TTesteDriver("Sete/Data7 (1.570) [SQL Server]") {}
    // Puts in place the same rows and dialog answer as the conformance context, so both kinds of
    // test start from one fixture. They have to be ready before the driver starts, because the
    // server is asked for during the start: ConnectsToTheServerTheDialogGave finds the section
    // recorded before it has opened anything.
    void PreparaOrigem(TRespostasOrigem& respostas) override {
        OrigemTSQL::Responde(Origem());
        respostas.Servidor = Dialogo();
    }
};

}  // namespace

// The open totals in the target are what the fixture's rows give by the
// readers' mapping, to the cent: of the receivables of clients the target
// has (documents 500 and 501), SaldoReceber, 60.0002 + 250.50; of the
// payables of suppliers it has, the value less what was paid, each to two
// decimals: (100 - 30) + 50.12 + 80.
TEST_F(DriverSeteSistemas, TheOpenTotalsAreTheFixturesToTheCent) {
    // Suppliers and clients go first because an account whose client or supplier is not in the
    // target is refused. Without these two lines the good titles would be refused as well, and the
    // counts and totals below would not hold.
    Executa("Fornecedores");
    Executa("Clientes");
    // Title 503 is refused for its date, 2026-01-31, and title 502 for client 77.
    EXPECT_EQ(Executa("Contas a Receber").Recusadas.size(), 2u);
    // The refused one is title 4, whose supplier 99 does not exist.
    EXPECT_EQ(Executa("Contas a Pagar").Recusadas.size(), 1u);
    // The sum is rounded to cents in the database and compared as text, so no floating point
    // enters the check: 60.0002 + 250.5 = 310.5002, which gives 310.50.
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TRecParcela"),
              "310.50");
    // DUP-1 has two instalments here, but the settled instalment 0 has nothing pending and adds 0.
    // The rest is 70 + 50.12 + 80.
    EXPECT_EQ(Alvo("SELECT CAST(CAST(SUM(ValorPendente) AS NUMERIC(18,2)) AS VARCHAR(30)) FROM TPagParcela"),
              "200.12");
    // The refused rows' log holds no password.
    std::string log = EngineTest::ReadFile(Dir.File("importacao.log"));
    // This check gives the next one its meaning: an empty log would also hold no password. The log
    // writes the client without the colon that the refusal texts in Importacoes() have.
    EXPECT_NE(log.find("Cliente 77"), std::string::npos) << log;
    EXPECT_EQ(log.find("s3gr3do-sete"), std::string::npos);
}

// The driver asks for the server under its section and connects to what
// the dialog gave, through FreeTDS.
TEST_F(DriverSeteSistemas, ConnectsToTheServerTheDialogGave) {
    // Nothing has been opened yet at this point, so the section was recorded while the fixture
    // started the driver.
    EXPECT_EQ(Respostas.UltimaSecaoServidor, "Sete");
    // Opening the reader is enough to make the driver connect; no row has to be imported.
    Implementacao("Fornecedores").Abre();
    // An ASSERT and not an EXPECT, since the next statement reads element 0 and must not run on an
    // empty list. It also shows that one opening makes one connection.
    ASSERT_EQ(OrigemTSQL::Conexoes().size(), 1u);
    // The string is taken apart into pairs, so the checks don't depend on the order of its keys or
    // on how a value is quoted.
    ConnectionString::TPairs pares =
        ConnectionString::Parse(SourceOdbc::OdbcConnectionString(OrigemTSQL::Conexoes()[0]));
    EXPECT_EQ(ConnectionString::Find(pares, "Driver"), "FreeTDS");
    // The dialog gave "srv-sete,1433": the part before the comma must end up here and the part
    // after it in Port.
    EXPECT_EQ(ConnectionString::Find(pares, "Server"), "srv-sete");
    EXPECT_EQ(ConnectionString::Find(pares, "Port"), "1433");
    EXPECT_EQ(ConnectionString::Find(pares, "Database"), "SETE");
    EXPECT_EQ(ConnectionString::Find(pares, "UID"), "sete_leitura");
    EXPECT_EQ(ConnectionString::Find(pares, "PWD"), "s3gr3do-sete");
}

// The reader steps that stand alone, as tables of cases.
TEST(LeitoresSete, InstalmentNumbersAndTitleKinds) {
    // A text that is a whole number once the spaces around it are gone gives that number, so " 3 "
    // is 3. Anything else gives 1: "2A" is not cut down to 2, and an empty text counts as a first
    // instalment.
    const struct {
        const char* parcela;
        int numero;
    } parcelas[] = {{"1", 1}, {"2", 2}, {" 3 ", 3}, {"2A", 1}, {"", 1}, {"A", 1}};
    for (const auto& c : parcelas) {
        EXPECT_EQ(TContaReceberSeteSistemas::NumeroParcela(c.parcela), c.numero) << c.parcela;
    }
    // CH and BL are matched exactly, with their case and without trimming, so "ch" and "CH " both
    // fall to 1. That is also what DP gets, so 1 stands for every kind in this table other than
    // those two.
    const struct {
        const char* tipo;
        int idTipo;
    } tipos[] = {{"CH", 3}, {"BL", 2}, {"DP", 1}, {"ch", 1}, {"bl", 1}, {"", 1}, {"CH ", 1}};
    // The brackets in the failure message make a trailing space visible, as in the last case.
    for (const auto& c : tipos) {
        EXPECT_EQ(TContaPagarSeteSistemas::TipoTitulo(c.tipo), c.idTipo) << "[" << c.tipo << "]";
    }
}

// Through FreeTDS for real, a server that refuses the connection fails the
// first import with one message that names the server and not the
// password.
TEST(DriverSeteSistemasFreeTDS, ARefusedServerFailsTheFirstImportNamingIt) {
    // Locals are destroyed in reverse order, so the target database, declared first, outlives the
    // services, the answers and the driver registry that follow it.
    TestSupport::TargetDatabase destino{Conformidade::CidadesPadrao()};
    TestSupport::StartupServices servicos;
    OrigemTSQL::SemStandIn semStandIn;
    TRespostasOrigem respostas;
    // The host is the loopback address and the port one with no listener, so the refusal needs no
    // outside server. The two are joined with a comma, the form Dialogo() expects.
    respostas.Servidor = Dialogo("127.0.0.1," + std::to_string(OrigemTSQL::PortaFechada()));
    TDrivers registro;
    registro.Registra("Sete/Data7 (1.570) [SQL Server]", ClasseDriver<TDriverSeteSistemas>());
    // Index 0 is the single class registered above. The driver gets a pointer to respostas, which
    // is declared before the registry and is therefore destroyed after it.
    registro.Ativa(registro.GetClasse(0), &respostas);
    // Starting the driver does not need the server: the five imports are there even though nothing
    // listens on the port, and the failure waits for the first Abre(). The ASSERT also guards
    // front() below against an empty list.
    ASSERT_EQ(DriverAtual->Implementacoes.size(), 5u);
    try {
        DriverAtual->Implementacoes.front()->Abre();
        // Records a failure without throwing, so it can't be mistaken for the exception the test
        // waits for.
        ADD_FAILURE() << "a closed port answered";
    } catch (const Exception& e) {
        // The host must appear so that the user can tell which server refused; the next check
        // keeps the password out of the same message.
        EXPECT_NE(e.Message().find("127.0.0.1"), std::string::npos) << e.Message();
        EXPECT_EQ(e.Message().find("s3gr3do-sete"), std::string::npos) << e.Message();
    }
}

// The sub-groups are copied before the first product: when their copy
// fails, the product import stops with that failure and writes nothing.
TEST_F(DriverSeteSistemas, AFailedSubGroupCopyStopsTheProductImport) {
    std::vector<OrigemTSQL::TResposta> semGrupos;
    // Origem() returns a fresh vector by value, which lives until the loop ends, so its elements
    // can be moved out without touching what other tests use.
    for (OrigemTSQL::TResposta& resposta : Origem()) {
        if (resposta.SQL != SQLSubGrupos) {
            semGrupos.push_back(std::move(resposta));
        }
    }
    // The fixture has already started the driver with the full set of answers; this puts the
    // reduced set in its place before the import runs. With no answer for the sub-group statement,
    // its copy fails.
    OrigemTSQL::Responde(std::move(semGrupos));
    try {
        Executa("Produtos");
        ADD_FAILURE() << "the products were imported without their sub-groups";
    } catch (const Exception& e) {
        // The message has to carry the failure of the copy itself, recognised by the table the
        // sub-group statement reads, and not some later error about products.
        EXPECT_NE(e.Message().find("GrupoProduto"), std::string::npos) << e.Message();
    }
    // The products' own statement still has its answer here, so an empty table means that the
    // import stopped before its first row and not that there was nothing to read.
    EXPECT_EQ(Alvo("SELECT COUNT(*) FROM TEstProduto"), "0");
    // The one row is GERAL, which a fresh target already has; a successful copy would have made it
    // 3.
    EXPECT_EQ(Alvo("SELECT COUNT(*) FROM TEstSubGrupo"), "1");
}
