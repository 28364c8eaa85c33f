/*
 * Imports the Sete/Data7 system from CSV files that the user exports from its Sybase database.
 * Inicializar asks for a folder, writes there a schema.ini and the SQL script that produces the
 * files, and sets up a text data source on that folder. The imports then read each CSV as a table,
 * and the readers fill the ERP records through column maps, with small hooks that the ODBC driver
 * overrides. The export queries, the schema sections and the SELECT lists describe the same
 * columns, so a change to one has to be carried to the others.
 */
#include "converter/sources/servers/UDriverSeteSistemasSybase.h"

#include "converter/engine/DovODBC.h"
#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UMapeamento.h"
#include "converter/sources/leitura/UPagarImportado.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "converter/sources/servers/UDriverSeteSistemas.h"
#include "converter/sources/servers/UValoresCSV.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UComissaoProduto.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovClasses.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SafeFile.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"
#include "platform/Win1252.h"

#include <optional>
#include <utility>

using namespace UMapaLeitura;

// Used twice in Inicializar, to create the data source and to connect to it; both must see the
// same name.
const char* const TDriverSeteSistemasASA::DSN = "Data7";
// The file name stands in the place of a table: the text driver treats the files of its folder as
// tables and takes the column names from schema.ini.
const char* const TDriverSeteSistemasASA::SQLFornecedores =
    "SELECT CodFornecedor, NomeFantasia, RazaoSocial, TipoPessoa, cnpj_cpf, InscricaoEstadual, Contato, "
    "CelularContato, RegimeTributario, Email, Endereco, Bairro, Cep, Complemento, Telefone, Fax, CodigoIBGE FROM "
    "fornecedor.csv ";
// PrecoVendaAnterioras is spelled the same way in the export's alias and in the schema section.
// Correcting it in one place alone would leave this query asking for an unknown column.
const char* const TDriverSeteSistemasASA::SQLProdutos =
    "SELECT CodProduto, Nome, Descricao, CodUnidadeMedida, DataCadastro, CodFornecedorPadrao, PercentualComissao, "
    "CodGrupoTributacao, CodClasseProduto, CodCategoriaProduto, CodigoReferencia, CodigoOriginal, CodigoFabricante, "
    "CodigoFornecedor, DataUltimaVenda, PrecoVenda, MargemLucro, CustoMedio, ValorCustoReposicao, "
    "UltimoPrecoCompra, CustoCompra, PrecoVendaAnterioras, Ativo, MovimentaEstoque, Aplicacao, Endereco, "
    "ControlaLote, NCM, CodigoBarras1, CodGrupoProduto, EstoqueFisico, EstoqueContabil FROM Produto.csv ";
const char* const TDriverSeteSistemasASA::SQLClientes =
    "SELECT CodCliente, Nome, NomeFantasia, TipoPessoa, NomeFantasia, Endereco, Bairro, CEP, Numero, Complemento, "
    "Telefone, CNPJ_CPF, Contato, InscricaoEstadual, EMail, Obs, DataNascimento, NomePai, NomeMae, Celular, Ativo, "
    "RG, OrgaoEmissorRG, UFOrgaoEmissorRG, CodigoIBGE FROM Cliente.csv ";
// There is no WHERE because the export query has already dropped cancelled-status 'C' rows,
// renegotiated titles and companies other than 1. Dates and amounts arrive as text and are parsed
// by data and moeda.
const char* const TDriverSeteSistemasASA::SQLReceber =
    "SELECT CodContaReceber, NumeroTitulo, CodCliente, Parcela, QuantidadeParcelas, DataEmissao, DataVencimento, "
    "DataRecebimento, Valor, ValorRecebido, SaldoReceber, ValorDocumento, Obs FROM ContaReceber.csv ";
// The choice of rows is made in the export query, which keeps a balance above zero, a status other
// than 'C' and 'B', and a supplier that exists.
const char* const TDriverSeteSistemasASA::SQLPagar =
    "SELECT CodContaPagar, Parcela, CodTipoTitulo, CodFornecedor, DataEmissao, DataVencimento, Valor, SaldoPagar, "
    "ValorPago, Obs, Status, CodNatureza, NumeroDocumento, PercentualMulta, CodRenegociacaoContaPagar, Situacao, "
    "CodEmpresa FROM ContaPagar.csv ";
// The group number 1 and the user are constants of the query, so every source group lands under
// the same parent group and keeps its own number as IdSubGrupo.
const char* const TDriverSeteSistemasASA::SQLSubGrupos =
    "SELECT Gru.CodGrupoProduto as IdSubGrupo, 1 AS IdGrupo, Gru.Nome as Descricao, 'IMPORTACAO' AS Usuario FROM "
    "GrupoProduto.csv Gru ";

