/*
 * Offers suppliers, clients and products out of a SQL Server database. Inicializar opens one
 * connection, kept in FConexao and seen by the base class through Conexao, and ties each import
 * class to the record class that reads its rows and to the query that delivers them. The queries
 * flatten registration, contacts, address and city into one row per join result, so the record
 * classes find their values in a single data set.
 */
#include "converter/sources/servers/UDriverInovaFarma.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/sources/servers/UClienteInovaFarma.h"
#include "converter/sources/servers/UFornecedorInovaFarma.h"
#include "converter/sources/servers/UImportProdutosInovaFarma.h"
#include "converter/sources/servers/UOrigemServidor.h"
#include "converter/sources/servers/UProdutoInovaFarma.h"
#include "platform/SourceConnection.h"

const char* const TDriverInovaFarma::Secao = "inovafarma";
// Handed to AbreSQLServer as the message for a start that ends without a connection.
const char* const TDriverInovaFarma::SemConexao =
    "A Conexão com o banco de dados Inova Farma não foi configurada corretamente";

// Each contact kind is read once ("top 1"): a registration with two phones
// would otherwise fail the whole query.
const char* const TDriverInovaFarma::SQLFornecedores =
    "SELECT f.CodigoFornecedor , f.CodigoCadastro , f.CodigoTipo , f.CodigoAntigo , f.Ativo , c.Nome , "
    "c.NomeFantasia , c.CPFCNPJ , c.RG , c.RGOrgao , c.RGOrgaoUF , c.IE , c.DataNascimento , c.Pessoa , c.Sexo , "
    "c.DataCadastro , (select top 1 identificacao from cadastro_contato where CodigoCadastro=c.CodigoCadastro and "
    "CodigoTipo=1) as telefone , (select top 1 identificacao from cadastro_contato where "
    "CodigoCadastro=c.CodigoCadastro and CodigoTipo=2) as celular , (select top 1 identificacao from "
    "cadastro_contato where CodigoCadastro=c.CodigoCadastro and CodigoTipo=4) as email , e.Endereco , e.Numero , "
    "e.Complemento , e.Bairro , e.Cep , e.Referencia , cid.UF , cid.IBGE FROM Fornecedor f LEFT JOIN Cadastro c on "
    "(c.CodigoCadastro=f.CodigoCadastro) LEFT JOIN Cadastro_Endereco e on (e.CodigoCadastro=f.CodigoCadastro and "
    "e.CodigoTipoEndereco=1) LEFT JOIN Cadastro_Cidade cid on (cid.CodigoCidade=e.CodigoCidade) ";

// The address type is tested in the ON clause, not in the WHERE: a client with only an address of
// another type still comes, with null address columns. The final condition drops codes of zero and
// below. CodigoCadastro needs its prefix because both Cliente and Cadastro have that column.
const char* const TDriverInovaFarma::SQLClientes =
    "SELECT [CodigoCliente] ,cli.[CodigoCadastro] ,[NomePai] ,[NomeMae] ,[Conjuge] ,[LimiteCompra] "
    ",[InscricaoRural] ,[Observacao] , c.Nome , c.NomeFantasia , c.CPFCNPJ , c.RG , c.RGOrgao , c.RGOrgaoUF , c.IE "
    ", c.DataNascimento , c.Pessoa , c.Sexo , c.DataCadastro , (select top 1 identificacao from cadastro_contato "
    "where CodigoCadastro=c.CodigoCadastro and CodigoTipo=1) as telefone , (select top 1 identificacao from "
    "cadastro_contato where CodigoCadastro=c.CodigoCadastro and CodigoTipo=2) as celular , (select top 1 "
    "identificacao from cadastro_contato where CodigoCadastro=c.CodigoCadastro and CodigoTipo=4) as email , "
    "e.Endereco , e.Numero , e.Complemento , e.Bairro , e.Cep , e.Referencia , cid.UF , cid.IBGE FROM [Cliente] cli "
    "LEFT JOIN Cadastro c on (c.CodigoCadastro=cli.CodigoCadastro) LEFT JOIN Cadastro_Endereco e on "
    "(e.CodigoCadastro=cli.CodigoCadastro and e.CodigoTipoEndereco=1) LEFT JOIN Cadastro_Cidade cid on "
    "(cid.CodigoCidade=e.CodigoCidade) WHERE cli.CodigoCliente>0";

// The stock and price columns are those of company 1. As that test stands in the ON clause, a
// product stocked only by company 2 is still delivered, with null prices and stock; in the WHERE
// it would disappear. Columns without a prefix resolve only while a single one of the two tables
// has them.
const char* const TDriverInovaFarma::SQLProdutos =
    "SELECT pro.[CodigoProduto] ,[CodigoBarra] ,[NomeProduto] ,[CodigoFormula] ,[CodigoFabricante] ,[CodigoGrupo] "
    ",[DataCadastro] ,[RegistroMS] ,[StatusPreco] ,[UnidadeEmbalagem] ,[QuantidadePorEmbalagem] "
    ",[CodigoClasseTerapeutica] ,[TipoLista] ,[CodigoAntigo] ,[UnidadeCompra] ,[UnidadeVenda] ,[FracaoVenda] "
    ",[PrecoFP] ,[NCM] ,[CodigoGrupoInventario] ,[CodigoSessao] ,[Imagem] ,[Eliminado] ,[IPI] ,[ReducaoIPI] ,[II] "
    ",[PisCofinsCST] ,[PisCofinsNatureza] ,[PisCofinsCSTEntrada] ,[CEST] ,est.PrecoCompra ,est.PrecoCusto "
    ",est.PrecoVenda ,est.Estoque FROM [Produto] pro LEFT JOIN Produto_Estoque est on (1 = est.CodigoEmpresa AND "
    "pro.CodigoProduto=est.CodigoProduto) WHERE pro.CodigoProduto>0";

// The constructor and destructor stand here because deleting through the unique_ptr needs the full
// TSourceConnection, which the header only declares.
TDriverInovaFarma::TDriverInovaFarma() = default;

TDriverInovaFarma::~TDriverInovaFarma() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // The connection itself is released after this body, ahead of the base class, whose pointer
    // must not outlive it.
    Conexao = nullptr;
}

void TDriverInovaFarma::Inicializar() {
    FConexao = UOrigemServidor::AbreSQLServer(*this, Secao, SemConexao);
    // Reached only with a connection, since a closed dialog leaves AbreSQLServer by an exception.
    Conexao = FConexao.get();
    // Products go through an import class of their own instead of the general one, because their
    // groups and manufacturers have to be written first.
    static const TImportacao importacoes[] = {
        {TImportFornecedores::ClassInfo(), TFornecedorInovaFarma::ClassInfo(), SQLFornecedores},
        {TImportClientes::ClassInfo(), TClienteInovaFarma::ClassInfo(), SQLClientes},
        {TImportProdutosInovaFarma::ClassInfo(), TProdutoInovaFarma::ClassInfo(), SQLProdutos},
    };
    AdicionaImportacoes(importacoes);
}
