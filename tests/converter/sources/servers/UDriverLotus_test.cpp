// The Lotus Sistemas driver over a stand-in for its SQL Server database:
// each statement of the driver answered with the result SQL Server gives it,
// typed as FreeTDS reports the columns. Its eight imports through the
// conformance suite, what lands in the target column by column, the open
// totals to the cent by hand from the fixture's rows, the user data source
// it writes (never with the password) and a server that refuses the
// connection.
#include "converter/sources/servers/UDriverLotus.h"

#include "converter/sources/servers/UClienteLotus.h"
#include "converter/sources/servers/UContaReceberLotus.h"

#include "foundation/DovDatabaseConfig.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/OdbcIni.h"
#include "tests/converter/engine/EngineTestSupport.h"
#include "tests/converter/sources/ConformidadeDrivers.h"
#include "tests/converter/sources/servers/OrigemTSQL.h"
#include "tests/converter/sources/servers/TesteDriverTSQL.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using OrigemTSQL::Nulo;
using OrigemTSQL::TCelula;
using OrigemTSQL::TColuna;
using OrigemTSQL::TResposta;

// Kept in one constant because the tests search the written settings and the error messages for
// this same text; a dialog given another password would make those searches pass without proving a
// thing.
const char* const Senha = "s3nha-lotus";

// Stands for a connection dialog that was filled in and confirmed. A dialog closed without an
// answer is a null configuration instead, as the data source test sets it.
TInterfacePtr<IDatabaseConfig> Dialogo(const std::string& servidor = "srv-lotus,1433") {
    return TDatabaseConfig::Create(servidor, "LOTUS182", "vdr", Senha);
}

// A row of a wide result given by the columns it fills; the others NULL.
std::vector<TCelula> Linha(const std::vector<TColuna>& colunas, const std::map<std::string, std::string>& valores) {
    // The result has one cell per column, in column order, whatever the order of the map. A name
    // that is not among the columns is dropped silently, so a misspelt key shows up as a NULL
    // cell.
    std::vector<TCelula> linha;
    for (const TColuna& coluna : colunas) {
        auto valor = valores.find(coluna.Nome);
        // An empty text given in the map stays an empty text and does not become NULL. Client 2
        // uses both: RG is given as "", while Telefone is left out and so is NULL.
        linha.push_back(valor == valores.end() ? Nulo : TCelula(valor->second));
    }
    return linha;
}

// FIN_ContaReceber's columns as the receivable queries select them.
const std::vector<TColuna>& ColunasReceber() {
    // Built once, on the first call, and then shared by reference, since each receivable row and
    // each receivable answer of the fixture asks for the same list.
    static const std::vector<TColuna> colunas = [] {
        std::vector<TColuna> c;
        const std::map<std::string, std::string> tipos = {
            {"NomeEntidade", "varchar(60)"}, {"NumeroTitulo", "varchar(20)"}, {"Parcela", "varchar(7)"},
            {"Situacao", "char(1)"},         {"Historico", "varchar(200)"},   {"Observacao", "varchar(max)"},
            {"DataEmissao", "datetime"},     {"DataVencimento", "datetime"},  {"DataRecebimento", "datetime"},
            {"Valor", "money"},              {"ValorRecebido", "money"},      {"SaldoReceber", "money"},
            {"ValorDocumento", "money"},
        };
        // The names follow the select list of SQLReceber and SQLParcelasReceber one for one, with
        // Empresa standing where the statements rename CodEmpresa. Linha fills cells by this
        // order, so a column added to the statements has to be added here at the same place.
        for (const char* nome :
             {"Empresa", "CodContaReceber", "CodCliente", "NomeEntidade", "CodContaContabil", "CodRecebimento",
              "NumeroTitulo", "Parcela", "CodProcessoOrigem", "CodOrigem", "DataEmissao", "DataVencimento",
              "DataRecebimento", "Valor", "PercentualDesconto", "PercentualMulta", "PercentualJuro",
              "ValorJuroRecebido", "ValorMultaRecebido", "ValorDescontoCapital", "ValorDescontoMulta",
              "ValorDescontoJuro", "ValorRecebidoCapital", "ValorAcrescimo", "ValorTotalDesconto", "ValorRecebido",
              "SaldoReceber", "Situacao", "Historico", "Observacao", "DataLancamento", "HoraLancamento",
              "UsuarioLancamento", "ValorDocumento", "TipoDesconto", "DiaDesconto", "CodMotivoCancelamento",
              "MotivoCancelamento", "UsuarioCancelamento", "DataCancelamento", "HoraCancelamento",
              "EstacaoCancelamento", "EstacaoLancamento", "EfetuaRateio", "NossoNumero", "CodPeriodoCaixa",
              "SequenciaParcela", "ValorRestanteCapital", "CodContaReceberRenegociacao", "CodContaFinanceira",
              "DataRemessaBanco", "DataEnviadoPorEmail", "ObservacaoBoleto", "CarteiraCobranca", "CodVendaDevolucao",
              "ValorDevolvido", "DataDevolucao", "DataProgramada", "CodFornecedor"}) {
            // Columns not listed in tipos are declared int. That suits the codes that Receber
            // fills; the other columns without a listed type hold NULL in the fixture, so their
            // declared type carries no value.
            auto tipo = tipos.find(nome);
            c.push_back({nome, tipo == tipos.end() ? "int" : tipo->second});
        }
        return c;
    }();
    return colunas;
}

// The statements the Lotus database is asked, as the system sends them.
const char* const SQLMarcas =
    "SELECT CodMarca, Nome FROM EST_Marca";

// The groups are drawn from the sub-groups' table: DISTINCT gives one row per group code, and each
// gets the same fixed name. The fixture's sub-groups 20 and 50 belong to groups 2 and 5, hence the
// two groups the first answer gives.
const char* const SQLGrupos =
    "SELECT DISTINCT CodGrupoProduto, 'GRUPO SEM NOME' AS NomeGrupo FROM EST_SubGrupoProduto";

// CodGrupoProduto ties each sub-group to a group of the statement above, so the groups have to be
// in the target before these rows are imported.
const char* const SQLSubGrupos =
    "SELECT CodSubGrupoProduto, Nome, CodGrupoProduto FROM EST_SubGrupoProduto";

// Both joins are LEFT joins, so a product without a cost or a stock row still comes, with NULL in
// custo or SaldoAtual. Product 11 covers this: it is stored with costs of 0 and without a stock
// movement. By the same joins, a product with two rows in either joined table would come twice.
const char* const SQLProdutos =
    "SELECT pro.CodProduto , pro.Nome , [Situacao] , [CodGrupoSubGrupo] , [CodMarca] , [DataCadastro] , "
    "[CodigoBarra1] , [CodigoOriginal1] , [CodigoFabricante1] , [CodigoFabricante2] , "
    "[CodigoFornecedor1] , [CodigoFornecedor2] , [CodigoReferencia1] , [CodigoReferencia2] , [NCM] , "
    "[CodUnidadeMedidaControleEstoque] , [PrecoVenda] , [PrecoVenda2] , cus.PrecoCompra as custo , "
    "[DescricaoAbreviada] , [PercentualCustoFixo] , [PercentualMargemLucro] , [CodProdutoPrincipal] , "
    "[DataUltimaVenda] , est.SaldoAtual FROM [EST_Produto] pro LEFT JOIN [COM_CustoProduto] cus ON "
    "(cus.CodProduto=pro.CodProduto) LEFT JOIN EST_SaldoEstoque est ON (est.CodProduto = pro.CodProduto) ";

