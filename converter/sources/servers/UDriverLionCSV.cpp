/*
 * Imports products from a semicolon-separated text file through the ODBC text driver. The user
 * picks a file, and its folder receives a schema describing the columns; a data source name is
 * then pointed at that folder, and the product import reads through it with a plain query. The
 * schema has to be in place before the connection reads the file, since it decides how each column
 * is typed.
 */
#include "converter/sources/servers/UDriverLionCSV.h"

#include "converter/engine/DovODBC.h"
#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/sources/servers/UArquivosCSV.h"
#include "converter/sources/servers/UProdutoLion.h"
#include "platform/SourceConnection.h"

#include <string_view>

const char* const TDriverLionCSV::Filtro = "Arquivo .csv|*.csv";
// The file name is the table name for the text driver. The picked file only supplies the folder,
// so the export there must be called Produto.csv, the same name as the schema's section.
const char* const TDriverLionCSV::SQLProdutos = "SELECT * FROM Produto.csv";

namespace {

using UArquivosCSV::TColunaSchema;
// Codes and amounts are read as text so that they arrive as written: as an integer, a bar code
// 0789 would lose its leading zero.
constexpr std::string_view kTexto = UArquivosCSV::TipoTexto;

// The columns of the product export, with the types the text source reads
// them as.
constexpr TColunaSchema kColunas[] = {
    {"id", "Integer"},
    {"company_id", "Integer"},
    {"unity_id", "Integer"},
    {"trib_unity_id", "Integer"},
    {"category_id", "Integer"},
    {"fiscal_classification_id", "Integer"},
    {"fiscal_id", "Integer"},
    {"internal_code", kTexto},
    {"bar_code", kTexto},
    {"supplier_code", kTexto},
    {"pos_controle_id", "Integer"},
    {"name", kTexto},
    {"cost", kTexto},
    {"price", kTexto},
    {"stock", kTexto},
    {"ncm", kTexto},
    {"cest", kTexto},
    {"mva", kTexto},
    {"cbenef", kTexto},
    {"c_prod_anp", kTexto},
    {"desc_anp", kTexto},
    {"p_glp", kTexto},
    {"p_gnn", kTexto},
    {"p_gni", kTexto},
    {"p_bio", kTexto},
    {"v_part", kTexto},
    {"codif", kTexto},
    {"q_temp", kTexto},
    {"uf_cons", kTexto},
    {"q_bc_prod", kTexto},
    {"v_aliq_prod", kTexto},
    {"v_cide", "Integer"},
    {"active", kTexto},
    {"inf_ad", kTexto},
    {"dh_sync_pos_controle", kTexto},
    {"dh_sync_pagzilla", kTexto},
    {"created_at", kTexto},
    {"updated_at", kTexto},
    {"cfop_v", kTexto},
    {"cst_icms", kTexto},
    {"cst_pis", kTexto},
    {"cst_cofins", kTexto},
};

}  // namespace

TDriverLionCSV::TDriverLionCSV() = default;

TDriverLionCSV::~TDriverLionCSV() {
    // The implementation points at the connection: it goes first.
    Implementacoes.clear();
    Conexao = nullptr;
}

std::string TDriverLionCSV::Schema() {
    std::string texto =
        "[Produto.csv]\r\nColNameHeader=True\r\nFormat=Delimited(;)\r\nMaxScanRows=10\r\nCharacterSet=OEM\r\n";
    texto += UArquivosCSV::LinhasColunas(kColunas);
    texto += UArquivosCSV::SecaoDoSchema;
    return texto;
}

// The schema goes into the data folder because the text driver looks for it beside the file it
// reads.
void TDriverLionCSV::GravaSchema(const std::string& pasta) {
    UArquivosCSV::SubstituiArquivo(UArquivosCSV::CaminhoSchema(pasta), Schema());
}

void TDriverLionCSV::SelecionaArquivo(std::string& Arquivo) { Arquivo = UArquivosCSV::PedeArquivo(*this, "", Filtro); }

void TDriverLionCSV::Inicializar() {
    std::string arquivo;
    SelecionaArquivo(arquivo);
    std::string pasta = UArquivosCSV::PastaDoArquivo(arquivo);
    GravaSchema(pasta);
    // The name given here must equal the Data Source of the connection string below.
    CriaDSNTexto("ProdutoCSV", pasta);
    FConexao = ConexaoADO("Provider=MSDASQL.1;Persist Security Info=False;Data Source=ProdutoCSV;");
    // The import gets a plain pointer; FConexao owns the connection and must outlive it.
    AdicionaImplementacao(TImportProdutos::ClassInfo(), TProdutoLion::ClassInfo(), FConexao.get(), SQLProdutos);
}
