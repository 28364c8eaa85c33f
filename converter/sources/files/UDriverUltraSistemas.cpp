/*
 * Opens a Firebird file and registers five imports, two of which have a step that runs first. The
 * products' step empties and refills the target's groups and sub-groups, and the receivables' step
 * checks the source's instalments. Clients and suppliers are drawn from the same partner table by
 * role flags. FConexao owns the source connection, while the target connection reaches the steps
 * as an argument.
 */
#include "converter/sources/files/UDriverUltraSistemas.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UMapeamento.h"
#include "converter/sources/files/UClienteUltraSistemas.h"
#include "converter/sources/files/UContaPagarUltraSistemas.h"
#include "converter/sources/files/UContaReceberUltraSistemas.h"
#include "converter/sources/files/UFornecedorUltraSistemas.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/files/UProdutoUltraSistemas.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"

const char* const TDriverUltraSistemas::Filtro = "Firebird database|*.FDB";

// CPFCNPJ takes the CPF unless it is null and only then the CNPJ. A partner with any of the three
// roles marked S is taken, so employees and sellers become clients too.
const char* const TDriverUltraSistemas::SQLClientes =
    "SELECT PAR.PARCEIRO, PAR.RAZAO_SOCIAL, PAR.NOME, PAR.FANTASIA, PAR.ENDERECO, PAR.NUMERO, PAR.BAIRRO, "
    "PAR.MUNICIPIO, CID.CODNACIONAL, PAR.UF, PAR.CEP, PAR.CELULAR, PAR.TELEFONE, PAR.EMAIL, IIF(PAR.CPF IS NULL, "
    "PAR.CNPJ, PAR.CPF) AS CPFCNPJ, PAR.IE, PAR.ATIVO, PAR.DATA_CADASTRO, PAR.IDN_CLIENTE FROM PARCEIROS PAR LEFT "
    "JOIN CIDADES CID ON (PAR.CODCIDADE = CID.CODIGO) WHERE PAR.IDN_CLIENTE = 'S' OR PAR.IDN_FUNCIONARIO = 'S' OR "
    "PAR.IDN_VENDEDOR = 'S' OR PAR.PARCEIRO = 138 ORDER BY PAR.PARCEIRO ASC";

const char* const TDriverUltraSistemas::SQLFornecedores =
    "SELECT PAR.PARCEIRO, PAR.RAZAO_SOCIAL, PAR.NOME, PAR.FANTASIA, PAR.ENDERECO, PAR.NUMERO, PAR.BAIRRO, "
    "PAR.MUNICIPIO, CID.CODNACIONAL, PAR.UF, PAR.CEP, PAR.CELULAR, PAR.TELEFONE, PAR.EMAIL, IIF(PAR.CPF IS NULL, "
    "PAR.CNPJ, PAR.CPF) AS CPFCNPJ, PAR.IE, PAR.PESSOA_FJ, PAR.ATIVO, PAR.DATA_CADASTRO, PAR.IDN_CLIENTE FROM "
    "PARCEIROS PAR LEFT JOIN CIDADES CID ON (PAR.CODCIDADE = CID.CODIGO) WHERE PAR.IDN_CLIENTE = 'N' OR "
    "PAR.IDN_FUNCIONARIO = 'N' OR PAR.IDN_VENDEDOR = 'N' ORDER BY PAR.PARCEIRO ASC";

// The price is the PRECOS row with the highest PRECOS_ID: with ids 10 and 14 for one product, row
// 14 is used. That test stands in the ON clause, since in a WHERE it would drop the products that
// have no price.
const char* const TDriverUltraSistemas::SQLProdutos =
    "SELECT PDT.CODPRODUTO, PDT.DSCPRODUTO, PDT.TIPO_CLAS, PDT.CODGRUPO, PDT.UND_MEDIDA, PDT.MARCA, PDT.CST, "
    "PDT.COD_NCM, PDT.PRECO_CASAS_DECIMAIS, PDT.CODGRUPO_NIVEL1, PDT.DATA_CADASTRO, EST.QTD, P.PRECO, PCL.CODBARRAS, "
    "PCL.REF_FABRICA, CU.CUSTO_UNITARIO, CU.CUSTO_REPOSICAO, CU.CUSTO_FORNECEDOR FROM PRODUTOS PDT LEFT JOIN "
    "ESTOQUE_SALDO_ATUAL EST ON(PDT.CODPRODUTO = EST.CODPRODUTO) LEFT JOIN PRODUTOS_CLAS PCL ON(PDT.CODPRODUTO = "
    "PCL.CODPRODUTO) LEFT JOIN CUSTO_REPOSICAO_ATUAL CU ON (PDT.CODPRODUTO = CU.CODPRODUTO) LEFT JOIN PRECOS p ON "
    "(PDT.CODPRODUTO = P.CODPRODUTO) AND P.PRECOS_ID= (SELECT MAX(PRECOS_ID) FROM PRECOS P2 WHERE P2.CODPRODUTO = "
    "PDT.CODPRODUTO) ORDER BY PDT.CODPRODUTO ASC";

