/*
 * Connects to a PostgreSQL database and offers five imports from it, each a pair of a reader class
 * and one of the SELECT texts below. Inicializar opens the connection, shares it with the base
 * class through Conexao, registers the imports and hooks GravaGruposPisCofins in ahead of the
 * products. The queries do much of the conversion themselves: they rename columns, join city and
 * state, and add up stock and discounts, so the aliases are the contract with the reader classes.
 * That pre-step is the one place here that writes, and it writes to the target.
 */
#include "converter/sources/servers/UDriverUniplus.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/sources/servers/UClienteUniplus.h"
#include "converter/sources/servers/UContaPagarUniplus.h"
#include "converter/sources/servers/UContaReceberUniplus.h"
#include "converter/sources/servers/UFornecedorUniplus.h"
#include "converter/sources/servers/UOrigemServidor.h"
#include "converter/sources/servers/UProdutoUniplus.h"
#include "foundation/DovFirebird.h"
#include "platform/SourceConnection.h"

const char* const TDriverUniplus::Secao = "Uniplus";

// The CASE puts one of two documents under rg_ie: type 0 takes rg, type 1 takes inscricaoestadual,
// and another type gives NULL since there is no ELSE. The LEFT JOINs keep a supplier whose city or
// state is not filled in, with NULL in those columns.
const char* const TDriverUniplus::SQLFornecedores =
    "SELECT e.codigo, e.nome, e.razaosocial, e.tipopessoa, e.cnpjcpf AS cpf_cnpj, CASE e.tipopessoa WHEN 0 THEN "
    "e.rg WHEN 1 THEN e.inscricaoestadual END AS rg_ie, e.datacadastro AS data_cadastro, e.observacao, e.inativo, "
    "e.endereco, e.numeroendereco AS endereco_numero, e.complemento, e.bairro, e.cep, c.codigoibge AS "
    "cidade_codigo_ibge, est.codigo AS uf, e.telefone, e.celular FROM entidade e LEFT JOIN cidade c ON c.id = "
    "e.idcidade LEFT JOIN estado est ON est.id = e.idestado WHERE e.fornecedor = 1 ORDER BY e.nome";

// Reads the same entidade table as the suppliers, so an entity flagged as both comes out of both
// queries. Some aliases differ from the supplier query, such as cidade_ibge against
// cidade_codigo_ibge, so the two lists are not interchangeable.
const char* const TDriverUniplus::SQLClientes =
    "SELECT e.codigo AS cliente_id, e.nome, e.razaosocial, e.tipopessoa, e.cnpjcpf, CASE e.tipopessoa WHEN 0 THEN "
    "e.rg WHEN 1 THEN e.inscricaoestadual END AS rg_ie, e.nascimento AS data_nascimento, e.datacadastro AS "
    "data_cadastro, e.inativo, e.observacao, e.endereco, e.numeroendereco AS endereco_numero, e.complemento AS "
    "endereco_complemento, e.bairro, e.cep, c.codigoibge AS cidade_ibge, est.codigo AS uf, e.telefone, e.celular, "
    "e.whatsapp, e.email, e.limitecredito AS limite_de_credito FROM entidade e LEFT JOIN cidade c ON c.id = "
    "e.idcidade LEFT JOIN estado est ON est.id = e.idestado WHERE e.cliente = 1 ORDER BY e.nome";

// Stock is summed per product before the join: balances of 2, 3 and 5 give one row with 10, where
// a direct join would repeat the product three times. COALESCE turns a product without balances
// into 0, and the cast to date drops the time of day.
const char* const TDriverUniplus::SQLProdutos =
    "SELECT p.codigo, p.nome AS descricao, p.precocusto AS preco_custo, p.datacadastro::date AS data_cadastro, "
    "p.ncm, p.cest, p.preco AS preco_venda, um.codigo AS embalagem_abrev, p.inativo, p.ean, "
    "COALESCE(se.quantidade_total, 0) AS qtd_em_estoque, p.cstpis as saida_pis_cst, p.cstcofins as "
    "saida_cofins_cst, p.aliquotapis as saida_pis_aliq, p.aliquotacofins as saida_cofins_aliq, p.cstpisentrada as "
    "entrada_pis_cst, p.aliquotapisentrada as entrada_pis_aliq, p.cstcofinsentrada as entrada_cofins_cst, "
    "p.aliquotacofinsentrada as entrada_cofins_aliq FROM produto p LEFT JOIN unidademedida um ON um.id = "
    "p.idunidademedida LEFT JOIN ( SELECT idproduto, SUM(quantidade) AS quantidade_total FROM saldoestoque GROUP "
    "BY idproduto) se ON se.idproduto = p.id ORDER BY p.nome";

// The window MAX gives each instalment the highest number of its document and entity: parcels 1, 2
// and 3 all carry total_parcelas 3. It is computed after the WHERE, so payables do not count. IS
// DISTINCT FROM 1 keeps entries whose cancelado is NULL, which a plain <> would lose: discounts of
// 5 and 2.50 plus a cancelled 10 give 7.50.
const char* const TDriverUniplus::SQLReceber =
    "SELECT e.codigo AS cliente_id, f.documento AS num_documento, f.parcela, MAX(f.parcela) OVER (PARTITION BY "
    "f.documento, f.identidade) AS total_parcelas, f.valor AS valor_parcela, f.saldo AS saldo_restante, "
    "f.valorpagorecebido AS valor_pago, COALESCE(fl.desconto_total, 0) AS desconto, f.juros, f.multa, f.emissao AS "
    "data_emissao, f.vencimento AS vencimento_atual, f.pagamento AS data_pagamento, f.historico FROM financeiro f "
    "LEFT JOIN entidade e ON e.id = f.identidade LEFT JOIN ( SELECT idfinanceiro, SUM(desconto) AS desconto_total "
    "FROM financeirolancamento WHERE cancelado IS DISTINCT FROM 1 GROUP BY idfinanceiro) fl ON fl.idfinanceiro = "
    "f.id WHERE f.tipo = 'R' ORDER BY f.vencimento, e.nome, f.documento, f.parcela";