namespace {

// --- what the driver writes for the user ----------------------------------------

struct TColunaSchema {
    // The name the SELECTs use for the column; it need not match the CSV, which has no header
    // line.
    const char* Nome;
    const char* Tipo;
};
struct TSecaoSchema {
    // Must equal the Arquivo of the export query that writes the file, since schema.ini finds its
    // section by file name.
    const char* Arquivo;
    std::initializer_list<TColunaSchema> Colunas;
};

// Also used for most amounts and dates. They reach the readers as text, and moeda and data do the
// conversion instead of the text driver.
constexpr const char* Texto255 = "Char Width 255";

// The order of the columns is what ties a name to a value: TextoSchema numbers them by position.
// Each list therefore follows the SELECT of its export query exactly, including NomeFantasia,
// which stands twice in the client file. Dropping the second one here alone would move every later
// column by one, so that Endereco would receive the fantasy name.
const std::initializer_list<TSecaoSchema>& secoesSchema() {
    static const std::initializer_list<TSecaoSchema> secoes = {
        {"Fornecedor.csv",
         {{"CODFORNECEDOR", "Integer"}, {"NOMEFANTASIA", Texto255}, {"RAZAOSOCIAL", Texto255},
          {"TIPOPESSOA", "Char Width 1"}, {"CNPJ_CPF", "Char Width 18"}, {"INSCRICAOESTADUAL", Texto255},
          {"CONTATO", Texto255}, {"CELULARCONTATO", Texto255}, {"REGIMETRIBUTARIO", "Char Width 2"},
          {"EMAIL", Texto255}, {"ENDERECO", Texto255}, {"BAIRRO", Texto255}, {"CEP", Texto255},
          {"COMPLEMENTO", Texto255}, {"TELEFONE", Texto255}, {"FAX", Texto255}, {"CodigoIBGE", "Integer"}}},
        {"Produto.csv",
         {{"CODPRODUTO", "Integer"}, {"NOME", Texto255}, {"DESCRICAO", Texto255}, {"CODUNIDADEMEDIDA", Texto255},
          {"DATACADASTRO", Texto255}, {"CODFORNECEDORPADRAO", Texto255}, {"PERCENTUALCOMISSAO", Texto255},
          {"CODGRUPOTRIBUTACAO", "Integer"}, {"CODCLASSEPRODUTO", "Integer"}, {"CODCATEGORIAPRODUTO", Texto255},
          {"CODIGOREFERENCIA", Texto255}, {"CODIGOORIGINAL", Texto255}, {"CODIGOFABRICANTE", Texto255},
          {"CODIGOFORNECEDOR", Texto255}, {"DATAULTIMAVENDA", Texto255}, {"PRECOVENDA", Texto255},
          {"MARGEMLUCRO", Texto255}, {"CUSTOMEDIO", Texto255}, {"VALORCUSTOREPOSICAO", Texto255},
          {"ULTIMOPRECOCOMPRA", Texto255}, {"CUSTOCOMPRA", Texto255}, {"PRECOVENDAANTERIORAS", Texto255},
          {"ATIVO", "Char Width 1"}, {"MOVIMENTAESTOQUE", "Char Width 1"}, {"APLICACAO", Texto255},
          {"ENDERECO", Texto255}, {"CONTROLALOTE", "Char Width 1"}, {"NCM", Texto255}, {"CODIGOBARRAS1", Texto255},
          {"CODGRUPOPRODUTO", "Integer"}, {"ESTOQUEFISICO", "Float"}, {"ESTOQUECONTABIL", "Float"}}},
        {"GrupoProduto.csv", {{"CodGrupoProduto", "Integer"}, {"NOME", Texto255}}},
        {"Cliente.csv",
         {{"CodCliente", "Integer"}, {"Nome", Texto255}, {"NomeFantasia", Texto255}, {"TipoPessoa", "Char Width 1"},
          {"NomeFantasia", Texto255}, {"Endereco", Texto255}, {"Bairro", Texto255}, {"CEP", Texto255},
          {"Numero", Texto255}, {"Complemento", Texto255}, {"Telefone", Texto255}, {"CNPJ_CPF", Texto255},
          {"Contato", Texto255}, {"InscricaoEstadual", Texto255}, {"EMail", Texto255}, {"obs", Texto255},
          {"DataNascimento", Texto255}, {"NomePai", Texto255}, {"NomeMae", Texto255}, {"Celular", Texto255},
          {"Ativo", "Char Width 1"}, {"RG", Texto255}, {"OrgaoEmissorRG", Texto255},
          {"UFOrgaoEmissorRG", "Char Width 2"}, {"CodigoIBGE", Texto255}}},
        {"ContaReceber.csv",
         {{"CodContaReceber", "Integer"}, {"NumeroTitulo", "Integer"}, {"CodCliente", "Integer"},
          {"Parcela", Texto255}, {"QuantidadeParcelas", "Integer"}, {"DataEmissao", Texto255},
          {"DataVencimento", Texto255}, {"DataRecebimento", Texto255}, {"Valor", Texto255},
          {"ValorRecebido", Texto255}, {"SaldoReceber", Texto255}, {"ValorDocumento", Texto255},
          {"Obs", "Char Width 2048"}}},
        {"ContaPagar.csv",
         {{"CodContaPagar", "Integer"}, {"Parcela", "Integer"}, {"CodTipoTitulo", Texto255},
          {"CodFornecedor", "Integer"}, {"DataEmissao", Texto255}, {"DataVencimento", Texto255}, {"Valor", Texto255},
          {"SaldoPagar", Texto255}, {"ValorPago", Texto255}, {"Obs", "Char Width 2048"}, {"Status", Texto255},
          {"CodNatureza", "Integer"}, {"NumeroDocumento", Texto255}, {"PercentualMulta", Texto255},
          {"CodRenegociacaoContaPagar", Texto255}, {"Situacao", "Integer"}, {"CodEmpresa", "Integer"}}},
    };
    return secoes;
}

// The export's queries, each with its output file; the last two write
// their output line in upper case, as the system's own script does.
struct TConsultaExportacao {
    const char* SQL;
    const char* Arquivo;
    // Changes only the letter case of the output line, not its meaning.
    bool Maiuscula;
};

// These queries run in the source database, outside this program, and decide which rows an import
// can see. The products come with missing costs and balances turned into 0, prices and costs with
// two decimals and stock with four. The titles carry their dates as DD/MM/YYYY, the form that data
// expects. Adding a column means adding it at the same position in secoesSchema.
constexpr TConsultaExportacao kExportacao[] = {
    {"SELECT f.CodFornecedor, f.NomeFantasia, f.RazaoSocial, f.TipoPessoa, f.cnpj_cpf, f.InscricaoEstadual,\r\n"
     "  f.Contato, f.CelularContato, f.RegimeTributario, f.Email, f.Endereco, f.Bairro, f.Cep, f.Complemento,\r\n"
     "  f.Telefone, f.Fax, c.CodigoIBGE\r\n"
     "FROM Fornecedor f LEFT JOIN Municipio c ON (c.CodMunicipio=f.CodMunicipio);",
     "Fornecedor.csv", false},
    {"SELECT CodGrupoProduto, Nome FROM GrupoProduto;", "GrupoProduto.csv", false},
    {"SELECT Pro.CodProduto, Pro.Nome, Pro.Descricao, Pro.CodUnidadeMedida, Pro.DataCadastro,\r\n"
     "  Pro.CodFornecedorPadrao, Pro.PercentualComissao, Pro.CodGrupoTributacao, Pro.CodClasseProduto,\r\n"
     "  Pro.CodCategoriaProduto, Pro.CodigoReferencia, Pro.CodigoOriginal, Pro.CodigoFabricante,\r\n"
     "  Pro.CodigoFornecedor, Pro.DataUltimaVenda, CAST(COALESCE(Pro.PrecoVenda, 0) as DECIMAL(18, 2)) PrecoVenda,\r\n"
     "  CAST(COALESCE(Pro.MargemLucro, 0) as DECIMAL(18, 2)) MargemLucro,\r\n"
     "  CAST(COALESCE(Pro.CustoMedio, 0) as DECIMAL(18, 2)) CustoMedio,\r\n"
     "  CAST(COALESCE(Pro.ValorCustoReposicao, 0) as DECIMAL(18, 2)) ValorCustoReposicao,\r\n"
     "  CAST(COALESCE(Pro.UltimoPrecoCompra, 0) as DECIMAL(18, 2)) UltimoPrecoCompra,\r\n"
     "  CAST(COALESCE(Cup.CustoCompra, 0) as DECIMAL(18, 2)) CustoCompra,\r\n"
     "  CAST(COALESCE(Pro.PrecoVendaAnterior, 0) as DECIMAL(18, 2)) PrecoVendaAnterioras, Pro.Ativo,\r\n"
     "  Pro.MovimentaEstoque, Pro.Aplicacao, Pro.Endereco, Pro.ControlaLote, Pro.NCM, Pro.CodigoBarras1,\r\n"
     "  Pro.CodGrupoProduto, CAST(COALESCE(Est.SaldoAtual, 0) as DECIMAL(18, 4)) EstoqueFisico,\r\n"
     "  CAST(COALESCE(Estf.SaldoAtual, 0) as DECIMAL(18, 4)) EstoqueContabil\r\n"
     "FROM Produto Pro LEFT JOIN CustoProduto Cup on (Pro.CodProduto = Cup.CodProduto)\r\n"
     "  LEFT JOIN SaldoEstoque Est on (Pro.CodProduto = Est.CodProduto)\r\n"
     "  LEFT JOIN SaldoEstoqueFiscal Estf on (Pro.CodProduto = Estf.CodProduto AND Estf.CodFilial=1)\r\n"
     "ORDER BY Pro.CodProduto;",
     "Produto.csv", false},
    {"SELECT CodClasseProduto, descricao FROM ClasseProduto;", "ClasseProduto.csv", false},
    {"SELECT Cli.CodCliente, Cli.Nome, Cli.NomeFantasia, Cli.TipoPessoa, Cli.NomeFantasia, Cli.Endereco,\r\n"
     "  Cli.Bairro, Cli.CEP, Cli.Numero, Cli.Complemento, Cli.Telefone, Cli.CNPJ_CPF, Cli.Contato,\r\n"
     "  Cli.InscricaoEstadual, Cli.EMail, Cli.Observacao + ' ' + Cli.Observacao2 as obs, Cli.DataNascimento,\r\n"
     "  Cli.NomePai, Cli.NomeMae, Cli.Celular, Cli.Ativo, Cli.RG, Cli.OrgaoEmissorRG, Cli.UFOrgaoEmissorRG,\r\n"
     "  COALESCE(c.CodigoIBGE, 0) AS CodigoIBGE\r\n"
     "FROM Cliente Cli LEFT JOIN Municipio c ON (c.CodMunicipio = Cli.CodMunicipio);",
     "Cliente.csv", false},
    {"SELECT CodContaReceber, NumeroTitulo, CodCliente, Parcela, QuantidadeParcelas,\r\n"
     "  DATEFORMAT(DataEmissao, 'DD/MM/YYYY') AS DataEmissao, DATEFORMAT(DataVencimento, 'DD/MM/YYYY') AS "
     "DataVencimento,\r\n"
     "  DATEFORMAT(DataRecebimento, 'DD/MM/YYYY') AS DataRecebimento, CAST(Valor AS DECIMAL(18, 2)) AS Valor,\r\n"
     "  CAST(ValorRecebido AS DECIMAL(18, 2)) AS ValorRecebido, SaldoReceber,\r\n"
     "  CAST(ValorDocumento AS DECIMAL(18, 2)) AS ValorDocumento, Historico + ' ' + Observacao AS Obs\r\n"
     "FROM ContaReceber\r\n"
     "WHERE CodRenegociacaoContaReceber IS NULL AND Status <> 'C' AND CodEmpresa = 1\r\n"
     "ORDER BY CodEmpresa, NumeroTitulo;",
     "ContaReceber.csv", true},
    {"SELECT a.CodContaPagar, a.Parcela, a.CodTipoTitulo, a.CodFornecedor,\r\n"
     "  DATEFORMAT(a.DataEmissao, 'DD/MM/YYYY') AS DataEmissao, DATEFORMAT(a.DataVencimento, 'DD/MM/YYYY') AS "
     "DataVencimento,\r\n"
     "  CAST(a.Valor AS DECIMAL(18, 2)) Valor, CAST(a.SaldoPagar AS DECIMAL(18, 2)) AS SaldoPagar,\r\n"
     "  CAST(a.ValorPago AS DECIMAL(18, 2)) AS ValorPago, a.Historico + ' ' + a.Observacao AS Obs, a.Status,\r\n"
     "  a.CodNatureza, a.NumeroDocumento, CAST(a.PercentualMulta AS DECIMAL(18, 2)) AS PercentualMulta,\r\n"
     "  a.CodRenegociacaoContaPagar, a.Situacao, a.CodEmpresa\r\n"
     "FROM ContaPagar a LEFT JOIN Fornecedor b ON b.CodFornecedor = a.CodFornecedor\r\n"
     "WHERE a.SaldoPagar > 0 AND a.Status <> 'C' AND a.Status <> 'B' AND b.CodFornecedor IS NOT NULL;",
     "ContaPagar.csv", true},
};

// The /tmp/ in the path is a placeholder that TextoScript replaces with the chosen folder. The
// delimiter ';' has to agree with Format=Delimited(;) in schema.ini, or the driver would read each
// line as a single column.
std::string linhaSaida(const TConsultaExportacao& consulta) {
    std::string caminho = std::string("'/tmp/") + consulta.Arquivo + "'";
    if (consulta.Maiuscula) {
        return "OUTPUT TO " + caminho + " FORMAT ASCII DELIMITED BY ';' QUOTE '\"';";
    }
    return "output to " + caminho + " format ascii delimited by ';' quote '\"';";
}

// Joins each query with its output line, in the order of kExportacao. The text is built once and
// still holds the placeholder folder, so it serves for every folder chosen.
const std::string& scriptModelo() {
    static const std::string texto = [] {
        std::string t;
        for (const TConsultaExportacao& consulta : kExportacao) {
            // Every block ends with a line break, so this second one leaves an empty line between
            // blocks, and none before the first.
            if (!t.empty()) {
                t += "\r\n";
            }
            t += consulta.SQL;
            t += "\r\n";
            t += linhaSaida(consulta);
            t += "\r\n";
        }
        return t;
    }();
    return texto;
}

// --- values ------------------------------------------------------------------

// A money column as the source hands it: a number (a double rounded once
// from its own decimal) or the export's decimal text.
Currency moeda(const Variant& valor) {
    // Both kinds occur in one file: PrecoVenda is declared as text in the schema, while
    // EstoqueFisico is declared Float and arrives as a number. The ODBC driver's rows pass through
    // here too, with the types of their own source.
    if (valor.IsText()) {
        return UValoresCSV::Moeda(valor);
    }
    return Decimal(valor);
}
// Goes through moeda first, so that text and numeric columns end in the same rounding before
// becoming a double.
double numero(const Variant& valor) { return moeda(valor).ToDouble(); }

// A date column or the export's day/month/year text; none when empty.
std::optional<TDateTime> data(const Variant& valor) {
    // An absent date stays distinct from a real one up to the reader, which decides what to store
    // for it.
    if (valor.IsNullOrEmpty()) {
        return std::nullopt;
    }
    if (valor.IsText()) {
        // A text of blanks is not caught by the null test above and would otherwise go to the date
        // parser.
        if (SysUtils::Trim(valor.AsString()).empty()) {
            return std::nullopt;
        }
        return UValoresCSV::Data(valor);
    }
    // The capital matters: Data is the shared conversion for true date columns, while data is this
    // function.
    return Data(valor);
}

std::string semAcento(std::string_view texto) { return RemoveAccents(texto); }
std::string emailMinusculo(std::string_view texto) { return SysUtils::LowerCase(RemoveAccents(texto)); }
// Takes the house number out of the street text; when none is found the address gets "S/N" instead
// of an empty number.
std::string numeroDaRua(std::string_view rua) {
    std::string numero = SysUtils::Trim(URegrasLeitura::NumeroDaRua(rua));
    return numero.empty() ? "S/N" : numero;
}
// An exact comparison: "s", "S " and an empty text all give false.
bool exatamenteS(std::string_view texto) { return texto == "S"; }

// --- suppliers ------------------------------------------------------------------

using USeteSistemasSybase::TClienteSete;
using USeteSistemasSybase::TContaPagarSeteSistemas;
using USeteSistemasSybase::TContaReceberSeteSistemas;
using USeteSistemasSybase::TFornecedorSete;
using USeteSistemasSybase::TProdutoSete;
using UFornecedorVorn::TFornecedorBase;

// Only the exact "J" gives 0. Any other value, an empty one included, is treated as a natural
// person, 1.
void tipoFornecedor(TFornecedorBase& f, std::string_view tipo) { f.Pessoa = tipo == "J" ? 0 : 1; }
// One column fills two places. The address must already exist in the supplier, and
// mapaEnderecoFornecedor names no e-mail column, so applying it later does not undo this.
void emailFornecedor(TFornecedorBase& f, std::string_view email) {
    f.VendedorEmail = emailMinusculo(email);
    f.Endereco->Email = f.VendedorEmail;
}

// Columns that set a single field name the member directly; those that need a choice or fill two
// places go through a function. The city is absent because it is looked up, not copied.
const TMapaLeitura<TFornecedorSete>& mapaFornecedor() {
    static const TMapaLeitura<TFornecedorSete> mapa{
        Campo("CodFornecedor", &TFornecedorBase::IdFornecedor, Inteiro),
        Campo("NomeFantasia", &TFornecedorBase::Fantasia, MaiusculaSemAcento),
        Campo("RazaoSocial", &TFornecedorBase::Nome, MaiusculaSemAcento),
        Campo("TipoPessoa", &tipoFornecedor, Texto),
        Campo("cnpj_cpf", &TFornecedorBase::CPFCNPJ, SoDigitos),
        Campo("InscricaoEstadual", &TFornecedorBase::RGIE, Texto),
        Campo("Contato", &TFornecedorBase::Contato, MaiusculaSemAcento),
        Campo("CelularContato", &TFornecedorBase::ContatoFone, SoDigitos),
        Campo("Email", &emailFornecedor, Texto),
    };
    return mapa;
}

// The column Endereco is read twice: once whole as the street and once through numeroDaRua for the
// number. The number is not cut out of the street text.
const TMapaLeitura<TEndereco>& mapaEnderecoFornecedor() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("Endereco", &TEndereco::Endereco, MaiusculaSemAcento),
        Campo("Endereco", &TEndereco::Numero, numeroDaRua),
        Campo("Bairro", &TEndereco::Bairro, semAcento),
        Campo("Cep", &TEndereco::CEP, SoDigitos),
        Campo("Complemento", &TEndereco::Complemento, Texto),
        Campo("Telefone", &TEndereco::Telefone, SoDigitos),
        Campo("Fax", &TEndereco::Fax, SoDigitos),
    };
    return mapa;
}