// The two telephone numbers come from subqueries by kind, CR and CE, and are NULL when the entity
// has none. Entities whose name is blank or NULL are left out by the WHERE, so the import has no
// nameless client to deal with.
const char* const SQLClientes =
    "SELECT [CodEntidade] ,[CNPJ_CPF] ,[Nome] ,[NomeFantasia] ,[TipoPessoa] ,[Email] ,[Site] "
    ",[DataCadastro] ,[Situacao] /* A/I */ ,[Observacao] ,[DataNascimento] ,[Sexo] /* F/M/Null */ "
    ",[EstadoCivil] /* S/D/C/NULL */ ,[CodMunicipioNaturalidade] ,[RG] ,[InscricaoEstadual] "
    ",[DataEmissaoRG] ,[OrgaoEmissorRG] ,[UFOrgaoEmissorRG] ,[CodCNAE] ,[InscricaoMunicipal] ,[NomePai] "
    ",[NomeMae] ,[Conjuge] ,[Natur_Nacto] ,[Contato] ,(SELECT TOP 1 Telefone FROM [GLO_EntidadeTelefone] "
    "WHERE CodEntidade=cli.CodEntidade AND TipoTelefone='CR') AS Telefone ,(SELECT TOP 1 Telefone FROM "
    "[GLO_EntidadeTelefone] WHERE CodEntidade=cli.CodEntidade AND TipoTelefone='CE') AS Celular "
    "/*,[TipoEntidadeFuncionario]*/ FROM GLO_Entidade cli WHERE LTRIM(RTRIM([Nome]))<>'' ";

// The addresses are joined in here, where the client import asks for them in a statement of its
// own. A supplier therefore comes once per address row, and once with NULL address columns when it
// has none. The fixture's supplier 3 has two addresses and so two rows.
const char* const SQLFornecedores =
    "SELECT cli.[CodEntidade] ,[CNPJ_CPF] ,cli.[Nome] ,[NomeFantasia] ,[TipoPessoa] ,[Email] ,[Site] "
    ",[DataCadastro] ,cli.[Situacao] /* A/I */ ,[Observacao] ,[DataNascimento] ,[Sexo] /* F/M/Null */ "
    ",[EstadoCivil] /* S/D/C/NULL */ ,[CodMunicipioNaturalidade] ,[RG] ,[InscricaoEstadual] "
    ",[DataEmissaoRG] ,[OrgaoEmissorRG] ,[UFOrgaoEmissorRG] ,[CodCNAE] ,[InscricaoMunicipal] ,[NomePai] "
    ",[NomeMae] ,[Conjuge] ,[Natur_Nacto] ,[Contato] ,(SELECT Telefone FROM [GLO_EntidadeTelefone] WHERE "
    "CodEntidade=cli.CodEntidade AND TipoTelefone='CR') AS Telefone ,(SELECT Telefone FROM "
    "[GLO_EntidadeTelefone] WHERE CodEntidade=cli.CodEntidade AND TipoTelefone='CE') AS Celular , "
    "ender.Logradouro , ender.Numero , bair.Nome AS bairro , ender.CEP , ender.CodMunicipio FROM "
    "GLO_Entidade cli LEFT JOIN GLO_EntidadeEndereco ender on (cli.CodEntidade=ender.CodEntidade) LEFT "
    "JOIN GLO_Bairro bair on (bair.CodBairro=ender.CodBairro) WHERE LTRIM(RTRIM(cli.[Nome]))<>'' AND "
    "TipoEntidadeFornecedor='S' ";

// A sale in instalments is found through its first one: the pattern '001/%' takes 001/003 and
// leaves out 002/003 and 003/003. What this row yields is the document; its instalments are then
// read with SQLParcelasReceber.
const char* const SQLReceber =
    "SELECT [CodEmpresa] AS Empresa ,[CodContaReceber] ,[CodCliente] ,[NomeEntidade] ,[CodContaContabil] "
    ",[CodRecebimento] ,[NumeroTitulo] ,COALESCE([Parcela], '001/001') AS Parcela ,[CodProcessoOrigem] "
    ",[CodOrigem] ,[DataEmissao] ,[DataVencimento] ,[DataRecebimento] ,[Valor] ,[PercentualDesconto] "
    ",[PercentualMulta] ,[PercentualJuro] ,[ValorJuroRecebido] ,[ValorMultaRecebido] "
    ",[ValorDescontoCapital] ,[ValorDescontoMulta] ,[ValorDescontoJuro] ,[ValorRecebidoCapital] "
    ",[ValorAcrescimo] ,[ValorTotalDesconto] ,[ValorRecebido] ,[SaldoReceber] ,[Situacao] ,[Historico] "
    ",[Observacao] ,[DataLancamento] ,[HoraLancamento] ,[UsuarioLancamento] ,[ValorDocumento] "
    ",[TipoDesconto] ,[DiaDesconto] ,[CodMotivoCancelamento] ,[MotivoCancelamento] "
    ",[UsuarioCancelamento] ,[DataCancelamento] ,[HoraCancelamento] ,[EstacaoCancelamento] "
    ",[EstacaoLancamento] ,[EfetuaRateio] ,[NossoNumero] ,[CodPeriodoCaixa] ,[SequenciaParcela] "
    ",[ValorRestanteCapital] ,[CodContaReceberRenegociacao] ,[CodContaFinanceira] ,[DataRemessaBanco] "
    ",[DataEnviadoPorEmail] ,[ObservacaoBoleto] ,[CarteiraCobranca] ,[CodVendaDevolucao] "
    ",[ValorDevolvido] ,[DataDevolucao] ,[DataProgramada] ,[CodFornecedor] FROM [FIN_ContaReceber] WHERE "
    "Situacao IN ('A', 'P') AND parcela LIKE '001/%' ORDER BY CodContaReceber ";

// The rows are numbered within each CodOrigem and just number 1 is kept, so each origin gives one
// document. The sums and the count run over all instalments of the origin, settled ones too:
// origin 900 gives 100 + 100 + 100.0001 = 300.0001, paid 100 and 3 instalments. The condition on
// situacao applies before the numbering, so an origin needs at least one open instalment to come
// at all.
const char* const SQLPagar =
    "with contas_pagar as ( select row_number() over (partition by CodOrigem order by CodContaPagar) AS "
    "row_number , CodFornecedor , CodOrigem , Historico , DataEmissao , (select sum(Valor) from "
    "fin_contapagar where CodOrigem=p.CodOrigem) AS Valor , (select sum(ValorPago) from fin_contapagar "
    "where CodOrigem=p.CodOrigem) as ValorPago , (select count(*) from fin_contapagar where "
    "CodOrigem=p.CodOrigem) as QtdeParcelas from fin_contapagar p where situacao='A' ) select * from "
    "contas_pagar where row_number=1 ";

