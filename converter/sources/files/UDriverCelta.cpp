/*
 * Opens a Firebird file as the source and offers six imports from it, each pairing an engine
 * import with a Celta record class and a function that builds its query. The queries are
 * functions, not fixed texts, because the source company is written into them at the moment they
 * are called. Three copy steps hang on the product import and run ahead of it, writing straight to
 * the target database. The driver owns the connection, while the base class works through a
 * borrowed pointer to it.
 */
#include "converter/sources/files/UDriverCelta.h"

#include "converter/engine/UImportCheque.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/engine/UMapeamento.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/files/UChequeCelta.h"
#include "converter/sources/files/UClienteCelta.h"
#include "converter/sources/files/UContaPagarCelta.h"
#include "converter/sources/files/UContaReceberCelta.h"
#include "converter/sources/files/UFornecedorCelta.h"
#include "converter/sources/files/ULeitoresAthenasCelta.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/files/UProdutoCelta.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

namespace {

// The query with the source company in place of %d (an integer option,
// never text).
std::string daEmpresa(const char* sql) { return SysUtils::Format(sql, {IdEmpresaOrigem}); }

}  // namespace

const char* const TDriverCelta::Filtro = "Firebird database|*.FDB";

// The city is a left join, so a client without a known city still comes, with COD_IBGE null.
// E-mails are joined on client code and company together, because a code alone could match a
// client of another company.
std::string TDriverCelta::SQLClientesCelta(TDriver&) {
    return daEmpresa(
        "SELECT CLI.EMPRESA ,CLI.CLI_CODIGO ,CLI.CLI_NOME ,CLI.ENDERECO ,CLI.BAIRRO ,CLI.CIDADE ,CLI.UF ,CLI.CEP "
        ",CLI.PESSOA ,CLI.CPF_CNPJ ,CLI.RG_IE ,CLI.FONE ,CLI.CELULAR ,CLI.CONTATO ,CLI.DT_NASCIMENTO ,CLI.DT_CADASTRO "
        ",CLI.EMPRESA_TRABALHA ,CLI.EMPRESA_FONE ,CLI.COB_ENDERECO ,CLI.COB_CIDADE ,CLI.COB_BAIRRO ,CLI.COB_UF "
        ",CLI.COB_CEP ,CLI.NOME_FANTASIA ,CLI.INATIVO ,CLI.OBSERVACAO ,CLI.CON_CODIGO ,CLI.NATURALIDADE ,CLI.SEXO "
        ",CLI.INSC_ESTADUAL ,CLI.NUMERO ,CLI.CID_CODIGO ,CLI.COMPLEMENTO ,CLI.REG_CODIGO ,CLI.INSC_MUNICIPAL "
        ",CID.COD_IBGE ,EML.EMAIL FROM CLIENTES CLI LEFT JOIN CIDADES Cid on (Cli.Cid_Codigo = Cid.Cid_Codigo) LEFT "
        "JOIN CLIENTES_EMAIL Eml on (Cli.Cli_Codigo = Eml.Cli_Codigo AND Cli.Empresa = Eml.Empresa) WHERE "
        "CLI.Empresa = %d ");
}

// INATIVO is read as a column and not filtered on, so inactive suppliers come out of the query
// too.
std::string TDriverCelta::SQLFornecedoresCelta(TDriver&) {
    return daEmpresa(
        "SELECT Fnc.FOR_CODIGO, Fnc.FOR_NOME, Fnc.ENDERECO, Fnc.BAIRRO, Fnc.CIDADE, Fnc.UF, Fnc.CEP, Fnc.PESSOA, "
        "Fnc.CPF_CNPJ, Fnc.RG_IE, Fnc.FONE, Fnc.FAX, Fnc.CELULAR, Fnc.CONTATO, Fnc.EMAIL, Fnc.DT_CADASTRO, "
        "Fnc.REP_NOME, Fnc.REP_FONE, Fnc.NOME_FANTASIA, Fnc.GERA_CREDITO_ICMS, Fnc.INATIVO, Fnc.OBS, Fnc.NUMERO, "
        "Fnc.CID_CODIGO, Fnc.INCLUIR_DESPESAS_BASE_CALCULO, Fnc.COD_REGIME_TRIBUTARIO, Cid.COD_IBGE FROM "
        "FORNECEDORES Fnc LEFT JOIN CIDADES Cid on (Fnc.Cid_Codigo = Cid.Cid_Codigo) WHERE Fnc.Empresa = %d");
}

// MAR_CODIGO is the same number CopiaMarcasCelta writes as IdMarca, so a change to one numbering
// must be made in both.
std::string TDriverCelta::SQLProdutosCelta(TDriver&) {
    return daEmpresa(
        "SELECT Pdt.PRO_CODIGO , Pdt.PRO_DESCRICAO , Pdt.UNIDADE , Pdt.CODIGO_BARRAS , Pdt.PRECO_VENDA , "
        "Pdt.PRECO_CUSTO , Pdt.CUSTO_MEDIO , Pdt.MARGEM_LUCRO , Pdt.ESTOQUE_DISPONIVEL , Pdt.LOCALIZACAO , "
        "Pdt.DT_ULTIMA_COMPRA , Pdt.DT_ULTIMA_VENDA , Pdt.ST_CODIGO , Pdt.TIPO , Pdt.SUBTIPO , Pdt.FOR_CODIGO , "
        "Pdt.SUBGRP_CODIGO , Pdt.CALCULA_COMISSAO , Pdt.PRECO_ANTERIOR , Pdt.DT_ALTERACAO , Pdt.INATIVO , "
        "Pdt.DT_CADASTRO , Pdt.REF_FORNECEDOR , Pdt.CUSTO_FABRICA , Pdt.CUSTO_NOTA , Pdt.NCM , Pdt.COMERCIALIZAVEL "
        ", Pdt.CST_IPI , Pdt.MAR_CODIGO FROM PRODUTOS Pdt WHERE Pdt.Empresa=%d ");
}

