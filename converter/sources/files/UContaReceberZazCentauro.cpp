/*
 * Turns one instalment row of the source into a receivable with a single instalment. The row is
 * mapped into the document and into a local struct, whose values choose the last receipt date, the
 * settled amount and whether a text of products is needed. That text comes from a second query,
 * made through ConexaoOrigem for documents that originate in a sale. Both maps are registered for
 * the class at start-up.
 */
#include "converter/sources/files/UContaReceberZazCentauro.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/Variant.h"

#include <memory>
#include <string>

using namespace UMapaLeitura;

// The parameters are positional: the source company, then the order. The left join keeps an item
// whose product is no longer registered; its DESCRICAO is then null.
const char* const TContaReceberZazCentauro::SQLProdutosDoPedido =
    "SELECT a.PRODUTO , a.QTDE , a.PRVENDIDO , a.VLRDESC , a.VLRLIQUIDO , p.DESCRICAO , a.DESCRICAOEDITADA , "
    "a.DETALHE , a.OBSERVACAO FROM TVENPRODUTO a LEFT JOIN TESTPRODUTOGERAL p ON p.CODIGO = a.produto "
    "WHERE a.Empresa = ? AND a.Pedido = ?";

namespace {

// What the row says of its instalment beside the document.
struct TLinhaParcela {
    TDateTime Vencimento = 0;
    TDateTime UltimoRecebimento = 0;
    TDateTime DataBaixa = 0;
    // A Variant, so that a null can be told from a value; only its being null matters to the
    // reader.
    Variant IdRenegociacao;
    Currency ValorBaixado;
    std::string Origem;
    std::string DocumentoOrigem;
};

Variant valor(const Variant& v) { return v; }

const TMapaLeitura<::TContaReceber>& mapaDocumento() {
    static const TMapaLeitura<::TContaReceber> mapa{
        Campo("CLIENTE", &::TContaReceber::IdCliente),
        Campo("DOCUMENTO", &::TContaReceber::Documento),
        Campo("OBSERVACAO", &::TContaReceber::Complemento),
        Campo("EMISSAO", &::TContaReceber::Emissao),
        Campo("VALORPARCELA", &::TContaReceber::Valor),
    };
    return mapa;
}

const TMapaLeitura<TLinhaParcela>& mapaParcela() {
    static const TMapaLeitura<TLinhaParcela> mapa{
        Campo("VENCIMENTO", &TLinhaParcela::Vencimento),
        Campo("ULTIMORECEBIMENTO", &TLinhaParcela::UltimoRecebimento),
        Campo("DATABAIXA", &TLinhaParcela::DataBaixa),
        Campo("IDRENEGOCIACAO", &TLinhaParcela::IdRenegociacao, valor),
        Campo("VALORBAIXADO", &TLinhaParcela::ValorBaixado),
        Campo("ORIGEM", &TLinhaParcela::Origem),
        Campo("DOCUMENTOORIGEM", &TLinhaParcela::DocumentoOrigem),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaDocumento = Registra(TContaReceberZazCentauro::ClassInfo(), mapaDocumento());
[[maybe_unused]] const bool kMapaParcela = Registra(TContaReceberZazCentauro::ClassInfo(), mapaParcela());

}  // namespace

void TContaReceberZazCentauro::LoadFromDataSet(TMemDataSet& ds) {
    mapaDocumento().Aplica(*this, ds);
    TLinhaParcela linha;
    mapaParcela().Aplica(linha, ds);
    // The document's own origin, a fixed mark. The source's origin stays in linha.Origem and is
    // tested below.
    Origem = "IMP";
    QtdeParcela = 1;
    IdDocumento = 0;
    // The client is looked up before the products are queried, so a row refused for a missing
    // client costs no second query.
    const std::string cliente = ClienteDestino().Nome;
    Detalhe = linha.Origem == "VEN" ? ProdutosDoPedido(linha.DocumentoOrigem) : std::string();
    // A renegotiated instalment takes DATABAIXA as its last receipt; one with a null
    // IDRENEGOCIACAO takes ULTIMORECEBIMENTO.
    const TDateTime ultimoRecebimento = linha.IdRenegociacao.IsNull() ? linha.UltimoRecebimento : linha.DataBaixa;
    std::unique_ptr<TParcelaReceber> parcela =
        UReceberImportado::ParcelaUnica(*this, linha.Vencimento, ultimoRecebimento, cliente);
    // Set after ParcelaUnica so that the row's amount prevails: an instalment of 200 with 50
    // received is settled for 50.
    parcela->ValorBaixado = linha.ValorBaixado;
    UReceberImportado::Adiciona(*this, std::move(parcela));
}

std::string TContaReceberZazCentauro::ProdutosDoPedido(const std::string& pedido) {
    TMemDataSet itens;
    ConexaoOrigem->Open(SQLProdutosDoPedido, itens, {Variant(IdEmpresaOrigem), Variant(pedido)});
    // This heading is returned even when the order has no items.
    std::string texto = "Produtos do Pedido #" + pedido + ":\r\n";
    for (itens.First(); !itens.Eof(); itens.Next()) {
        // An item described as CANETA with quantity 2 adds the line "  - CANETA Qtde: 2 ", blank
        // included, ended by a carriage return and line feed.
        texto += "  - " + itens.FieldByName("DESCRICAO").AsString() + " Qtde: " + itens.FieldByName("QTDE").AsString() +
                 " \r\n";
    }
    return texto;
}
