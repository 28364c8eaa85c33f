/*
 * Loads a product and links it to a PIS/COFINS group chosen by its four tax codes. CarregaOrigem
 * applies three column maps in turn: one writes straight into the product, the other two fill
 * temporary records. The import options decide whether the code and barcode from the first record
 * reach the product, and GrupoPisCofins turns the second into a group id. The rule table behind
 * that choice is also handed out by RegrasPisCofins.
 */
#include "converter/sources/servers/UProdutoUniplus.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/servers/UCamposProdutoCSV.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"

#include <array>

using namespace UMapaLeitura;

namespace {

using TProdutoVorn = UProdutoVorn::TProduto;

constexpr std::string_view kBasica = "Operação Tributável com Alíquota Básica";
constexpr std::string_view kMonofasica = "Operação Tributável Monofásica - Revenda a Alíquota Zero";
constexpr std::string_view kSubstituicao = "Operação Tributável por Substituição Tributária";
constexpr std::string_view kAliquotaZero = "Operação Tributável a Alíquota Zero";

// Values are positional: both sale codes, both sale rates, then each purchase code followed by its
// own rate. Group 1 thus sells under 01 at 1.65 and 7.6, and buys under 50 at 1.65 and 50 at 7.6.
// No two rows share the same four codes; a row added with a combination already present would
// never be found by GrupoPisCofins.
constexpr std::array<TRegraPisCofins, 10> kRegras = {{
    {1, 1, "01", "01", 1.65, 7.6, "50", 1.65, "50", 7.6, kBasica},
    {1, 2, "01", "01", 0, 0, "98", 0, "98", 0, kBasica},
    {1, 3, "01", "01", 1.65, 7.6, "50", 1.65, "99", 7.6, kBasica},
    {1, 4, "04", "04", 0, 0, "70", 0, "70", 0, kMonofasica},
    {1, 5, "04", "04", 0, 0, "70", 0, "99", 0, kMonofasica},
    {1, 6, "05", "05", 0.65, 3, "75", 0.65, "99", 3, kSubstituicao},
    {1, 7, "05", "05", 0.65, 3, "75", 0.65, "75", 3, kSubstituicao},
    {1, 8, "06", "06", 0, 0, "73", 0, "99", 0, kAliquotaZero},
    {1, 9, "06", "06", 0, 0, "73", 0, "73", 0, kAliquotaZero},
    {1, 10, "99", "99", 0, 0, "99", 0, "99", 0, "Outras Operações"},
}};

// Must stay the id of the last row of kRegras, since products that match no row are linked to it.
constexpr int kGrupoOutras = 10;

// The four codes that pick the product's group.
struct TCodigosPisCofins {
    std::string SaidaPis, SaidaCofins, EntradaPis, EntradaCofins;
};

// The source marks the inactive products and the system the active ones, so the flag is read here
// and reversed in ativo: 1 gives true, and Ativo becomes false.
bool inativo(const Variant& valor) { return Inteiro(valor) != 0; }
void ativo(TProdutoVorn& p, bool marcadoInativo) { p.Ativo = !marcadoInativo; }

void custoReposicao(TProdutoVorn& p, Currency custo) { p.CustoReposicao = custo.ToDouble(); }
void precoVenda(TProdutoVorn& p, Currency preco) { p.SetPrecoVenda(preco.ToDouble()); }
void unidade(TProdutoVorn& p, std::string texto) { p.SetUnidade(MontaUndMedida(texto, 1)); }
std::string aparado(std::string_view texto) { return Aparado(texto); }

const TMapaLeitura<TProdutoUniplus>& mapaProduto() {
    static const TMapaLeitura<TProdutoUniplus> mapa{
        Campo("descricao", &TProdutoVorn::SetDescricao, aparado),
        Campo("ncm", &UCamposProdutoCSV::CodigoNCM, Texto),
        Campo("cest", &UCamposProdutoCSV::CodigoCEST, Texto),
        Campo("embalagem_abrev", &unidade, Texto),
        // Today when the source has no date.
        Campo("data_cadastro", &TProdutoVorn::DataCadastro, Data),
        Campo("preco_custo", &custoReposicao, Decimal),
        Campo("preco_venda", &precoVenda, Decimal),
        Campo("inativo", &ativo, inativo),
        Campo("qtd_em_estoque", &TProdutoUniplus::Estoque, Decimal),
    };
    return mapa;
}

// Read only when the screen's options keep the source's code or barcode.
struct TCodigosProduto {
    int Codigo = 0;
    std::string Ean;
};
const TMapaLeitura<TCodigosProduto>& mapaCodigos() {
    static const TMapaLeitura<TCodigosProduto> mapa{
        Campo("codigo", &TCodigosProduto::Codigo, Inteiro),
        Campo("ean", &TCodigosProduto::Ean, Texto),
    };
    return mapa;
}

const TMapaLeitura<TCodigosPisCofins>& mapaPisCofins() {
    static const TMapaLeitura<TCodigosPisCofins> mapa{
        Campo("saida_pis_cst", &TCodigosPisCofins::SaidaPis, Texto),
        Campo("saida_cofins_cst", &TCodigosPisCofins::SaidaCofins, Texto),
        Campo("entrada_pis_cst", &TCodigosPisCofins::EntradaPis, Texto),
        Campo("entrada_cofins_cst", &TCodigosPisCofins::EntradaCofins, Texto),
    };
    return mapa;
}

// The maps are registered from left to right, and && stops at the first registration that returns
// false.
[[maybe_unused]] const bool kMapas = Registra(TProdutoUniplus::ClassInfo(), mapaProduto()) &&
                                     Registra(TProdutoUniplus::ClassInfo(), mapaCodigos()) &&
                                     Registra(TProdutoUniplus::ClassInfo(), mapaPisCofins());

}  // namespace

