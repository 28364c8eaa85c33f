/*
 * Sets up the import of clients, suppliers, products and receivables from a Firebird file chosen
 * by the user. Inicializar opens the file, publishes the connection as Conexao and offers a table
 * of imports that rely on it. What is left out of the migration is decided by the WHERE clauses of
 * the queries.
 */
#include "converter/sources/files/UDriverGfil.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/sources/files/UClienteGfil.h"
#include "converter/sources/files/UContaReceberGfil.h"
#include "converter/sources/files/UFornecedorGfil.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/files/UProdutoGfil.h"
#include "platform/SourceConnection.h"

const char* const TDriverGfil::Filtro = "Gfil.fdb";

// Keeps clients with country code '1058'; a client whose COD_PAIS is null fails the test too.
// Inactive clients are not filtered out, their ATIVO goes along.
const char* const TDriverGfil::SQLClientes =
    "Select a.CODIGO, a.NOME, a.ENDERECO, a.PROXIMO, a.BAIRRO, a.CIDADE, a.EMAIL, a.RG, a.ESTADOCIVIL, "
    "a.NASCIMENTO, a.CARGO, a.SALARIO, a.TIPOPESSOA, a.SEXO, a.CEP, a.CPF, a.IE, a.CNPJ, a.FONE1, a.FONE2, "
    "a.INSCRMUN, a.FANTASIA, a.ATIVO, a.CELULAR, a.COD_MUN_IBGE, a.DATACADASTRO, a.SITE, a.CONJUGE, a.FILIACAO1, "
    "a.FILIACAO2, a.COMENTARIOS, a.NUMERO_RUA, a.COD_PAIS FROM CLIENTES a WHERE A.COD_PAIS='1058' ";

const char* const TDriverGfil::SQLFornecedores =
    "Select a.CODIGO, a.NOME, a.ENDERECO, a.PROXIMO, a.DATACADASTRO, a.BAIRRO, a.CIDADE, a.CEP, a.EMAIL, a.RG, "
    "a.TIPOPESSOA, a.CPF, a.IE, a.CNPJ, a.FONE1, a.FONE2, a.INSCRMUN, a.FANTASIA, a.COD_MUN_IBGE, a.COMENTARIOS, "
    "a.CONTATO, a.SITE, a.FAX, a.EMAIL2, a.ATIVO, a.NUMERO_RUA, a.CLASSE FROM FORNECEDORES a WHERE a.ATIVO = 'S' ";

// The price table number decides the column: '2' gives PRECO_VENDA, '3' PRECO_PRAZO and '1'
// PRECO_CUSTO. As sub-queries they add no rows, and a product missing from one table gets null
// there. The filter on DIAS_VALID drops a product with '30', and one with null.
const char* const TDriverGfil::SQLProdutos =
    "SELECT a.CODIGO, a.CODIGO_ORIGINAL, a.DESCRICAO, a.CODIGOBARRAS, a.REFERENCIA, a.ATIVO, a.COR, a.NCM, "
    "a.UN_TRIBUTAVEL, a.QTDE_UN_TRIBUTAVEL, a.CEST, a.LOCALIZACAO, a.DIAS_VALID, p.ATUAL, (SELECT FIRST 1 t.Preco "
    "FROM PRECOS_PROD_SERV t WHERE t.Produto = a.Codigo AND t.Tabela='2') AS PRECO_VENDA, (SELECT FIRST 1 t.Preco "
    "FROM PRECOS_PROD_SERV t WHERE t.Produto = a.Codigo AND t.Tabela='3') AS PRECO_PRAZO, (SELECT FIRST 1 t.Preco "
    "FROM PRECOS_PROD_SERV t WHERE t.Produto = a.Codigo AND t.Tabela='1') AS PRECO_CUSTO FROM PRODUTOS a LEFT JOIN "
    "PRODS_ESTOQ_IMP_OUTR p ON (p.PRODUTO =a.CODIGO) WHERE a.DIAS_VALID = '0' ";

// A null CLIENTE fails the last test just as '0' does, so such titles stay out. RESTANTE is not
// tested, which lets settled titles through.
const char* const TDriverGfil::SQLReceber =
    "SELECT a.CLIENTE, a.CODIGO, a.PARCELA, a.EMISSAO, a.VENCIMENTO, a.VALOR, a.RESTANTE, a.JUROS, "
    "a.NUMERODOCUMENTO, a.REFERENCIA, a.QTDE_PARCELAS, a.CODIGOVENDASERVICO, a.TOTALFATURA, (a.TOTALFATURA - "
    "a.RESTANTE) AS RECEBIDO, a.DATAULTIMOCALCULO, a.FILIAL FROM CONTASRECEBER a WHERE a.FILIAL = '1' AND "
    "a.CLIENTE > '0' ";

TDriverGfil::TDriverGfil() = default;

TDriverGfil::~TDriverGfil() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // The base destructor still runs after FConexao is gone, so it must not find the old pointer.
    Conexao = nullptr;
}

void TDriverGfil::Inicializar() {
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    // Has to be set before an import runs: the rows below name no connection of their own.
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportClientes::ClassInfo(), TClienteGfil::ClassInfo(), SQLClientes},
        {TImportFornecedores::ClassInfo(), TFornecedorGfil::ClassInfo(), SQLFornecedores},
        {TImportProdutos::ClassInfo(), TProdutoGfil::ClassInfo(), SQLProdutos},
        {TImportReceber::ClassInfo(), TContaReceberGfil::ClassInfo(), SQLReceber},
    };
    AdicionaImportacoes(importacoes);
}
