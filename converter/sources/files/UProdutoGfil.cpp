#include "converter/sources/files/UProdutoGfil.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"
#include "platform/Utf8.h"

using namespace UMapaLeitura;

namespace {

using TProdutoVorn = UProdutoVorn::TProduto;

// What the row's unit and its factor make together.
struct TUnidadeGfil {
    std::string Unidade;
    int Fator = 0;
};

std::string descricao(std::string_view texto) { return Utf8::Left(MaiusculaSemAcentoAparado(texto), 50); }

void id(TProdutoGfil& p, int valor) { p.SetIdProduto(valor); }
void codigoDeBarras(TProdutoGfil& p, std::string codigo) { p.SetCodBarras(p.CodigoDeBarras(codigo)); }
void ncm(TProdutoGfil& p, std::string codigo) { p.GetNCM().SetCodigo(codigo); }
void precoVenda(TProdutoGfil& p, Currency preco) { p.SetPrecoVenda(preco.ToDouble()); }
void custo(TProdutoGfil& p, Currency valor) { p.CustoNota = valor.ToDouble(); }

const TMapaLeitura<TProdutoGfil>& mapaProduto() {
    static const TMapaLeitura<TProdutoGfil> mapa{
        Campo("CODIGO", &id, Inteiro),
        Campo("DESCRICAO", &TProdutoVorn::SetDescricao, descricao),
        Campo("REFERENCIA", &TProdutoVorn::CodReferencia),
        Campo("NCM", &ncm, Texto),
        Campo("CODIGOBARRAS", &codigoDeBarras, Texto),
        Campo("PRECO_VENDA", &precoVenda, Decimal),
        Campo("PRECO_CUSTO", &custo, Decimal),
        Campo("ATUAL", &TProdutoGfil::Estoque),
    };
    return mapa;
}

const TMapaLeitura<TUnidadeGfil>& mapaUnidade() {
    static const TMapaLeitura<TUnidadeGfil> mapa{
        Campo("UN_TRIBUTAVEL", &TUnidadeGfil::Unidade, TProdutoGfil::Unidade),
        Campo("QTDE_UN_TRIBUTAVEL", &TUnidadeGfil::Fator, InteiroOuZero),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoGfil::ClassInfo(), mapaProduto());
[[maybe_unused]] const bool kMapaUnidade = Registra(TProdutoGfil::ClassInfo(), mapaUnidade());

}  // namespace

std::string TProdutoGfil::Unidade(std::string_view unidade) { return URegrasLeitura::Unidade(unidade); }

std::string TProdutoGfil::CodigoDeBarras(std::string_view codigo) const {
    return URegrasLeitura::CodigoDeBarrasOuInterno(codigo, IdProduto, 12);
}

std::string TProdutoGfil::CodigoInterno() const { return URegrasLeitura::CodigoInterno(IdProduto); }

void TProdutoGfil::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    Estoque = Currency();
    mapaProduto().Aplica(*this, ds);
    TUnidadeGfil unidade;
    mapaUnidade().Aplica(unidade, ds);
    SetUnidade(MontaUndMedida(unidade.Unidade, unidade.Fator));
    // The values the system has no column for.
    IdMarca = 1;
    IdSubGrupo = 1;
    IdGrupoPisCofins = 1;
    Decimais = 2;
    Nacional = true;
    ControlaLote = false;
    PrecoLivre = false;
    Fracionado = false;
    EstoqueAutomatico = false;
    Fabricacao = false;
    Importacao = false;
    DescontoMaximo = false;
    Desconto = 0;
    EstoqueMaximo = 0;
    EstoqueMinimo = 0;
    EstoqueCritico = 0;
    Comissao().PagaComissao = false;
    Comissao().ComissaoEspecial = false;
    Comissao().ComissaoVista = 0;
    Comissao().ComissaoPrazo = 0;
    Usuario = "IMPLANTACAO";
}