struct TCodigoIBGE {
    int Codigo = 0;
};
// Accepts two names for one column: CodigoIBGE from the export and mun_cod_ibge from the ODBC
// queries. This lets both drivers share the city lookup.
const TMapaLeitura<TCodigoIBGE>& mapaIBGE() {
    static const TMapaLeitura<TCodigoIBGE> mapa{
        Campo({"CodigoIBGE", "mun_cod_ibge"}, &TCodigoIBGE::Codigo,
              [](std::string_view texto) { return URegrasLeitura::CodigoIBGE(texto, 0); }),
    };
    return mapa;
}
// Reads the code alone, so that the city can be found before the rest of the record is filled. The
// value starts at 0, which the client reader takes as no city.
int codigoIBGE(TMemDataSet& ds) {
    TCodigoIBGE codigo;
    mapaIBGE().Aplica(codigo, ds);
    return codigo.Codigo;
}

// --- products ---------------------------------------------------------------------

void idProduto(TProdutoSete& p, int id) {
    // The id goes through the setter, and the same number is stored as the main product: source
    // product 150 gets IdProduto 150 and IdProdutoPrincipal 150.
    p.SetIdProduto(id);
    p.IdProdutoPrincipal = id;
}
void descricao(TProdutoSete& p, std::string texto) { p.SetDescricao(texto); }
void unidade(TProdutoSete& p, std::string_view texto) { p.SetUnidade(MontaUndMedida(texto, 1)); }
void codigoBarras(TProdutoSete& p, std::string texto) { p.SetCodBarras(texto); }
void precoVenda(TProdutoSete& p, double preco) { p.SetPrecoVenda(preco); }
void ncm(TProdutoSete& p, std::string_view texto) { p.GetNCM().SetCodigo(texto); }
// Replaces the list instead of adding to it, so applying the map twice does not repeat the text.
// An empty text leaves an empty list, not a list with one blank line.
void aplicacao(TProdutoSete& p, std::string texto) {
    p.Aplicacao().Clear();
    if (!texto.empty()) {
        p.Aplicacao().Add(texto);
    }
}
void comissao(TProdutoSete& p, double percentual) { p.Comissao().ComissaoVista = percentual; }

