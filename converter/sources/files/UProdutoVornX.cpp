/*
 * Copies a product row whose columns already match the target's fields, so nearly all the work is
 * a column map of plain conversions. The units are the exception: each needs a name and a factor
 * together, so a second map first gathers them in a TLinhaUnidades, and CarregaOrigem then builds
 * the units from it. The sale unit has to be set first, because the measure unit and the taxed
 * unit fall back on it when their names are blank. The two stock getters return what the map
 * stored, so they mean something only after a load.
 */
#include "converter/sources/files/UProdutoVornX.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/leitura/ULeituraTexto.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <cmath>

using namespace UMapaLeitura;
using ULeituraTexto::MarcadoComS;

namespace {

using P = UProdutoVorn::TProduto;

// With new ids requested the source number is ignored and IdProduto stays as it was before the map
// ran.
void idProduto(TProdutoVorn& p, int id) {
    if (!GerarNovoIdProduto) {
        p.SetIdProduto(id);
    }
}
// Follows the same option as the product's own id: this is a number of the source too, and beside
// newly given ids it could point to another product.
void idPrincipal(TProdutoVorn& p, int id) {
    if (!GerarNovoIdProduto) {
        p.IdProdutoPrincipal = id;
    }
}
void descricao(TProdutoVorn& p, std::string texto) { p.SetDescricao(texto); }
// The comparison is exact after trimming: " ATIVO " is active, while "Ativo", an empty text or any
// other word makes the product inactive.
void status(TProdutoVorn& p, std::string_view texto) { p.Ativo = SysUtils::Trim(texto) == "ATIVO"; }
void codBarras(TProdutoVorn& p, std::string texto) { p.SetCodBarras(texto); }
void ncm(TProdutoVorn& p, std::string_view codigo) { p.GetNCM().SetCodigo(codigo); }
void cest(TProdutoVorn& p, std::string_view codigo) { p.GetCEST().SetCodigo(codigo); }
void preco(TProdutoVorn& p, double valor) { p.SetPrecoVenda(valor); }
void aplicacao(TProdutoVorn& p, std::string_view texto) {
    // Emptied first, so a repeated load replaces the lines instead of adding to them.
    p.Aplicacao().Clear();
    for (std::string& linha : ULeituraTexto::Linhas(texto)) {
        p.Aplicacao().Add(std::move(linha));
    }
}
// As the ERP's own product record reads them: whole numbers.
double inteiroDe(const Variant& valor) { return std::trunc(Real(valor)); }
// The commission fields sit in an object reached through Comissao(), not directly in the product,
// so a member pointer cannot name them and they need setters.
void pagaComissao(TProdutoVorn& p, std::string_view t) { p.Comissao().PagaComissao = MarcadoComS(t); }
void comissaoEspecial(TProdutoVorn& p, std::string_view t) { p.Comissao().ComissaoEspecial = MarcadoComS(t); }
void comissaoVista(TProdutoVorn& p, double v) { p.Comissao().ComissaoVista = v; }
void comissaoPrazo(TProdutoVorn& p, double v) { p.Comissao().ComissaoPrazo = v; }

// Ties a column to a bool member of the base product, with MarcadoComS deciding what counts as
// true. It serves only the map below and is undefined after it.
#define VORN_FLAG(coluna, membro) Campo(coluna, &P::membro, MarcadoComS)

// The units: a name and its factor each, read together.
struct TLinhaUnidades {
    // These fields live for one load only. The map fills them column by column, and no unit is
    // built until all six have been read.
    std::string Embalagem;
    int QtdeEmbalagem = 0;
    std::string UnidadeMedida;
    int UnidadeMedidaQtde = 0;
    std::string UnidadeTributada;
    // A double, unlike the two counts above, so a fractional taxed factor such as 0.5 reaches
    // MontaUndMedida whole.
    double UndTributadaQtde = 0;
};

const TMapaLeitura<TLinhaUnidades>& mapaUnidades() {
    static const TMapaLeitura<TLinhaUnidades> m{
        Campo("EMBALAGEM", &TLinhaUnidades::Embalagem, Texto),
        Campo("QTDEEMBALAGEM", &TLinhaUnidades::QtdeEmbalagem, Inteiro),
        Campo("UNIDADEMEDIDA", &TLinhaUnidades::UnidadeMedida, Texto),
        Campo("UNIDADEMEDIDAQTDE", &TLinhaUnidades::UnidadeMedidaQtde, Inteiro),
        Campo("UNIDADETRIBUTADA", &TLinhaUnidades::UnidadeTributada, Texto),
        Campo("UNDTRIBUTADAQTDE", &TLinhaUnidades::UndTributadaQtde, Real),
    };
    return m;
}

// The order matters where two entries touch the same field, as DESCRICAO and DESCCOMUM do. The
// weights pass through inteiroDe and lose their fraction, so 1.9 is stored as 1 and 0.75 as 0.
// Prices and costs go through Decimal before becoming doubles, which fixes their decimals first.
// The unit columns are left out here because mapaUnidades reads them.
const TMapaLeitura<TProdutoVorn>& mapa() {
    static const TMapaLeitura<TProdutoVorn> m{
        Campo("IDPRODUTO", &idProduto, Inteiro),
        Campo("IDPRODUTOPRINCIPAL", &idPrincipal, Inteiro),
        Campo("DESCRICAO", &descricao, Texto),
        // Replaces the common description the description set.
        Campo("DESCCOMUM", &P::DescComum, Texto),
        Campo("STATUS", &status, Texto),
        Campo("CODBARRAS", &codBarras, Texto),
        Campo("IDSUBGRUPO", &P::IdSubGrupo, Inteiro),
        Campo("IDCLASSE", &P::IdClasse, Inteiro),
        Campo("IDMARCA", &P::IdMarca, Inteiro),
        Campo("IDFORNECEDOR", &P::IdFornecedor, Inteiro),
        Campo("IDTRIBUTACAO", &P::IdTributacao, Inteiro),
        Campo("IDINVENTARIO", &P::IdInventario, Inteiro),
        Campo("IDCARGA", +[](TProdutoVorn& p, int id) { p.SetIdCarga(id); }, Inteiro),
        Campo("PESOBRUTO", &P::PesoBruto, inteiroDe),
        Campo("PESOLIQUIDO", &P::PesoLiquido, inteiroDe),
        Campo("CODFABRICANTE", &P::CodFabricante, Texto),
        Campo("CODREFERENCIA", &P::CodReferencia, Texto),
        Campo("MATRICULA", &P::Matricula, Texto),
        Campo("CODNCM", &ncm, SoDigitos),
        Campo("CODCEST", &cest, Texto),
        VORN_FLAG("FRACIONADO", Fracionado),
        VORN_FLAG("CONTROLANUMSERIE", ControlaNumSerie),
        VORN_FLAG("INFONUTRICIONAIS", InfoNutricionais),
        VORN_FLAG("CONTROLALOTE", ControlaLote),
        VORN_FLAG("CONTROLAFABRICACAO", ControlaFabricacao),
        VORN_FLAG("PRECOLIVRE", PrecoLivre),
        VORN_FLAG("DESCONTOMAXIMO", DescontoMaximo),
        VORN_FLAG("ESTOQUEAUTOMATICO", EstoqueAutomatico),
        VORN_FLAG("FABRICACAO", Fabricacao),
        VORN_FLAG("NACIONAL", Nacional),
        VORN_FLAG("IMPORTACAO", Importacao),
        VORN_FLAG("GENERICO", Generico),
        VORN_FLAG("DESCRICAOEDITAVEL", DescricaoEditavel),
        Campo("VAREJOPRECO", &preco, [](const Variant& v) { return Decimal(v).ToDouble(); }),
        Campo("DATACADASTRO", &P::DataCadastro),
        Campo("APLICACAO", &aplicacao, Texto),
        Campo("DECIMAIS", &P::Decimais, Inteiro),
        Campo("DIASVALIDADE", &P::DiasValidade, Inteiro),
        Campo("INFOADICIONAIS", &P::InfoAdicionais, Texto),
        Campo("DESCONTO", &P::Desconto, Real),
        Campo("DESCONTOVENDAVISTA", &P::DescontoVendaVista, Real),
        Campo("PAGACOMISSAO", &pagaComissao, Texto),
        Campo("COMISSAOESPECIAL", &comissaoEspecial, Texto),
        Campo("COMISSAOVISTA", &comissaoVista, Real),
        Campo("COMISSAOPRAZO", &comissaoPrazo, Real),
        Campo("ESTOQUEMAXIMO", &P::EstoqueMaximo, Inteiro),
        Campo("ESTOQUEMINIMO", &P::EstoqueMinimo, Inteiro),
        Campo("ESTOQUECRITICO", &P::EstoqueCritico, Inteiro),
        Campo("FABRICA_ATUAL", &P::CustoFabrica, [](const Variant& v) { return Decimal(v).ToDouble(); }),
        Campo("NOTA_ATUAL", &P::CustoNota, [](const Variant& v) { return Decimal(v).ToDouble(); }),
        Campo("REPOSICAO_ATUAL", &P::CustoReposicao, [](const Variant& v) { return Decimal(v).ToDouble(); }),
        Campo("ESTOQUEFISICO", &TProdutoVorn::EstoqueFisico, Decimal),
        Campo("ESTOQUECONTABIL", &TProdutoVorn::EstoqueContabil, Decimal),
    };
    return m;
}

#undef VORN_FLAG

[[maybe_unused]] const bool kMapa = Registra(TProdutoVorn::ClassInfo(), mapa());
// The class registers two maps because its row is read in two passes, one into the product and one
// into the units.
[[maybe_unused]] const bool kMapaUnidades = Registra(TProdutoVorn::ClassInfo(), mapaUnidades());

}  // namespace

