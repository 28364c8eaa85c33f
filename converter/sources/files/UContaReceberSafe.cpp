/*
 * Turns one source row into a receivable with a single instalment. The document's fields are
 * mapped from the row first, then the due and payment dates are read into a local struct and
 * passed to ParcelaUnica with the document and the client's name. Both maps read the same row and
 * are registered for the class at start-up.
 */
#include "converter/sources/files/UContaReceberSafe.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"

#include <memory>

using namespace UMapaLeitura;

namespace {

struct TLinhaParcela {
    TDateTime Vencimento = 0;
    TDateTime Pagamento = 0;
};

const TMapaLeitura<TContaReceberSafe>& mapaDocumento() {
    static const TMapaLeitura<TContaReceberSafe> mapa{
        Campo("CR_PARCELA", &::TContaReceber::QtdeParcela),
        Campo("CR_CLI", &::TContaReceber::IdCliente),
        Campo("CR_CODIGO", &::TContaReceber::Documento),
        Campo("CR_CUPOM", &::TContaReceber::Complemento),
        Campo("CR_DATAEMIS", &::TContaReceber::Emissao),
        Campo("CR_VALOR", &::TContaReceber::Valor),
    };
    return mapa;
}

const TMapaLeitura<TLinhaParcela>& mapaParcela() {
    static const TMapaLeitura<TLinhaParcela> mapa{
        Campo("CR_DATAPGTO", &TLinhaParcela::Pagamento),
        Campo("CR_DATAVENC", &TLinhaParcela::Vencimento),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaDocumento = Registra(TContaReceberSafe::ClassInfo(), mapaDocumento());
[[maybe_unused]] const bool kMapaParcela = Registra(TContaReceberSafe::ClassInfo(), mapaParcela());

}  // namespace

void TContaReceberSafe::LoadFromDataSet(TMemDataSet& ds) {
    Origem = "IMP";
    IdDocumento = 0;
    // Comes before AdicionaParcela, which looks the client up by the IdCliente read here and hands
    // the filled document to ParcelaUnica.
    mapaDocumento().Aplica(*this, ds);
    AdicionaParcela(ds);
}

void TContaReceberSafe::AdicionaParcela(TMemDataSet& ds) {
    TLinhaParcela linha;
    mapaParcela().Aplica(linha, ds);
    // The amounts are not adjusted afterwards, so the instalment is added just as ParcelaUnica
    // makes it.
    UReceberImportado::Adiciona(
        *this, UReceberImportado::ParcelaUnica(*this, linha.Vencimento, linha.Pagamento, NomeCliente()));
}

std::string TContaReceberSafe::NomeCliente() { return UReceberImportado::NomeCliente(IdCliente); }