// The ERP description is filled from the source column Nome. Costs and stock are left out on
// purpose of sharing: they are in mapaCustos, which the ODBC reader replaces with a map of its
// own.
const TMapaLeitura<TProdutoSete>& mapaProduto() {
    using P = UProdutoVorn::TProduto;
    static const TMapaLeitura<TProdutoSete> mapa{
        Campo("CodProduto", &idProduto, Inteiro),
        Campo("CodGrupoProduto", &P::IdSubGrupo, Inteiro),
        Campo("Nome", &descricao, Texto),
        Campo("CodUnidadeMedida", &unidade, Texto),
        Campo("CodigoBarras1", &codigoBarras, Texto),
        Campo("PrecoVenda", &precoVenda, numero),
        Campo("NCM", &ncm, Texto),
        Campo("Aplicacao", &aplicacao, Texto),
        Campo("CodigoReferencia", &P::CodReferencia, Texto),
        Campo("CodigoFabricante", &P::CodFabricante, Texto),
        Campo("ControlaLote", &P::ControlaLote, exatamenteS),
        Campo("Ativo", &P::Ativo, exatamenteS),
        Campo("PercentualComissao", &comissao, numero),
    };
    return mapa;
}

// A landing place for the cost columns, because one of them feeds two product fields and the
// stocks are assigned by rule in CarregaCustosEEstoques.
struct TCustosSybase {
    double Reposicao = 0;
    double Compra = 0;
    Currency Contabil;
    Currency Fisico;
};
// Not listed in mapas(), so RegistraMapasDe does not pass it to a derived reader, whose rows lack
// the two stock columns.
const TMapaLeitura<TCustosSybase>& mapaCustos() {
    static const TMapaLeitura<TCustosSybase> mapa{
        Campo("ValorCustoReposicao", &TCustosSybase::Reposicao, numero),
        Campo("CustoCompra", &TCustosSybase::Compra, numero),
        Campo("EstoqueContabil", &TCustosSybase::Contabil, moeda),
        Campo("EstoqueFisico", &TCustosSybase::Fisico, moeda),
    };
    return mapa;
}

