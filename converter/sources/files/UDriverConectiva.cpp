/*
 * Sets up the import of products, clients and suppliers from a Firebird file chosen by the user.
 * Inicializar opens the file, hands the engine a table pairing an import class, a record class and
 * a query, and hooks CopiaClasses in ahead of the products. The imports reach the connection
 * through a function in that table, which reads FConexao, so the driver has to outlive them.
 */
#include "converter/sources/files/UDriverConectiva.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UMapeamento.h"
#include "converter/sources/files/UClienteConectiva.h"
#include "converter/sources/files/UFornecedorConectiva.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/files/UProdutoConectiva.h"
#include "platform/SourceConnection.h"

const char* const TDriverConectiva::Filtro = "*.fdb";

// The left join keeps products without a stock row; their QTD comes as null.
const char* const TDriverConectiva::SQLProdutos =
    "SELECT PDT.COD_BARRAS, PDT.MERCADORIA, PDT.APELIDO, PDT.REFERENCIA_FORNECEDOR, PDT.MARCA, PDT.CATEGORIA, "
    "PDT.UM, PDT.BALANCA, PDT.VALOR1, PDT.NCM, PDT.CODIGO_CEST, EST.QTD FROM CAD_PRODUTOS PDT LEFT JOIN "
    "CAD_PRODUTOS_ESTOQUE EST ON (PDT.COD_BARRAS = EST.COD_BARRAS) ORDER BY PDT.COD_BARRAS ASC";

// Only a null city code is replaced by '5107909'; an empty one passes as it is. A row with both
// CLIENTE and FORNECEDOR at 1 comes out here and in SQLFornecedores too.
const char* const TDriverConectiva::SQLClientes =
    "SELECT CLI.CODIGO, CLI.NOME, CLI.ENDERECO, CLI.COMPLEMENTO, CLI.ENDERECO_NUMERO, CLI.BAIRRO, CLI.MUNICIPIO, "
    "CASE WHEN CLI.NFE_CIDADE_COD IS NULL THEN '5107909' ELSE CLI.NFE_CIDADE_COD END AS NFE_CIDADE_COD, "
    "CLI.ESTADO, CLI.TELEFONE, CLI.CEP, CLI.FANTASIA, CLI.EMAIL, CLI.CNPJ_CPF, CLI.IE_RG, CLI.TELEFONE_TRABALHO, "
    "CLI.CLIENTE, CLI.FORNECEDOR FROM CAD_CLIENTES CLI WHERE CLI.CLIENTE = 1 ORDER BY CLI.CODIGO ASC";

const char* const TDriverConectiva::SQLFornecedores =
    "SELECT CLI.CODIGO, CLI.NOME, CLI.ENDERECO, CLI.COMPLEMENTO, CLI.ENDERECO_NUMERO, CLI.BAIRRO, CLI.MUNICIPIO, "
    "CASE WHEN CLI.NFE_CIDADE_COD IS NULL THEN '5107909' ELSE CLI.NFE_CIDADE_COD END AS NFE_CIDADE_COD, "
    "CLI.ESTADO, CLI.TELEFONE, CLI.CEP, CLI.FANTASIA, CLI.EMAIL, CLI.CNPJ_CPF, CLI.IE_RG, CLI.FORNECEDOR "
    "FROM CAD_CLIENTES CLI WHERE CLI.FORNECEDOR = 1 ORDER BY CLI.CODIGO ASC";

// The aliases are the target's column names, and CODIGO goes over unchanged as the class id.
const char* const TDriverConectiva::SQLClasses =
    "SELECT CODIGO AS IdClasse, Descricao, 'IMPORTACAO' AS Usuario FROM CAD_CATEGORIAS ";

TDriverConectiva::TDriverConectiva() = default;

TDriverConectiva::~TDriverConectiva() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
}

void TDriverConectiva::Inicializar() {
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    // Each import gets the file's connection as its own; the driver has no
    // default connection.
    constexpr auto arquivo = [](TDriver& driver) -> TSourceConnection* {
        // Captures nothing, because the static table below is shared by all instances: the
        // connection is looked up through the driver passed in. The cast holds as long as the
        // table is offered by this class alone.
        return static_cast<TDriverConectiva&>(driver).FConexao.get();
    };
    static const TImportacao importacoes[] = {
        {TImportProdutos::ClassInfo(), TProdutoConectiva::ClassInfo(), SQLProdutos, nullptr, arquivo},
        {TImportClientes::ClassInfo(), TClienteConectiva::ClassInfo(), SQLClientes, nullptr, arquivo},
        {TImportFornecedores::ClassInfo(), TFornecedorConectiva::ClassInfo(), SQLFornecedores, nullptr, arquivo},
    };
    AdicionaImportacoes(importacoes);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverConectiva::CopiaClasses, this);
}

void TDriverConectiva::CopiaClasses(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    // Both pointers are dereferenced at once, so neither may be null.
    CopiaPorSQL(*conexaoOrigem, *conexaoDestino, SQLClasses, "TestClasse");
}
