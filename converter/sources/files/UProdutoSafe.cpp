/*
 * Loads a product from one source row, with a presentation text that serves two purposes: it is
 * split into application lines and also looked up whole as a brand description. CarregaOrigem
 * applies the map after the inherited load, then the shared defaults and the user name. The brand
 * lookup happens while the map is being applied.
 */
#include "converter/sources/files/UProdutoSafe.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeitoresComuns.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "foundation/DovClasses.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/Variant.h"

#include <string>

using namespace UMapaLeitura;
using namespace ULeitoresComuns;
using TProdutoVorn = UProdutoVorn::TProduto;

namespace {

using P = TProdutoSafe;

// The text as lines, broken where it breaks (CR LF, LF or CR).
void linhas(DovClasses::TStringList& lista, std::string_view texto) {
    // Clearing first means an empty text leaves an empty list instead of the previous product's
    // lines.
    lista.Clear();
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fim = texto.find_first_of("\r\n", inicio);
        if (fim == std::string_view::npos) {
            lista.Add(std::string(texto.substr(inicio)));
            break;
        }
        lista.Add(std::string(texto.substr(inicio, fim - inicio)));
        // Skips two characters for CR LF and one for a lone CR or LF. In "A\r\nB" the break is at
        // 1, so the next line starts at 3. A final break adds no empty line, but two breaks in a
        // row do.
        inicio = fim + (texto.compare(fim, 2, "\r\n") == 0 ? 2 : 1);
    }
}

void apresentacao(TProdutoSafe& p, std::string_view texto) {
    linhas(p.Aplicacao(), texto);
    // The unsplit text is compared, so a presentation of several lines does not match a brand
    // named by its first line alone.
    p.IdMarca = TProdutoSafe::IdMarcaPorDescricao(std::string(texto));
}

// The id first: the internal barcode is the id's.
const TMapaLeitura<TProdutoSafe>& mapaProduto() {
    static const TMapaLeitura<TProdutoSafe> mapa{
        Campo("CODIGO", &IdProduto<P>, Inteiro),
        Campo("NOME", &Descricao<P>, Texto),
        Campo("REF_FORNEC", &TProdutoVorn::CodReferencia),
        Campo("NCM", &NCM<P>, Texto),
        Campo("CODIGO_BARRA", &CodigoDeBarras<P>, Texto),
        Campo("VENDA", &PrecoVenda<P>, Decimal),
        Campo("CUSTO", &CustoNota<P>, Decimal),
        Campo("APRESENTACAO", &apresentacao, Texto),
        Campo("COD_CLASSE", &TProdutoVorn::IdClasse),
        Campo("ESTOQUE", &TProdutoSafe::Estoque),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoSafe::ClassInfo(), mapaProduto());

}  // namespace

void TProdutoSafe::CarregaOrigem(TMemDataSet& ds) {
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);

    ULeitoresComuns::ValoresSemColuna(*this);
    Usuario = "IMPLANTACAO";
}

int TProdutoSafe::IdMarcaPorDescricao(const std::string& descricao) {
    // Returns the default brand without a lookup when there is no text to search for.
    if (descricao.empty()) {
        return 1;
    }
    return SelectIdByText("TEstMarca", "IdMarca", "Descricao", descricao, 1);
}

std::string TProdutoSafe::CodigoDeBarras(std::string_view codigo) const {
    return URegrasLeitura::CodigoDeBarrasOuInterno(codigo, IdProduto, 12);
}

std::string TProdutoSafe::CodigoInterno() const { return URegrasLeitura::CodigoInterno(IdProduto); }