void TProdutoVorn::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    mapa().Aplica(*this, ds);
    // A fresh struct for each row, so no unit of an earlier product can carry over.
    TLinhaUnidades unidades;
    mapaUnidades().Aplica(unidades, ds);
    // Must come before the two fallbacks below, which copy Unidade.
    SetUnidade(MontaUndMedida(unidades.Embalagem, unidades.QtdeEmbalagem));
    // The sale packaging holds as many base units as the source's did (a
    // box of twelve stays a box of twelve).
    if (unidades.QtdeEmbalagem > 0) {
        // A count of zero or less leaves the packaging's quantity as it stood. Item 0 has to exist
        // by now, since it is used without a check.
        Embalagens().GetItem(0)->QtdeEmbalagem = unidades.QtdeEmbalagem;
    }
    // A blank name makes the source's count irrelevant: with UNIDADEMEDIDA empty and
    // UNIDADEMEDIDAQTDE 6, the whole sale unit is taken, its own factor included.
    UnidadeMedida = SysUtils::Trim(unidades.UnidadeMedida).empty()
                        ? Unidade
                        : MontaUndMedida(unidades.UnidadeMedida, unidades.UnidadeMedidaQtde);
    // The same fallback as above, but the taxed unit is kept as a separate name and factor, so
    // both must be written in each branch. Setting only one would pair a name with another unit's
    // factor.
    if (SysUtils::Trim(unidades.UnidadeTributada).empty()) {
        UnidadeTributada = Unidade.Nome;
        UndTributadaQtde = Unidade.Fator;
    } else {
        TUndMedidaRec tributada = MontaUndMedida(unidades.UnidadeTributada, unidades.UndTributadaQtde);
        UnidadeTributada = tributada.Nome;
        UndTributadaQtde = tributada.Fator;
    }
}

// Returned as read, with no sign or size rule: a stock of -4 stays -4.
Currency TProdutoVorn::GetEstoque() { return EstoqueFisico; }

Currency TProdutoVorn::GetEstoqueFiscal() { return EstoqueContabil; }
