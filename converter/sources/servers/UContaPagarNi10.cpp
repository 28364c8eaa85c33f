/*
 * Makes one payable document and its single instalment from each row. The document map fills the
 * header fields, and a scratch record holds the due date, the status and the paid amount, which
 * belong to the instalment. The instalment is created from the document, so the document map has
 * to run first.
 */
#include "converter/sources/servers/UContaPagarNi10.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UPagarImportado.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "domain/finance/UContaPagar.h"
#include "platform/DataSet.h"

#include <memory>
#include <optional>
#include <string>

using namespace UMapaLeitura;

namespace {

const TMapaLeitura<TContaPagarNi10>& mapaDocumento() {
    static const TMapaLeitura<TContaPagarNi10> mapa{
        Campo("Fornecedor", &TContaPagar::IdFornecedor, Inteiro),
        Campo("NumeroDocumento", &TContaPagar::Documento, Texto),
        Campo("Obs", &TContaPagar::Complemento, MaiusculaSemAcento),
        Campo("Emissao", &TContaPagar::Emissao, Data),
        Campo("Valor", &TContaPagar::Valor, UValoresServidor::Moeda),
    };
    return mapa;
}

// What the instalment takes of the row.
struct TLinhaPagarNi10 {
    // Empty when the row has no due date; the instalment then gets the zero date.
    std::optional<TDateTime> Vencimento;
    std::string Situacao;
    Currency ValorPag;
};

using L = TLinhaPagarNi10;

const TMapaLeitura<L>& mapaLinha() {
    static const TMapaLeitura<L> mapa{
        Campo("Vencimento", &L::Vencimento, Data),
        Campo("Situacao", &L::Situacao, Texto),
        Campo("ValorPag", &L::ValorPag, UValoresServidor::Moeda),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapas = Registra(TContaPagarNi10::ClassInfo(), mapaDocumento()) &&
                                     Registra(TContaPagarNi10::ClassInfo(), mapaLinha());

}  // namespace

void TContaPagarNi10::LoadFromDataSet(TMemDataSet& ds) {
    UPagarImportado::Importada(*this);
    mapaDocumento().Aplica(*this, ds);
    L linha;
    mapaLinha().Aplica(linha, ds);
    // The paid amount counts only when the status is exactly "B"; under any other status it is
    // ignored and the full value stays pending.
    const Currency pago = linha.Situacao == "B" ? linha.ValorPag : Currency();
    // What was paid stays with the instalment: a paid part on the document
    // would be written once more, as a settled instalment and a payment of
    // the import's day.
    Pago = Currency();
    auto parcela = UPagarImportado::ParcelaUnica(*this, linha.Vencimento.value_or(TDateTime(0)));
    parcela->ValorBaixado = pago;
    // For a value of 150.00 and 50.00 paid, status "B" leaves 100.00 pending, and another status
    // leaves 150.00. The difference is rounded to two decimals.
    parcela->ValorPendente = (Valor - pago).RoundTo(2);
    Parcelas().Adiciona(std::move(parcela));
}