const char* const TDriverUltraSistemas::SQLReceber =
    "SELECT F.FATURAS_RECEBER_ID, F.DOCTO, F.DATA, F.PARCEIRO, F.QTD_PARCELAS, F.VALOR AS VALOR_TOTAL FROM "
    "FATURAS_RECEBER F WHERE F.PARCEIRO > 7 ORDER BY F.PARCEIRO ASC";

// One row per instalment, with the document's number, date and partner repeated on each. Settled
// instalments are not filtered out; they come with their SALDO and DATA_QUITACAO.
const char* const TDriverUltraSistemas::SQLPagar =
    "SELECT FP.FATURAS_PAGAR_ID, F.DOCTO, F.DATA, F.PARCEIRO, FP.VALOR, FP.SALDO, FP.DATA_VENCIMENTO, "
    "FP.DATA_QUITACAO FROM FATURAS_PAGAR_PARCELAS FP LEFT JOIN FATURAS_PAGAR F ON (FP.FATURAS_PAGAR_ID = "
    "F.FATURAS_PAGAR_ID) ORDER BY F.PARCEIRO ASC";

// A grouping without a master is a top-level one; Usuario, IdTipo and Tipo are the same constants
// on each row.
const char* const TDriverUltraSistemas::SQLGrupos =
    "SELECT Gru.CODGRUPO AS IdGrupo, Gru.DSCAGRUPAMENTO AS Descricao, 'IMPORTACAO' AS Usuario, 1 AS IdTipo, 'REV' AS "
    "Tipo FROM AGRUPAMENTOS Gru WHERE Gru.CODGRUPO_MESTRE IS NULL ";

// Master 5 gives group 2, a null master gives 1, and another such as 9 stays 9. The description is
// the text after the first slash: "BEBIDAS/CERVEJAS" becomes "CERVEJAS". Without a slash POSITION
// returns 0, so the text is taken from character 1, whole.
const char* const TDriverUltraSistemas::SQLSubGrupos =
    "SELECT Gru.CODGRUPO AS IdSubGrupo, CASE WHEN Gru.CODGRUPO_MESTRE = 5 THEN 2 WHEN Gru.CODGRUPO_MESTRE IS null "
    "THEN 1 ELSE Gru.CODGRUPO_MESTRE END AS IdGrupo, TRIM(SUBSTRING(Gru.DSCAGRUPAMENTO FROM POSITION('/' IN "
    "Gru.DSCAGRUPAMENTO) + 1)) AS Descricao, 'IMPORTACAO' AS Usuario FROM AGRUPAMENTOS Gru ORDER BY Gru.CODGRUPO "
    "ASC ";

TDriverUltraSistemas::TDriverUltraSistemas() = default;

TDriverUltraSistemas::~TDriverUltraSistemas() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // The base class must not keep a pointer to a connection that FConexao closes before the base
    // destructor runs.
    Conexao = nullptr;
}

void TDriverUltraSistemas::Inicializar() {
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportClientes::ClassInfo(), TClienteUltraSistemas::ClassInfo(), SQLClientes},
        {TImportFornecedores::ClassInfo(), TFornecedorUltraSistemas::ClassInfo(), SQLFornecedores},
        {TImportProdutos::ClassInfo(), TProdutoUltraSistemas::ClassInfo(), SQLProdutos},
        {TImportReceber::ClassInfo(), TContaReceberUltraSistemas::ClassInfo(), SQLReceber},
        {TImportPagar::ClassInfo(), TContaPagarUltraSistemas::ClassInfo(), SQLPagar},
    };
    AdicionaImportacoes(importacoes);
    // Steps are tied to the import class and to this instance, so they run on the driver that
    // holds the open source.
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverUltraSistemas::RecriaGrupos, this);
    RegistraProcedimentoAntes(TImportReceber::ClassInfo(), &TDriverUltraSistemas::ConfereParcelas, this);
}

void TDriverUltraSistemas::ConfereParcelas(TSourceConnection* conexaoOrigem, TSQLConnection*) {
    TContaReceberUltraSistemas::ConfereParcelas(*conexaoOrigem);
}

void TDriverUltraSistemas::RecriaGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    // Sub-groups go before the groups they name and are copied after them, so no sub-group is left
    // pointing at a group that is absent. Row 1 of each table stays, and sub-groups without a
    // master rely on group 1.
    conexaoDestino->ExecuteDirect("Delete From TestSubGrupo where idSubGrupo>1 ");
    conexaoDestino->ExecuteDirect("Delete From TestGrupo where idgrupo>1 ");
    CopiaPorSQL(*conexaoOrigem, *conexaoDestino, SQLGrupos, "TEstGrupo");
    CopiaPorSQL(*conexaoOrigem, *conexaoDestino, SQLSubGrupos, "TEstSubGrupo");
}