// --- clients ---------------------------------------------------------------------

struct TLinhaClienteSete {
    // These columns are kept raw because each needs a decision, or must be combined with another,
    // before it reaches the client; LoadFromDataSet does that work.
    std::string TipoPessoa;
    std::string NomePai;
    std::string NomeMae;
    std::string RG;
    std::string Orgao;
    std::string UFOrgao;
    std::string InscricaoEstadual;
    std::string Complemento;
};

// Holds just the columns that go straight into the client. The observation is called Obs in the
// export and Observacao in the ODBC query.
const TMapaLeitura<TClienteSete>& mapaCliente() {
    using C = ::TCliente;
    static const TMapaLeitura<TClienteSete> mapa{
        Campo("CodCliente", &C::IdCliente, Inteiro),
        Campo("Nome", &C::Nome, MaiusculaSemAcento),
        Campo("NomeFantasia", &C::Fantasia, MaiusculaSemAcento),
        Campo("CNPJ_CPF", &C::CPFCNPJ, SoDigitos),
        Campo({"Obs", "Observacao"}, &C::Obs, Texto),
    };
    return mapa;
}

// The parents' names are trimmed here. RG, InscricaoEstadual and Complemento keep their blanks,
// and the reader trims them where it matters.
const TMapaLeitura<TLinhaClienteSete>& mapaLinhaCliente() {
    using L = TLinhaClienteSete;
    static const TMapaLeitura<TLinhaClienteSete> mapa{
        Campo("TipoPessoa", &L::TipoPessoa, Texto),
        Campo("NomePai", &L::NomePai, Aparado),
        Campo("NomeMae", &L::NomeMae, Aparado),
        Campo("RG", &L::RG, Texto),
        Campo("OrgaoEmissorRG", &L::Orgao, Texto),
        Campo("UFOrgaoEmissorRG", &L::UFOrgao, Texto),
        Campo("InscricaoEstadual", &L::InscricaoEstadual, Texto),
        Campo("Complemento", &L::Complemento, Texto),
    };
    return mapa;
}

// The source's mobile number goes into the contact's FoneResidencial, digits only.
const TMapaLeitura<TContato>& mapaContatoCliente() {
    static const TMapaLeitura<TContato> mapa{
        Campo("Contato", &TContato::Nome, MaiusculaSemAcento),
        Campo("Celular", &TContato::FoneResidencial, SoDigitos),
    };
    return mapa;
}

// The street column serves twice, as for suppliers. Complemento is missing here because it has a
// substitute for blank values, set in LoadFromDataSet.
const TMapaLeitura<TEndereco>& mapaEnderecoCliente() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("EMail", &TEndereco::Email, emailMinusculo),
        Campo("Endereco", &TEndereco::Endereco, MaiusculaSemAcento),
        Campo("Endereco", &TEndereco::Numero, numeroDaRua),
        Campo("Bairro", &TEndereco::Bairro, semAcento),
        Campo("CEP", &TEndereco::CEP, SoDigitos),
        Campo("Telefone", &TEndereco::SetTelefone, SoDigitos),
    };
    return mapa;
}

// --- receivables and payables ------------------------------------------------------

struct TTituloSete {
    // One receivable row before it is split: some values go to the document, others to its only
    // instalment, and several to both.
    int32_t IdCliente = 0;
    std::string Documento;
    std::string Complemento;
    std::optional<TDateTime> Emissao;
    std::optional<TDateTime> Vencimento;
    std::optional<TDateTime> Recebimento;
    Currency Valor;
    Currency Recebido;
    Currency Saldo;
    std::string Parcela;
    // Optional, so that an empty column can be told from a 0: empty becomes 1 in the reader, while
    // a 0 stays 0.
    std::optional<int> Parcelas;
};

