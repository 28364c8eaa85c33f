/*
 * Opens a Firebird file as the source and offers five imports from it, each with a fixed query
 * text, since nothing in these queries depends on the options. Steps registered before the
 * products and before the objects prepare the target rows those imports refer to: groups and
 * sub-groups are copied from the source, while a brand and a model are written as constants. The
 * driver owns the connection and lends it to the base class.
 */
#include "converter/sources/files/UDriverClipp.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportPedidos.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UMapeamento.h"
#include "converter/engine/UOrdemServicoTiposVorn.h"
#include "converter/sources/files/UClienteClipp.h"
#include "converter/sources/files/UComissionadosClipp.h"
#include "converter/sources/files/UObjetosClipp.h"
#include "converter/sources/files/UOrdemServicoClipp.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/files/UProdutoClipp.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"

const char* const TDriverClipp::Filtro = "Clipp database|*.fdb";

// A person's CPF wins over a company's CNPJ: CPFCNPJ is the CNPJ when the client has no CPF, and
// null when it has neither. Both are left joins, so such a client is still read.
const char* const TDriverClipp::SQLClientes =
    "SELECT CLI.ID_CLIENTE ,CLI.DT_CADASTRO ,CLI.NOME ,CLI.END_CEP ,CLI.END_TIPO ,CLI.END_NUMERO ,CLI.END_LOGRAD "
    ",CLI.END_BAIRRO ,CLI.END_COMPLE ,CLI.CONTATO ,CLI.STATUS ,CLI.FONE_RESID ,CLI.FONE_COMER ,CLI.FONE_CELUL "
    ",CLI.FONE_FAX ,CLI.EMAIL_CONT ,CLI.EMAIL_NFE ,CLI.MENSAGEM ,CLI.ID_CIDADE ,CLI.OBSERVACAO ,IIF(DPF.CPF IS "
    "NULL, DPJ.CNPJ, DPF.CPF) AS CPFCNPJ ,DPF.IDENTIDADE ,DPJ.INSC_ESTAD FROM TB_CLIENTE CLI LEFT JOIN TB_CLI_PF "
    "DPF ON (CLI.ID_CLIENTE = DPF.ID_CLIENTE) LEFT JOIN TB_CLI_PJ DPJ ON (CLI.ID_CLIENTE = DPJ.ID_CLIENTE) ORDER "
    "BY CLI.ID_CLIENTE";

// A product without a sub-group gets number 1, while one with sub-group 7 keeps 7. Stock items
// with no row in TB_EST_PRODUTO still come, with QTD_ATUAL null.
const char* const TDriverClipp::SQLProdutos =
    "SELECT EST.ID_ESTOQUE ,EST.ID_GRUPO ,IIF(EST.ID_SUBGRUPO IS NULL, 1, EST.ID_SUBGRUPO) AS ID_SUBGRUPO "
    ",EST.DESCRICAO ,EST.DT_CADAST ,EST.PRC_VENDA ,EST.PRC_CUSTO ,EST.UNI_MEDIDA ,EST.OBSERVACAO "
    ",EST.INFCOMPLEMENTAR ,PRO.QTD_ATUAL FROM TB_ESTOQUE EST LEFT JOIN TB_EST_PRODUTO PRO ON (EST.ID_ESTOQUE = "
    "PRO.ID_IDENTIFICADOR)";

const char* const TDriverClipp::SQLComissionados =
    "SELECT FUC.ID_FUNCIONARIO ,FUC.NOME ,FUC.STATUS FROM TB_FUNCIONARIO FUC ";

const char* const TDriverClipp::SQLObjetos = "SELECT * FROM TB_OS_OBJETO";

