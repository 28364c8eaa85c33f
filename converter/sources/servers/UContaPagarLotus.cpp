/*
 * Turns one origin row into a payable document and then queries the source again for its
 * instalments. The document map fills the fields that match directly, while a scratch record
 * carries the origin code and the instalment count. The document has to be complete before the
 * instalments are loaded, since each one copies its issue date. The source connection must be set
 * beforehand.
 */
#include "converter/sources/servers/UContaPagarLotus.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UPagarImportado.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "domain/finance/UContaPagar.h"
#include "foundation/DovExceptions.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/Variant.h"

#include <memory>
#include <optional>
#include <string>

using namespace UMapaLeitura;

// The single parameter is the origin code, bound by CarregaParcelas.
const char* const TContaPagarLotus::SQLParcelas = "SELECT * FROM FIN_ContaPagar WHERE CodOrigem = ?";

namespace {

// What the origin's row gives besides the document's own fields.
struct TLinhaPagarLotus {
    int32_t CodOrigem = 0;
    int32_t QtdeParcelas = 0;
};

using L = TLinhaPagarLotus;

const TMapaLeitura<TContaPagarLotus>& mapaDocumento() {
    using UValoresServidor::Moeda;
    static const TMapaLeitura<TContaPagarLotus> mapa{
        Campo("CodFornecedor", &TContaPagar::IdFornecedor, Inteiro),
        Campo("Historico", &TContaPagar::Complemento, Texto),
        Campo("DataEmissao", &TContaPagar::Emissao, Data),
        Campo("Valor", &TContaPagar::Valor, Moeda),
    };
    return mapa;
}

const TMapaLeitura<L>& mapaLinha() {
    static const TMapaLeitura<L> mapa{
        Campo("CodOrigem", &L::CodOrigem, Inteiro),
        Campo("QtdeParcelas", &L::QtdeParcelas, Inteiro),
    };
    return mapa;
}

// One instalment row.
struct TParcelaLotus {
    // Stays empty when the row gives no date, and the instalment then gets the zero date.
    std::optional<TDateTime> Vencimento;
    Currency Valor;
    Currency ValorPago;
};

using P = TParcelaLotus;

const TMapaLeitura<P>& mapaParcela() {
    using UValoresServidor::Moeda;
    static const TMapaLeitura<P> mapa{
        Campo("DataVencimento", &P::Vencimento, Data),
        Campo("Valor", &P::Valor, Moeda),
        Campo("ValorPago", &P::ValorPago, Moeda),
    };
    return mapa;
}

// The instalment map is not registered here: it reads the result of SQLParcelas, not the row
// handed to LoadFromDataSet.
[[maybe_unused]] const bool kMapas = Registra(TContaPagarLotus::ClassInfo(), mapaDocumento()) &&
                                     Registra(TContaPagarLotus::ClassInfo(), mapaLinha());

}  // namespace

void TContaPagarLotus::LoadFromDataSet(TMemDataSet& ds) {
    // Runs before the map, so the row's values win over anything set here.
    UPagarImportado::Importada(*this);
    mapaDocumento().Aplica(*this, ds);
    L linha;
    mapaLinha().Aplica(linha, ds);
    // The origin code serves as the document number: origin 4512 becomes "4512".
    Documento = std::to_string(linha.CodOrigem);
    QtdeParcela = linha.QtdeParcelas;
    // What was paid stays with the instalments that were paid: a paid part
    // on the document would be written once more, as a settled instalment
    // and a payment of the import's day.
    Pago = Currency();
    CarregaParcelas(linha.CodOrigem);
}

void TContaPagarLotus::CarregaParcelas(int32_t codOrigem) {
    // Without a connection the load fails with an exception, rather than leaving a document with
    // no instalments.
    if (ConexaoOrigem == nullptr) {
        throw DovException("Leitor TContaPagarLotus: sem a conexão de origem para ler as parcelas");
    }
    TMemDataSet parcelas;
    ConexaoOrigem->Open(SQLParcelas, parcelas, {Variant(codOrigem)});
    for (parcelas.First(); !parcelas.Eof(); parcelas.Next()) {
        P linha;
        mapaParcela().Aplica(linha, parcelas);
        auto parcela = TParcelaAPagar::CreateVencimentoValor(linha.Vencimento.value_or(TDateTime(0)), linha.Valor);
        parcela->ValorBaixado = linha.ValorPago;
        // An instalment of 100.00 with 30.00 paid gets 30.00 settled and 70.00 pending; an unpaid
        // one keeps its whole value pending.
        parcela->ValorPendente = linha.Valor - linha.ValorPago;
        parcela->Emissao = Emissao;
        Parcelas().Adiciona(std::move(parcela));
    }
}
