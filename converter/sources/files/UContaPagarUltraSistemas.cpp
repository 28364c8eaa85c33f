/*
 * Turns one joined invoice and instalment row into a payable with a single instalment. One map
 * writes the invoice columns straight into the document, and the other gathers the due date and
 * balance in a local struct, since these decide how the instalment is built. The document is
 * filled first because ParcelaUnica receives it, and both maps are registered for the class at
 * start-up.
 */
#include "converter/sources/files/UContaPagarUltraSistemas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UPagarImportado.h"
#include "platform/DataSet.h"

#include <memory>

using namespace UMapaLeitura;

namespace {

// What the row gives of its instalment.
struct TLinhaPagarUltra {
    TDateTime Vencimento;
    Currency Saldo;
};

const TMapaLeitura<TContaPagarUltraSistemas>& mapaDocumento() {
    static const TMapaLeitura<TContaPagarUltraSistemas> mapa{
        Campo("PARCEIRO", &TContaPagar::IdFornecedor),
        Campo("DOCTO", &TContaPagar::Documento),
        Campo("FATURAS_PAGAR_ID", &TContaPagar::Complemento),
        Campo("DATA", &TContaPagar::Emissao),
        Campo("VALOR", &TContaPagar::Valor),
    };
    return mapa;
}

const TMapaLeitura<TLinhaPagarUltra>& mapaParcela() {
    static const TMapaLeitura<TLinhaPagarUltra> mapa{
        Campo("DATA_VENCIMENTO", &TLinhaPagarUltra::Vencimento),
        Campo("SALDO", &TLinhaPagarUltra::Saldo),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaDocumento = Registra(TContaPagarUltraSistemas::ClassInfo(), mapaDocumento());
[[maybe_unused]] const bool kMapaParcela = Registra(TContaPagarUltraSistemas::ClassInfo(), mapaParcela());

}  // namespace

void TContaPagarUltraSistemas::LoadFromDataSet(TMemDataSet& ds) {
    mapaDocumento().Aplica(*this, ds);
    UPagarImportado::Importada(*this);
    TLinhaPagarUltra linha;
    mapaParcela().Aplica(linha, ds);
    std::unique_ptr<TParcelaAPagar> parcela = UPagarImportado::ParcelaUnica(*this, linha.Vencimento);
    // The balance only tells open from paid; its amount is not carried over. With VALOR 100, a
    // SALDO of 40 gives an instalment pending for 100, while a SALDO of 0 gives one settled for
    // its own value with 0 pending.
    if (linha.Saldo != Currency()) {
        parcela->ValorPendente = Valor;
    } else {
        // Paid: the source's settlement date is not kept.
        parcela->ValorBaixado = parcela->Valor;
        parcela->ValorPendente = Currency();
    }
    Parcelas().Adiciona(std::move(parcela));
}
