/*
 * Loads a product and its two stock figures from one source row. CarregaOrigem runs the base
 * loader, sets the values that have no column, then applies the product map over them. A second
 * map reads both stocks into a temporary record, from which they are copied to the private fields
 * that the stock getters return.
 */
#include "converter/sources/servers/UProdutoZazCentauroEasy.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeitoresComuns.h"
#include "converter/sources/leitura/UPagarImportado.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;
using namespace ULeitoresComuns;

namespace {

using P = TProdutoZazCentauroEasy;

void codigo(P& p, std::string texto) {
    // Copied first and moved second, so both fields receive the full source code.
    p.CodReferencia = texto;
    p.Matricula = std::move(texto);
}
void cest(P& p, std::string_view codigo) { p.GetCEST().SetCodigo(codigo); }
// The product's unit only: the main packaging keeps its own.
void unidade(P& p, std::string_view texto) { p.UnidadeMedida = MontaUndMedida(texto, 1); }
// The suppliers took new ids and keep their source codes in Matricula.
void fornecedor(P& p, std::string codigo) { p.IdFornecedor = UPagarImportado::IdFornecedorPorMatricula(codigo); }
void codBarras(P& p, std::string codigo) { p.SetCodBarras(codigo); }

const TMapaLeitura<P>& mapaProduto() {
    static const TMapaLeitura<P> mapa{
        Campo("CODIGO", &codigo, Aparado),
        Campo("DESCRIÇÃO", &Descricao<P>, Texto),
        Campo("NCM", &NCM<P>, Texto),
        Campo("CodigoCEST", &cest, Texto),
        Campo("UM", &unidade, Texto),
        Campo("EST_MINIMO", &UProdutoVorn::TProduto::EstoqueMinimo, InteiroOuZero),
        Campo("PREÇO_VENDA", &UProdutoVorn::TProduto::SetPrecoVenda, Dinheiro),
        Campo("FORNECEDOR", &fornecedor, Aparado),
        Campo("DT_CADASTRO", &UProdutoVorn::TProduto::DataCadastro, Data),
        Campo("COD_BARRAS", &codBarras, Texto),
    };
    return mapa;
}

// Gives the stock map public members to write to, as the product's own stock fields are private.
struct TEstoquesZaz {
    Currency Atual;
    Currency Contabil;
};
const TMapaLeitura<TEstoquesZaz>& mapaEstoques() {
    static const TMapaLeitura<TEstoquesZaz> mapa{
        Campo("EST_ATUAL", &TEstoquesZaz::Atual),
        Campo("EST_CONTABIL", &TEstoquesZaz::Contabil),
    };
    return mapa;
}

// Must stay above kMapas: constants of one source file are initialised in order, and the
// registrations use this one.
const TClasseLeitor kLeitor = TProdutoZazCentauroEasy::ClassInfo();
[[maybe_unused]] const bool kMapas = Registra(kLeitor, mapaProduto()) && Registra(kLeitor, mapaEstoques());

}  // namespace

void TProdutoZazCentauroEasy::CarregaOrigem(TMemDataSet& ds) {
    UProdutoVorn::TProduto::CarregaOrigem(ds);
    // Comes before the map so that a column read from the row has the last word on any field both
    // of them set.
    ValoresSemColuna(*this);
    mapaProduto().Aplica(*this, ds);
    // A fresh record for each row, so no stock carries over from the product loaded before.
    TEstoquesZaz estoques;
    mapaEstoques().Aplica(estoques, ds);
    FEstoque = estoques.Atual;
    FEstoqueFiscal = estoques.Contabil;
}
