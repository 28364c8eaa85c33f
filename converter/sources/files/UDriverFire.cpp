/*
 * Sets up the import of suppliers, clients, products and receivables from a Firebird file chosen
 * by the user. Inicializar opens the file, keeps the connection in FConexao, publishes it to the
 * base class as Conexao and then offers a table that pairs an import class, a record class and a
 * query. The rows of that table name no connection of their own, so the imports depend on Conexao.
 * The column names and aliases of the queries are what the record classes have to read by, so the
 * two change together.
 */
#include "converter/sources/files/UDriverFire.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/sources/files/UClienteFire.h"
#include "converter/sources/files/UContaReceberFire.h"
#include "converter/sources/files/UFornecedorFire.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/files/UProdutoFire.h"
#include "platform/SourceConnection.h"

const char* const TDriverFire::Filtro = "Fire.fdb";

// People flagged as suppliers; someone who also has ECLIENTE='S' comes out of SQLClientes as well.
// The left joins keep a person whose city, district or street code finds no match, with nulls in
// those columns. The SQL comment runs across two literals and takes four columns out, CEP_PRINC
// among them, so the result has no postal code. Putting them back needs a comma after
// VLR_ULT_COMPRA, since cid.cod_ibge follows directly.
const char* const TDriverFire::SQLFornecedores =
    " SELECT a.COD_PESSOA, a.CNPJ, a.IE, a.NOME, a.FANTASIA, a.FONE_PRINC, a.FAX_PRINC, a.CEL_PRINC, "
    "a.EMAIL_PRINC1, a.HOMEPAGE_PRINC, a.SEXO, a.COMPLEMEN_PRINC, a.DATA_CADASTRO, a.COD_PESSOA_TIPO, "
    "a.ATIVO, log.descricao as logradouro, a.NUMERO_PRINC, bai.descricao as BAIRRO, /* a.CEP_PRINC, "
    "a.DATA_RECADASTRO, a.DATA_ULT_COMPRA, a.VLR_ULT_COMPRA */ cid.cod_ibge FROM PESSOAS a LEFT JOIN CIDADES "
    "cid ON (cid.COD_CIDADES=a.COD_CID_PRINC) LEFT JOIN BAIRROS bai ON (bai.COD_BAIRRO=a.COD_BAIRRO_PRINC) "
    "LEFT JOIN LOGRADOUROS log ON (log.COD_LOGRADOURO=a.COD_LOGRADOURO_PRINC) WHERE EFORNEC='S' ";