// Keeps the difference between an empty column and a written number, which Inteiro alone would
// have no way to return.
std::optional<int> inteiroOuNada(const Variant& valor) {
    if (valor.IsNullOrEmpty()) {
        return std::nullopt;
    }
    return Inteiro(valor);
}

// The two names of the observation column let the ODBC driver use this same reader and map.
const TMapaLeitura<TTituloSete>& mapaReceber() {
    using T = TTituloSete;
    static const TMapaLeitura<TTituloSete> mapa{
        Campo("CodCliente", &T::IdCliente, Inteiro),
        Campo("NumeroTitulo", &T::Documento, Texto),
        Campo({"Obs", "Observacao"}, &T::Complemento, Texto),
        Campo("DataEmissao", &T::Emissao, data),
        Campo("DataVencimento", &T::Vencimento, data),
        Campo("DataRecebimento", &T::Recebimento, data),
        Campo("Valor", &T::Valor, moeda),
        Campo("ValorRecebido", &T::Recebido, moeda),
        Campo("SaldoReceber", &T::Saldo, moeda),
        Campo("Parcela", &T::Parcela, Texto),
        Campo("QuantidadeParcelas", &T::Parcelas, inteiroOuNada),
    };
    return mapa;
}

// Passes the source's code through TipoTitulo, so the map stores the ERP's number and not the
// letters.
void tipoTitulo(TContaPagarSeteSistemas& c, std::string_view codigo) {
    c.IdTipo = TContaPagarSeteSistemas::TipoTitulo(codigo);
}

// Fills the payable directly. The due date is not here because it belongs to the instalment, which
// does not exist yet when this map is applied.
const TMapaLeitura<TContaPagarSeteSistemas>& mapaPagar() {
    static const TMapaLeitura<TContaPagarSeteSistemas> mapa{
        Campo("CodTipoTitulo", &tipoTitulo, Texto),
        Campo("CodFornecedor", &TContaPagar::IdFornecedor, Inteiro),
        Campo("NumeroDocumento", &TContaPagar::Documento, Texto),
        Campo({"Obs", "Observacao"}, &TContaPagar::Complemento, MaiusculaSemAcento),
        Campo("DataEmissao", &TContaPagar::Emissao, data),
        Campo("Valor", &TContaPagar::Valor, moeda),
        Campo("ValorPago", &TContaPagar::Pago, moeda),
    };
    return mapa;
}

// Carries the due date from the row to the instalment; without a value the reader uses date 0.
struct TVencimentoSete {
    std::optional<TDateTime> Vencimento;
};
const TMapaLeitura<TVencimentoSete>& mapaVencimento() {
    static const TMapaLeitura<TVencimentoSete> mapa{Campo("DataVencimento", &TVencimentoSete::Vencimento, data)};
    return mapa;
}

// The maps of the readers, by the reader whose rows they read.
const std::vector<std::pair<TClasseLeitor, const TMapaLeituraBase*>>& mapas() {
    // A reader can have several maps, one for each object it fills, and a map can serve several
    // readers, as mapaIBGE does. The pointers stay valid because each map is a function static. A
    // new map shared with the ODBC readers belongs in this list; one that only the export's rows
    // satisfy does not.
    static const std::vector<std::pair<TClasseLeitor, const TMapaLeituraBase*>> lista = {
        {TFornecedorSete::ClassInfo(), &mapaFornecedor()},
        {TFornecedorSete::ClassInfo(), &mapaEnderecoFornecedor()},
        {TFornecedorSete::ClassInfo(), &mapaIBGE()},
        {TProdutoSete::ClassInfo(), &mapaProduto()},
        {TClienteSete::ClassInfo(), &mapaCliente()},
        {TClienteSete::ClassInfo(), &mapaLinhaCliente()},
        {TClienteSete::ClassInfo(), &mapaContatoCliente()},
        {TClienteSete::ClassInfo(), &mapaEnderecoCliente()},
        {TClienteSete::ClassInfo(), &mapaIBGE()},
        {TContaReceberSeteSistemas::ClassInfo(), &mapaReceber()},
        {TContaPagarSeteSistemas::ClassInfo(), &mapaPagar()},
        {TContaPagarSeteSistemas::ClassInfo(), &mapaVencimento()},
    };
    return lista;
}

bool registraMapas() {
    // Calling mapas() builds every map it lists, so the registration does not depend on a reader
    // having been used.
    for (const auto& [leitor, mapa] : mapas()) {
        Registra(leitor, *mapa);
    }
    // What only the export's products give: the ODBC source's readers read
    // their costs and stock from columns of their own.
    Registra(TProdutoSete::ClassInfo(), mapaCustos());
    return true;
}

// Every map is found when an import with its reader is opened.
[[maybe_unused]] const bool kMapas = registraMapas();

}  // namespace

namespace USeteSistemasSybase {

// Gives a derived reader the maps of its parent, which registration by class would not do by
// itself. It reads the list and not the registry, so it works even if called before this file's
// own registration. A class that is not in the list registers nothing.
void RegistraMapasDe(TActiveRecordClass leitor, TActiveRecordClass derivado) {
    for (const auto& [registrado, mapa] : mapas()) {
        if (registrado == leitor) {
            Registra(derivado, *mapa);
        }
    }
}

}  // namespace USeteSistemasSybase

// --- the driver ------------------------------------------------------------------------

TDriverSeteSistemasASA::TDriverSeteSistemasASA() = default;

TDriverSeteSistemasASA::~TDriverSeteSistemasASA() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // FConexao, the owner, is destroyed after this body and before the base class; clearing the
    // plain pointer keeps the base from seeing a dead connection.
    Conexao = nullptr;
}

