/*
 * Makes one payable document with one instalment from each row. The document map also resolves the
 * supplier, through a setter that looks the source's code up among the target's suppliers. The due
 * date goes through a small record of its own, because it belongs to the instalment. The
 * instalment takes its amounts from the document, so it is built last.
 */
#include "converter/sources/servers/UContaPagarZazCentauroEasy.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UPagarImportado.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

// Used by the map as a setter: it receives the code already trimmed and stores the id found, or 0
// when no supplier has that code.
void fornecedor(TContaPagarZazCentauroEasy& c, std::string codigo) {
    c.IdFornecedor = TContaPagarZazCentauroEasy::IdFornecedorPorMatricula(codigo);
}

const TMapaLeitura<TContaPagarZazCentauroEasy>& mapaDocumento() {
    static const TMapaLeitura<TContaPagarZazCentauroEasy> mapa{
        Campo("Fornecedor", &fornecedor, Aparado),
        Campo("Titulo", &TContaPagar::Documento),
        Campo("Histórico", &TContaPagar::Complemento, MaiusculaSemAcento),
        Campo("Dt_Emissão", &TContaPagar::Emissao),
        Campo("Vlr_Titulo", &TContaPagar::Valor),
        Campo("Vlr_Pago", &TContaPagar::Pago),
    };
    return mapa;
}

struct TVencimentoZaz {
    TDateTime Vencimento;
};
const TMapaLeitura<TVencimentoZaz>& mapaVencimento() {
    static const TMapaLeitura<TVencimentoZaz> mapa{Campo("Dt_Vcto", &TVencimentoZaz::Vencimento)};
    return mapa;
}

const TClasseLeitor kLeitor = TContaPagarZazCentauroEasy::ClassInfo();
[[maybe_unused]] const bool kMapas = Registra(kLeitor, mapaDocumento()) && Registra(kLeitor, mapaVencimento());

}  // namespace

int TContaPagarZazCentauroEasy::IdFornecedorPorMatricula(const std::string& matricula) {
    return UPagarImportado::IdFornecedorPorMatricula(matricula);
}

void TContaPagarZazCentauroEasy::LoadFromDataSet(TMemDataSet& ds) {
    UPagarImportado::Importada(*this);
    mapaDocumento().Aplica(*this, ds);
    TVencimentoZaz vencimento;
    mapaVencimento().Aplica(vencimento, ds);
    std::unique_ptr<TParcelaAPagar> parcela = UPagarImportado::ParcelaUnica(*this, vencimento.Vencimento);
    // The paid and pending amounts are taken from the document, so the map must already have
    // loaded its value and what was paid.
    parcela->ValorBaixado = Pago;
    parcela->ValorPendente = GetValorPendente();
    Parcelas().Adiciona(std::move(parcela));
}