// The lookups resolve the main address only: logradouro, BAIRRO and cod_ibge belong to the _PRINC
// codes, while the street and city of the delivery and billing addresses come as bare codes.
// BAIRRO is the looked-up description and BAIRRO_PRINC the person's own column, so both names
// appear in the result. ATIVO is selected but not filtered on, which lets inactive clients
// through.
const char* const TDriverFire::SQLClientes =
    "SELECT a.COD_PESSOA, a.CNPJ, a.IE, a.CPF, a.RG, a.NOME, a.FANTASIA, a.ATIVO, a.BAIRRO_PRINC, "
    "a.COD_CID_PRINC, a.CAIXA_POSTAL, a.FONE_PRINC, a.FAX_PRINC, a.CEL_PRINC, a.EMAIL_PRINC1, "
    "a.EMAIL_PRINC2, a.HOMEPAGE_PRINC, a.SEXO, a.COD_VENDEDOR, a.COMPLEMEN_PRINC, a.COD_AREA, "
    "a.COD_RAMO_ATIVCLASSE, a.BAIRRO_ENTREG, a.COD_CID_ENTREG, a.CEP_ENTREG, a.CXPOSTAL_ENTREG, "
    "a.COD_CID_COB, a.BAIRRO_COB, a.CEP_COB, a.LIMITE_CREDITO, a.COD_CONCEITO, a.COD_PORTADOR, a.DATA_NASC, "
    "a.NOME_PAI, a.NOME_MAE, a.DT_NASC_PAI, a.DT_NASC_MAE, a.NOME_CONJUGE, a.DT_NASC_CONJ, "
    "a.COD_CID_NATURAL, a.EMPRESA_TRABALHO, a.DT_ADMISSAO, a.RENDA_MENSAL, a.OUTRAS_RENDAS, a.FONE_TRAB, "
    "a.COD_CARGO, a.DATA_CADASTRO, a.DATA_RECADASTRO, a.DATA_ULT_COMPRA, a.VLR_ULT_COMPRA, a.MEDIA_ATRASO, "
    "a.NUMERO_COMPRAS, a.CHEQUE_SEM_FUNDO, a.TOTAL_COMPRA, a.JUROS, a.MULTA, a.DESCONTO, a.DIAS_CARENCIA, "
    "a.PERC_COMISSAO, a.ECLIENTE, a.EFORNEC, a.EFUNC, a.EVEND, a.CONTA_CONTAB_CLIENTE, "
    "a.CONTA_CONTAB_FORNEC, a.CONTA_CONTAB_FUNC, a.COD_PESSOA_TIPO, a.COD_SITUACAO, a.COMPLEMEN_ENTREG, "
    "a.COMPLEMEN_COB, a.COD_LOGRADOURO_PRINC, a.COD_LOGRADOURO_ENTREG, a.COD_LOGRADOURO_COB, a.NUMERO_PRINC, "
    "a.NUMERO_ENTREG, a.NUMERO_COB, a.FAX_TRAB, a.TIPO, a.CONTA_CONTAB_CC, a.CAIXA_DE_PERIODO, "
    "a.USUARIO_PERIODO, a.USUARIO_EXCLUSIVO, a.TRANSFERE_LANCS, a.TRANSF_ANALITICA, a.COD_CAIXA_TRANSF, "
    "a.LIMITE_CC, a.NRO_BANCO, a.NRO_AGENCIA, a.NRO_CC, a.PORTADOR, a.COD_LAYOUT_BOLETOS, a.IMPR_BOLETOS, "
    "a.COD_CC_CONTABIL, a.COD_BAIRRO_PRINC, a.COD_BAIRRO_ENTREG, a.COD_BAIRRO_COB, a.JUROS_BOLETOS, "
    "a.MULTA_BOLETOS, a.FUNC_DTADMISSAO, a.FUNC_SALARIO, a.FUNC_NRO_CTPS, a.FUNC_NRO_CBO, a.FUNC_CARGO, "
    "a.COD_LAYOUT_CHEQUE, a.IMPR_CHEQUES, a.COMISSAO_MINIMA, a.PERC_PERDER_COMISSAO, a.OBSCLIENTE, a.CRMV, "
    "a.ATACADO, a.COD_ESTADO_CIVIL, a.COD_EST_CIVIL, a.CONTATO1, a.CONTATO2, a.FONECONTATO1, a.FONECONTATO2, "
    "a.CNH, a.CNH_VCTO, a.COD_CONVENIO, a.CONTATO3, a.FONECONTATO3, a.EMPRESACONTATO1, a.EMPRESACONTATO2, "
    "a.EMPRESACONTATO3, a.CONVERTIDO, a.MOSTRA_NA_VENDA, a.NOME_CAMPO, a.DATA_FECHAMENTO_CONTA, "
    "a.QUEM_FECHOU, a.CLIENTE_DESDE, a.CLIENTE_REVENDEDOR, a.ORGAO_PUBLICO, a.REFPESSOAL, a.REFPESSOAL_FONE, "
    "a.REFPESSOAL1, a.REFPESSOAL_FONE1, a.LIMITE_CONTA, a.COD_CLASSE, a.PRODUTOR_RURAL, a.DATA_EXP_RG, "
    "a.COD_TABELA_PADRAO, a.COD_COND_PADRAO, a.NRO_BENEFICIO, a.OBS_CLIENTE1, a.LOGRA_PRINC, a.AREA_COMP, "
    "a.C1, a.C2, a.C3, a.CD_CATEGORIA, a.NR_COTA, a.DV_CONTA, a.DATA_DESATIVOU, a.QUEM_DESATIVOU, "
    "a.DATA_REATIVOU, a.DIAS_PGTO, a.TEXTENCODEFIR, a.NEGATIVADO, a.GERA_FATURAMENTO_AUTO, a.COD_SERASA, "
    "a.COD_UNIMED, a.COD_FORMA_COBRANCA, a.COD_TIPO_CLASSE, a.COD_AGENTE, a.ASSOCIADO, "
    "a.PDV_TITULOS_REC_ABERTOS, a.PDV_TITULOS_CHEQ_ABERTOS, a.PRONTUARIO, a.PONTOS, a.NPONTUAR, a.FASE, "
    "a.OBSREF1, a.OBSREF2, a.OBSREF3, a.REF1TOTALCOMPRA, a.REF1TOTALCOMPRA1, a.REF1TOTALCOMPRA2, a.CC_BANCO, "
    "a.AGENCIA_BANCO, a.BANCO, log.descricao as logradouro, bai.descricao as BAIRRO, cid.cod_ibge FROM "
    "PESSOAS a LEFT JOIN CIDADES cid ON (cid.COD_CIDADES=a.COD_CID_PRINC) LEFT JOIN BAIRROS bai ON "
    "(bai.COD_BAIRRO=a.COD_BAIRRO_PRINC) LEFT JOIN LOGRADOUROS log ON "
    "(log.COD_LOGRADOURO=a.COD_LOGRADOURO_PRINC) WHERE ECLIENTE='S' ";

