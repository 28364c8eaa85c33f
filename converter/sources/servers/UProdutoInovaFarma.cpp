/*
 * Reads a product with two maps over the same row: one writes straight into the product, the other
 * collects the packaging columns that must be combined before they can be set. The barcode step
 * depends on the id, so the order of the entries in the product map matters. Fixed values that no
 * column supplies come last.
 */
#include "converter/sources/servers/UProdutoInovaFarma.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeitoresComuns.h"
#include "converter/sources/leitura/UPadroesLeitura.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"
#include "platform/Utf8.h"

#include <string>

using namespace UMapaLeitura;

namespace {

using TProdutoVorn = UProdutoVorn::TProduto;
using P = TProdutoInovaFarma;

// Gathers the unit name and its quantity, because MontaUndMedida needs both at once and a map
// entry delivers one column at a time.
struct TEmbalagemInovaFarma {
    std::string Unidade;
    int Fator = 0;
};

void codigoBarras(P& p, std::string_view codigo) { p.SetCodBarras(p.CodigoBarras(codigo)); }
void custoReposicao(TProdutoVorn& p, double custo) { p.CustoReposicao = custo; }
void precoVenda(TProdutoVorn& p, double preco) { p.SetPrecoVenda(preco); }

const TMapaLeitura<TProdutoInovaFarma>& mapaProduto() {
    static const TMapaLeitura<TProdutoInovaFarma> mapa{
        Campo("CodigoProduto", &ULeitoresComuns::IdProduto<P>, Inteiro),
        // After the id, which the internal code is made of.
        Campo("CodigoBarra", &codigoBarras, Texto),
        Campo("NomeProduto", &ULeitoresComuns::Descricao<P>, Texto),
        Campo("CodigoFabricante", &TProdutoVorn::IdMarca, Inteiro),
        Campo("CodigoGrupo", &TProdutoVorn::IdSubGrupo, Inteiro),
        Campo("DataCadastro", &TProdutoVorn::DataCadastro, Data),
        Campo("NCM", &ULeitoresComuns::NCM<P>, Texto),
        Campo("PrecoCusto", &custoReposicao, Real),
        Campo("PrecoVenda", &precoVenda, Real),
        Campo("Estoque", &P::Estoque, UValoresServidor::Moeda),
    };
    return mapa;
}

const TMapaLeitura<TEmbalagemInovaFarma>& mapaEmbalagem() {
    static const TMapaLeitura<TEmbalagemInovaFarma> mapa{
        Campo("UnidadeEmbalagem", &TEmbalagemInovaFarma::Unidade, Texto),
        Campo("QuantidadePorEmbalagem", &TEmbalagemInovaFarma::Fator, Inteiro),
    };
    return mapa;
}

// Because of the &&, the second map is registered only if the first call returns true.
[[maybe_unused]] const bool kMapas = Registra(TProdutoInovaFarma::ClassInfo(), mapaProduto()) &&
                                     Registra(TProdutoInovaFarma::ClassInfo(), mapaEmbalagem());

}  // namespace

std::string TProdutoInovaFarma::CodigoBarras(std::string_view codigo) const {
    // Length is counted in characters. A 13-digit EAN passes the test, while an 8-digit or
    // 12-digit code is replaced.
    if (Utf8::Length(codigo) > 12) {
        return std::string(codigo);
    }
    // IdProduto must already hold the row's id; called earlier, this would build the code from
    // another value.
    return CodigoBarrasInterno(std::to_string(IdProduto));
}

std::string TProdutoInovaFarma::CodigoBarrasInterno(std::string_view idTexto) {
    // For id 42 the first twelve digits are 110010000042; their weighted sum is 15, so the check
    // digit is 5 and the code 1100100000425.
    return GeraCodigoBarrasInterno(idTexto);
}

void TProdutoInovaFarma::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    TEmbalagemInovaFarma embalagem;
    mapaEmbalagem().Aplica(embalagem, ds);
    // Done after the packaging map, when both the name and the factor are known.
    SetUnidade(MontaUndMedida(embalagem.Unidade, embalagem.Fator));
    ULeitoresComuns::ValoresSemColuna(*this);
    Importacao = true;
    Usuario = "IMPLANTACAO";
}
