/*
 * Opens an Access database picked by the user and offers one import, its product list. Inicializar
 * keeps the connection and hands the base driver the query together with the reader class,
 * TProdutoXBurg. The reader takes three columns through a map built once, then puts fixed values
 * over the rest.
 */
#include "converter/sources/servers/UDriverXBurg.h"

#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/leitura/ULeitoresComuns.h"
#include "converter/sources/servers/UOrigemAccess.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

#include <string>
#include <string_view>

using namespace UMapaLeitura;

const char* const TDriverXBurg::PastaInicial = "C:\\";
const char* const TDriverXBurg::Filtro = "Access Database|*.mdb";
const char* const TDriverXBurg::SQLProdutos = "SELECT * FROM cardpro ORDER BY E_Nom";

namespace {

// Upper case of the letters a to z only: accented letters stay as written.
std::string nomeDoProduto(std::string_view nome) { return SysUtils::UpperCase(SysUtils::Trim(nome)); }

// With GerarNovoIdProduto on, the source code is dropped and the record's id stays untouched. The
// option is read for each row, not when the map is built.
void idProduto(TProdutoXBurg& produto, int codigo) {
    if (!GerarNovoIdProduto) {
        produto.SetIdProduto(codigo);
    }
}

// E_NOM passes through nomeDoProduto, so " pão de queijo " is stored as "PãO DE QUEIJO".
const TMapaLeitura<TProdutoXBurg>& mapaProduto() {
    static const TMapaLeitura<TProdutoXBurg> mapa{
        Campo("E_COD", &idProduto, Inteiro),
        Campo("E_NOM", &UProdutoVorn::TProduto::SetDescricao, nomeDoProduto),
        Campo("E_VLR", &UProdutoVorn::TProduto::SetPrecoVenda, ULeitoresComuns::Dinheiro),
    };
    return mapa;
}

// Runs during static initialisation; the map lives inside a function so that it is built by the
// time this first call needs it.
[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoXBurg::ClassInfo(), mapaProduto());

}  // namespace

TDriverXBurg::TDriverXBurg() = default;

TDriverXBurg::~TDriverXBurg() {
    // The implementation points at the connection: it goes first.
    Implementacoes.clear();
    // FConexao is released after this body but before the base class is destroyed, so the base
    // must not be left with a pointer to it.
    Conexao = nullptr;
}

void TDriverXBurg::Inicializar() {
    FConexao = UOrigemAccess::Abre(*this, PastaInicial, Filtro);
    // Conexao merely borrows the pointer; FConexao remains the owner.
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportProdutos::ClassInfo(), TProdutoXBurg::ClassInfo(), SQLProdutos},
    };
    AdicionaImportacoes(importacoes);
}

void TProdutoXBurg::CarregaOrigem(TMemDataSet& ds) {
    // The base load comes first, so that the mapped columns and the fixed values below replace
    // whatever it sets.
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    CodReferencia.clear();
    SetUnidade(MontaUndMedida("UN", 1));
    Usuario = "IMPORTACAO";
    IdMarca = 1;
    IdSubGrupo = 1;
}