// Produces one section per file, for instance [GrupoProduto.csv] with Col1=CodGrupoProduto Integer
// and Col2=NOME Char Width 255. The text does not depend on the folder, so it is built once.
const std::string& TDriverSeteSistemasASA::TextoSchema() {
    static const std::string texto = [] {
        std::string t;
        for (const TSecaoSchema& secao : secoesSchema()) {
            t += std::string("[") + secao.Arquivo + "]\r\n";
            // ColNameHeader=False makes the first line of each file data, as the export writes no
            // header; with True the first record would be lost.
            t += "ColNameHeader=False\r\nFormat=Delimited(;)\r\nMaxScanRows=0\r\nCharacterSet=ANSI\r\n";
            // Restarts for each section, since the driver counts columns from 1 within each file.
            int numero = 0;
            for (const TColunaSchema& coluna : secao.Colunas) {
                t += "Col" + std::to_string(++numero) + "=" + coluna.Nome + " " + coluna.Tipo + "\r\n";
            }
        }
        return t;
    }();
    return texto;
}

// The folder as it stands inside the script's string literals. Interactive
// SQL reads a doubled quote as one quote and a backslash as the start of
// an escape, so both are doubled; a control character cannot stand in a
// line of the script, and such a folder is refused.
static std::string pastaNoLiteral(std::string_view pasta) {
    std::string texto;
    for (char c : pasta) {
        // Where char is signed, the bytes of an accented letter in UTF-8 are negative and would
        // pass for control characters; the cast puts them at 0x80 and above.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            throw EDriverInitializationError("O nome da pasta tem um caractere de controle: escolha outra pasta");
        }
        // Writes the character once here and once more below: a folder named d'agua becomes
        // d''agua in the script.
        if (c == '\'' || c == '\\') {
            texto += c;
        }
        texto += c;
    }
    return texto;
}

// Swaps the placeholder for the folder and one slash: with /dados/sete the first output goes to
// '/dados/sete/Fornecedor.csv'. The folder is expected without a slash at its end. Throws
// EDriverInitializationError for a folder with a control character.
std::string TDriverSeteSistemasASA::TextoScript(std::string_view pasta) {
    return SysUtils::StringReplace(scriptModelo(), "/tmp/", pastaNoLiteral(pasta) + "/", true, true);
}

void TDriverSeteSistemasASA::Inicializar() {
    std::optional<std::string> escolhida = Perguntas().PedePasta("Selecione uma Pasta");
    // A cancelled dialog leaves the driver without connection or imports, and nothing is written.
    if (!escolhida || escolhida->empty()) {
        return;
    }
    std::string pasta = *escolhida;
    // Drops slashes at the end, since the paths below add their own: /dados/sete// becomes
    // /dados/sete. The size test keeps the root folder "/" from becoming empty.
    while (pasta.size() > 1 && pasta.back() == '/') {
        pasta.pop_back();
    }
    // Made first: a folder the script cannot name is refused before
    // anything is written.
    const std::string script = TextoScript(pasta);
    // Comes before the connection, which refers to the data source by this name.
    CriaDSNTexto(DSN, pasta);
    FConexao = ConexaoADO("Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + std::string(DSN) + ";");
    // The base works through this plain pointer; FConexao keeps the ownership until the driver is
    // destroyed.
    Conexao = FConexao.get();
    // Whole files, never through a link or into another user's file; the
    // texts are ASCII, so the ANSI file is the same bytes.
    SafeFile::Replace(pasta + "/schema.ini", Win1252::FromUtf8(TextoSchema()));
    // Written for the user to run in the source database. The CSV files it produces have to be in
    // the folder before an import can read them.
    SafeFile::Replace(pasta + "/queries_exportar_csv.sql", Win1252::FromUtf8(script));
    // Each line ties an import to the reader that fills its records and to the query that feeds
    // it. Clients come before receivables because the receivable reader looks up the client's name
    // in the target.
    static const TImportacao importacoes[] = {
        {TImportFornecedores::ClassInfo(), USeteSistemasSybase::TFornecedorSete::ClassInfo(), SQLFornecedores},
        {TImportProdutos::ClassInfo(), USeteSistemasSybase::TProdutoSete::ClassInfo(), SQLProdutos},
        {TImportClientes::ClassInfo(), USeteSistemasSybase::TClienteSete::ClassInfo(), SQLClientes},
        {TImportReceber::ClassInfo(), USeteSistemasSybase::TContaReceberSeteSistemas::ClassInfo(), SQLReceber},
        {TImportPagar::ClassInfo(), USeteSistemasSybase::TContaPagarSeteSistemas::ClassInfo(), SQLPagar},
    };
    AdicionaImportacoes(importacoes);
    // Ties the copy of the groups to the product import, because each product stores its source
    // group number as IdSubGrupo.
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverSeteSistemasASA::CopiaSubGrupos, this);
}

void TDriverSeteSistemasASA::CopiaSubGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    CopiaPorSQL(*conexaoOrigem, *conexaoDestino, SQLSubGrupos, "TEstSubGrupo");
}

// --- the readers -------------------------------------------------------------------------

