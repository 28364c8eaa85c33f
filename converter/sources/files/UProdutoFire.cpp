/*
 * Turns one source row into a product with two column maps. CarregaOrigem runs the inherited load,
 * lets the product map write straight into the object, then reads the unit and its factor into a
 * temporary so that they can be joined. Fixed values come last, and the stock stays in the object
 * for GetEstoque.
 */
#include "converter/sources/files/UProdutoFire.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeitoresComuns.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "platform/DataSet.h"

#include <string>

using namespace UMapaLeitura;
using namespace ULeitoresComuns;
using TProdutoVorn = UProdutoVorn::TProduto;

namespace {

using P = TProdutoFire;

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
        Campo("COD_ITEM", &IdProduto<P>, Inteiro),
        Campo("DESCRICAO", &Descricao<P>, Texto),
        Campo("REF_FORNEC", &TProdutoVorn::CodReferencia),
        Campo("NCM", &NCM<P>, Texto),
        Campo("DATA_CADASTRO", &TProdutoVorn::DataCadastro),
        Campo("COD_BARRAS", &CodigoDeBarras<P>, Texto),
        Campo("PRECO_VENDA", &PrecoVenda<P>, Decimal),
        Campo("QTD", &TProdutoFire::Estoque),
    };
    return mapa;
}

const TClasseLeitor kLeitor = TProdutoFire::ClassInfo();
// kLeitor must be initialised first, which its earlier place here ensures. The && registers the
// unit map only after the product map's registration has returned true.
[[maybe_unused]] const bool kMapas = Registra(kLeitor, mapaProduto()) && Registra(kLeitor, mapaUnidade());

}  // namespace

void TProdutoFire::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
    TUnidadeOrigem unidade;
    mapaUnidade().Aplica(unidade, ds);
    // The unit needs two columns, so it is set here rather than by a single map entry.
    SetUnidade(MontaUndMedida(Unidade(unidade.Unidade), unidade.Fator));

    IdMarca = 1;
    IdSubGrupo = 1;
    ULeitoresComuns::ValoresSemColuna(*this);
    // Set after the shared defaults, so this value stands whatever they write.
    Usuario = "IMPLANTACAO";
}

std::string TProdutoFire::Unidade(std::string_view unidade) { return URegrasLeitura::Unidade(unidade); }

// Uses the current IdProduto, so the id must be set before a barcode is converted.
std::string TProdutoFire::CodigoDeBarras(std::string_view codigo) const {
    return URegrasLeitura::CodigoDeBarrasOuInterno(codigo, IdProduto, 12);
}

std::string TProdutoFire::CodigoInterno() const { return URegrasLeitura::CodigoInterno(IdProduto); }