// STATUS=0 restricts the rows to one status; VALOR_PAGO is still selected, as such a row can carry
// a paid amount.
std::string TDriverCelta::SQLReceberCelta(TDriver&) {
    return daEmpresa(
        "SELECT REC.TITULO ,REC.PARCELA ,REC.CLI_CODIGO ,REC.VALOR ,REC.VENCIMENTO ,REC.EMISSAO ,REC.VALOR_PAGO "
        ",REC.DATA_PAGTO ,REC.JURO_DESCTO_CALCULADO ,REC.JURO_DESCTO_COBRADO ,REC.HISTORICO ,REC.LANCTO ,REC.STATUS "
        "FROM CONTAS_RECEBER REC WHERE REC.EMPRESA=%d AND REC.STATUS=0 ");
}

// Unlike the receivables there is no status condition: settled payables are read as well, with
// DATA_PAGTO and VALOR_PAGO to tell them apart.
std::string TDriverCelta::SQLPagarCelta(TDriver&) {
    return daEmpresa(
        "SELECT Pag.LANCTO ,Pag.DOCUMENTO ,Pag.FOR_CODIGO ,Pag.EMISSAO ,Pag.VENCIMENTO ,Pag.VALOR ,Pag.JURO_DIARIO "
        ",Pag.HISTORICO ,Pag.DATA_PAGTO ,Pag.VALOR_PAGO ,Pag.JURO_DESCONTO ,Pag.NFE ,Pag.LANCTO_VINCULADO "
        ",Pag.USU_CODIGO ,Pag.FP_CODIGO ,Pag.HISTORICO_PAGTO ,Pag.TT_CODIGO ,Pag.ORIGEM_PAGTO_PARCIAL FROM "
        "CONTAS_PAGAR Pag WHERE Pag.Empresa=%d ");
}

std::string TDriverCelta::SQLChequesCelta(TDriver&) {
    return daEmpresa(
        "Select Chq.LANCTO ,Chq.CLI_CODIGO ,Chq.BAN_CODIGO ,Chq.CHEQUE ,Chq.AGENCIA ,Chq.CONTA ,Chq.EMISSAO "
        ",Chq.VENCIMENTO ,Chq.VALOR ,Chq.EMITENTE ,Chq.HISTORICO ,Chq.HORA ,Chq.SITUACAO From CHEQUES_RECEBIDOS Chq "
        "Where Chq.Empresa = %d");
}

// Defined here and not in the header, where TSourceConnection is just declared: the unique_ptr
// needs the complete type to destroy it.
TDriverCelta::TDriverCelta() = default;

TDriverCelta::~TDriverCelta() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // FConexao is destroyed after this body and the base destructor runs later still, so the
    // borrowed pointer is cleared before it can dangle.
    Conexao = nullptr;
}

// The connection comes first: if opening throws, no import or copy step has been registered yet.
void TDriverCelta::Inicializar() {
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    // FConexao keeps ownership; Conexao must not outlive it.
    Conexao = FConexao.get();
    // Built once, on the first call, and the same for every instance, so it may hold nothing that
    // belongs to one driver. The empty third field is where a fixed query text would go; here the
    // function in the fourth supplies it.
    static const TImportacao importacoes[] = {
        {TImportClientes::ClassInfo(), TClienteCelta::ClassInfo(), {}, &SQLClientesCelta},
        {TImportFornecedores::ClassInfo(), TFornecedorCelta::ClassInfo(), {}, &SQLFornecedoresCelta},
        {TImportProdutos::ClassInfo(), TProdutoCelta::ClassInfo(), {}, &SQLProdutosCelta},
        {TImportReceber::ClassInfo(), TContaReceberCelta::ClassInfo(), {}, &SQLReceberCelta},
        {TImportPagar::ClassInfo(), TContaPagarCelta::ClassInfo(), {}, &SQLPagarCelta},
        {TImportCheque::ClassInfo(), TChequeCelta::ClassInfo(), {}, &SQLChequesCelta},
    };
    AdicionaImportacoes(importacoes);
    // These steps are tied to the product import, not to the opening of the file.
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverCelta::CopiaGruposCelta, this);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverCelta::CopiaMarcasCelta, this);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverCelta::CopiaClasseCelta, this);
}

void TDriverCelta::CopiaGruposCelta(TSourceConnection* origem, TSQLConnection* destino) {
    ULeitoresAthenasCelta::CopiaGrupos(*origem, *destino);
}

// The query has no company condition, so the whole of MARCAS is read whatever company the options
// name.
void TDriverCelta::CopiaMarcasCelta(TSourceConnection* origem, TSQLConnection* destino) {
    CopiaPorSQL(*origem, *destino, "SELECT Mar_Codigo As IdMarca, Mar_Descricao As Descricao, 'IMPORTACAO' AS Usuario FROM MARCAS",
                "TestMarca");
}

// No column of PRODUTOS_GRUPOS is read; the table just supplies rows. Twelve groups give twelve
// equal rows of class 2, and an empty table gives none.
void TDriverCelta::CopiaClasseCelta(TSourceConnection* origem, TSQLConnection* destino) {
    CopiaPorSQL(*origem, *destino,
                "SELECT 2 AS IdClasse, 'BALANCA' as Descricao, 'IMPORTACAO' AS Usuario FROM PRODUTOS_GRUPOS ",
                "TestClasse");
}