// The statement ends at the equals sign because the client's code is appended as text, not bound
// as a parameter. Each client thus asks a statement of its own, and the fixture needs one answer
// for every client, even one without addresses.
const char* const SQLEnderecos =
    "SELECT [Item] ,[CodEntidade] ,[TipoEndereco] ,[CEP] ,[Logradouro] ,[Numero] ,[Complemento] ,T2.Nome "
    "AS Bairro ,[CaixaPostal] ,[CodMunicipio] ,[Situacao] ,[CodPais] FROM [GLO_EntidadeEndereco] T1 LEFT "
    "JOIN [GLO_Bairro] T2 on (T1.CodBairro=T2.CodBairro) WHERE [CodEntidade]=";

// Ends at WHERE; client, process and origin are appended together with the ordering. The appended
// condition does not look at Situacao or at the instalment text, so the settled instalments and
// the later ones come as well, which SQLReceber would leave out.
const char* const SQLParcelasReceber =
    "SELECT [CodEmpresa] AS Empresa ,[CodContaReceber] ,[CodCliente] ,[NomeEntidade] ,[CodContaContabil] "
    ",[CodRecebimento] ,[NumeroTitulo] ,COALESCE([Parcela], '001/001') AS Parcela ,[CodProcessoOrigem] "
    ",[CodOrigem] ,[DataEmissao] ,[DataVencimento] ,[DataRecebimento] ,[Valor] ,[PercentualDesconto] "
    ",[PercentualMulta] ,[PercentualJuro] ,[ValorJuroRecebido] ,[ValorMultaRecebido] "
    ",[ValorDescontoCapital] ,[ValorDescontoMulta] ,[ValorDescontoJuro] ,[ValorRecebidoCapital] "
    ",[ValorAcrescimo] ,[ValorTotalDesconto] ,[ValorRecebido] ,[SaldoReceber] ,[Situacao] ,[Historico] "
    ",[Observacao] ,[DataLancamento] ,[HoraLancamento] ,[UsuarioLancamento] ,[ValorDocumento] "
    ",[TipoDesconto] ,[DiaDesconto] ,[CodMotivoCancelamento] ,[MotivoCancelamento] "
    ",[UsuarioCancelamento] ,[DataCancelamento] ,[HoraCancelamento] ,[EstacaoCancelamento] "
    ",[EstacaoLancamento] ,[EfetuaRateio] ,[NossoNumero] ,[CodPeriodoCaixa] ,[SequenciaParcela] "
    ",[ValorRestanteCapital] ,[CodContaReceberRenegociacao] ,[CodContaFinanceira] ,[DataRemessaBanco] "
    ",[DataEnviadoPorEmail] ,[ObservacaoBoleto] ,[CarteiraCobranca] ,[CodVendaDevolucao] "
    ",[ValorDevolvido] ,[DataDevolucao] ,[DataProgramada] ,[CodFornecedor] FROM [FIN_ContaReceber] WHERE ";

// Here the origin is a bound parameter, so the text is the same for each document. The fixture
// holds two answers to it and tells them apart by the parameter's value, "900" or "901".
const char* const SQLParcelasPagar = "SELECT * FROM FIN_ContaPagar WHERE CodOrigem = ?";

// One receivable row: client, its name, CodContaReceber, instalment text,
// process, origin, due date, value, received and document value.
std::vector<TCelula> Receber(const std::string& cliente, const std::string& nome, const std::string& conta,
                             const std::string& parcela, const std::string& processo, const std::string& origem,
                             const std::string& vencimento, const std::string& valor, const std::string& recebido,
                             const std::string& valorDocumento) {
    // The columns that do not vary between the rows are fixed here: company 1, one issue date,
    // status A and one remark. NumeroTitulo is left NULL, and the document number expected in the
    // target is CodOrigem: 500 for the first client's sale. The remark comes back as the
    // document's Complemento.
    return Linha(ColunasReceber(), {{"Empresa", "1"},
                                    {"CodContaReceber", conta},
                                    {"CodCliente", cliente},
                                    {"NomeEntidade", nome},
                                    {"Parcela", parcela},
                                    {"CodProcessoOrigem", processo},
                                    {"CodOrigem", origem},
                                    {"DataEmissao", "2026-01-10 09:15:00"},
                                    {"DataVencimento", vencimento},
                                    {"Valor", valor},
                                    {"ValorRecebido", recebido},
                                    {"Situacao", "A"},
                                    {"Observacao", "Venda balcão"},
                                    {"ValorDocumento", valorDocumento}});
}

// Shared by the client answer and, with the address columns added, the supplier answer, since both
// statements begin with the same 28 columns in the same order. A change in one statement's list
// means this table no longer fits both.
const std::vector<TColuna> ColunasPessoa = {
    {"CodEntidade", "int"},          {"CNPJ_CPF", "varchar(18)"},     {"Nome", "varchar(60)"},
    {"NomeFantasia", "varchar(60)"}, {"TipoPessoa", "char(1)"},       {"Email", "varchar(60)"},
    {"Site", "varchar(60)"},         {"DataCadastro", "datetime"},    {"Situacao", "char(1)"},
    {"Observacao", "varchar(max)"},  {"DataNascimento", "datetime"},  {"Sexo", "char(1)"},
    {"EstadoCivil", "char(1)"},      {"CodMunicipioNaturalidade", "int"}, {"RG", "varchar(20)"},
    {"InscricaoEstadual", "varchar(20)"}, {"DataEmissaoRG", "datetime"}, {"OrgaoEmissorRG", "varchar(10)"},
    {"UFOrgaoEmissorRG", "char(2)"}, {"CodCNAE", "varchar(10)"},      {"InscricaoMunicipal", "varchar(20)"},
    {"NomePai", "varchar(60)"},      {"NomeMae", "varchar(60)"},      {"Conjuge", "varchar(60)"},
    {"Natur_Nacto", "varchar(60)"},  {"Contato", "varchar(60)"},      {"Telefone", "varchar(20)"},
    {"Celular", "varchar(20)"},
};

std::vector<TColuna> ColunasFornecedor() {
    // Works on a copy, so that the client columns stay as they are. The five address columns go at
    // the end because the supplier statement selects them last.
    std::vector<TColuna> colunas = ColunasPessoa;
    colunas.insert(colunas.end(), {{"Logradouro", "varchar(100)"},
                                   {"Numero", "varchar(10)"},
                                   {"bairro", "varchar(60)"},
                                   {"CEP", "varchar(9)"},
                                   {"CodMunicipio", "int"}});
    return colunas;
}