// The same shape as SQLReceber for type 'P', with the entity code named fornecedor_id instead of
// cliente_id. A change to the totals or discounts in one query usually belongs in both.
const char* const TDriverUniplus::SQLPagar =
    "SELECT e.codigo AS fornecedor_id, f.documento AS num_documento, f.parcela, MAX(f.parcela) OVER (PARTITION BY "
    "f.documento, f.identidade) AS total_parcelas, f.valor AS valor_parcela, f.saldo AS saldo_restante, "
    "f.valorpagorecebido AS valor_pago, COALESCE(fl.desconto_total, 0) AS desconto, f.juros, f.multa, f.emissao AS "
    "data_emissao, f.vencimento AS vencimento_atual, f.pagamento AS data_pagamento, f.historico AS historico FROM "
    "financeiro f LEFT JOIN entidade e ON e.id = f.identidade LEFT JOIN ( SELECT idfinanceiro, SUM(desconto) AS "
    "desconto_total FROM financeirolancamento WHERE cancelado IS DISTINCT FROM 1 GROUP BY idfinanceiro) fl ON "
    "fl.idfinanceiro = f.id WHERE f.tipo = 'P' ORDER BY f.vencimento, e.nome, f.documento, f.parcela";

TDriverUniplus::TDriverUniplus() = default;

TDriverUniplus::~TDriverUniplus() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // Conexao is a plain pointer to what FConexao owns. That connection is destroyed right after
    // this body, before the base class, so the base must not keep its address.
    Conexao = nullptr;
}

void TDriverUniplus::Inicializar() {
    // The connection must be in Conexao before the imports are added, because the entries below
    // carry none of their own. If opening raises an exception, nothing is registered. Another call
    // would destroy the connection that earlier implementations point at.
    FConexao = UOrigemServidor::AbrePostgres(*this, Secao);
    Conexao = FConexao.get();
    // Built once, on the first call. Receivables and payables come after the clients and suppliers
    // whose codes their rows carry.
    static const TImportacao importacoes[] = {
        {TImportFornecedores::ClassInfo(), TFornecedorUniplus::ClassInfo(), SQLFornecedores},
        {TImportClientes::ClassInfo(), TClienteUniplus::ClassInfo(), SQLClientes},
        {TImportProdutos::ClassInfo(), TProdutoUniplus::ClassInfo(), SQLProdutos},
        {TImportReceber::ClassInfo(), TContaReceberUniplus::ClassInfo(), SQLReceber},
        {TImportPagar::ClassInfo(), TContaPagarUniplus::ClassInfo(), SQLPagar},
    };
    AdicionaImportacoes(importacoes);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverUniplus::GravaGruposPisCofins, this);
}

void TDriverUniplus::GravaGruposPisCofins(TSourceConnection*, TSQLConnection* conexaoDestino) {
    // The table's texts and rates go as parameters, not into the statement.
    TSQLQuery q(conexaoDestino);
    // Without a MATCHING clause Firebird finds the existing row by the table's primary key, so
    // running the step again updates the groups instead of duplicating them. The two columns given
    // as NULL are reset on an update too.
    q.SQL().SetText(
        "UPDATE OR INSERT INTO TESTGRUPOPISCOFINS ( EMPRESA , IDGRUPOPISCOFINS , DESCRICAO , ENTRADA_TIPO_CREDITO_ID "
        ", ENTRADA_PIS_CST , ENTRADA_COFINS_CST , ENTRADA_PIS_ALIQ , ENTRADA_COFINS_ALIQ , SAIDA_PIS_CST , "
        "SAIDA_COFINS_CST , SAIDA_PIS_ALIQ , SAIDA_COFINS_ALIQ , SAIDA_NATUREZA_RECEITA_ID) VALUES (:Empresa, :Id, "
        ":Descricao, NULL, :EntradaPis, :EntradaCofins, :EntradaPisAliq, :EntradaCofinsAliq, :SaidaPis, "
        ":SaidaCofins, :SaidaPisAliq, :SaidaCofinsAliq, NULL)");
    // The statement is set once and run once per rule. Each round assigns all the parameters, so
    // no value is carried over from the previous group.
    for (const TRegraPisCofins& regra : RegrasPisCofins()) {
        q.ParamByName("Empresa").SetAsInteger(regra.Empresa);
        q.ParamByName("Id").SetAsInteger(regra.IdGrupoPisCofins);
        q.ParamByName("Descricao").SetAsString(regra.Descricao);
        q.ParamByName("EntradaPis").SetAsString(regra.EntradaPis);
        q.ParamByName("EntradaCofins").SetAsString(regra.EntradaCofins);
        q.ParamByName("EntradaPisAliq").SetAsFloat(regra.EntradaPisAliq);
        q.ParamByName("EntradaCofinsAliq").SetAsFloat(regra.EntradaCofinsAliq);
        q.ParamByName("SaidaPis").SetAsString(regra.SaidaPis);
        q.ParamByName("SaidaCofins").SetAsString(regra.SaidaCofins);
        q.ParamByName("SaidaPisAliq").SetAsFloat(regra.SaidaPisAliq);
        q.ParamByName("SaidaCofinsAliq").SetAsFloat(regra.SaidaCofinsAliq);
        q.ExecSQL();
    }
}
