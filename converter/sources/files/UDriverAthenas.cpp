/*
 * Offers six imports from an Athenas database, each pairing an import class with a reader class
 * and one of the queries below. Inicializar opens the chosen file, keeps the connection in
 * FConexao and lends it to the base class through Conexao. The queries take the rows of company 1
 * only. Before the products, CopiaGruposAthenas passes both connections to the group copy in
 * ULeitoresAthenasCelta.
 */
#include "converter/sources/files/UDriverAthenas.h"

#include "converter/engine/UImportCheque.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/sources/files/UChequeAthenas.h"
#include "converter/sources/files/UClienteAthenas.h"
#include "converter/sources/files/UContaPagarAthenas.h"
#include "converter/sources/files/UContaReceberAthenas.h"
#include "converter/sources/files/UFornecedorAthenas.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/files/UProdutoAthenas.h"
#include "platform/SourceConnection.h"

const char* const TDriverAthenas::Filtro = "Firebird database|*.FDB";

// The LEFT JOINs keep clients without a matching city or e-mail row. COALESCE turns a missing
// municipal or state registration into 0, so the reader meets a value there and not NULL.
const char* const TDriverAthenas::SQLClientes =
    "SELECT CLI.CLI_CODIGO, CLI.CLI_NOME, CLI.NOME_FANTASIA, CLI.ENDERECO, CLI.NUMERO, CLI.BAIRRO, CLI.CIDADE, "
    "CLI.UF, CLI.CEP, CLI.PESSOA, CLI.CPF_CNPJ, CLI.RG_IE, CLI.FONE, CLI.FAX, CLI.CELULAR, CLI.CONTATO, "
    "CLI.DT_NASCIMENTO, CLI.DT_CADASTRO, CLI.OBSERVACAO, CLI.SEXO, CLI.COMPLEMENTO, CLI.ORGAO_EMISSOR_RG, "
    "Cid.cod_Ibge, Ema.Email, COALESCE(CLI.INSC_MUNICIPAL,0) AS INSC_MUNICIPAL, "
    "COALESCE(CLI.INSC_ESTADUAL,0) AS INSC_ESTADUAL FROM CLIENTES CLI LEFT JOIN Cidades Cid on(Cli.Cid_Codigo = "
    "Cid.Cid_Codigo) LEFT JOIN Clientes_Email Ema on(Ema.Empresa = Cli.Empresa and Cli.Cli_Codigo = Ema.Cli_Codigo) "
    "WHERE CLI.EMPRESA=1 ";

// A supplier without a matching city still comes through, with cod_Ibge NULL.
const char* const TDriverAthenas::SQLFornecedores =
    "SELECT Fne.FOR_CODIGO, Fne.FOR_NOME, Fne.NOME_FANTASIA, Fne.ENDERECO, Fne.NUMERO, Fne.BAIRRO, Fne.CIDADE, "
    "Fne.UF, Fne.CEP, Fne.PESSOA, Fne.CPF_CNPJ, Fne.RG_IE, Fne.FONE, Fne.FAX, Fne.CELULAR, Fne.CONTATO, "
    "Fne.DT_CADASTRO, Fne.OBS, FNE.EMAIL, Cid.cod_Ibge FROM FORNECEDORES FNE LEFT JOIN Cidades Cid on(Fne.Cid_Codigo "
    "= Cid.Cid_Codigo) WHERE Fne.EMPRESA=1";

const char* const TDriverAthenas::SQLProdutos =
    "SELECT Pdt.PRO_CODIGO , Pdt.PRO_DESCRICAO , Pdt.UNIDADE , Pdt.CODIGO_BARRAS , Pdt.PRECO_VENDA , "
    "Pdt.PRECO_CUSTO , Pdt.CUSTO_MEDIO , Pdt.MARGEM_LUCRO , Pdt.ESTOQUE , Pdt.LOCALIZACAO , Pdt.DT_ULTIMA_COMPRA , "
    "Pdt.DT_ULTIMA_VENDA , Pdt.ST_CODIGO , Pdt.TIPO , Pdt.SUBTIPO , Pdt.FOR_CODIGO , Pdt.SUBGRP_CODIGO , "
    "Pdt.CALCULA_COMISSAO , Pdt.PRECO_ANTERIOR , Pdt.DT_ALTERACAO , Pdt.INATIVO , Pdt.DT_CADASTRO , "
    "Pdt.QTDE_VENDIDA , Pdt.REF_FORNECEDOR , Pdt.CUSTO_FABRICA , Pdt.CUSTO_NOTA , Pdt.NCM , Pdt.COMERCIALIZAVEL , "
    "Pdt.CST_IPI FROM PRODUTOS Pdt WHERE Pdt.Empresa=1 ";