// The order matters more here than for the wide results: the address rows in the fixture are
// written cell by cell, without column names, so a column moved here shifts the values of each
// row.
const std::vector<TColuna> ColunasEndereco = {
    {"Item", "int"},           {"CodEntidade", "int"}, {"TipoEndereco", "char(1)"}, {"CEP", "varchar(9)"},
    {"Logradouro", "varchar(100)"}, {"Numero", "varchar(10)"}, {"Complemento", "varchar(60)"},
    {"Bairro", "varchar(60)"}, {"CaixaPostal", "varchar(10)"}, {"CodMunicipio", "int"}, {"Situacao", "char(1)"},
    {"CodPais", "int"},
};

// The statement for these rows selects everything, so this list is what defines the table as the
// driver sees it. The rows are given by position, like the addresses.
const std::vector<TColuna> ColunasParcelaPagar = {
    {"CodContaPagar", "int"}, {"CodFornecedor", "int"},  {"CodOrigem", "int"},      {"Parcela", "varchar(7)"},
    {"DataEmissao", "datetime"}, {"DataVencimento", "datetime"}, {"Valor", "money"}, {"ValorPago", "money"},
    {"Situacao", "char(1)"},  {"Historico", "varchar(100)"},
};

// What the Lotus database answers: every statement of the driver, with
// awkward rows (accents, NULLs, blanks, a fifth decimal where the column
// keeps one, a refused instalment text).
std::vector<TResposta> Fixture() {
    // Copied into a string so that a client's code can be joined to it with +, which two plain
    // character pointers or literals do not allow.
    const std::string enderecos = SQLEnderecos;
    // Each entry pairs a statement with its columns, its rows and, where the statement has one,
    // its parameter. The answers have to agree with one another: the payable total of 300.0001 is
    // the sum of the three instalments answered for origin 900. Origin 700, whose instalment text
    // is refused, has no instalment answer, whereas origin 800 of the unknown client has one.
    std::vector<TResposta> r = {
        {SQLMarcas,
         {{"CodMarca", "int"}, {"Nome", "varchar(40)"}},
         {{"1", "Nestlé"}, {"2", "Três Corações"}}},
        {SQLGrupos,
         {{"CodGrupoProduto", "int"}, {"NomeGrupo", "varchar(14)"}},
         {{"2", "GRUPO SEM NOME"}, {"5", "GRUPO SEM NOME"}}},
        {SQLSubGrupos,
         {{"CodSubGrupoProduto", "int"}, {"Nome", "varchar(40)"}, {"CodGrupoProduto", "int"}},
         {{"20", "  Cafés  ", "2"}, {"50", "Açúcares", "5"}}},
        {SQLProdutos,
         {{"CodProduto", "int"}, {"Nome", "varchar(60)"}, {"Situacao", "char(1)"}, {"CodGrupoSubGrupo", "int"},
          {"CodMarca", "int"}, {"DataCadastro", "datetime"}, {"CodigoBarra1", "varchar(20)"},
          {"CodigoOriginal1", "varchar(20)"}, {"CodigoFabricante1", "varchar(20)"},
          {"CodigoFabricante2", "varchar(20)"}, {"CodigoFornecedor1", "varchar(20)"},
          {"CodigoFornecedor2", "varchar(20)"}, {"CodigoReferencia1", "varchar(20)"},
          {"CodigoReferencia2", "varchar(20)"}, {"NCM", "varchar(10)"},
          {"CodUnidadeMedidaControleEstoque", "varchar(6)"}, {"PrecoVenda", "money"}, {"PrecoVenda2", "money"},
          {"custo", "money"}, {"DescricaoAbreviada", "varchar(30)"}, {"PercentualCustoFixo", "decimal(18,4)"},
          {"PercentualMargemLucro", "decimal(18,4)"}, {"CodProdutoPrincipal", "int"},
          {"DataUltimaVenda", "datetime"}, {"SaldoAtual", "decimal(18,6)"}},
         {// The stock of six decimals rounded once to four.
          {"10", "Café Torrado 500g", "A", "20", "1", "2023-01-10 08:30:00", "7894900011517", "X1", Nulo, Nulo, Nulo,
           Nulo, "CAF-500", Nulo, "0901.21.00", "KG", "25.9900", "24.0000", "12.3456", "CAFE", "0", "40", "10",
           "2025-12-31 23:59:59", "2.123456"},
          // No cost row and no stock row; inactive.
          {"11", "Açúcar Cristal", "I", "50", "2", Nulo, "7891000055123", Nulo, Nulo, Nulo, Nulo, Nulo, "", Nulo,
           Nulo, "UN", "4.5000", Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo, Nulo}}},
        {SQLClientes,
         ColunasPessoa,
         {Linha(ColunasPessoa, {{"CodEntidade", "1"},
                                {"CNPJ_CPF", "529.982.247-25"},
                                {"Nome", "José da Silva"},
                                {"NomeFantasia", "Zé do Café"},
                                {"TipoPessoa", "F"},
                                {"DataCadastro", "2020-05-01 00:00:00"},
                                {"Situacao", "A"},
                                {"Observacao", "Cliente antigo"},
                                {"DataNascimento", "1980-02-29 00:00:00"},
                                {"Sexo", "M"},
                                {"EstadoCivil", "C"},
                                {"RG", "12.345.678-9"},
                                {"InscricaoEstadual", "999"},
                                {"OrgaoEmissorRG", "SSP"},
                                {"NomePai", " João da Silva "},
                                {"NomeMae", "Maria"},
                                {"Conjuge", " Ana "},
                                {"Contato", "Ana"},
                                {"Telefone", "(65) 3322-1100"}}),
          // A company all the same a natural person; no RG: the state
          // registration, without body.
          Linha(ColunasPessoa, {{"CodEntidade", "2"},
                                {"CNPJ_CPF", "11.222.333/0001-81"},
                                {"Nome", "Comércio Ação Ltda"},
                                {"NomeFantasia", ""},
                                {"TipoPessoa", "J"},
                                {"Situacao", "I"},
                                {"EstadoCivil", "X"},
                                {"RG", ""},
                                {"InscricaoEstadual", "123"},
                                {"OrgaoEmissorRG", "SSP"}})}},
        {enderecos + "1",
         ColunasEndereco,
         {{"1", "1", "R", "78005-000", "Rua São João", "123", "Casa 2", "Centro Sul", Nulo, "5103403", "A", "1058"},
          // An IBGE code no target city has: city 1.
          {"2", "1", "C", "78550-000", "Av. das Itaúbas", "", Nulo, Nulo, Nulo, "9999999", "A", "1058"}}},
        {enderecos + "2", ColunasEndereco, {}},
        {SQLFornecedores,
         ColunasFornecedor(),
         {// Two address rows: the second is the one stored.
          Linha(ColunasFornecedor(), {{"CodEntidade", "3"},
                                      {"CNPJ_CPF", "11222333000181"},
                                      {"Nome", "Distribuidora Norte Ltda"},
                                      {"NomeFantasia", "Norte"},
                                      {"TipoPessoa", "J"},
                                      {"DataCadastro", "2019-03-04 00:00:00"},
                                      {"RG", "13.555.666-7"},
                                      {"OrgaoEmissorRG", "SEFAZ"},
                                      {"Contato", "Pedro"},
                                      {"Logradouro", "Rua das Flores"},
                                      {"Numero", "10"},
                                      {"bairro", "Centro"},
                                      {"CEP", "78550000"},
                                      {"CodMunicipio", "5107909"}}),
          Linha(ColunasFornecedor(), {{"CodEntidade", "3"},
                                      {"CNPJ_CPF", "11222333000181"},
                                      {"Nome", "Distribuidora Norte Ltda"},
                                      {"NomeFantasia", "Norte"},
                                      {"TipoPessoa", "J"},
                                      {"DataCadastro", "2019-03-04 00:00:00"},
                                      {"RG", "13.555.666-7"},
                                      {"OrgaoEmissorRG", "SEFAZ"},
                                      {"Contato", "Pedro"},
                                      {"Logradouro", "Av. Brasil"},
                                      {"Numero", "2000"},
                                      {"bairro", "Jardim Europa"},
                                      {"CEP", "78890000"},
                                      {"CodMunicipio", "5107925"}}),
          // An unknown city: none.
          Linha(ColunasFornecedor(), {{"CodEntidade", "4"},
                                      {"CNPJ_CPF", "111.444.777-35"},
                                      {"Nome", "Maria Fornecedora"},
                                      
                                      {"Logradouro", "Travessa Sem Número"},
                                      {"CodMunicipio", "1234567"}})}},
        {SQLReceber,
         ColunasReceber(),
         {// ValorDocumento 0: the first instalment's value.
          Receber("1", "José da Silva", "100", "001/003", "7", "500", "2026-02-10 00:00:00", "100.0000", "100.0000",
                  "0.0000"),
          Receber("2", "Comércio Ação Ltda", "200", "001/001", "8", "600", "2026-02-15 00:00:00", "250.5000",
                  "0.0000", "250.5000"),
          // No number after the "/": the row is refused.
          Receber("1", "José da Silva", "300", "001/ab", "9", "700", "2026-03-01 00:00:00", "10.0000", "0.0000",
                  "10.0000"),
          // A client the target does not have.
          Receber("77", "Ninguém", "400", "001/001", "9", "800", "2026-03-01 00:00:00", "10.0000", "0.0000",
                  "10.0000")}},
        {std::string(SQLParcelasReceber) + "CodCliente=1 AND CodProcessoOrigem=7 AND CodOrigem=500 ORDER BY CodContaReceber",
         ColunasReceber(),
         {Receber("1", "José da Silva", "100", "001/003", "7", "500", "2026-02-10 00:00:00", "100.0000", "100.0000",
                  "0.0000"),
          Receber("1", "José da Silva", "101", "002/003", "7", "500", "2026-03-10 00:00:00", "100.0000", "40.5000",
                  "0.0000"),
          Receber("1", "José da Silva", "102", "003/003", "7", "500", "2026-04-10 00:00:00", "100.1235", "0.0000",
                  "0.0000")}},
        {std::string(SQLParcelasReceber) + "CodCliente=2 AND CodProcessoOrigem=8 AND CodOrigem=600 ORDER BY CodContaReceber",
         ColunasReceber(),
         {Receber("2", "Comércio Ação Ltda", "200", "001/001", "8", "600", "2026-02-15 00:00:00", "250.5000",
                  "0.0000", "250.5000")}},
        {std::string(SQLParcelasReceber) + "CodCliente=77 AND CodProcessoOrigem=9 AND CodOrigem=800 ORDER BY CodContaReceber",
         ColunasReceber(),
         {Receber("77", "Ninguém", "400", "001/001", "9", "800", "2026-03-01 00:00:00", "10.0000", "0.0000",
                  "10.0000")}},
        {SQLPagar,
         {{"row_number", "bigint"}, {"CodFornecedor", "int"}, {"CodOrigem", "int"}, {"Historico", "varchar(100)"},
          {"DataEmissao", "datetime"}, {"Valor", "money"}, {"ValorPago", "money"}, {"QtdeParcelas", "int"}},
         {{"1", "3", "900", "Compra de café", "2026-01-05 00:00:00", "300.0001", "100.0000", "3"},
          {"1", "4", "901", Nulo, "2026-01-07 00:00:00", "80.5000", "0.0000", "1"}}},
        {SQLParcelasPagar,
         ColunasParcelaPagar,
         {// The settled one leaves nothing pending.
          {"1", "3", "900", "001/003", "2026-01-05 00:00:00", "2026-02-05 00:00:00", "100.0000", "100.0000", "P",
           "Compra de café"},
          {"2", "3", "900", "002/003", "2026-01-05 00:00:00", "2026-03-05 00:00:00", "100.0000", "0.0000", "A",
           "Compra de café"},
          {"3", "3", "900", "003/003", "2026-01-05 00:00:00", "2026-04-05 00:00:00", "100.0001", Nulo, "A",
           "Compra de café"}},
         {"900"}},
        {SQLParcelasPagar,
         ColunasParcelaPagar,
         {{"4", "4", "901", "001/001", "2026-01-07 00:00:00", "2026-02-07 00:00:00", "80.5000", "0.0000", "A", Nulo}},
         {"901"}},
    };
    return r;
}

}  // namespace

