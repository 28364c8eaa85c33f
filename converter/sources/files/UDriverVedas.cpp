/*
 * Opens the Vedas file as a Firebird source and registers six imports, each with its reader and
 * query. The filters in the queries leave out inactive products and settled or deleted receivables
 * before a reader sees a row. FConexao owns the connection and Conexao lends it to the base class.
 */
#include "converter/sources/files/UDriverVedas.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/sources/files/UClienteVedas.h"
#include "converter/sources/files/UFornecedorVedas.h"
#include "converter/sources/files/UImportSubGruposVedas.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/files/UPagarVedas.h"
#include "converter/sources/files/UProdutoVedas.h"
#include "converter/sources/files/UReceberVedas.h"
#include "converter/sources/files/USubGrupoVedas.h"
#include "platform/SourceConnection.h"

const char* const TDriverVedas::Filtro = "Banco de Dados Vedas|*.VDS";

// Clients and suppliers differ just by the flag tested, so a row with both flags at S comes out of
// both queries.
const char* const TDriverVedas::SQLClientes = "Select * From Clientes Where Cli_Cli_SN='S' ";
const char* const TDriverVedas::SQLFornecedores = "Select * From Clientes Where Cli_For_SN='S' ";
const char* const TDriverVedas::SQLSubGrupos = "Select * From Grupo where Grupo is not null";
const char* const TDriverVedas::SQLProdutos =
    "SELECT * FROM Produtos WHERE Status = 'ATIVO' AND Cod_Produto > 0 ORDER BY Cod_Produto";
// A receivable without a sale stays: the LEFT JOIN gives it null sale columns, and v.EXCLUIDO IS
// NULL is true for them.
const char* const TDriverVedas::SQLReceber =
    "SELECT r.*, v.* FROM Receber r LEFT JOIN VENDA v ON (v.NOTA_FISCAL=r.NOTA_FISCAL) WHERE r.bo_recebida='N' AND "
    "r.REC_DTEXCLUSAO IS NULL AND v.EXCLUIDO IS NULL AND R.rec_arquivada IS NULL ";
// The comparison is strict, so a payable due on that very day is left out, and so is one with no
// due date.
const char* const TDriverVedas::SQLPagar =
    "SELECT * FROM Parcelas_Pagar p WHERE dt_pagamento IS NULL AND dt_vencimento > '01.01.2021' ";

TDriverVedas::TDriverVedas() = default;

TDriverVedas::~TDriverVedas() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // FConexao is destroyed before the base destructor, which must find no pointer to it.
    Conexao = nullptr;
}

void TDriverVedas::Inicializar() {
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportClientes::ClassInfo(), TClienteVedas::ClassInfo(), SQLClientes},
        {TImportFornecedores::ClassInfo(), TFornecedorVedas::ClassInfo(), SQLFornecedores},
        {TImportSubGruposVedas::ClassInfo(), TSubGrupoVedas::ClassInfo(), SQLSubGrupos},
        {TImportProdutos::ClassInfo(), TProdutoVedas::ClassInfo(), SQLProdutos},
        {TImportReceber::ClassInfo(), TReceberVedas::ClassInfo(), SQLReceber},
        {TImportadorContasPagarVedas::ClassInfo(), TPagarVedas::ClassInfo(), SQLPagar},
    };
    AdicionaImportacoes(importacoes);
}
