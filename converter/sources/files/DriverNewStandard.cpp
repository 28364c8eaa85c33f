/*
 * Opens a Firebird database and offers three imports on it: clients, products and receivables.
 * Inicializar opens the connection first and then hands over a table that ties each import class
 * to a reader class, a query and a function that finds the connection. The driver owns the
 * connection and the implementations only borrow it, which fixes the order of destruction.
 */
#include "converter/sources/files/DriverNewStandard.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/sources/files/UClienteNewStandar.h"
#include "converter/sources/files/UContaReceberNewStandar.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/files/UProdutoNewStandard.h"
#include "platform/SourceConnection.h"

// The bar separates the text the user reads from the file mask.
const char* const TDriverNewStandard::Filtro = "Zaz Firebird database|*.vorn";

// The left joins keep clients that have no address or phone. A null CEP is read as 78550000, while
// an empty string passes through unchanged.
const char* const TDriverNewStandard::SQLClientes =
    "SELECT Cli.\"pes_pk_codpes\", Cli.\"pes_str_nomerazao\", Cli.\"pes_str_apelidofantasia\", Cli.\"pes_str_rgie\", "
    "Cli.\"pes_str_cpfcnpj\", Cli.\"pes_dte_nascabertura\", Cli.\"pes_fk_codpti\", Cli.\"pes_str_observacao\", "
    "Cli.\"pes_str_observacao_interna\", Cli.\"pes_str_inscricaomunicipal\", Cli.\"pes_str_cnae\", "
    "iif(Edr.\"pese_str_cep\" is null, '78550000', Edr.\"pese_str_cep\") as pese_str_cep, Edr.\"pese_str_endereco\", "
    "Edr.\"pese_str_numero\", Edr.\"pese_str_complemento\", Edr.\"pese_str_bairro\", Fon.\"pete_str_contato\", "
    "Fon.\"pete_str_numero\" FROM Cliente Cli LEFT JOIN Endereco Edr on (Cli.\"pes_pk_codpes\" = "
    "Edr.\"pese_fk_codpes\") LEFT JOIN Telefone Fon on (Cli.\"pes_pk_codpes\" = Fon.\"pete_fk_codpes\") ";

// Products without a stock or price row still appear, with nulls in those columns. The unquoted
// names may vary in case because Firebird folds them to capitals; the quoted ones must match
// exactly.
const char* const TDriverNewStandard::SQLProdutos =
    "SELECT Pdt.PRO_PK_CODPRO, Pdt.PRO_STR_DESCRICAO, Pdt.PRO_FK_CODNCM, Est.\"cpe_vlr_estminimo\", "
    "Est.\"cpe_vlr_estmaximo\", Est.\"cpe_vlr_estfisico\", Est.\"cpe_vlr_estcomprometido\", Pre.\"cpv_vlr_custo\", "
    "Pre.\"cpv_vlr_margem\", Pre.\"cpv_vlr_venda\", Pre.\"cpv_vlr_desconto\", Pre.\"cpv_vlr_desconto_max\" FROM "
    "Produto Pdt LEFT JOIN ProdutoEstoque Est ON (Pdt.pro_pk_codpro= Est.\"cpe_fk_codpro\") LEFT JOIN ProdutoPreco "
    "Pre ON (Pdt.pro_pk_codpro= Pre.\"cpv_fk_codpro\") ORDER BY Pdt.Pro_pk_codpro ";

// The payments of a document (contasparcela) are joined only for the date
// of the last one: a row per payment would write the document, and what is
// owed on it, once for every payment.
const char* const TDriverNewStandard::SQLReceber =
    "SELECT Rec.\"cpr_pk_codcpr\", Rec.\"cpr_fk_codpes\", Rec.\"cpr_str_parcela\", Rec.\"cpr_dte_emissao\", "
    "Rec.\"cpr_dte_vencimento\", Rec.\"cpr_vlr_original\", Rec.\"cpr_vlr_devido\", Rec.\"cpr_vlr_efetivo\", "
    "Rec.\"cpr_vlr_desconto\", Rec.\"cpr_vlr_acrescimo\", "
    "MAX(Cast(SUBSTRING(Par.\"cprp_dte_pagamento\" FROM 1 FOR 19)as TIMESTAMP)) AS cprp_dte_pagamento "
    "FROM contaspagarreceber Rec LEFT JOIN contasparcela Par on (Rec.\"cpr_pk_codcpr\" = Par.\"cprp_fk_codcpr\" ) "
    "WHERE Rec.\"cpr_vlr_devido\">0 "
    "GROUP BY Rec.\"cpr_pk_codcpr\", Rec.\"cpr_fk_codpes\", Rec.\"cpr_str_parcela\", Rec.\"cpr_dte_emissao\", "
    "Rec.\"cpr_dte_vencimento\", Rec.\"cpr_vlr_original\", Rec.\"cpr_vlr_devido\", Rec.\"cpr_vlr_efetivo\", "
    "Rec.\"cpr_vlr_desconto\", Rec.\"cpr_vlr_acrescimo\" "
    "ORDER BY Rec.\"cpr_fk_codpes\", Rec.\"cpr_pk_codcpr\" ";

// Defined here, where TSourceConnection is a complete type, as the unique_ptr member requires.
TDriverNewStandard::TDriverNewStandard() = default;

// Members of this class are destroyed before those of the base, so FConexao would otherwise be
// gone while the inherited list still held its implementations.
TDriverNewStandard::~TDriverNewStandard() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
}

// The cast is unchecked: the driver passed in must be a TDriverNewStandard. The result is
// borrowed, and null until Inicializar has opened the connection.
TSourceConnection* TDriverNewStandard::conexao(TDriver& driver) {
    return static_cast<TDriverNewStandard&>(driver).FConexao.get();
}

void TDriverNewStandard::Inicializar() {
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    // The table is built once and shared by all instances, so it holds the address of conexao
    // rather than a connection, which belongs to one driver.
    static const TImportacao importacoes[] = {
        {TImportClientes::ClassInfo(), TClienteNewStandar::ClassInfo(), SQLClientes, nullptr, &conexao},
        {TImportProdutos::ClassInfo(), TProdutoNewStandard::ClassInfo(), SQLProdutos, nullptr, &conexao},
        {TImportReceber::ClassInfo(), TContaReceberNewStandar::ClassInfo(), SQLReceber, nullptr, &conexao},
    };
    AdicionaImportacoes(importacoes);
}
