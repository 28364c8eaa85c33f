#include "converter/sources/files/UProdutoConectiva.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "platform/DataSet.h"
#include "platform/Utf8.h"

using namespace UMapaLeitura;

namespace {

// Descriptions are cut to what the product's columns take.
std::string descricao50(std::string_view texto) { return Utf8::Left(MaiusculaSemAcentoAparado(texto), 50); }

// A code short enough to be a number of the shop's own is the product's
// id, whatever the "new id" option says; longer ones leave it to the
// generator.
void idDoCodigo(TProdutoConectiva& produto, std::string_view codigo) {
    if (auto id = URegrasLeitura::IdDoCodigoCurto(codigo, 5)) {
        produto.SetIdProduto(*id);
        produto.IdProdutoPrincipal = *id;
    }
}

// The nickname is what the shop's screens show, so it is the stored
// description; the product keeps the full name for its opening movement.
// A product without a nickname keeps its name in both.
void apelido(TProdutoConectiva& produto, std::string apelido) {
    if (!apelido.empty()) {
        produto.DescComum = std::move(apelido);
    }
}

void unidade(TProdutoConectiva& produto, std::string_view um) {
    produto.SetUnidade(MontaUndMedida(TProdutoConectiva::Unidade(um), 1));
}

void codigoDeBarras(TProdutoConectiva& produto, std::string_view codigo) {
    produto.SetCodBarras(produto.CodigoDeBarras(codigo));
}

void ncm(TProdutoConectiva& produto, std::string_view codigo) { produto.GetNCM().SetCodigo(codigo); }
void cest(TProdutoConectiva& produto, std::string_view codigo) { produto.GetCEST().SetCodigo(codigo); }
void preco(TProdutoConectiva& produto, Currency valor) { produto.SetPrecoVenda(valor.ToDouble()); }
void descricao(TProdutoConectiva& produto, std::string texto) { produto.SetDescricao(texto); }

const TMapaLeitura<TProdutoConectiva>& mapa() {
    static const TMapaLeitura<TProdutoConectiva> m{
        Campo("COD_BARRAS", &idDoCodigo, Texto),
        Campo("MERCADORIA", &descricao, descricao50),
        Campo("APELIDO", &apelido, descricao50),
        Campo("UM", &unidade, Texto),
        Campo("REFERENCIA_FORNECEDOR", &UProdutoVorn::TProduto::CodReferencia, Texto),
        Campo("NCM", &ncm, Texto),
        Campo("CODIGO_CEST", &cest, Texto),
        Campo("COD_BARRAS", &codigoDeBarras, Texto),
        Campo("VALOR1", &preco, Decimal),
        Campo("CATEGORIA", &UProdutoVorn::TProduto::IdClasse, Inteiro),
        Campo("QTD", &TProdutoConectiva::Quantidade, Real),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TProdutoConectiva::ClassInfo(), mapa());

}  // namespace

void TProdutoConectiva::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    mapa().Aplica(*this, ds);
    Usuario = "IMPLANTACAO";
}

Currency TProdutoConectiva::GetEstoque() {
    return Currency(URegrasLeitura::EstoqueInicial(Quantidade, URegrasLeitura::TEstoqueNegativo::Zera));
}

std::string TProdutoConectiva::Unidade(std::string_view unidade) { return URegrasLeitura::Unidade(unidade); }

std::string TProdutoConectiva::CodigoDeBarras(std::string_view codigo) const {
    return URegrasLeitura::CodigoDeBarrasOuInterno(codigo, IdProduto, 12);
}

std::string TProdutoConectiva::CodigoInterno(int idProduto) { return URegrasLeitura::CodigoInterno(idProduto); }