namespace USeteSistemasSybase {

// A hook for derived readers: the ODBC one also creates a missing city. CarregaOrigem dereferences
// the result, so an override must return a city object and never null.
std::unique_ptr<TCidade> TFornecedorSete::Cidade(TMemDataSet& ds) { return CidadePorCodigoIBGE(codigoIBGE(ds)); }

void TFornecedorSete::CarregaOrigem(TMemDataSet& ds) {
    std::unique_ptr<TCidade> cidade = Cidade(ds);
    // A city that was not found brings its own IdCidade and UF into the supplier; the maps applied
    // below name neither, so these values stay.
    Endereco->SetIdCidade(cidade->IdCidade);
    UF = cidade->UF;
    mapaFornecedor().Aplica(*this, ds);
    // Applied to the address object and not to the supplier, which is why these columns have a map
    // of their own.
    mapaEnderecoFornecedor().Aplica(*Endereco, ds);
    DataCadastro = SysUtils::Date();
    Usuario = "IMPLANTACAO";
    Ativo = true;
}

// A hook, because the ODBC rows carry other stock columns. An override has to set all five fields,
// since nothing else in this reader does.
void TProdutoSete::CarregaCustosEEstoques(TMemDataSet& ds) {
    TCustosSybase custos;
    mapaCustos().Aplica(custos, ds);
    CustoReposicao = custos.Reposicao;
    // The single purchase cost serves for both: a CustoCompra of 8.90 gives 8.90 as CustoFabrica
    // and as CustoNota.
    CustoFabrica = custos.Compra;
    CustoNota = custos.Compra;
    // The accounting balance becomes the ordinary stock and the physical one the fiscal stock, the
    // same pairing as in the SQL Server reader.
    Estoque = custos.Contabil;
    EstoqueFiscal = custos.Fisico;
}

void TProdutoSete::CarregaOrigem(TMemDataSet& ds) {
    // The base class loads first, so that the values of the source's columns, applied next, are
    // the ones that remain.
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    CarregaCustosEEstoques(ds);
}

// The export's registration is kept as written, so the state is not needed; the ODBC reader
// overrides this and uses it.
std::string TClienteSete::InscricaoEstadual(std::string_view inscricao, std::string_view) {
    return std::string(inscricao);
}

void TClienteSete::LoadFromDataSet(TMemDataSet& ds) {
    // Runs before everything else: what is assigned below replaces whatever the base class has
    // set.
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    int ibge = codigoIBGE(ds);
    // A client without a code gets the city of IBGESemCidade instead of a search for code 0. The
    // city is fetched early because its state is needed for the registration further down.
    std::unique_ptr<TCidade> cidade = CidadePorCodigoIBGE(ibge == 0 ? IBGESemCidade : ibge);
    mapaCliente().Aplica(*this, ds);
    TLinhaClienteSete linha;
    mapaLinhaCliente().Aplica(linha, ds);
    // The same rule as for suppliers: exactly "J" is 0, everything else is 1.
    Pessoa = linha.TipoPessoa == "J" ? 0 : 1;
    // The parents' names belong to the natural person's detail, which is asked for only in this
    // case.
    if (Pessoa == 1) {
        TPessoaFisica& pf = Detalhe<TPessoaFisica>();
        pf.Filiacao = ::Filiacao(linha.NomePai, linha.NomeMae);
    }
    // The global function is meant, as the member of the same name hides it. Issuer and state are
    // joined with a slash: "SSP" and "SP" give "SSP/SP".
    RG = ::RG(SysUtils::Trim(linha.RG), linha.Orgao + "/" + linha.UFOrgao, SysUtils::Now());
    SetRGIE(InscricaoEstadual(linha.InscricaoEstadual, cidade->UF));
    // Decided on the trimmed source text: blanks give 2, and any text, "ISENTO" included, gives 0.
    indIEDest = SysUtils::Trim(linha.InscricaoEstadual).empty() ? 2 : 0;
    DataCadastro = SysUtils::Date();
    mapaContatoCliente().Aplica(Contato, ds);
    Ativo = true;
    TEndereco& endereco = Endereco();
    mapaEnderecoCliente().Aplica(endereco, ds);
    // Set after the map, which has no city column, and on the same address object.
    endereco.SetIdCidade(cidade->IdCidade);
    // A blank complement is replaced by "..."; any other text is stored as it came, with its outer
    // blanks.
    endereco.Complemento = SysUtils::Trim(linha.Complemento).empty() ? "..." : linha.Complemento;
}

std::pair<int32_t, std::string> TContaReceberSeteSistemas::BuscaCliente(int32_t idCliente) {
    return UReceberImportado::BuscaCliente(idCliente);
}

// The :: selects the SQL Server driver's class of the same name, and without it this would call
// itself for ever. Its rule: "3" gives 3 and "2A" gives 1.
int TContaReceberSeteSistemas::NumeroParcela(std::string_view parcela) {
    return ::TContaReceberSeteSistemas::NumeroParcela(parcela);
}

void TContaReceberSeteSistemas::LoadFromDataSet(TMemDataSet& ds) {
    TTituloSete titulo;
    mapaReceber().Aplica(titulo, ds);
    IdCliente = titulo.IdCliente;
    Documento = titulo.Documento;
    Complemento = titulo.Complemento;
    // A missing date is stored as date 0; the same is done below for the due and receipt dates.
    Emissao = titulo.Emissao.value_or(TDateTime(0));
    Valor = titulo.Valor;
    // An empty count means a single instalment.
    QtdeParcela = titulo.Parcelas.value_or(1);
    Origem = "IMP";
    // Only the name is taken from the search; the id stays the one read from the row, even when
    // the target has no such client.
    std::string nome = BuscaCliente(IdCliente).second;
    // The document is passed in, so its fields have to be filled before this call.
    std::unique_ptr<TParcelaReceber> parcela = UReceberImportado::ParcelaUnica(
        *this, titulo.Vencimento.value_or(TDateTime(0)), titulo.Recebimento.value_or(TDateTime(0)), nome);
    // Row 3 of 10 becomes a document of its own with QtdeParcela 10 and one instalment whose
    // Parcela is 3; the other nine rows give nine other documents.
    parcela->QtdeParcela = QtdeParcela;
    parcela->Parcela = NumeroParcela(titulo.Parcela);
    parcela->IdCliente = IdCliente;
    // The open and received amounts are the source's own figures, not worked out from Valor.
    parcela->ValorPendente = titulo.Saldo;
    parcela->ValorBaixado = titulo.Recebido;
    // Ownership passes to the document; parcela is empty afterwards and must not be used.
    UReceberImportado::Adiciona(*this, std::move(parcela));
}

// Shares the SQL Server reader's table through the global class: "CH" gives 3, "BL" gives 2, and
// "ch" gives 1, like any other text.
int TContaPagarSeteSistemas::TipoTitulo(std::string_view codigo) {
    return ::TContaPagarSeteSistemas::TipoTitulo(codigo);
}

void TContaPagarSeteSistemas::LoadFromDataSet(TMemDataSet& ds) {
    // Done before the map, so that the columns of the row have the last word over what it sets.
    UPagarImportado::Importada(*this);
    mapaPagar().Aplica(*this, ds);
    // Each source row is a payable of its own, so the count is 1 whatever the row's instalment
    // number.
    QtdeParcela = 1;
    TVencimentoSete vencimento;
    mapaVencimento().Aplica(vencimento, ds);
    // Built from the filled payable, so it has to follow the map. A missing due date becomes date
    // 0.
    std::unique_ptr<TParcelaAPagar> parcela =
        UPagarImportado::ParcelaUnica(*this, vencimento.Vencimento.value_or(TDateTime(0)));
    parcela->ValorBaixado = Pago;
    // Asked of the payable after Valor and Pago have been read; calling it earlier would answer
    // for an unfilled record.
    parcela->ValorPendente = GetValorPendente();
    // The payable takes over the instalment, so this comes last, after both amounts are set.
    Parcelas().Adiciona(std::move(parcela));
}

}  // namespace USeteSistemasSybase