// The sub-query takes a single barcode, so an item with three of them stays one row instead of
// becoming three, and an item with none gets null. Stock, price and costs come from the left join:
// an item without a stock row is kept with nulls there. COD_ITEM has to stay qualified, because
// both joined tables have it.
const char* const TDriverFire::SQLProdutos =
    "SELECT a.COD_ITEM, DESCRICAO, COD_ESTRUTURA, COD_UNIDADE, REF_FORNEC, QTD_EMBALAGEM, EREVENDA, "
    "EIMOBILIZADO, ECONSUMO, BLOQ_VENDA_APRAZO, a.PROMOCAO, RESERVADO_VEIC, STATUS_VEIC, COD_EMPRESA_VEIC, "
    "NCM, VALOR_TMO, TIPO_COBRA_SERVICO, COD_LETRA, PRECO_VENDA_VARIAVEL, DATA_CADASTRO, FRACIONAVEL, "
    "COD_ATIVIDADE, PRODUTO_PRINCIPAL, NAOBAIXAESTOQUE, ITEMPAIGRADE, (SELECT FIRST 1 COD_BARRAS FROM BARRAS "
    "WHERE BARRAS.COD_ITEM=a.COD_ITEM) AS COD_BARRAS, est.qtd, est.preco_venda, est.custo_final, "
    "est.custo_medio, est.custo_compra FROM ITENS a LEFT JOIN ITENS_ESTOQUE est ON (est.COD_ITEM=a.COD_ITEM) "
    "";

// TotalParcela is the highest parcel number found under the same nr_duplicata, not a count:
// parcels 1, 2 and 4 give 4 on all three rows. DataBaixa is the settlement's timestamp cut to its
// date, and is null when no settlement matches on company, person, note and parcel; a null nr_nota
// matches nothing. The one filter is operation type 115: the balance is not tested, it goes along
// as SALDO_TITULO. COD_PESSOA is the last live column before the SQL comment, so bringing back a
// column from there needs a comma after it.
const char* const TDriverFire::SQLReceber =
    "SELECT a.NR_DUPLICATA, a.PARCELA, a.DATA_EMISSAO, a.DATA_HORA_LANC, a.VENCIMENTO, a.VALOR_TITULO, "
    "a.SALDO_TITULO, a.HISTORICO , a.COD_TIPO_DOCUMENTO , a.STATUS_COBRANCA , a.TIPO_COBRANCA , "
    "a.DATA_COBRANCA, (Select Max(Parcela) from Receber_Pagar B where b.nr_duplicata = a.nr_duplicata) as "
    "TotalParcela, a.COD_TIPO_OPERACAO, ope.descricao, ope.cod_natureza, ope.tipo_natureza, "
    "Cast(bxa.data_hora_bx as Date) DataBaixa, a.COD_PESSOA /* EH_DEVOLUCAO, VERSAO, USUARIO, "
    "TIPOOCORRENCIA, NR_NOTA, a.SERIE, COD_ABERT_CAIXA, REL_COMISSAO, COD_FORMA_COBRANCA */ FROM "
    "RECEBER_PAGAR a LEFT JOIN TIPO_OPERACAO ope ON (ope.COD_TIPO_OPERACAO=a.COD_TIPO_OPERACAO) LEFT JOIN "
    "BAIXA_TITULOS Bxa ON (Bxa.Cod_empresa = A.Cod_empresa AND Bxa.Cod_pessoa = A.Cod_pessoa AND BXA.nr_nota "
    "= A.nr_nota AND Bxa.Parcela = A.Parcela) where a.COD_TIPO_OPERACAO=115 ";

TDriverFire::TDriverFire() = default;

TDriverFire::~TDriverFire() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // FConexao is freed after this body and before the base destructor runs; clearing the base's
    // pointer keeps it from dangling in between.
    Conexao = nullptr;
}

void TDriverFire::Inicializar() {
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    // A plain pointer without ownership: FConexao keeps the connection alive, and replacing
    // FConexao means setting this again.
    Conexao = FConexao.get();
    // Built once, on the first call, and shared by later instances. That works because it holds
    // only class infos and query texts, nothing that belongs to one driver object. The order of
    // the rows is the button order.
    static const TImportacao importacoes[] = {
        {TImportFornecedores::ClassInfo(), TFornecedorFire::ClassInfo(), SQLFornecedores},
        {TImportClientes::ClassInfo(), TClienteFire::ClassInfo(), SQLClientes},
        {TImportProdutos::ClassInfo(), TProdutoFire::ClassInfo(), SQLProdutos},
        {TImportReceber::ClassInfo(), TContaReceberFire::ClassInfo(), SQLReceber},
    };
    AdicionaImportacoes(importacoes);
}
