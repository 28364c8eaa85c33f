/*
 * Reads one source product row into the target's product: CarregaOrigem runs the inherited
 * loading, applies the column map, then sets fixed values for fields the map does not fill. The
 * map's setters lean on the class's own NCM, Unidade and CodigoDeBarras rules. The barcode rule
 * can fall back on IdProduto, so the Codigo entry must be applied before the Cod_Barras one. Both
 * stocks are kept as read, and the getters apply the limits when asked.
 */
#include "converter/sources/files/UProdutoVedas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <cmath>

using namespace UMapaLeitura;

namespace {

using TProdutoVorn = UProdutoVorn::TProduto;

// Beyond it a stock column holds a code, not a quantity.
constexpr double kLimiteEstoque = 9999999;

// Source group 0 becomes sub-group 1. The sub-group reader shifts its ids the same way, and the
// two must stay in step or products land in the wrong sub-group.
int maisUm(const Variant& valor) { return Inteiro(valor) + 1; }
std::string descricao(std::string_view texto) { return Utf8::Left(MaiusculaSemAcentoAparado(texto), 50); }

// The source code is the product's id only when the screen keeps it.
void id(TProdutoVedas& p, int valor) {
    if (!GerarNovoIdProduto) {
        p.SetIdProduto(valor);
    }
}
void ncm(TProdutoVedas& p, std::string codigo) { p.GetNCM().SetCodigo(TProdutoVedas::NCM(codigo)); }
void precoVenda(TProdutoVedas& p, Currency preco) { p.SetPrecoVenda(preco.ToDouble()); }
void unidade(TProdutoVedas& p, std::string texto) { p.SetUnidade(MontaUndMedida(TProdutoVedas::Unidade(texto), 1)); }
void codigoDeBarras(TProdutoVedas& p, std::string codigo) {
    // Punctuation goes before the length is judged: "789-1234" has 8 characters but only 7 digits,
    // so it gives the internal code.
    p.SetCodBarras(p.CodigoDeBarras(SysUtils::Trim(OnlyNumbers(codigo))));
}

const TMapaLeitura<TProdutoVedas>& mapa() {
    static const TMapaLeitura<TProdutoVedas> m{
        Campo("Codigo", &id, Inteiro),
        Campo("Nome_Produto", &TProdutoVorn::SetDescricao, descricao),
        Campo("NCM", &ncm, Texto),
        Campo("Codigo_Grupo", &TProdutoVorn::IdSubGrupo, maisUm),
        Campo("Vl_Venda", &precoVenda, Decimal),
        Campo("Unidade", &unidade, Texto),
        Campo("Cod_Barras", &codigoDeBarras, Texto),
        Campo("Dt_Ativo", &TProdutoVorn::DataCadastro, Data),
        Campo("Custo", &TProdutoVorn::CustoReposicao, Real),
        Campo("Cod_Produto", &TProdutoVorn::CodReferencia),
        Campo("Min_Estoque", &TProdutoVorn::EstoqueMinimo, Inteiro),
        Campo("Qt_Estoque", &TProdutoVedas::Estoque, Real),
        Campo("Qt_Estoque_Fiscal", &TProdutoVedas::EstoqueFiscal, Real),
    };
    return m;
}

// The constant exists only to make the registration run during static initialisation.
[[maybe_unused]] const bool kMapa = Registra(TProdutoVedas::ClassInfo(), mapa());

}  // namespace

std::string TProdutoVedas::NCM(std::string_view ncm) {
    std::string digitos = SysUtils::Trim(OnlyNumbers(ncm));
    // The search also gives npos for an empty string, so a text without digits ends here along
    // with "0000.00.00". Anything else is padded: "1012100" becomes "01012100".
    if (digitos == "99999999" || digitos.find_first_not_of('0') == std::string::npos) {
        return {};
    }
    return StrZero(digitos, 8);
}

std::string TProdutoVedas::Unidade(std::string_view unidade) {
    return URegrasLeitura::Unidade(unidade, URegrasLeitura::TUnidadeSemNome::ComoUN);
}

std::string TProdutoVedas::CodigoDeBarras(std::string_view codigo) const {
    return URegrasLeitura::CodigoDeBarrasOuInterno(codigo, IdProduto, 7);
}

std::string TProdutoVedas::CodigoInterno() const { return URegrasLeitura::CodigoInterno(IdProduto); }

Currency TProdutoVedas::GetEstoque() {
    return Currency(URegrasLeitura::EstoqueInicial(Estoque, URegrasLeitura::TEstoqueNegativo::Zera, kLimiteEstoque));
}

// The sign is dropped before the rule that zeroes negatives: -5 gives 5 here, while GetEstoque
// gives 0 for it.
Currency TProdutoVedas::GetEstoqueFiscal() {
    return Currency(URegrasLeitura::EstoqueInicial(std::fabs(EstoqueFiscal), URegrasLeitura::TEstoqueNegativo::Zera,
                                                   kLimiteEstoque));
}

void TProdutoVedas::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    mapa().Aplica(*this, ds);
    // Fixed values, set last so that they replace whatever the inherited loading left.
    // EstoqueMinimo is not among them because the map reads it from Min_Estoque.
    IdMarca = 1;
    Comissao().PagaComissao = false;
    Comissao().ComissaoEspecial = false;
    Comissao().ComissaoVista = 0;
    Comissao().ComissaoPrazo = 0;
    ControlaLote = false;
    PrecoLivre = false;
    Fracionado = false;
    Decimais = 2;
    DescontoMaximo = false;
    Desconto = 0;
    EstoqueAutomatico = false;
    EstoqueMaximo = 0;
    EstoqueCritico = 0;
    Fabricacao = false;
    Importacao = false;
    Nacional = true;
    IdGrupoPisCofins = 1;
    Usuario = "IMPLANTACAO";
}
