/*
 * Reads a receivable row into a document and then builds its single instalment. LoadFromDataSet
 * fills the document first, since AdicionaParcela copies the number, issue date, value and client
 * from the document's fields and takes only the due date, status and payment date from the row.
 * The status decides whether the instalment is marked as settled in full.
 */
#include "converter/sources/servers/UContaReceberNi10.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "platform/DataSet.h"

#include <memory>
#include <optional>

using namespace UMapaLeitura;

namespace {

using D = ::TContaReceber;

const TMapaLeitura<TContaReceberNi10>& mapaDocumento() {
    static const TMapaLeitura<TContaReceberNi10> mapa{
        Campo("CLIENTE", &D::IdCliente, Inteiro),
        Campo("VENDA", &D::Documento, Texto),
        Campo("OBS", &D::Complemento, Texto),
        Campo("EMISSAO", &D::Emissao, Data),
        Campo("VALOR", &D::Valor, UValoresServidor::Moeda),
    };
    return mapa;
}

// What the instalment takes of the row.
struct TLinhaParcelaNi10 {
    // Optional, so that a missing date can be told from a real one.
    std::optional<TDateTime> Vencimento;
    std::string Situacao;
    std::optional<TDateTime> Pagamento;
};

using P = TLinhaParcelaNi10;

const TMapaLeitura<P>& mapaParcela() {
    static const TMapaLeitura<P> mapa{
        Campo("VENCIMENTO", &P::Vencimento, Data),
        Campo("SITUACAO", &P::Situacao, Texto),
        Campo("DATAPAG", &P::Pagamento, Data),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapas = Registra(TContaReceberNi10::ClassInfo(), mapaDocumento()) &&
                                     Registra(TContaReceberNi10::ClassInfo(), mapaParcela());

}  // namespace

std::string TContaReceberNi10::NomeCliente(int32_t idCliente) { return UReceberImportado::NomeCliente(idCliente); }

void TContaReceberNi10::LoadFromDataSet(TMemDataSet& ds) {
    mapaDocumento().Aplica(*this, ds);
    QtdeParcela = 1;
    Origem = "IMP";
    AdicionaParcela(ds);
}

void TContaReceberNi10::AdicionaParcela(TMemDataSet& ds) {
    P linha;
    mapaParcela().Aplica(linha, ds);
    auto parcela = TParcelaReceber::Create();
    parcela->Documento = Documento;
    parcela->Emissao = Emissao;
    parcela->Valor = Valor;
    parcela->IdCliente = IdCliente;
    parcela->IdTipoDocumento = 1;
    parcela->QtdeParcela = 1;
    parcela->Parcela = 1;
    // With no due date the instalment keeps what Create gave it.
    if (linha.Vencimento) {
        parcela->Vencimento = *linha.Vencimento;
    }
    parcela->Cliente = NomeCliente(IdCliente);
    // A row of 150.00 with status B gets 150.00 settled and 0 pending. Another status leaves the
    // settlement fields as Create made them.
    if (linha.Situacao == "B") {
        // A B row without a payment date is still settled; only the date of the last receipt stays
        // as it was.
        if (linha.Pagamento) {
            parcela->UltimoRecebimento = *linha.Pagamento;
        }
        parcela->ValorBaixado = Valor;
        parcela->ValorPendente = Currency();
    }
    ::TContaReceber::AdicionaParcela(std::move(parcela));
}
