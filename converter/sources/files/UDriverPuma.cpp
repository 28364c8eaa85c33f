/*
 * Sets up the import of suppliers, clients, brands, groups, sub-groups and products from a
 * Firebird file chosen by the user. Inicializar gets the path from AbreBanco, opens it with the
 * current credentials, publishes the connection as Conexao and offers the imports. When no file is
 * given, AbreBanco throws and nothing has been opened or offered yet.
 */
#include "converter/sources/files/UDriverPuma.h"

#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportGrupos.h"
#include "converter/sources/files/UClientePuma.h"
#include "converter/sources/files/UCredenciaisFirebird.h"
#include "converter/sources/files/UFornecedorPuma.h"
#include "converter/sources/files/UGruposPuma.h"
#include "converter/sources/files/UImportProdutosPuma.h"
#include "converter/sources/files/UMarcasPuma.h"
#include "converter/sources/files/UProdutoPuma.h"
#include "platform/SourceConnection.h"

#include <filesystem>
#include <optional>
#include <system_error>

const char* const TDriverPuma::PastaPuma = "C:\\Vorn\\Dados\\Puma";
const char* const TDriverPuma::Filtro = "Firebird database|*.fdb";

// Suppliers and clients are split by the one value in Tipo, so a row falls in this query or in
// SQLClientes, not in both. A person without a matching city is kept, with codibge null.
const char* const TDriverPuma::SQLFornecedores =
    "SELECT a.*, b.codibge FROM FCFO a LEFT JOIN GCidade b ON (a.idcidade=b.idcidade) WHERE Tipo='F'";
const char* const TDriverPuma::SQLClientes =
    "SELECT a.*, b.codibge FROM FCFO a LEFT JOIN GCidade b ON (a.idcidade=b.idcidade) WHERE Tipo='C'";
const char* const TDriverPuma::SQLMarcas = "SELECT a.CODFAB, a.NOME FROM TFAB a";
// One group per code as a number, its descriptions joined.
const char* const TDriverPuma::SQLGrupos =
    "SELECT CAST(a.CODGRUPO as Integer) as CODGRUPO, CAST(LIST(DISTINCT a.DESCRICAO, ' OU ') AS VARCHAR(255)) AS "
    "DESCRICAO FROM TGRUPO a group by CAST(a.CODGRUPO as Integer)";
// Stock is matched on company and product code together, so a code used in two companies does not
// pick up the other's balance.
const char* const TDriverPuma::SQLProdutos =
    "SELECT a.*, b.SALDOFISICO1 FROM TPRODUTO a LEFT JOIN TPRODSALDO b on (a.CODEMPRESA=b.CODEMPRESA and "
    "a.CODPRD=b.CODPRD)";

TDriverPuma::TDriverPuma() = default;

TDriverPuma::~TDriverPuma() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    Conexao = nullptr;
}

std::string TDriverPuma::AbreBanco() {
    // The error_code overloads report failure without throwing: a folder that cannot be examined
    // counts as missing, and the current folder is used.
    std::error_code erro;
    std::string pasta = std::filesystem::is_directory(PastaPuma, erro) ? std::string(PastaPuma)
                                                                       : std::filesystem::current_path(erro).string();
    std::optional<std::string> arquivo = Perguntas().PedeArquivo({"", pasta, Filtro});
    // A cancelled question and an empty name end the same way.
    if (!arquivo || arquivo->empty()) {
        throw EDriverInitializationError("Arquivo de base de dados não informado");
    }
    return *arquivo;
}

namespace {
TSourceConnection* conexaoPuma(TDriver& driver) { return driver.Conexao; }
}  // namespace

void TDriverPuma::Inicializar() {
    std::string arquivo = AbreBanco();
    TCredenciaisFirebird credenciais = UCredenciaisFirebird::Atuais();
    FConexao = ConexaoFirebird(arquivo, credenciais.Usuario, credenciais.Senha);
    Conexao = FConexao.get();
    // SQLGrupos serves two imports, so a source group yields both a group and a sub-group with the
    // same code. Text codes '01' and '1' both cast to 1 and form one row, with their descriptions
    // joined by ' OU '.
    static const TImportacao importacoes[] = {
        {TImportFornecedores::ClassInfo(), TFornecedorPuma::ClassInfo(), SQLFornecedores, nullptr, conexaoPuma},
        {TImportClientes::ClassInfo(), TClientePuma::ClassInfo(), SQLClientes, nullptr, conexaoPuma},
        {TImportMarcas::ClassInfo(), TMarcaPuma::ClassInfo(), SQLMarcas, nullptr, conexaoPuma},
        {TImportGrupos::ClassInfo(), TGrupoProdutoPuma::ClassInfo(), SQLGrupos, nullptr, conexaoPuma},
        {TImportSubGrupos::ClassInfo(), TSubGrupoProdutoPuma::ClassInfo(), SQLGrupos, nullptr, conexaoPuma},
        {TImportProdutosPuma::ClassInfo(), TProdutoPuma::ClassInfo(), SQLProdutos, nullptr, conexaoPuma},
    };
    AdicionaImportacoes(importacoes);
}
