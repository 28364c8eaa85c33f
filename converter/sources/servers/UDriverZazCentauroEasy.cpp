/*
 * Imports from a folder of Access files, holding one connection per file that an import queries.
 * Arquivos gives the file names, ValidaPasta checks that they are all present, and Inicializar
 * opens the first five and ties each import to its connection by position. The order of the file
 * list and the numbers in the import table therefore have to change together.
 */
#include "converter/sources/servers/UDriverZazCentauroEasy.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UImportFornecedores.h"
#include "converter/engine/UImportPagar.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UImportReceber.h"
#include "converter/sources/servers/UClienteZazCentauroEasy.h"
#include "converter/sources/servers/UContaPagarZazCentauroEasy.h"
#include "converter/sources/servers/UContaReceberZazCentauroEasy.h"
#include "converter/sources/servers/UFornecedorZazCentauroEasy.h"
#include "converter/sources/servers/UOrigemAccess.h"
#include "converter/sources/servers/UProdutoZazCentauroEasy.h"
#include "platform/SourceConnection.h"
#include "platform/SourceJet.h"

#include <filesystem>

const char* const TDriverZazCentauroEasy::TituloPasta = "Selecione a pasta dos arquivos *.mdb";

const char* const TDriverZazCentauroEasy::SQLClientes = "SELECT * FROM cliente WHERE empresa=1";
const char* const TDriverZazCentauroEasy::SQLFornecedores = "SELECT * FROM Fornecedor WHERE empresa=1";
// Products of company 1 joined to the same code in company 2, whose stock comes along as
// EST_CONTABIL. A code with stock 5 in company 1 and 3 in company 2 gives EST_ATUAL 5 and
// EST_CONTABIL 3; without a company 2 row the product still appears, with EST_CONTABIL null.
const char* const TDriverZazCentauroEasy::SQLProdutos =
    "SELECT p.CODIGO, p.DESCRIÇÃO, p.NCM, p.CodigoCEST, p.UM, p.EST_MINIMO, p.PREÇO_VENDA, p.FORNECEDOR, "
    "p.DT_CADASTRO, p.COD_BARRAS, p.EST_ATUAL, p2.EST_ATUAL AS EST_CONTABIL FROM Produtos p LEFT JOIN Produtos p2 ON "
    "(p2.codigo=p.codigo and p2.empresa=2)WHERE p.empresa=1 ";
// Rows whose parcela is not 1 are not returned by this query, nor are cancelled ones.
const char* const TDriverZazCentauroEasy::SQLReceber = "SELECT * FROM receber WHERE parcela=1 and cancelado=False";
const char* const TDriverZazCentauroEasy::SQLPagar = "SELECT * FROM pagar";

const std::vector<std::string>& TDriverZazCentauroEasy::Arquivos() {
    // Positions 0 to 4 double as connection numbers in Inicializar. The settlements' file stands
    // last so that the loop there stops before it while ValidaPasta still checks it.
    static const std::vector<std::string> arquivos = {"\\clientes.mdb",       "\\fornec.mdb", "\\estoque.mdb",
                                                      "\\financ_receber.mdb", "\\financ.mdb", "\\financ_rec_lcto.mdb"};
    return arquivos;
}

TDriverZazCentauroEasy::TDriverZazCentauroEasy() = default;

TDriverZazCentauroEasy::~TDriverZazCentauroEasy() {
    // The implementations point at the connections: they go first.
    Implementacoes.clear();
    // The connections are freed after this body and before the base class is destroyed, so no
    // pointer to them may remain there.
    Conexao = nullptr;
}

bool TDriverZazCentauroEasy::ValidaPasta() {
    for (const std::string& arquivo : Arquivos()) {
        // With an error code passed in, a path that cannot be examined counts as a missing file
        // instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(SourceJet::LocalPath(Pasta + arquivo), ec)) {
            return false;
        }
    }
    return true;
}

void TDriverZazCentauroEasy::Inicializar() {
    SelecionaPasta(TituloPasta, Pasta);
    FConexoes.clear();
    // One connection per file the imports read; the settlements' file is
    // reached through the receivables' one.
    for (size_t i = 0; i < 5; ++i) {
        FConexoes.push_back(UOrigemAccess::Conexao(Pasta + Arquivos()[i]));
    }
    // Conexao is an index into FConexoes: 3, for instance, is \financ_receber.mdb. Clients and
    // suppliers are listed ahead of the products, receivables and payables that look them up by
    // Matricula.
    const struct {
        TClasseRotina Rotina;
        TClasseLeitor Leitor;
        size_t Conexao;
        const char* SQL;
    } importacoes[] = {
        {TImportClientes::ClassInfo(), TClienteZazCentauroEasy::ClassInfo(), 0, SQLClientes},
        {TImportFornecedores::ClassInfo(), TFornecedorZazCentauroEasy::ClassInfo(), 1, SQLFornecedores},
        {TImportProdutos::ClassInfo(), TProdutoZazCentauroEasy::ClassInfo(), 2, SQLProdutos},
        {TImportReceber::ClassInfo(), TContaReceberZazCentauroEasy::ClassInfo(), 3, SQLReceber},
        {TImportPagar::ClassInfo(), TContaPagarZazCentauroEasy::ClassInfo(), 4, SQLPagar},
    };
    for (const auto& i : importacoes) {
        // The implementation gets a plain pointer; FConexoes goes on owning the connection and
        // must outlive it.
        AdicionaImplementacao(i.Rotina, i.Leitor, FConexoes[i.Conexao].get(), i.SQL);
    }
}
