#include "converter/sources/files/UProdutoFire.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"
#include "platform/Utf8.h"

#include <string>

using namespace UMapaLeitura;
using TProdutoVorn = UProdutoVorn::TProduto;

namespace {

void idProduto(TProdutoFire& p, int id) { p.SetIdProduto(id); }
void descricao(TProdutoFire& p, std::string_view texto) {
    p.SetDescricao(Utf8::Left(MaiusculaSemAcentoAparado(texto), 50));
}
void ncm(TProdutoFire& p, std::string_view codigo) { p.GetNCM().SetCodigo(codigo); }
void codigoDeBarras(TProdutoFire& p, std::string_view codigo) { p.SetCodBarras(p.CodigoDeBarras(codigo)); }
void precoVenda(TProdutoFire& p, Currency preco) { p.SetPrecoVenda(preco.ToDouble()); }

// The unit and its packaging factor, read together.
struct TUnidadeOrigem {
    std::string Unidade;
    int Fator = 0;
};

const TMapaLeitura<TUnidadeOrigem>& mapaUnidade() {
    static const TMapaLeitura<TUnidadeOrigem> mapa{
        Campo("COD_UNIDADE", &TUnidadeOrigem::Unidade),
        Campo("QTD_EMBALAGEM", &TUnidadeOrigem::Fator),
    };
    return mapa;
}

// The id first: the internal barcode is the id's.
const TMapaLeitura<TProdutoFire>& mapaProduto() {
    static const TMapaLeitura<TProdutoFire> mapa{
        Campo("COD_ITEM", &idProduto, Inteiro),
        Campo("DESCRICAO", &descricao, Texto),
        Campo("REF_FORNEC", &TProdutoVorn::CodReferencia),
        Campo("NCM", &ncm, Texto),
        Campo("DATA_CADASTRO", &TProdutoVorn::DataCadastro),
        Campo("COD_BARRAS", &codigoDeBarras, Texto),
        Campo("PRECO_VENDA", &precoVenda, Decimal),
        Campo("QTD", &TProdutoFire::Estoque),
    };
    return mapa;
}

const TClasseLeitor kLeitor = TProdutoFire::ClassInfo();
[[maybe_unused]] const bool kMapas = Registra(kLeitor, mapaProduto()) && Registra(kLeitor, mapaUnidade());

}  // namespace

void TProdutoFire::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    TUnidadeOrigem unidade;
    mapaUnidade().Aplica(unidade, ds);
    SetUnidade(MontaUndMedida(Unidade(unidade.Unidade), unidade.Fator));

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
    EstoqueMaximo = 0;
    EstoqueMinimo = 0;
    EstoqueCritico = 0;
    Desconto = 0;
    DescontoMaximo = false;
    Comissao().PagaComissao = false;
    Comissao().ComissaoEspecial = false;
    Comissao().ComissaoVista = 0;
    Comissao().ComissaoPrazo = 0;
    Usuario = "IMPLANTACAO";
}

std::string TProdutoFire::Unidade(std::string_view unidade) { return URegrasLeitura::Unidade(unidade); }

std::string TProdutoFire::CodigoDeBarras(std::string_view codigo) const {
    return URegrasLeitura::CodigoDeBarrasOuInterno(codigo, IdProduto, 12);
}

std::string TProdutoFire::CodigoInterno() const { return URegrasLeitura::CodigoInterno(IdProduto); }
