/*
 * Turns one source row into a receivable with one instalment, mapping the row twice: first into
 * the document, then directly into the instalment. The instalment starts as the one ParcelaUnica
 * makes from the document, and the row's own number, dates and amounts are then written over it.
 * The document must therefore be filled before AdicionaParcela runs. Both maps are registered for
 * the class at start-up.
 */
#include "converter/sources/files/UContaReceberGfil.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "platform/DataSet.h"

#include <memory>

using namespace UMapaLeitura;

namespace {

using TDocumento = ::TContaReceber;

const TMapaLeitura<TContaReceberGfil>& mapaDocumento() {
    static const TMapaLeitura<TContaReceberGfil> mapa{
        Campo("QTDE_PARCELAS", &TDocumento::QtdeParcela),
        Campo("CODIGO", &TDocumento::IdDocumento),
        Campo("CLIENTE", &TDocumento::IdCliente),
        Campo("NUMERODOCUMENTO", &TDocumento::Documento),
        Campo("REFERENCIA", &TDocumento::Complemento),
        Campo("EMISSAO", &TDocumento::Emissao),
        Campo("VALOR", &TDocumento::Valor),
    };
    return mapa;
}

const TMapaLeitura<TParcelaReceber>& mapaParcela() {
    static const TMapaLeitura<TParcelaReceber> mapa{
        Campo("PARCELA", &TParcelaReceber::Parcela),
        Campo("VENCIMENTO", &TParcelaReceber::Vencimento),
        Campo("RESTANTE", &TParcelaReceber::ValorPendente),
        Campo("RECEBIDO", &TParcelaReceber::ValorBaixado),
        Campo("JUROS", &TParcelaReceber::Juros),
        Campo("DATAULTIMOCALCULO", &TParcelaReceber::UltimoRecebimento),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaDocumento = Registra(TContaReceberGfil::ClassInfo(), mapaDocumento());
[[maybe_unused]] const bool kMapaParcela = Registra(TContaReceberGfil::ClassInfo(), mapaParcela());

}  // namespace

std::string TContaReceberGfil::NomeCliente(int idCliente) { return UReceberImportado::NomeCliente(idCliente); }

void TContaReceberGfil::LoadFromDataSet(TMemDataSet& ds) {
    Origem = "IMP";
    mapaDocumento().Aplica(*this, ds);
    AdicionaParcela(ds);
}

void TContaReceberGfil::AdicionaParcela(TMemDataSet& ds) {
    // The two zero dates are placeholders: mapaParcela fills the due date and last receipt date
    // from the row afterwards.
    std::unique_ptr<TParcelaReceber> parcela = UReceberImportado::ParcelaUnica(*this, 0, 0, NomeCliente(IdCliente));
    // The row is one of the invoice's instalments: the count is the
    // invoice's, and the number, due date, amounts and last calculation
    // the row's.
    parcela->QtdeParcela = QtdeParcela;
    // Must follow ParcelaUnica, or its single-instalment values would replace the row's. The
    // second of three instalments thus ends with Parcela 2 and QtdeParcela 3.
    mapaParcela().Aplica(*parcela, ds);
    UReceberImportado::Adiciona(*this, std::move(parcela));
}