namespace {

// The conformance suite's cities and general group, and the ERP's city 1,
// where an address of an unknown IBGE code goes.
std::string Semente() {
    // City 1 is needed by the first client's second address, whose code 9999999 fits no city and
    // is expected to end in IdCidade 1. The codes that do fit, such as 5103403 and 5107925, are
    // expected as cities 3998 and 4003. The supplier import treats an unknown code differently and
    // leaves the city NULL, so the two must not be merged into one expectation.
    return Conformidade::CidadesPadrao() + Conformidade::GrupoGeral() +
           "INSERT INTO TGerCidade (IdCidade, Nome, Tipo, CEP, CodigoIBGE, DDD, IssQn, UF, IdPais) "
           "VALUES (1, 'ACRELANDIA', 'M', '69945000', 1200013, '68', 0, 'AC', 1058);\n";
}

// Hands the conformance suite what it needs to run the driver by itself: the driver class, the
// target's first rows, the answers of the source and the confirmed dialog. Importacoes then states
// what must be in the target afterwards, and the last method names the one departure from the
// suite's usual rules.
class TContextoLotus : public TesteDriverTSQL::TContexto {
public:
    std::string Nome() const override { return "Lotus"; }
    TClasseDriver Classe() const override { return ClasseDriver<TDriverLotus>(); }
    std::string SementeDestino() const override { return Semente(); }
    // The answers are built anew on each call, so a run cannot change what the next one is given.
    std::vector<TResposta> Respostas() const override { return Fixture(); }
    // The leading :: is needed. Inside the class the plain name finds this method first, and the
    // call would go round in itself instead of reaching the function above.
    TInterfacePtr<IDatabaseConfig> Dialogo() const override { return ::Dialogo(); }
    // The imports are listed in the order their data depends on: brands, groups and sub-groups
    // before the products, clients before receivables, suppliers before payables. Each entry gives
    // the rows read, the rows written, the refusals, the rows added per table and then queries
    // with their exact results. The receivables show the difference between the counts: 4 read and
    // 2 written, with two refusals, make 2 documents but 4 instalments.
    std::vector<Conformidade::TImportacaoEsperada> Importacoes() const override {
        // Amounts are compared as whole ten-thousandths, which shows the fourth decimal that a
        // comparison in cents would hide: 100.1235 is 1001235 and the stock of 2.123456 is 21235.
        // The queries with IdGrupo > 1 and IdSubGrupo > 1 pass over rows the target holds from the
        // start. NULL is turned into '' or -1, so that it can be told from a stored city or
        // written as text.
        return {
            {"Marcas", 2, 2, {}, {{"TESTMARCA", 2}},
             {{"SELECT IdMarca, Descricao, Usuario FROM TEstMarca ORDER BY IdMarca",
               {{"1", "Nestlé", "IMPLANTACAO"}, {"2", "Três Corações", "IMPLANTACAO"}}}}},
            {"Grupos", 2, 2, {}, {{"TESTGRUPO", 2}},
             {{"SELECT IdGrupo, Descricao FROM TEstGrupo WHERE IdGrupo > 1 ORDER BY IdGrupo",
               {{"2", "GRUPO SEM NOME"}, {"5", "GRUPO SEM NOME"}}}}},
            {"Sub-Grupos", 2, 2, {}, {{"TESTSUBGRUPO", 2}},
             {{"SELECT IdSubGrupo, IdGrupo, Descricao FROM TEstSubGrupo WHERE IdSubGrupo > 1 ORDER BY IdSubGrupo",
               {{"20", "2", "Cafés"}, {"50", "5", "Açúcares"}}}}},
            {"Produtos", 2, 2, {}, {{"TESTPRODUTO", 2}, {"TESTPRODUTOEMPRESA", 2}, {"TESTPRODUTOMOVIMENTO", 1},
              {"TESTPRODUTOESTOQUE", 1}},
             {{"SELECT IdProduto, IdProdutoPrincipal, CodBarras, Descricao, DescComum, Ativo, "
               "COALESCE(CAST(DataCadastro AS VARCHAR(30)), ''), Embalagem, IdSubGrupo, IdMarca, CodReferencia, "
               "COALESCE(CodNCM, ''), CAST(PrecoVenda * 10000 AS BIGINT), CAST(Fabrica_Atual * 10000 AS BIGINT), "
               "CAST(Fabrica_MedioAtual * 10000 AS BIGINT), CAST(Reposicao_Atual * 10000 AS BIGINT), "
               "CAST(Reposicao_Anterior * 10000 AS BIGINT), CAST(Nota_Atual * 10000 AS BIGINT), "
               "CAST(Nota_MedioAnterior * 10000 AS BIGINT) FROM TEstProduto ORDER BY IdProduto",
               {// One cost in all twelve cost columns.
                {"10", "10", "7894900011517", "Café Torrado 500g", "Café Torrado 500g", "S", "2023-01-10", "KG",
                 "20", "1", "CAF-500", "09012100", "259900", "123456", "123456", "123456", "123456", "123456",
                 "123456"},
                // No cost row: 0 costs.
                {"11", "11", "7891000055123", "Açúcar Cristal", "Açúcar Cristal", "N", "", "UN", "50", "2", "", "",
                 "45000", "0", "0", "0", "0", "0", "0"}}},
              // The six-decimal balance rounded once; no stock row, no stock.
              {"SELECT IdProduto, CAST(Qtde * 10000 AS BIGINT) FROM TEstProdutoMovimento ORDER BY IdProduto",
               {{"10", "21235"}}}}},
            {"Clientes", 2, 2, {}, {{"TGERPESSOA", 2}, {"TGERPESSOAFISICA", 2}, {"TRECCLIENTEEMPRESA", 2},
              {"TRECCLIENTEENDERECO", 3}},
             {{"SELECT IdPessoa, Nome, Fantasia, Pessoa, CPFCNPJ, RGIE, COALESCE(OrgaoExpedidor, ''), Ativo, Obs, "
               "Contato, ContatoFone, CASE WHEN CAST(DataCadastro AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE "
               "CAST(DataCadastro AS VARCHAR(30)) END, Endereco, Numero, Complemento, Bairro, "
               "COALESCE(IdCidade, -1), CEP FROM TGerPessoa ORDER BY IdPessoa",
               {{"1", "José da Silva", "Zé do Café", "F", "52998224725", "123456789", "SSP", "S", "Cliente antigo",
                 "Ana", "(65) 3322-1100", "2020-05-01 00:00:00.0000", "Rua São João", "123", "Casa 2", "Centro Sul",
                 "3998", "78005-000"},
                // A company, yet a natural person; no RG: the state
                // registration without body; no address rows.
                {"2", "Comércio Ação Ltda", "", "F", "11222333000181", "123", "", "N", "", "", "", "HOJE", "", "",
                 "", "", "-1", ""}}},
              {"SELECT IdPessoa, COALESCE(CAST(Nascimento AS VARCHAR(30)), ''), Sexo, EstadoCivil, "
               "COALESCE(RegimeCivil, ''), FiliacaoPai, FiliacaoMae, Conjuge, COALESCE(IdConjuge, -1) "
               "FROM TGerPessoaFisica ORDER BY IdPessoa",
               {{"1", "1980-02-29", "M", "CASADO", "", "João da Silva", "Maria", "Ana", "-1"},
                // A letter other than S, C or D: no marital status.
                {"2", "", "", "", "", "", "", "", "-1"}}},
              {"SELECT IdCliente, Tipo, Endereco, Numero, COALESCE(Complemento, ''), COALESCE(Bairro, ''), "
               "COALESCE(IdCidade, -1), CEP FROM TRecClienteEndereco ORDER BY IdCliente, Tipo",
               {{"1", "1", "Rua São João", "123", "Casa 2", "Centro Sul", "3998", "78.005-000"},
                // An IBGE code no city has: city 1.
                {"1", "2", "Av. das Itaúbas", "S/N", "", "", "1", "78.550-000"},
                {"2", "1", "", "S/N", "", "", "-1", ""}}}}},
            {"Fornecedores", 3, 3, {}, {{"TPAGFORNECEDOR", 2}},
             {{"SELECT IdFornecedor, Tipo, Nome, Fantasia, CPFCNPJ, RGIE, COALESCE(OrgaoExpedidor, ''), Contato, "
               "COALESCE(CAST(DataCadastro AS VARCHAR(30)), ''), Endereco, Numero, Bairro, COALESCE(IdCidade, -1), "
               "CEP FROM TPagFornecedor ORDER BY IdFornecedor",
               {// Read twice: the second address stays.
                {"3", "J", "Distribuidora Norte Ltda", "Norte", "11222333000181", "13.555.666-7", "SEFAZ", "Pedro",
                 "2019-03-04 00:00:00.0000", "Av. Brasil", "2000", "Jardim Europa", "4003", "78890000"},
                // No kind: a natural person; an unknown city: none.
                {"4", "F", "Maria Fornecedora", "", "111.444.777-35", "", "", "", "", "Travessa Sem Número", "S/N",
                 "", "-1", ""}}}}},
            {"Contas a Receber", 4, 2, {"Cliente: 1 Mensagem: Parcela \"001/ab\"", "Cliente: 77 Mensagem: Cliente 77 não encontrado!"}, {{"TRECDOCUMENTO", 2}, {"TRECPARCELA", 4}},
             {{"SELECT D.IdCliente, D.Documento, D.Complemento, CAST(D.Emissao AS VARCHAR(30)), "
               "CAST(D.Valor * 10000 AS BIGINT), D.Origem, D.QtdeParcela, P.Parcela, P.IdTipoDocumento, "
               "P.IdPortador, CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor * 10000 AS BIGINT), "
               "CAST(P.ValorBaixado * 10000 AS BIGINT), CAST(P.ValorPendente * 10000 AS BIGINT) "
               "FROM TRecDocumento D JOIN TRecParcela P ON P.Empresa = D.Empresa AND P.IdDocumento = D.IdDocumento "
               "ORDER BY D.Documento, P.Parcela",
               {// ValorDocumento 0: the first instalment's value; 001/003
                // expects three, and the three rows of the origin come,
                // settled or not, numbered in their order.
                {"1", "500", "Venda balcão", "2026-01-10 09:15:00.0000", "1000000", "IMP", "3", "1", "1", "1",
                 "2026-02-10", "1000000", "1000000", "0"},
                {"1", "500", "Venda balcão", "2026-01-10 09:15:00.0000", "1000000", "IMP", "3", "2", "1", "1",
                 "2026-03-10", "1000000", "405000", "595000"},
                {"1", "500", "Venda balcão", "2026-01-10 09:15:00.0000", "1000000", "IMP", "3", "3", "1", "1",
                 "2026-04-10", "1001235", "0", "1001235"},
                {"2", "600", "Venda balcão", "2026-01-10 09:15:00.0000", "2505000", "IMP", "1", "1", "1", "1",
                 "2026-02-15", "2505000", "0", "2505000"}}}}},
            {"Contas a Pagar", 2, 2, {}, {{"TPAGDOCUMENTO", 2}, {"TPAGPARCELA", 4}},
             {{"SELECT D.IdFornecedor, D.Documento, COALESCE(D.Complemento, ''), CAST(D.Emissao AS VARCHAR(30)), "
               "CAST(D.Valor * 10000 AS BIGINT), CAST(D.Pago * 10000 AS BIGINT), D.Origem, D.QtdeParcela, "
               "P.Parcela, CAST(P.Vencimento AS VARCHAR(10)), CAST(P.Valor * 10000 AS BIGINT), "
               "CAST(P.ValorBaixado * 10000 AS BIGINT), CAST(P.ValorPendente * 10000 AS BIGINT) "
               "FROM TPagDocumento D JOIN TPagParcela P ON P.Empresa = D.Empresa "
               "AND P.IdDocumento = D.IdDocumento ORDER BY D.Documento, P.Parcela",
               {// One document per origin with the origin's total; what was
                // paid is not written on it, and the ERP keeps an
                // instalment's settled value from its settlements: the
                // settled instalment is left with nothing pending.
                {"3", "900", "Compra de café", "2026-01-05", "3000001", "0", "IMP", "3", "1", "2026-02-05",
                 "1000000", "0", "0"},
                {"3", "900", "Compra de café", "2026-01-05", "3000001", "0", "IMP", "3", "2", "2026-03-05",
                 "1000000", "0", "1000000"},
                {"3", "900", "Compra de café", "2026-01-05", "3000001", "0", "IMP", "3", "3", "2026-04-05",
                 "1000001", "0", "1000001"},
                {"4", "901", "", "2026-01-07", "805000", "0", "IMP", "1", "1", "2026-02-07", "805000", "0",
                 "805000"}}}}},
        };
    }
    Conformidade::TPeculiaridade TabelaDaLinhaDifere(const std::string& importacao) const override {
        // Three supplier rows are read and counted as written, yet TPagFornecedor gains two,
        // because supplier 3 comes twice. Without this answer the suite would take the difference
        // between the two counts for a lost row.
        if (importacao == "Fornecedores") {
            return {true, "a supplier comes once per address row: the later rows are written over it"};
        }
        return {};
    }
};

// Has to outlive the test registration below, which keeps its address and not a copy.
const TContextoLotus Contexto;

}  // namespace

