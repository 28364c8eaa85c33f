/*
 * Connects to a SQL Server database and offers two imports, clients and suppliers, both selected
 * from the CadastroClientes table by its flags. Inicializar opens the connection, lends it to the
 * base class through Conexao and registers the two pairs of reader class and query. The queries
 * replace most NULLs with empty texts or zeros before the readers see them.
 */
#include "converter/sources/servers/UDriverVegas.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/sources/servers/UClienteVegas.h"
#include "converter/sources/servers/UFornecedorVegas.h"
#include "converter/sources/servers/UOrigemServidor.h"
#include "platform/SourceConnection.h"

const char* const TDriverVegas::Secao = "Vegas";
const char* const TDriverVegas::SemConexao =
    "A conexao com o banco de dados Vegas nao foi configurada corretamente";

// CPFCNPJ is used unless it is NULL or blank: a value of spaces is trimmed to '', NULLIF makes it
// NULL, and the CASE falls back to CPF. A NULL in Excluido counts as not deleted, and rows without
// a name are left out. Either flag, Consumidor or Parceiro, is enough to make a client.
const char* const TDriverVegas::SQLClientes =
    "SELECT CAST(CodigoCadastro AS INTEGER) AS CODIGO, ISNULL(Cliente, '') AS NOME, ISNULL(Fantasia, '') AS "
    "FANTASIA, ISNULL(CASE WHEN NULLIF(LTRIM(RTRIM(CPFCNPJ)), '') IS NOT NULL THEN CPFCNPJ ELSE CPF END, '') AS "
    "CPFCNPJ, ISNULL(RG, '') AS RG, ISNULL(InscricaoEstadual, '') AS INSCRICAOESTADUAL, ISNULL(CAST(Obs AS "
    "NVARCHAR(4000)), '') AS OBS, DataCadastro, DataNascimento, ISNULL(Contato, '') AS CONTATO, ISNULL(Fone, '') AS "
    "FONE, ISNULL(Fone2, '') AS FONE2, ISNULL(FoneResidencial, '') AS FONERESIDENCIAL, ISNULL(email, '') AS EMAIL, "
    "ISNULL(Endereco, '') AS ENDERECO, ISNULL(Numero, '') AS NUMERO, ISNULL(Bairro, '') AS BAIRRO, ISNULL(CEP, '') "
    "AS CEP, ISNULL(UF, '') AS UF, ISNULL(Cidade, '') AS CIDADE, ISNULL(CAST(dest_cMun AS INTEGER), 0) AS "
    "CODIGOIBGE, ISNULL(TipoDoc, 0) AS TIPODOC, ISNULL(Pai, '') AS PAI, ISNULL(Mae, '') AS MAE, ISNULL(EstadoCivil, "
    "'') AS ESTADOCIVIL, ISNULL(Excluido, 0) AS EXCLUIDO FROM CadastroClientes WHERE ISNULL(Excluido, 0) = 0 AND "
    "ISNULL(LTRIM(RTRIM(Cliente)), '') <> '' AND (ISNULL(Consumidor, 0) <> 0 OR ISNULL(Parceiro, 0) <> 0) ORDER BY "
    "CodigoCadastro";

// A registration that also has a client flag appears in both queries. ObsF gives way to Obs when
// it is NULL, but an empty ObsF is kept as it is. Ativo is passed on as a column and does not
// filter.
const char* const TDriverVegas::SQLFornecedores =
    "SELECT CAST(CodigoCadastro AS INTEGER) AS CODIGO, ISNULL(Cliente, '') AS NOME, ISNULL(Fantasia, '') AS "
    "FANTASIA, ISNULL(CASE WHEN NULLIF(LTRIM(RTRIM(CPFCNPJ)), '') IS NOT NULL THEN CPFCNPJ ELSE CPF END, '') AS "
    "CPFCNPJ, ISNULL(RG, '') AS RG, ISNULL(InscricaoEstadual, '') AS INSCRICAOESTADUAL, ISNULL(CAST(ObsF AS "
    "NVARCHAR(4000)), ISNULL(CAST(Obs AS NVARCHAR(4000)), '')) AS OBS, DataCadastro, ISNULL(Contato, '') AS CONTATO, "
    "ISNULL(Fone, '') AS FONE, ISNULL(Fone2, '') AS FONE2, ISNULL(Fax, '') AS FAX, ISNULL(email, '') AS EMAIL, "
    "ISNULL(HomePage, '') AS HOMEPAGE, ISNULL(Endereco, '') AS ENDERECO, ISNULL(Numero, '') AS NUMERO, "
    "ISNULL(Bairro, '') AS BAIRRO, ISNULL(CEP, '') AS CEP, ISNULL(UF, '') AS UF, ISNULL(Cidade, '') AS CIDADE, "
    "ISNULL(CAST(dest_cMun AS INTEGER), 0) AS CODIGOIBGE, ISNULL(TipoDoc, 0) AS TIPODOC, ISNULL(Excluido, 0) AS "
    "EXCLUIDO, ISNULL(Ativo, '') AS ATIVO FROM CadastroClientes WHERE ISNULL(Excluido, 0) = 0 AND "
    "ISNULL(LTRIM(RTRIM(Cliente)), '') <> '' AND ISNULL(Fornecedor, 0) <> 0 ORDER BY CodigoCadastro";

TDriverVegas::TDriverVegas() = default;

TDriverVegas::~TDriverVegas() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // Conexao does not own the connection; FConexao frees it after this body and before the base
    // class is destroyed.
    Conexao = nullptr;
}

void TDriverVegas::Inicializar() {
    FConexao = UOrigemServidor::AbreSQLServer(*this, Secao, SemConexao);
    // Set before the imports are added, since their entries name no connection. An exception while
    // opening leaves nothing registered.
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportClientes::ClassInfo(), TClienteVegas::ClassInfo(), SQLClientes},
        {TImportFornecedores::ClassInfo(), TFornecedorVegas::ClassInfo(), SQLFornecedores},
    };
    AdicionaImportacoes(importacoes);
}