// The condition on QTD_ITEM drops orders without items, despite the left join. Grouping by all
// thirteen columns then folds the item rows together: an order with three items and one object
// gives one row, with two different objects two rows. A new column needs its number in GROUP BY.
// COALESCE is needed because one null part would make the whole joined OBSERVACAO null; the parts
// are separated by carriage returns.
const char* const TDriverClipp::SQLOrdensServico =
    "SELECT OS.ID_OS ,OBJ.ID_OBJETO ,OS.ID_CLIENTE ,OS.ID_VENDEDOR ,OS.ID_TECNICO_RESP ,IIF(NOM.NOME IS NULL, "
    "CLI.nome, NOM.NOME) AS CLIENTENOME ,OS.DT_OS ,OS.HR_OS ,OS.DT_FECHADO ,OS.ID_STATUS ,OBJ.IDENT3 AS PERTENCES "
    ",COALESCE(OS.OBSERVACAO, '') || ASCII_CHAR(13) || COALESCE(OBJ.IDENT1 , '') || ASCII_CHAR(13) || "
    "COALESCE(OBJ.IDENT2, '') || ASCII_CHAR(13) || COALESCE(OBJ.IDENT4, '') || ASCII_CHAR(13) || "
    "COALESCE(OBJ.IDENT5, '') AS OBSERVACAO ,OBJ.DEFEITO FROM TB_OS OS LEFT JOIN TB_OS_ITEM PDT ON (PDT.ID_OS = "
    "OS.ID_OS) LEFT JOIN TB_OS_OBJETO_OS OBJ ON (OS.ID_OS = OBJ.ID_OS) LEFT JOIN TB_OS_NOME NOM ON (OS.ID_OS = "
    "NOM.ID_OS) LEFT JOIN TB_CLIENTE CLI ON (OS.ID_CLIENTE = CLI.ID_CLIENTE) WHERE PDT.QTD_ITEM IS NOT NULL GROUP "
    "BY 1,2,3,4,5,6,7,8,9,10,11,12,13 ";

// Each group gets the same type, IdTipo 1 with 'REV', whatever the source holds.
const char* const TDriverClipp::SQLGrupos =
    "SELECT g.Id_Grupo AS IdGrupo, g.Descricao, 'IMPORTACAO' AS Usuario, 1 AS IdTipo, 'REV' AS Tipo FROM "
    "TB_Est_Grupo g";

const char* const TDriverClipp::SQLSubGrupos =
    "SELECT sg.Id_SubGrupo AS IdSubGrupo, sg.Id_Grupo AS IdGrupo, sg.Descricao, 'IMPORTACAO' AS Usuario FROM "
    "TB_Est_SubGrupo sg ";

TDriverClipp::TDriverClipp() = default;

// Out of line because destroying FConexao needs the complete TSourceConnection.
TDriverClipp::~TDriverClipp() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // The base destructor runs after FConexao is gone, so it must find no pointer to it.
    Conexao = nullptr;
}

void TDriverClipp::Inicializar() {
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportClientes::ClassInfo(), TClienteClipp::ClassInfo(), SQLClientes},
        {TImportProdutos::ClassInfo(), TProdutoClipp::ClassInfo(), SQLProdutos},
        {TImportComissionado::ClassInfo(), TComissionadosClipp::ClassInfo(), SQLComissionados},
        {TImportObjetos::ClassInfo(), TObjetosClipp::ClassInfo(), SQLObjetos},
        {TImportOrdemServico::ClassInfo(), TOrdemServicoClipp::ClassInfo(), SQLOrdensServico},
    };
    AdicionaImportacoes(importacoes);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverClipp::CopiaGrupos, this);
    // Registered ahead of the model, which refers to brand 1.
    RegistraProcedimentoAntes(TImportObjetos::ClassInfo(), &TDriverClipp::GaranteMarcaOS, this);
    RegistraProcedimentoAntes(TImportObjetos::ClassInfo(), &TDriverClipp::GaranteModeloOS, this);
}

// Groups go first, since each sub-group carries the IdGrupo of its group.
void TDriverClipp::CopiaGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino) {
    CopiaPorSQL(*conexaoOrigem, *conexaoDestino, SQLGrupos, "TEstGrupo");
    CopiaPorSQL(*conexaoOrigem, *conexaoDestino, SQLSubGrupos, "TEstSubGrupo");
}

// Without a MATCHING clause Firebird matches on the primary key, so a repeated import rewrites the
// row instead of adding another. A brand already numbered 1 takes the description 'MARCA'.
void TDriverClipp::GaranteMarcaOS(TSourceConnection*, TSQLConnection* conexaoDestino) {
    conexaoDestino->ExecuteDirect("UPDATE OR INSERT INTO TOrdemMarca (IdMarca, Descricao) VALUES (1, 'MARCA')");
}

void TDriverClipp::GaranteModeloOS(TSourceConnection*, TSQLConnection* conexaoDestino) {
    // Must come before the insert, or the new model would be cleared along with the old ones.
    UOrdemServicoTiposVorn::LimpaModelosOS(*conexaoDestino);
    conexaoDestino->ExecuteDirect(
        "UPDATE OR INSERT INTO TORDEMMODELO (IDMODELO, IDMARCA, IDTIPO, DESCRICAO, IDUSUARIO) VALUES (1, 1, 1, "
        "'MODELO', 1)");
}
