#include "converter/sources/servers/UContaPagarUniplus.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UPagarImportado.h"
#include "converter/sources/servers/UTituloUniplus.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

const TMapaLeitura<TContaPagarUniplus>& mapaDocumento() {
    static const TMapaLeitura<TContaPagarUniplus> mapa{
        Campo("fornecedor_id", &TContaPagar::IdFornecedor, Inteiro),
        Campo("num_documento", &TContaPagar::Documento, MaiusculaSemAcento),
        Campo("historico", &TContaPagar::Complemento, Texto),
        Campo("data_emissao", &TContaPagar::Emissao, Data),
        Campo("valor_parcela", &TContaPagar::Valor, Decimal),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapas = Registra(TContaPagarUniplus::ClassInfo(), mapaDocumento()) &&
                                     Registra(TContaPagarUniplus::ClassInfo(), UTituloUniplus::Mapa());

}  // namespace

void TContaPagarUniplus::LoadFromDataSet(TMemDataSet& ds) {
    mapaDocumento().Aplica(*this, ds);
    UPagarImportado::Importada(*this);
    UTituloUniplus::TTitulo titulo;
    UTituloUniplus::Mapa().Aplica(titulo, ds);
    QtdeParcela = titulo.TotalParcelas;
    std::unique_ptr<TParcelaAPagar> parcela = UPagarImportado::ParcelaUnica(*this, titulo.Vencimento);
    parcela->IdFornecedor = IdFornecedor;
    // What was paid includes interest and fines, which go to the totals:
    // the settled part of the value is what no longer is pending, so that a
    // title paid with interest is not left with a negative balance.
    // An empty balance is read as 0, as it always was for payables.
    const Currency saldo = titulo.Saldo.value_or(Currency());
    parcela->ValorBaixado = Valor - saldo;
    parcela->ValorPendente = saldo;
    parcela->Totais.JurosPago = titulo.Juros;
    parcela->Totais.MultaPaga = titulo.Multa;
    Parcelas().Adiciona(std::move(parcela));
}
