/*
 * Opens a Firebird file and registers suppliers, products and clients, in that order, each with
 * its reader and query. Each entry also carries a function that returns the driver's connection
 * when given the driver. The connection belongs to FConexao, and the base class sees it through
 * Conexao.
 */
#include "converter/sources/files/UDriverSiace.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/sources/files/UClienteSiace.h"
#include "converter/sources/files/UFornecedorSiace.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/files/UProdutoSiace.h"
#include "platform/SourceConnection.h"

const char* const TDriverSiace::Filtro = "Firebird database|*.gdb";

// With no column list, the query itself does not fail on a file whose table has more or fewer
// columns.
const char* const TDriverSiace::SQLFornecedores = "SELECT * FROM Fornecedores";

// The columns the system's version 1060 has; the commented ones are those
// of other versions.
const char* const TDriverSiace::SQLProdutos =
    "SELECT a.CODIGO, a.CODIGO_BARRAS, a.DESCRICAO, a.PRECO_CUSTO, a.MARGEM_LUCRO, a.DESC_UNIDADE, a.CUSTO_MEDIO, "
    "a.PRECO_VENDA, a.DESCONTO_MAXIMO, a.ESTOQUE_ATUAL, a.ESTOQUE, a.VALOR_ESTOQUE_ATUAL, a.VALOR_ESTOQUE, "
    "a.DATACAD, a.ULTIMACOMPRA, a.VALOR_EST_CUSTO, a.ATIVO, a.DATAULTALTERACAO, a.CUSTOREPOSICAO, a.PRECO_ANT, "
    "a.PRECO_PROMOCAO, a.QTD_FRACIONADA, a.QTD_CAIXA, a.PRECO_VENDA2, a.MARGEM_LUCRO2, a.VALIDADE_PRODUTO, "
    "a.ESTOQUE_FRACAO, a.DATA_FABRICACAO, a.NCM_SH, a.NOME_FORNECEDOR, a.CODIGO_FORNECEDORES, "
    "a.DATA_ULTIMA_COMPRA /* a.UNIDADE, a.ID_PRODUTOS, a.CONTOLAESTOQUE, a.PRODUTOCOMPOSTO, a.CODIGO_MARCA, "
    "a.NOME_MARCA, a.CODIGO_GRUPO, a.NOME_GRUPO, a.UNIDADE_ENT, a.DESC_UNID_ENT, a.VALOR_EST_CUSTO_ATUAL, "
    "a.TIPO_ATIVIDADE */ FROM PRODUTOS a ";

const char* const TDriverSiace::SQLClientes = "SELECT * FROM CLIENTES";

TDriverSiace::TDriverSiace() = default;

TDriverSiace::~TDriverSiace() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // Member destruction closes the connection before the base destructor starts, so the base gets
    // a null pointer instead of a dangling one.
    Conexao = nullptr;
}

namespace {
// Takes the driver as an argument because the table in Inicializar is static: a pointer stored
// there would stay that of the first driver.
TSourceConnection* conexaoSiace(TDriver& driver) { return driver.Conexao; }
}  // namespace

void TDriverSiace::Inicializar() {
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportFornecedores::ClassInfo(), TFornecedorSiace::ClassInfo(), SQLFornecedores, nullptr, conexaoSiace},
        {TImportProdutos::ClassInfo(), TProdutoSiace::ClassInfo(), SQLProdutos, nullptr, conexaoSiace},
        {TImportClientes::ClassInfo(), TClienteSiace::ClassInfo(), SQLClientes, nullptr, conexaoSiace},
    };
    AdicionaImportacoes(importacoes);
}