// There is no condition on payment, unlike in SQLReceber: paid and unpaid bills both come, with
// DATA_PAGTO and VALOR_PAGO in the row to tell them apart.
const char* const TDriverAthenas::SQLPagar =
    "SELECT Pag.LANCTO ,Pag.DOCUMENTO ,Pag.FOR_CODIGO ,Pag.EMISSAO ,Pag.VENCIMENTO ,Pag.VALOR ,Pag.JURO_DIARIO "
    ",Pag.HISTORICO ,Pag.DATA_PAGTO ,Pag.VALOR_PAGO ,Pag.JURO_DESCONTO ,Pag.NFE ,Pag.LANCTO_VINCULADO "
    ",Pag.USU_CODIGO ,Pag.FP_CODIGO ,Pag.HISTORICO_PAGTO ,Pag.TT_CODIGO ,Pag.ORIGEM_PAGTO_PARCIAL FROM "
    "CONTAS_PAGAR Pag WHERE Pag.Empresa=1 ";

// The condition on STATUS limits the import to open receivables; without it the settled ones would
// be brought over too.
const char* const TDriverAthenas::SQLReceber =
    "SELECT REC.TITULO ,REC.PARCELA ,REC.CLI_CODIGO ,REC.VALOR ,REC.VENCIMENTO ,REC.EMISSAO ,REC.VALOR_PAGO "
    ",REC.DATA_PAGTO ,REC.JURO_DESCTO_CALCULADO ,REC.JURO_DESCTO_COBRADO ,REC.HISTORICO ,REC.LANCTO ,REC.STATUS "
    "FROM CONTAS_RECEBER REC WHERE REC.EMPRESA=1 AND REC.STATUS=0 ";

// Cheques come whatever their SITUACAO; the column is part of the row, so the state can still be
// seen there.
const char* const TDriverAthenas::SQLCheques =
    "Select Chq.LANCTO ,Chq.CLI_CODIGO ,Chq.BAN_CODIGO ,Chq.CHEQUE ,Chq.AGENCIA ,Chq.CONTA ,Chq.EMISSAO "
    ",Chq.VENCIMENTO ,Chq.VALOR ,Chq.EMITENTE ,Chq.HISTORICO ,Chq.HORA ,Chq.SITUACAO From CHEQUES_RECEBIDOS Chq "
    "Where Chq.Empresa = 1";

TDriverAthenas::TDriverAthenas() = default;

TDriverAthenas::~TDriverAthenas() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // The connection is freed between this body and the base class's destructor, so the borrowed
    // pointer is cleared while it is still valid.
    Conexao = nullptr;
}

void TDriverAthenas::Inicializar() {
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    // FConexao stays the owner. Conexao is only a borrowed pointer and must be set again whenever
    // FConexao is replaced.
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportClientes::ClassInfo(), TClienteAthenas::ClassInfo(), SQLClientes},
        {TImportFornecedores::ClassInfo(), TFornecedorAthenas::ClassInfo(), SQLFornecedores},
        {TImportProdutos::ClassInfo(), TProdutoAthenas::ClassInfo(), SQLProdutos},
        {TImportPagar::ClassInfo(), TContaPagarAthenas::ClassInfo(), SQLPagar},
        {TImportReceber::ClassInfo(), TContaReceberAthenas::ClassInfo(), SQLReceber},
        {TImportCheque::ClassInfo(), TChequeAthenas::ClassInfo(), SQLCheques},
    };
    AdicionaImportacoes(importacoes);
    // Tied to the product import because products refer to their sub-group by SUBGRP_CODIGO, and
    // the groups and sub-groups are to be in the target by then.
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverAthenas::CopiaGruposAthenas, this);
}

void TDriverAthenas::CopiaGruposAthenas(TSourceConnection* origem, TSQLConnection* destino) {
    // The hook receives pointers while the copy takes references, so both connections must exist
    // when it is called.
    ULeitoresAthenasCelta::CopiaGrupos(*origem, *destino);
}
