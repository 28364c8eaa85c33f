/*
 * Opens the Firebird file and registers six imports, each pairing a target import class with a
 * source reader and a query. The query texts decide which rows take part, mostly by branch,
 * country or settlement state. FConexao owns the connection and the base's Conexao borrows it,
 * which fixes the order of teardown.
 */
#include "converter/sources/files/UDriverSafe.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportGrupos.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/sources/files/UClasseProdutoSafe.h"
#include "converter/sources/files/UClienteSafe.h"
#include "converter/sources/files/UContaReceberSafe.h"
#include "converter/sources/files/UFornecedorSafe.h"
#include "converter/sources/files/UMarcaSafe.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/files/UProdutoSafe.h"
#include "platform/SourceConnection.h"

namespace UDriverSafe {

const char* const TDriverFire::Filtro = "SAFE.fdb";

// The LEFT JOIN keeps a client whose city code has no match; its CODMUN_IBGE then comes back null.
const char* const TDriverFire::SQLClientes =
    "SELECT a.CODIGO, a.NOME, a.BAIRRO, a.CEP, a.COD_CIDADE, a.TELEFONE, a.CPF, a.RG, a.EMAIL, a.FANTASIA, "
    "a.DATA_NASCTIT, a.NUMCASA, a.CELULAR, a.SEXO, a.DATA, a.EMAIL1, a.CONJUGE, a.OBS, a.PAI, a.MAE, "
    "cid.CODMUN_IBGE, a.ENDERECO as LOGRADOURO FROM CLIENTES a LEFT JOIN CIDADES cid ON "
    "(cid.CODIGO=a.COD_CIDADE) WHERE a.cod_pais='1058' order by a.CODIGO";

// The join matches clients by branch and selects none of their columns, so DISTINCT folds the
// repeats: with 300 clients in branch 1, a receivable matches 300 times and comes out once.
const char* const TDriverFire::SQLReceber =
    "SELECT DISTINCT a.cr_codigo, a.cr_cli, a.cr_dataemis, a.cr_datavenc, a.cr_datapgto, a.cr_cupom, "
    "a.cr_parcela, a.cr_valor, a.cr_abatimento, a.baixado FROM CONTASR a LEFT JOIN CLIENTES cli ON "
    "(cli.codfilial = a.cr_filial) WHERE a.cr_filial = '1' and a.baixado is null ";

const char* const TDriverFire::SQLFornecedores =
    " SELECT a.CODIGO, a.RAZAO, a.FANTASIA, a.ENDERECO, a.BAIRRO, a.CEP, a.CODCIDADE, a.INSCRICAO, a.CNPJ, "
    "a.EMAIL, a.TELEFONE, a.TIPO, a.NUMERO, a.SITE, a.DATA, cid.CODMUN_IBGE, a.ENDERECO as logradouro FROM "
    "FORNECEDOR a LEFT JOIN CIDADES cid ON (cid.CODIGO = a.CODCIDADE) WHERE ativo = 'S' ";

// A class used by 40 products joins to 40 rows and DISTINCT brings it back to one; a class without
// products stays through the LEFT JOIN.
const char* const TDriverFire::SQLClasses =
    "SELECT distinct a.CODIGO, a.NOME FROM CLASSE a LEFT JOIN PRODUTOS pdt ON (pdt.cod_classe = a.codigo) "
    "WHERE a.codigo <> '0' ";

// Brands have no table in this query: each different APRESENTACAO text of the products becomes one
// row.
const char* const TDriverFire::SQLMarcas =
    "SELECT a.APRESENTACAO FROM PRODUTOS a GROUP by a.apresentacao";

const char* const TDriverFire::SQLProdutos =
    "SELECT a.CODIGO, a.NOME, a.APRESENTACAO, a.CODIGO_BARRA, a.COD_CLASSE, a.ESTOQUE, a.SITUACAO, a.CUSTO, "
    "a.MARGENS, a.VENDA, a.CLASSE, a.DATA_ULTCOMPRA, a.REF_FORNEC, a.COD_FORN, a.NCM, a.CODFILIAL FROM "
    "PRODUTOS a LEFT JOIN CLASSE cla ON (cla.codigo = a.cod_classe) WHERE a.CODFILIAL = '1' ";

TDriverFire::TDriverFire() = default;

TDriverFire::~TDriverFire() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // The base destructor runs after FConexao is gone, so its borrowed pointer is cleared here.
    Conexao = nullptr;
}

void TDriverFire::Inicializar() {
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportClientes::ClassInfo(), TClienteSafe::ClassInfo(), SQLClientes},
        {TImportReceber::ClassInfo(), TContaReceberSafe::ClassInfo(), SQLReceber},
        {TImportFornecedores::ClassInfo(), TFornecedorSafe::ClassInfo(), SQLFornecedores},
        {TImportClasses::ClassInfo(), TClasseProdutoSafe::ClassInfo(), SQLClasses},
        {TImportMarcas::ClassInfo(), TMarcaSafe::ClassInfo(), SQLMarcas},
        {TImportProdutos::ClassInfo(), TProdutoSafe::ClassInfo(), SQLProdutos},
    };
    AdicionaImportacoes(importacoes);
}

}  // namespace UDriverSafe
