/*
 * Loads a product from one exported row and translates the source's numeric unit codes.
 * CarregaOrigem runs the base loader, stamps the current time and applies the column map. The
 * map's helpers set pairs of fields that must agree, such as the id with the principal id.
 */
#include "converter/sources/servers/UProdutoWebMais.h"

#include "converter/engine/UMapaLeitura.h"
#include "domain/masterdata/UClasseProduto.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/SysUtils.h"

#include <string>

using namespace UMapaLeitura;

// The position is the code, so the empty entries must stay: dropping the one at 12 would move "CX"
// away from 13.
const std::array<std::string_view, 23> UnidadesWebMais = {
    "",   "UN", "L",  "M",  "CM", "BR", "PC",  "KG", "KT", "RL", "JG", "M3",
    "",   "CX", "PR", "CJ", "ML", "SC", "FDS", "M2", "BC", "TB", "",
};

std::string_view UnidadeWebMais(std::string_view codigo) {
    int indice = 0;
    // The text must parse before its range is checked. "7" gives "KG", while "23", "-1" and "abc"
    // give an empty text.
    if (!SysUtils::TryStrToInt(SysUtils::Trim(codigo), indice) || indice < 0 ||
        indice >= int(UnidadesWebMais.size())) {
        return {};
    }
    return UnidadesWebMais[size_t(indice)];
}

namespace {

using P = UProdutoVorn::TProduto;

void unidade(P& produto, std::string codigo) {
    TUndMedidaRec unidade = MontaUndMedida(UnidadeWebMais(codigo), 1);
    // The sale unit and the taxed unit come from the same record, so they cannot differ after
    // loading.
    produto.UnidadeMedida = unidade;
    produto.UnidadeTributada = unidade.Nome;
}
// The source's code is the product's id, whatever the import's options.
void idProduto(P& produto, int id) {
    produto.SetIdProduto(id);
    produto.IdProdutoPrincipal = id;
}
void descricao(P& produto, std::string texto) {
    // SetDescricao runs first because the next line moves the text away.
    produto.SetDescricao(texto);
    produto.DescComum = std::move(texto);
}
// The type is put in upper case before the class is looked up by its description.
int classe(std::string_view tipo) { return IdClassePorDescricao(SysUtils::AnsiUpperCase(tipo)); }

const TMapaLeitura<P>& mapa() {
    static const TMapaLeitura<P> m{
        Campo("CodUnidMedida", &unidade, Texto),
        Campo("CodigoProduto", &idProduto, Inteiro),
        Campo("Descricao", &descricao, Texto),
        Campo("Referencia", &P::CodReferencia),
        Campo("ID", &P::Matricula),
        Campo("CodigoGrupo", &P::IdSubGrupo),
        Campo("TipoProduto", &P::IdClasse, classe),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TProdutoWebMais::ClassInfo(), mapa());

}  // namespace

void TProdutoWebMais::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    DataCadastro = SysUtils::Now();
    mapa().Aplica(*this, ds);
}