INSTANTIATE_TEST_SUITE_P(Lotus, ConformidadeDriver, ::testing::Values(&Contexto), Conformidade::NomeDoContexto);

namespace {

// Adds single tests to the ones of the suite, over the same seed and the same answers. Starting
// the driver, running an import by its name and reading the open totals are inherited from the
// base class.
class DriverLotus : public TesteDriverTSQL::TTesteDriver {
protected:
    // The first text is the name under which the driver is registered. Seed and answers come from
    // the same two functions the suite's context uses, so a change in the fixture's amounts
    // reaches the totals below as well as the column checks above.
    DriverLotus() : TTesteDriver("Lotus Sistemas (v182)", ClasseDriver<TDriverLotus>(), Semente(), Fixture()) {}
};

}  // namespace

// The open totals in the target are what the fixture's rows give by hand,
// to the cent: of the receivables of the clients the target has, every
// instalment's value less what was received (0 + 59.50 + 100.1235 of
// origin 500, 250.50 of origin 600); of the payables, each instalment's
// value less what was paid (0 + 100 + 100.0001 of origin 900, 80.50 of
// origin 901).
TEST_F(DriverLotus, TheOpenTotalsAreTheFixturesToTheCent) {
    // Starts the driver with the confirmed dialog; the imports below exist from then on.
    Inicia(Dialogo());
    // The clients go first because a receivable is refused when its client is not in the target.
    // Run the other way round, the receivables of clients 1 and 2 would be refused too and the
    // open total would be lost.
    EXPECT_TRUE(Importa("Clientes").Recusadas.empty());
    // Suppliers 3 and 4 are the ones the two payable documents name, so they are written before
    // the payables.
    EXPECT_TRUE(Importa("Fornecedores").Recusadas.empty());
    // The two refusals are the instalment text "001/ab" and client 77. Their 10.00 each must
    // therefore not appear in the open total, although their rows are open in the source.
    EXPECT_EQ(Importa("Contas a Receber").Recusadas.size(), 2u);
    EXPECT_TRUE(Importa("Contas a Pagar").Recusadas.empty());
    // The full sum is 59.50 + 100.1235 + 250.50 = 410.1235, compared here at two decimals. The
    // first instalment of origin 500 adds nothing, being received in full.
    EXPECT_EQ(AbertoReceber(), "410.12");
    // In full 100 + 100.0001 + 80.50 = 280.5001. The settled instalment of origin 900 counts as 0
    // because nothing is left pending on it, even though the target does not show an amount paid
    // for it.
    EXPECT_EQ(AbertoPagar(), "280.50");
}

