/*
 * Starts the driver by opening an ODBC source and pairing five imports with the reader class and
 * the query that feed them. The driver owns the connection through FConexao and lends the base a
 * plain pointer in Conexao, so both have to be set before the imports are added and released in
 * the reverse order.
 */
#include "converter/sources/servers/UDriverNi10.h"

#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/sources/servers/UClienteNi10.h"
#include "converter/sources/servers/UContaPagarNi10.h"
#include "converter/sources/servers/UContaReceberNi10.h"
#include "converter/sources/servers/UFornecedorNi10.h"
#include "converter/sources/servers/UOrigemServidor.h"
#include "converter/sources/servers/UProdutoNi10.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/SourceConnection.h"

const char* const TDriverNi10::Secao = "Ergontech";

// Names containing spaces need the square brackets. A client whose Descricao is null is left out,
// while one with an empty text still comes through.
const char* const TDriverNi10::SQLClientes =
    "SELECT CAST(codigo AS INTEGER) as codigo ,DESCRICAO ,FANTASIA ,[CPF OU CGC] ,[RG OU INSCRICAO ESTADUAL] "
    ",OBSERVACAO ,DATACAD ,[DATA NASCIMENTO] ,SEXO ,[ESTADO CIVIL] ,[FILIACAO PAI] ,[FILIACAO MAE] ,EMAIL ,FONE "
    ",CELULAR ,ENDERECO ,BAIRRO ,CEP FROM Clientes WHERE Descricao IS NOT NULL";

const char* const TDriverNi10::SQLFornecedores =
    "SELECT CAST(codigo AS INTEGER) as codigo ,[Descricao] ,[Cgc ou Cpf] AS cpfcnpj ,[Fone] ,[Endereco] ,[Bairro] "
    ",[Cep] ,[Cidade] ,[Uf] ,[Rg] ,[Contato] ,[Fax] ,[GrupoRegiao] ,[Fantasia] ,[Representante] ,[Fone1] ,[Fax1] "
    ",[Celular] ,[IscEst] ,[Internet] ,[Email] FROM [dbo].[Fornecedor] ";

// The stock is worked out by the server: SaldoInicial 10, Entradas 5, EntradasNF 3 and Saidas 4
// give 14. The LEFT JOIN keeps a product that has no stock row; its estoque is then null, as it is
// when one of the four numbers is null.
const char* const TDriverNi10::SQLProdutos =
    "SELECT CAST(codigo AS INTEGER) as codigo , Descricao , NumSerie , Numero , EAN , Unidade , CAST(QtdEmbalagem "
    "AS INTEGER) AS QtdEmbalagem , CAST(PrecoVenda AS MONEY) AS PrecoVenda , CAST(PrecoCompra AS MONEY) AS "
    "PrecoCompra , CAST(PrecoCusto AS MONEY) AS PrecoCusto , CAST(PrecoVista AS MONEY) AS PrecoVista , "
    "CAST(PrecoFabrica AS MONEY) AS PrecoFabrica , DataCad , CAST(Fornecedor AS INTEGER) AS Fornecedor , NCM , "
    "Cast(((e.SaldoInicial+e.Entradas+e.EntradasNF)-e.Saidas) as money)AS estoque FROM produtos p LEFT JOIN "
    "ProdutosEstoque e ON (p.codigo=e.produto) WHERE INATIVO = 0 ";

// Null fails both comparisons, so a row without a client or an issue date is dropped along with
// client 0.
const char* const TDriverNi10::SQLReceber =
    "SELECT CAST(COD AS INTEGER) as COD ,CAST(CLIENTE AS INTEGER) AS CLIENTE ,CAST(VENDA AS MONEY) AS VENDA ,OBS "
    ",EMISSAO ,VENCIMENTO ,SITUACAO ,DATAPAG ,CAST(VALOR AS MONEY) AS VALOR FROM ContasReceber WHERE Cliente>0 AND "
    "Emissao>'2013-01-01' ";

const char* const TDriverNi10::SQLPagar =
    "SELECT CAST(COD AS INTEGER) as Cod, CAST(CodBaixa AS INTEGER) AS CodBaixa, CAST(Fornecedor AS INTEGER) AS "
    "Fornecedor, CAST(TipoDocumento AS INTEGER) AS TipoDocumento, NumeroDocumento, Emissao, Vencimento, Digitacao, "
    "CAST(Valor AS MONEY) AS Valor, CAST(Juros AS MONEY) AS Juros, CAST(Multa AS MONEY) AS Multa, CAST(Desconto AS "
    "MONEY) AS Desconto, DataDesc, CodCaixa, Situacao, TipoCobranca, Portador, Conta, DataPag, CAST(ValorPag AS "
    "MONEY) AS ValorPag, Obs, Renegocia, CAST(ValorRefaturado AS MONEY) AS ValorRefaturado, HoraBaixa FROM "
    "ContasPagar ";

TDriverNi10::TDriverNi10() = default;

TDriverNi10::~TDriverNi10() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // The base part of the object is destroyed after FConexao has freed the connection, so its
    // pointer must not outlive it.
    Conexao = nullptr;
}

void TDriverNi10::Inicializar() {
    FConexao = UOrigemServidor::AbreODBC(*this, Secao);
    Conexao = FConexao.get();
    // The table is built once, on the first start. Clients and suppliers stand ahead of the
    // products, receivables and payables that carry their numbers.
    static const TImportacao importacoes[] = {
        {TImportClientes::ClassInfo(), TClienteNi10::ClassInfo(), SQLClientes},
        {TImportFornecedores::ClassInfo(), TFornecedorNi10::ClassInfo(), SQLFornecedores},
        {TImportProdutos::ClassInfo(), TProdutoNi10::ClassInfo(), SQLProdutos},
        {TImportReceber::ClassInfo(), TContaReceberNi10::ClassInfo(), SQLReceber},
        {TImportPagar::ClassInfo(), TContaPagarNi10::ClassInfo(), SQLPagar},
    };
    AdicionaImportacoes(importacoes);
}