// The span points into the constant table, so it stays valid for the whole run and the caller owns
// nothing.
std::span<const TRegraPisCofins> RegrasPisCofins() { return kRegras; }

int GrupoPisCofins(std::string_view saidaPis, std::string_view saidaCofins, std::string_view entradaPis,
                   std::string_view entradaCofins) {
    // Sale 01/01 with purchase 50/99 passes over groups 1 and 2, which differ in the purchase
    // codes, and returns 3. Sale 01/01 with purchase 50/70 equals no row and falls through to 10.
    for (const TRegraPisCofins& regra : kRegras) {
        if (regra.SaidaPis == saidaPis && regra.SaidaCofins == saidaCofins && regra.EntradaPis == entradaPis &&
            regra.EntradaCofins == entradaCofins) {
            return regra.IdGrupoPisCofins;
        }
    }
    return kGrupoOutras;
}

void TProdutoUniplus::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    // Has to come before the map, which writes the same field from data_cadastro; set afterwards,
    // today's date would replace the one read.
    DataCadastro = SysUtils::Date();
    mapaProduto().Aplica(*this, ds);
    TCodigosProduto codigos;
    mapaCodigos().Aplica(codigos, ds);
    if (!GerarNovoIdProduto) {
        // The product becomes its own principal product, so both ids must change together.
        SetIdProduto(codigos.Codigo);
        IdProdutoPrincipal = codigos.Codigo;
    }
    if (!GerarNovoCodigoBarras) {
        // Independent of the id option: a product can take a new id and still keep its source
        // barcode.
        SetCodBarras(codigos.Ean);
    }
    TCodigosPisCofins pisCofins;
    mapaPisCofins().Aplica(pisCofins, ds);
    IdGrupoPisCofins =
        GrupoPisCofins(pisCofins.SaidaPis, pisCofins.SaidaCofins, pisCofins.EntradaPis, pisCofins.EntradaCofins);
    // The maps fill neither the brand nor the sub-group, so each product gets 1 for both.
    IdMarca = 1;
    IdSubGrupo = 1;
    PrecoLivre = true;
    Nacional = true;
    Usuario = "IMPLANTACAO";
}
