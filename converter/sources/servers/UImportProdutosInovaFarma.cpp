/*
 * Copies two lookup tables of the source into the target when the import starts. Each SELECT is
 * walked by paraCadaLinha, and every row becomes a fresh record that a static column map fills,
 * constants complete and Save writes. The maps find their columns by name, so a column renamed in
 * a SELECT has to be renamed in its map as well.
 */
#include "converter/sources/servers/UImportProdutosInovaFarma.h"

#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/UMarcaVorn.h"
#include "converter/engine/UMapaLeitura.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"

using namespace UMapaLeitura;

const char* const TImportProdutosInovaFarma::SQLSubGrupos = "SELECT CodigoGrupo, NomeGrupo FROM Produto_Grupo";
const char* const TImportProdutosInovaFarma::SQLMarcas =
    "SELECT CodigoFabricante, NomeFabricante FROM Produto_Fabricante";

namespace {

using UGrupoProdutoVorn::TSubGrupo;
using UMarcaVorn::TMarca;

// The map is built on the first call and shared by every later row, so it must hold nothing that
// belongs to one row.
const TMapaLeitura<TSubGrupo>& mapaSubGrupo() {
    static const TMapaLeitura<TSubGrupo> mapa{
        Campo("CodigoGrupo", &TSubGrupo::IdSubGrupo, Inteiro),
        Campo("NomeGrupo", &TSubGrupo::Descricao, Texto),
    };
    return mapa;
}

const TMapaLeitura<TMarca>& mapaMarca() {
    static const TMapaLeitura<TMarca> mapa{
        Campo("CodigoFabricante", &TMarca::IdMarca, Inteiro),
        Campo("NomeFabricante", &TMarca::Descricao, Texto),
    };
    return mapa;
}

// Every row of the source query, in turn, on a data set of its own.
template <class F>
void paraCadaLinha(TSourceConnection& origem, const char* sql, F&& faz) {
    // The data set ends with this call, so faz must not keep a reference to it.
    TMemDataSet ds;
    origem.Open(sql, ds);
    // A query without rows is at Eof straight away, and faz is then not called at all.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        faz(ds);
    }
}

}  // namespace

void TImportProdutosInovaFarma::Iniciar() {
    TImportProdutos::Iniciar();
    CriaSubGrupos();
    CriaMarcas();
}

std::vector<std::string> TImportProdutosInovaFarma::ComandosLimpeza() const {
    std::vector<std::string> comandos = TImportProdutos::ComandosLimpeza();
    comandos.push_back("DELETE FROM TEstSubGrupo");
    comandos.push_back("DELETE FROM TEstMarca");
    return comandos;
}

void TImportProdutosInovaFarma::CriaSubGrupos() {
    paraCadaLinha(*ConexaoOrigem, SQLSubGrupos, [](TMemDataSet& ds) {
        auto subGrupo = TSubGrupo::Create();
        mapaSubGrupo().Aplica(*subGrupo, ds);
        subGrupo->IdGrupo = 1;
        subGrupo->Usuario = "IMPLANTACAO";
        subGrupo->Ativo = true;
        subGrupo->Save();
    });
}

void TImportProdutosInovaFarma::CriaMarcas() {
    paraCadaLinha(*ConexaoOrigem, SQLMarcas, [](TMemDataSet& ds) {
        // A new record for each row keeps one manufacturer's values from reaching the next.
        auto marca = TMarca::Create();
        mapaMarca().Aplica(*marca, ds);
        marca->Usuario = "IMPLANTACAO";
        marca->Save();
    });
}