// Each confirmed dialog writes the user data source "Lotus VornVdr" for the
// SQL Server driver with the dialog's server, database and user, never its
// password; the connection goes through that data source, the password
// given as it connects. A closed dialog stops the start with its message.
TEST_F(DriverLotus, WritesItsDataSourceWithoutThePassword) {
    // Two passes with different databases show that a second start rewrites the data source: after
    // the second one Database must read LOTUS_FILIAL and not the value left by the first.
    for (const char* banco : {"LOTUS182", "LOTUS_FILIAL"}) {
        SCOPED_TRACE(banco);
        // The answers are set again in each pass, before the driver starts, since the checks
        // further down look at one pass alone and expect a single connection.
        OrigemTSQL::Responde(Fixture());
        Inicia(TDatabaseConfig::Create("srv-lotus,1433", banco, "vdr", Senha));
        // The dialog is asked for under this section name, which is separate from the name of the
        // data source that the driver writes.
        EXPECT_EQ(Respostas.UltimaSecaoServidor, "lotus");
        EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("Lotus VornVdr", "Server"), "srv-lotus,1433");
        EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("Lotus VornVdr", "Database"), banco);
        EXPECT_EQ(OdbcIni::ReadUserDataSourceValue("Lotus VornVdr", "LastUser"), "vdr");
        // The file itself is read, and not just its known keys, so the password would be found
        // under whatever key or section it had been written.
        const std::string ini = EngineTest::ReadFile(Dir.File("odbc.ini"));
        EXPECT_EQ(ini.find(Senha), std::string::npos);
        // The first and the last place of the heading are the same, so it occurs once and the
        // second pass has replaced the section instead of adding another. A file without the
        // heading would pass this line too, but the values read above already show that the
        // section is there.
        EXPECT_EQ(ini.find("[Lotus VornVdr]"), ini.rfind("[Lotus VornVdr]"));

        // Opening an import is what puts the connection to use, so the connection string can be
        // checked after this line.
        Implementacao("Marcas").Abre();
        // Asserted because the next line reads the first element, which an empty list does not
        // have.
        ASSERT_EQ(OrigemTSQL::Conexoes().size(), 1u);
        // Server and database are absent from this string: they come from the data source named by
        // DSN. User and password are given at this moment, which is why the password need not be
        // stored.
        EXPECT_EQ(OrigemTSQL::Conexoes()[0].Database, "DSN=Lotus VornVdr;Uid=vdr;Pwd=" + std::string(Senha));
    }
    // A null configuration is what a dialog closed without confirming leaves behind.
    Respostas.Servidor = nullptr;
    try {
        // Activated directly and not through Inicia, since there is no configuration to hand over.
        // The driver under test is the class registered first, at index 0.
        Registro.Ativa(Registro.GetClasse(0), &Respostas);
        // Reached when no exception stops the start. It records a failure without throwing, so the
        // handler below cannot swallow it.
        ADD_FAILURE() << "started without a connection";
    } catch (const EDriverInitializationError& e) {
        EXPECT_EQ(e.Message(), "A Conexão com o banco de dados Lotus não foi configurada corretamente");
    }
}

