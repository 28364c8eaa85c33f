/*
 * Loads a product in three steps whose order counts: general defaults, then the row's columns,
 * then the registration date. The small functions ahead of the map serve columns that set more
 * than one field or need a conversion.
 */
#include "converter/sources/servers/UProdutoMaestro.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeitoresComuns.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;
using namespace ULeitoresComuns;

namespace {

using P = TProdutoMaestro;

// SetUnidade is given the value just stored, so the field and the setter work from the same unit.
void unidade(P& p, std::string_view texto) {
    p.UnidadeMedida = MontaUndMedida(texto, 1);
    p.SetUnidade(p.UnidadeMedida);
}
void codBarras(P& p, std::string codigo) { p.SetCodBarras(codigo); }
// Sold by weight: fractional, in sub-group 6.
void balanca(P& p, std::string_view texto) {
    // Only the exact text "SIM" counts; anything else, an empty text included, means sub-group 1
    // and not fractional.
    const bool peso = texto == "SIM";
    p.IdSubGrupo = peso ? 6 : 1;
    p.Fracionado = peso;
}

const TMapaLeitura<P>& mapaProduto() {
    static const TMapaLeitura<P> mapa{
        Campo("REFERENCIA", &UProdutoVorn::TProduto::CodReferencia),
        Campo("CODIGO", &UProdutoVorn::TProduto::Matricula),
        Campo("DESCRIÇAO", &Descricao<P>, Texto),
        Campo("NCM", &NCM<P>, Texto),
        Campo("UNIDADE", &unidade, Texto),
        Campo("PÇVENDA", &UProdutoVorn::TProduto::SetPrecoVenda, Dinheiro),
        Campo("PÇCOMPRA", &UProdutoVorn::TProduto::CustoNota, Real),
        Campo("CODFABRI", &codBarras, Texto),
        Campo("BALANCA", &balanca, Texto),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapa = Registra(TProdutoMaestro::ClassInfo(), mapaProduto());

}  // namespace

void TProdutoMaestro::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    // Runs before the map, so that a value from the row, such as the sub-group balanca chooses,
    // replaces a default and not the reverse.
    ValoresSemColuna(*this);
    mapaProduto().Aplica(*this, ds);
    DataCadastro = SysUtils::Now();
}
