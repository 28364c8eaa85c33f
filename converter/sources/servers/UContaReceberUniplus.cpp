#include "converter/sources/servers/UContaReceberUniplus.h"

#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "converter/sources/servers/UTituloUniplus.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

const TMapaLeitura<TContaReceberUniplus>& mapaDocumento() {
    using D = ::TContaReceber;
    static const TMapaLeitura<TContaReceberUniplus> mapa{
        Campo("cliente_id", &D::IdCliente, Inteiro),
        Campo("num_documento", &D::Documento, Texto),
        Campo("historico", &D::Complemento, Texto),
        Campo("data_emissao", &D::Emissao, Data),
        Campo("valor_parcela", &D::Valor, Decimal),
        Campo("total_parcelas", &D::QtdeParcela, Inteiro),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapas = Registra(TContaReceberUniplus::ClassInfo(), mapaDocumento()) &&
                                     Registra(TContaReceberUniplus::ClassInfo(), UTituloUniplus::Mapa());

}  // namespace

void TContaReceberUniplus::LoadFromDataSet(TMemDataSet& ds) {
    mapaDocumento().Aplica(*this, ds);
    Origem = "IMP";
    // "Cliente <id> não encontrado!" when the target lacks the client.
    const TClienteRec& cliente = ClienteDestino();
    UTituloUniplus::TTitulo titulo;
    UTituloUniplus::Mapa().Aplica(titulo, ds);
    std::unique_ptr<TParcelaReceber> parcela =
        UReceberImportado::ParcelaUnica(*this, titulo.Vencimento, titulo.Pagamento.value_or(0), cliente.Nome);
    parcela->QtdeParcela = QtdeParcela;
    parcela->Parcela = titulo.Parcela;
    parcela->IdCliente = cliente.Id;
    // What was received includes interest and fines: the settled part of
    // the value is what no longer is pending, so that a title received with
    // interest is not left with a negative balance. An empty balance
    // settles nothing.
    UContaReceberVorn::AplicaSaldo(*parcela, titulo.Saldo);
    UReceberImportado::Adiciona(*this, std::move(parcela));
}