// Through FreeTDS for real: a server that refuses the connection makes the
// first import fail with one message that names the server, and not the
// password.
TEST_F(DriverLotus, ARefusedServerFailsTheFirstImportNamingIt) {
    OrigemTSQL::SemStandIn semStandIn;
    // The port is asked for at run time and joined with a comma, the form in which SQL Server
    // names take a port. The whole text is kept, since the message has to contain it.
    const std::string servidor = "127.0.0.1," + std::to_string(OrigemTSQL::PortaFechada());
    // Stands outside the try block: the start itself must succeed with an unreachable server, and
    // the failure is expected when the import is opened.
    Inicia(TDatabaseConfig::Create(servidor, "LOTUS182", "vdr", Senha));
    try {
        Implementacao("Marcas").Abre();
        ADD_FAILURE() << "a closed port answered";
    } catch (const ESourceDatabaseError& e) {
        EXPECT_NE(e.Message().find(servidor), std::string::npos) << e.Message();
        // The password is part of the connection string, so an error text that quoted that string
        // would show it. The message is printed with the failure to tell which part of it was
        // wrong.
        EXPECT_EQ(e.Message().find(Senha), std::string::npos) << e.Message();
    }
}

// The instalment count is the three characters after the first "/" (without
// one, the first three); any that are no number refuse the row.
TEST(LotusRegras, InstalmentCountMaritalStatusAndDocumentValue) {
    // The cases fix which part of the text is read. "002/012" gives 12, so the part before the
    // stroke does not count; "007" has no stroke and is read from the front; "001/12" has two
    // characters after it and is still a number. An empty text is refused and not taken as 0 or 1.
    const struct {
        const char* parcela;
        int qtde;  // -1: refused
    } parcelas[] = {{"001/003", 3}, {"001/012", 12}, {"002/012", 12}, {"007", 7}, {"001/12", 12}, {"001/ab", -1},
                    {"", -1}};
    for (const auto& c : parcelas) {
        SCOPED_TRACE(c.parcela);
        // A negative count marks a refusal, so the two kinds of case can share one table. The
        // fixture's receivable "001/ab" is refused in the import by this same rule.
        if (c.qtde < 0) {
            EXPECT_THROW(TContaReceberLotus::QuantidadeParcelas(c.parcela), EConvertError);
        } else {
            EXPECT_EQ(TContaReceberLotus::QuantidadeParcelas(c.parcela), c.qtde);
        }
    }
    // Upper case alone is recognised: "c" gives no status, just like the empty text and "V". The
    // fixture's second client, with the letter X, is stored with an empty EstadoCivil for the same
    // reason.
    const std::pair<const char*, const char*> estados[] = {
        {"S", "SOLTEIRO"}, {"C", "CASADO"}, {"D", "DIVORCIADO"}, {"V", ""}, {"", ""}, {"c", ""}};
    for (const auto& [letra, estado] : estados) {
        SCOPED_TRACE(letra);
        EXPECT_EQ(TClienteLotus::EstadoCivilPorLetra(letra).EstadoCivil, estado);
        // Checked for the married letter too: the source's letter tells nothing of the property
        // regime, so RegimeCivil stays empty in the target.
        EXPECT_EQ(TClienteLotus::EstadoCivilPorLetra(letra).Regime, "");
    }
    // A document value other than zero wins over the second argument, which is the first
    // instalment's value. The amount is given as a scaled integer so that the comparison is exact.
    EXPECT_EQ(TContaReceberLotus::ValorDocumento(Currency::FromScaled(123456), Currency(7)), Currency::FromScaled(123456));
    // With zero the second argument is taken: 7 here, and in the fixture 100.0000 for origin 500,
    // whose ValorDocumento is 0.0000. That is why its document is expected at 1000000
    // ten-thousandths, although its three instalments add up to three times as much and a little
    // more.
    EXPECT_EQ(TContaReceberLotus::ValorDocumento(Currency(), Currency(7)), Currency(7));
}
