/*
 * Loads classes, groups, sub-groups and products, each through its own column map. The class,
 * group and sub-group loaders only apply their map, while the product loader runs the base loader
 * first and stamps the current time. Opening stock takes a separate path: GetEstoque goes back to
 * the source data set and applies a second map to a temporary record. That call therefore needs
 * DataSetOrigem to be on the product's row still.
 */
#include "converter/sources/servers/UProdutoTotvs.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/servers/UCamposProdutoCSV.h"
#include "converter/sources/servers/UValoresCSV.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;
using TClasseVorn = UClasseProdutoVorn::TClasseProduto;
using UGrupoProdutoVorn::TGrupo;
using UGrupoProdutoVorn::TSubGrupo;
using TProdutoVorn = UProdutoVorn::TProduto;

namespace {

const TMapaLeitura<TClasseProdutoTotvs>& mapaClasse() {
    static const TMapaLeitura<TClasseProdutoTotvs> mapa{
        Campo("IdCategoria", &TClasseVorn::IdClasse, Inteiro),
        Campo("Categoria", &TClasseVorn::Descricao, Texto),
    };
    return mapa;
}

void finalidade(TGrupo& grupo, std::string texto) {
    // The id is looked up before the text is moved into Tipo, because a moved-from string no
    // longer has a dependable value.
    grupo.IdTipo = TGrupoProdutoTotvs::IdTipoDaFinalidade(texto);
    grupo.Tipo = std::move(texto);
}

const TMapaLeitura<TGrupoProdutoTotvs>& mapaGrupo() {
    static const TMapaLeitura<TGrupoProdutoTotvs> mapa{
        Campo("IdGrupo", &TGrupo::IdGrupo, Inteiro),
        Campo("GRUPO", &TGrupo::Descricao, Texto),
        Campo("FINALIDADE", &finalidade, Texto),
    };
    return mapa;
}

const TMapaLeitura<TSubGrupoProdutoTotvs>& mapaSubGrupo() {
    static const TMapaLeitura<TSubGrupoProdutoTotvs> mapa{
        Campo("IDGRUPO", &TSubGrupo::IdGrupo, Inteiro),
        Campo("IDSUBGRUPO", &TSubGrupo::IdSubGrupo, Inteiro),
        Campo("SUBGRUPO", &TSubGrupo::Descricao, Texto),
    };
    return mapa;
}


// Price and weight pass through UValoresCSV::Numero, so an empty cell gives 0 and a text that is
// no number throws out of CarregaOrigem.
const TMapaLeitura<TProdutoTotvs>& mapaProduto() {
    static const TMapaLeitura<TProdutoTotvs> mapa{
        Campo("DescricaoProduto", &TProdutoVorn::SetDescricao, Texto),
        Campo("CodProduto", &TProdutoVorn::Matricula, Texto),
        Campo("VlrUnitario", &TProdutoVorn::SetPrecoVenda, UValoresCSV::Numero),
        Campo("CodNCM", &UCamposProdutoCSV::CodigoNCM, SoDigitos),
        Campo("Peso", &TProdutoVorn::PesoLiquido, UValoresCSV::Numero),
        Campo("IdSubGrupo", &TProdutoVorn::IdSubGrupo, Inteiro),
        Campo("IdCategoria", &TProdutoVorn::IdClasse, Inteiro),
    };
    return mapa;
}

// Holds the stock for the length of one GetEstoque call, so the product keeps no copy of it.
struct TEstoqueLido {
    Currency Quantidade;
};

const TMapaLeitura<TEstoqueLido>& mapaEstoque() {
    static const TMapaLeitura<TEstoqueLido> mapa{Campo("SldAtual", &TEstoqueLido::Quantidade, UValoresCSV::Moeda)};
    return mapa;
}

[[maybe_unused]] const bool kMapaClasse = Registra(TClasseProdutoTotvs::ClassInfo(), mapaClasse());
[[maybe_unused]] const bool kMapaGrupo = Registra(TGrupoProdutoTotvs::ClassInfo(), mapaGrupo());
[[maybe_unused]] const bool kMapaSubGrupo = Registra(TSubGrupoProdutoTotvs::ClassInfo(), mapaSubGrupo());
[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoTotvs::ClassInfo(), mapaProduto());
// A second map under the same class as the line above: the product's columns are split between
// loading and the stock request.
[[maybe_unused]] const bool kMapaEstoque = Registra(TProdutoTotvs::ClassInfo(), mapaEstoque());

}  // namespace

void TClasseProdutoTotvs::LoadFromDataSet(TMemDataSet& ds) { mapaClasse().Aplica(*this, ds); }

int TGrupoProdutoTotvs::IdTipoDaFinalidade(std::string_view finalidade) {
    int indice = UGrupoProdutoVorn::IndiceTipoGrupo(finalidade);
    // Position 0 is a real kind, so the test is >= 0; only a negative index, meaning not found,
    // becomes 127.
    return indice >= 0 ? indice : 127;
}

void TGrupoProdutoTotvs::CarregaOrigem(TMemDataSet& ds) { mapaGrupo().Aplica(*this, ds); }

void TSubGrupoProdutoTotvs::CarregaOrigem(TMemDataSet& ds) { mapaSubGrupo().Aplica(*this, ds); }

void TProdutoTotvs::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    DataCadastro = SysUtils::Now();
    mapaProduto().Aplica(*this, ds);
}

Currency TProdutoTotvs::GetEstoque() {
    TEstoqueLido lido;
    mapaEstoque().Aplica(lido, *DataSetOrigem);
    return lido.Quantidade;
}
