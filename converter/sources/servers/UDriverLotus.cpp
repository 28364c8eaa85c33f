/*
 * Links the tables of a Lotus database to the engine's import classes. Each query constant is
 * paired in Inicializar with the import that runs it and the class that reads its rows; the
 * receivables query comes from TContaReceberLotus instead. The server configuration is asked for
 * first, then the data source is written, the connection is made on it and the imports are added.
 * FConexao owns that connection, while the inherited Conexao just points at it, which sets the
 * order of teardown in the destructor.
 */
#include "converter/sources/servers/UDriverLotus.h"

#include "converter/engine/DovODBC.h"
#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportGrupos.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/sources/servers/UClienteLotus.h"
#include "converter/sources/servers/UContaPagarLotus.h"
#include "converter/sources/servers/UContaReceberLotus.h"
#include "converter/sources/servers/UFornecedorLotus.h"
#include "converter/sources/servers/UGruposLotus.h"
#include "converter/sources/servers/UMarcasLotus.h"
#include "converter/sources/servers/UProdutoLotus.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/SourceConnection.h"

const char* const TDriverLotus::Secao = "lotus";
const char* const TDriverLotus::NomeDSN = "Lotus VornVdr";
const char* const TDriverLotus::SemConexao = "A Conexão com o banco de dados Lotus não foi configurada corretamente";

const char* const TDriverLotus::SQLMarcas = "SELECT CodMarca, Nome FROM EST_Marca";

// Groups are taken from the sub-group table, so DISTINCT is needed: a group with three sub-groups
// gives one row, not three. The query supplies the same fixed name for each group.
const char* const TDriverLotus::SQLGrupos =
    "SELECT DISTINCT CodGrupoProduto, 'GRUPO SEM NOME' AS NomeGrupo FROM EST_SubGrupoProduto";

const char* const TDriverLotus::SQLSubGrupos =
    "SELECT CodSubGrupoProduto, Nome, CodGrupoProduto FROM EST_SubGrupoProduto";

// Both joins are LEFT so that a product with no cost or stock row is still imported, with NULL in
// custo or SaldoAtual.
const char* const TDriverLotus::SQLProdutos =
    "SELECT pro.CodProduto , pro.Nome , [Situacao] , [CodGrupoSubGrupo] , [CodMarca] , [DataCadastro] , "
    "[CodigoBarra1] , [CodigoOriginal1] , [CodigoFabricante1] , [CodigoFabricante2] , [CodigoFornecedor1] , "
    "[CodigoFornecedor2] , [CodigoReferencia1] , [CodigoReferencia2] , [NCM] , [CodUnidadeMedidaControleEstoque] , "
    "[PrecoVenda] , [PrecoVenda2] , cus.PrecoCompra as custo , [DescricaoAbreviada] , [PercentualCustoFixo] , "
    "[PercentualMargemLucro] , [CodProdutoPrincipal] , [DataUltimaVenda] , est.SaldoAtual FROM [EST_Produto] pro "
    "LEFT JOIN [COM_CustoProduto] cus ON (cus.CodProduto=pro.CodProduto) LEFT JOIN EST_SaldoEstoque est ON "
    "(est.CodProduto = pro.CodProduto) ";

// TOP 1 keeps each phone subquery to a single value, which SQL Server demands of a subquery used
// as a column. The WHERE drops names that are blank, and NULL ones too, since a comparison with
// NULL is not true.
const char* const TDriverLotus::SQLClientes =
    "SELECT [CodEntidade] ,[CNPJ_CPF] ,[Nome] ,[NomeFantasia] ,[TipoPessoa] ,[Email] ,[Site] ,[DataCadastro] "
    ",[Situacao] /* A/I */ ,[Observacao] ,[DataNascimento] ,[Sexo] /* F/M/Null */ ,[EstadoCivil] /* S/D/C/NULL */ "
    ",[CodMunicipioNaturalidade] ,[RG] ,[InscricaoEstadual] ,[DataEmissaoRG] ,[OrgaoEmissorRG] ,[UFOrgaoEmissorRG] "
    ",[CodCNAE] ,[InscricaoMunicipal] ,[NomePai] ,[NomeMae] ,[Conjuge] ,[Natur_Nacto] ,[Contato] ,(SELECT TOP 1 "
    "Telefone FROM [GLO_EntidadeTelefone] WHERE CodEntidade=cli.CodEntidade AND TipoTelefone='CR') AS Telefone "
    ",(SELECT TOP 1 Telefone FROM [GLO_EntidadeTelefone] WHERE CodEntidade=cli.CodEntidade AND TipoTelefone='CE') "
    "AS Celular /*,[TipoEntidadeFuncionario]*/ FROM GLO_Entidade cli WHERE LTRIM(RTRIM([Nome]))<>'' ";

