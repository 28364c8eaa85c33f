/*
 * Fills a receivable document from an open source row and gives it one instalment. LoadFromDataSet
 * sets the fixed fields, applies the document map, then calls AdicionaParcela, which takes the
 * client from the document just filled and the due date from the row.
 */
#include "converter/sources/files/UReceberVedas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"

#include <memory>

using namespace UMapaLeitura;

namespace {

using TDocumento = ::TContaReceber;

// The document and the client's name lookup both use the shifted id: source client 41 is looked up
// as 42.
int maisUm(const Variant& valor) { return Inteiro(valor) + 1; }
// Invoice 123 becomes "000123".
std::string numeroNota(const Variant& valor) { return StrZero(Inteiro(valor), 6); }

const TMapaLeitura<TReceberVedas>& mapaDocumento() {
    static const TMapaLeitura<TReceberVedas> mapa{
        Campo("Cod_Cliente", &TDocumento::IdCliente, maisUm),
        Campo("NF", &TDocumento::Documento, numeroNota),
        Campo("Descricao", &TDocumento::Complemento),
        Campo("Dt_Venda", &TDocumento::Emissao),
        Campo("Vl_Parcela", &TDocumento::Valor),
    };
    return mapa;
}

const TMapaLeitura<TParcelaReceber>& mapaParcela() {
    static const TMapaLeitura<TParcelaReceber> mapa{
        Campo("DT_Vencimento", &TParcelaReceber::Vencimento),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaDocumento = Registra(TReceberVedas::ClassInfo(), mapaDocumento());
[[maybe_unused]] const bool kMapaParcela = Registra(TReceberVedas::ClassInfo(), mapaParcela());

}  // namespace

std::string TReceberVedas::NomeCliente(int idCliente) { return UReceberImportado::NomeCliente(idCliente); }

void TReceberVedas::LoadFromDataSet(TMemDataSet& ds) {
    QtdeParcela = 1;
    Origem = "IMP";
    // Has to run before AdicionaParcela, which builds the instalment from this document and its
    // IdCliente.
    mapaDocumento().Aplica(*this, ds);
    AdicionaParcela(ds);
}

void TReceberVedas::AdicionaParcela(TMemDataSet& ds) {
    std::unique_ptr<TParcelaReceber> parcela = UReceberImportado::ParcelaUnica(*this, 0, 0, NomeCliente(IdCliente));
    // The due date is the row's.
    mapaParcela().Aplica(*parcela, ds);
    // Ownership passes to the document here, so the due date had to be set beforehand.
    UReceberImportado::Adiciona(*this, std::move(parcela));
}
