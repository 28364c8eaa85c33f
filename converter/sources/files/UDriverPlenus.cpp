/*
 * Sets up the import of products and clients from a Firebird file chosen by the user, with three
 * copies of lookup tables tied to the products. Inicializar opens the file, publishes the
 * connection as Conexao, offers the two imports and registers the copies. Brands and sections go
 * over by a column mapping, groups by a query of their own. The copies keep the source ids,
 * because the product rows refer to them.
 */
#include "converter/sources/files/UDriverPlenus.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UMapeamento.h"
#include "converter/sources/files/UClientePlenus.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "converter/sources/files/UProdutoPlenus.h"
#include "platform/SourceConnection.h"

const char* const TDriverPlenus::Filtro = "Plenus Firebird database|*.fdb";

// Stock of company 1 and stock place 1; prices of company 1 from the latest
// row of the product's price history.
const char* const TDriverPlenus::SQLProdutos =
    "SELECT Pdt.ID_PRODUTO, Pdt.DESCRICAO, Pdt.IDCODBARPROD, Pdt.REFERENCIA, Pdt.UN_TRIB, Pdt.QUANT_TRIB, "
    "Pdt.CODNCM, Pdt.CEST, Pdt.DTCADASTRO, Pdb.ID_GRUPO, Pdb.ID_SECAO, Pdb.ID_MARCA, Pds.SALDOESTOQUE, "
    "Ppe.PRECOVENDAVAREJO, ppe.VLRCUSTOREPOSICAO, ppe.VLRCUSTONOTA FROM PRODUTOS Pdt "
    "LEFT JOIN PRODUTO_BASE Pdb ON (Pdt.ID_PRODUTO_BASE = Pdb.ID_PRODUTO_BASE) "
    "LEFT JOIN PRODUTO_SALDOESTOQUE Pds on (Pdt.ID_PRODUTO = Pds.ID_PRODUTO AND Pds.ID_EMPRESA = 1 AND "
    "pds.ID_LOCAL_ESTOQUe=1) "
    "LEFT JOIN PRODUTO_PRECOS_EVOLUCAO ppe ON (Pdt.ID_PRODUTO = ppe.ID_PRODUTO and ppe.ID_EMPRESA = 1 AND "
    "PPE.id_precos_evolucao = (SELECT MAX(PPE2.id_precos_evolucao) FROM produto_precos_evolucao PPE2 WHERE "
    "PPE2.id_produto = PPE.ID_PRODUTO)) order by Pdt.id_produto";

// Active clients only.
const char* const TDriverPlenus::SQLClientes =
    "SELECT CLI.ID_CLIENTE_FORNECEDOR ,CLI.RAZSOCIAL_NOME ,IIF(CLI.FANTASIA_APELIDO IS NULL, CLI.RAZSOCIAL_NOME, "
    "CLI.FANTASIA_APELIDO) AS FANTASIA_APELIDO ,CLI.CPF_CNPJ ,CLI.RG_INSCR ,CLI.DT_CADASTRO ,CLI.ATIVO ,CLI.PESSOA "
    ",CLI.FONE1 ,CLI.FONE2 ,CLI.FAX ,CLI.CELULAR ,CLI.CONTATO1 ,CLI.CONTATO2 ,CLI.EMAIL ,CLI.LOGRADOURO ,CLI.CEP "
    ",CLI.OBSERVACAO ,CLI.DT_NASCIMENTO ,CLI.ESTADO_CIVIL ,CLI.NOME_PAI ,CLI.NOME_MAE ,CLI.LOGRADOURO_COBRANCA "
    ",CLI.ID_CIDADE_COBRANCA ,CLI.CEP_COBRANCA ,CLI.SEXO ,CLI.INSCR_MUNICIPAL ,CLI.INSCRPRODUTORRURAL "
    ",CLI.RG_ORGAO_EXP ,CLI.RG_UF_EMISSAO ,CLI.NUMERO ,B.DESCRICAO AS BAIRRO ,C.CODMUN_IBGE "
    ",COALESCE(CLI.COMPLEMENTO, '') || ' ' || COALESCE(CLI.PONTO_REFERENCIA, '') AS COMPLEMENTO "
    "FROM CLIENTES_FORNECEDORES CLI LEFT JOIN BAIRRO b ON (CLI.ID_BAIRRO = b.ID_BAIRRO) "
    "LEFT JOIN CIDADES c ON (CLI.ID_CIDADE = C.ID_CIDADE) WHERE CLI.ATIVO = 'T' ";

// Source group 12 becomes sub-group 12 under group 1. The aliases are the target's column names.
const char* const TDriverPlenus::SQLSubGrupos =
    "SELECT g.ID_GRUPO AS IdSubGrupo, 1 AS IdGrupo, g.DESCRICAO AS Descricao, 'IMPORTACAO' AS Usuario FROM GRUPO g ";

TDriverPlenus::TDriverPlenus() = default;

TDriverPlenus::~TDriverPlenus() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // Conexao only borrows what FConexao owns, so it is cleared before the member is freed and the
    // base destructor runs.
    Conexao = nullptr;
}

namespace {
// Reads the driver's connection when it is called. The static table below outlives a single
// driver, so it holds this function instead of a connection pointer.
TSourceConnection* conexaoPlenus(TDriver& driver) { return driver.Conexao; }
}  // namespace

void TDriverPlenus::Inicializar() {
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportProdutos::ClassInfo(), TProdutoPlenus::ClassInfo(), SQLProdutos, nullptr, conexaoPlenus},
        {TImportClientes::ClassInfo(), TClientePlenus::ClassInfo(), SQLClientes, nullptr, conexaoPlenus},
    };
    AdicionaImportacoes(importacoes);
    // Brands, sections and groups have to be in place before the products, whose ID_MARCA,
    // ID_SECAO and ID_GRUPO point at them. They hang on the products import, not on the clients
    // one. The registrations carry this, so the driver must still be alive when they run.
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverPlenus::CopiaMarcas, this);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverPlenus::CopiaClasses, this);
    RegistraProcedimentoAntes(TImportProdutos::ClassInfo(), &TDriverPlenus::CopiaSubGrupos, this);
}

void TDriverPlenus::CopiaMarcas(TSourceConnection* origem, TSQLConnection* destino) {
    // Source table first, target table second; the pairs below follow the same direction, source
    // column to target column.
    TMapeamento mapeamento("MARCA", "TEstMarca");
    mapeamento.Mapeia("ID_MARCA", "IdMarca");
    mapeamento.Mapeia("Descricao", "Descricao");
    // The inner quotes make this an SQL text constant; without them it would be read as a column
    // name.
    mapeamento.Mapeia("'IMPORTACAO'", "Usuario");
    CopiaPorMapeamento(*origem, *destino, mapeamento);
}

void TDriverPlenus::CopiaClasses(TSourceConnection* origem, TSQLConnection* destino) {
    // What the source calls a section is a class in the target: ID_SECAO 3 arrives as IdClasse 3.
    TMapeamento mapeamento("SECAO", "TEstClasse");
    mapeamento.Mapeia("ID_SECAO", "IdClasse");
    mapeamento.Mapeia("Descricao", "Descricao");
    mapeamento.Mapeia("'IMPORTACAO'", "Usuario");
    CopiaPorMapeamento(*origem, *destino, mapeamento);
}

void TDriverPlenus::CopiaSubGrupos(TSourceConnection* origem, TSQLConnection* destino) {
    // Goes by query because the rows need a constant IdGrupo, which SQLSubGrupos supplies.
    CopiaPorSQL(*origem, *destino, SQLSubGrupos, "TEstSubGrupo");
}