// Suppliers are rows of the same GLO_Entidade table as the clients, picked by
// TipoEntidadeFornecedor. The cli. prefix on Nome and CodEntidade is required because the joined
// tables have columns of those names.
const char* const TDriverLotus::SQLFornecedores =
    "SELECT cli.[CodEntidade] ,[CNPJ_CPF] ,cli.[Nome] ,[NomeFantasia] ,[TipoPessoa] ,[Email] ,[Site] ,[DataCadastro] "
    ",cli.[Situacao] /* A/I */ ,[Observacao] ,[DataNascimento] ,[Sexo] /* F/M/Null */ ,[EstadoCivil] /* S/D/C/NULL "
    "*/ ,[CodMunicipioNaturalidade] ,[RG] ,[InscricaoEstadual] ,[DataEmissaoRG] ,[OrgaoEmissorRG] "
    ",[UFOrgaoEmissorRG] ,[CodCNAE] ,[InscricaoMunicipal] ,[NomePai] ,[NomeMae] ,[Conjuge] ,[Natur_Nacto] "
    ",[Contato] ,(SELECT Telefone FROM [GLO_EntidadeTelefone] WHERE CodEntidade=cli.CodEntidade AND "
    "TipoTelefone='CR') AS Telefone ,(SELECT Telefone FROM [GLO_EntidadeTelefone] WHERE CodEntidade=cli.CodEntidade "
    "AND TipoTelefone='CE') AS Celular , ender.Logradouro , ender.Numero , bair.Nome AS bairro , ender.CEP , "
    "ender.CodMunicipio FROM GLO_Entidade cli LEFT JOIN GLO_EntidadeEndereco ender on "
    "(cli.CodEntidade=ender.CodEntidade) LEFT JOIN GLO_Bairro bair on (bair.CodBairro=ender.CodBairro) WHERE "
    "LTRIM(RTRIM(cli.[Nome]))<>'' AND TipoEntidadeFornecedor='S' ";

// Gives one row per CodOrigem that still has an open title. With three titles of 100 under one
// origin, the first paid and closed, row_number counts the two open ones and the lower
// CodContaPagar is kept; the subqueries ignore situacao, so Valor is 300, ValorPago 100 and
// QtdeParcelas 3.
const char* const TDriverLotus::SQLPagar =
    "with contas_pagar as ( select row_number() over (partition by CodOrigem order by CodContaPagar) AS row_number "
    ", CodFornecedor , CodOrigem , Historico , DataEmissao , (select sum(Valor) from fin_contapagar where "
    "CodOrigem=p.CodOrigem) AS Valor , (select sum(ValorPago) from fin_contapagar where CodOrigem=p.CodOrigem) as "
    "ValorPago , (select count(*) from fin_contapagar where CodOrigem=p.CodOrigem) as QtdeParcelas from "
    "fin_contapagar p where situacao='A' ) select * from contas_pagar where row_number=1 ";

// Defined here and not in the header, where TSourceConnection is an incomplete type that
// unique_ptr could not delete.
TDriverLotus::TDriverLotus() = default;

TDriverLotus::~TDriverLotus() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // FConexao is destroyed after this body, so the borrowed pointer is cleared before it would
    // dangle in the base destructor.
    Conexao = nullptr;
}

void TDriverLotus::Inicializar() {
    TInterfacePtr<IDatabaseConfig> config = PedeServidor(Secao);
    if (!config) {
        throw EDriverInitializationError(SemConexao);
    }
    // The data source is written before the connection that refers to it by the same name.
    CriaDSNSQLServer(NomeDSN, *config);
    FConexao = ConexaoODBC(NomeDSN, *config);
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportMarcas::ClassInfo(), TMarcaLotus::ClassInfo(), SQLMarcas},
        {TImportGrupos::ClassInfo(), TGrupoLotus::ClassInfo(), SQLGrupos},
        {TImportSubGrupos::ClassInfo(), TSubGrupoLotus::ClassInfo(), SQLSubGrupos},
        {TImportProdutos::ClassInfo(), TProdutoLotus::ClassInfo(), SQLProdutos},
        {TImportClientes::ClassInfo(), TClienteLotus::ClassInfo(), SQLClientes},
        {TImportFornecedores::ClassInfo(), TFornecedorLotus::ClassInfo(), SQLFornecedores},
        {TImportReceber::ClassInfo(), TContaReceberLotus::ClassInfo(), TContaReceberLotus::SQLContas()},
        {TImportPagar::ClassInfo(), TContaPagarLotus::ClassInfo(), SQLPagar},
    };
    AdicionaImportacoes(importacoes);
}
