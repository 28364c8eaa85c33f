/*
 * Turns one source row into a receivable with a single instalment. The document's fields are
 * mapped first, because building the instalment uses its client, value and issue date. The
 * instalment's dates and balance go through a local struct, and the balance then decides whether
 * the instalment is rewritten as fully settled. Both maps read the same row and are registered for
 * the class at start-up.
 */
#include "converter/sources/files/UContaReceberFire.h"

#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "platform/Currency.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"

using namespace UMapaLeitura;

namespace {

// What the row says of its instalment beside the document.
struct TLinhaParcela {
    TDateTime Vencimento = 0;
    TDateTime Baixa = 0;
    // None when the source's column is empty: nothing shows the title paid.
    std::optional<Currency> Saldo;
};

// A function-local static is built on the first call, so the registration below gets a complete
// map even though it runs during static initialization.
const TMapaLeitura<TContaReceberFire>& mapaDocumento() {
    static const TMapaLeitura<TContaReceberFire> mapa{
        Campo("TOTALPARCELA", &::TContaReceber::QtdeParcela),
        Campo("COD_PESSOA", &::TContaReceber::IdCliente),
        Campo("NR_DUPLICATA", &::TContaReceber::Documento),
        Campo("HISTORICO", &::TContaReceber::Complemento),
        Campo("DATA_EMISSAO", &::TContaReceber::Emissao),
        Campo("VALOR_TITULO", &::TContaReceber::Valor),
    };
    return mapa;
}

const TMapaLeitura<TLinhaParcela>& mapaParcela() {
    static const TMapaLeitura<TLinhaParcela> mapa{
        Campo("DATABAIXA", &TLinhaParcela::Baixa),
        Campo("VENCIMENTO", &TLinhaParcela::Vencimento),
        Campo("SALDO_TITULO", &TLinhaParcela::Saldo, UContaReceberVorn::Saldo),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaDocumento = Registra(TContaReceberFire::ClassInfo(), mapaDocumento());
[[maybe_unused]] const bool kMapaParcela = Registra(TContaReceberFire::ClassInfo(), mapaParcela());

}  // namespace

void TContaReceberFire::LoadFromDataSet(TMemDataSet& ds) {
    Origem = "IMP";
    IdDocumento = 0;
    mapaDocumento().Aplica(*this, ds);
    AdicionaParcela(ds);
}

void TContaReceberFire::AdicionaParcela(TMemDataSet& ds) {
    TLinhaParcela linha;
    mapaParcela().Aplica(linha, ds);
    std::unique_ptr<TParcelaReceber> parcela =
        UReceberImportado::ParcelaUnica(*this, linha.Vencimento, linha.Baixa, NomeCliente());
    // A title worth 100 with a balance of 0 is settled for the instalment's whole value. A
    // document of zero or negative value skips this branch, as does a title with an empty balance,
    // and the instalment stays as ParcelaUnica made it.
    if (UContaReceberVorn::QuitadaNaOrigem(linha.Saldo) && Valor > Currency()) {
        parcela->ValorBaixado = parcela->Valor;
        parcela->ValorPendente = Currency();
        // Replaces the last receipt date with the issue date; DATABAIXA was only handed to
        // ParcelaUnica.
        parcela->UltimoRecebimento = Emissao;
    }
    UReceberImportado::Adiciona(*this, std::move(parcela));
}

std::string TContaReceberFire::NomeCliente() { return UReceberImportado::NomeCliente(IdCliente); }
