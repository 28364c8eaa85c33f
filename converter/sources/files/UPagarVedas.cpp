/*
 * Imports payables, turning a source row into a document with a single instalment. Iniciar
 * prepares the target's expense types, and LoadFromDataSet then fills the document and builds the
 * instalment from it. The two classes meet in expense type 1, which RecriaTiposDespesa inserts and
 * IdTipoDespesa returns, so a change to one number needs the same change to the other.
 */
#include "converter/sources/files/UPagarVedas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UPagarImportado.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

#include <memory>

using namespace UMapaLeitura;

namespace {

// Shifts the source's number up by one: Cod_Cliente 14 becomes IdFornecedor 15.
int maisUm(const Variant& valor) { return Inteiro(valor) + 1; }

// The due date of the row's instalment.
struct TLinhaPagarVedas {
    TDateTime Vencimento;
};

const TMapaLeitura<TPagarVedas>& mapaDocumento() {
    static const TMapaLeitura<TPagarVedas> mapa{
        Campo("Cod_Cliente", &TContaPagar::IdFornecedor, maisUm),
        Campo("Nota_Fiscal", &TContaPagar::Documento),
        Campo("Descricao", &TContaPagar::Complemento, MaiusculaSemAcento),
        Campo("Dt_ContaPagar", &TContaPagar::Emissao),
        Campo("Vlr_Parcela", &TContaPagar::Valor),
    };
    return mapa;
}

const TMapaLeitura<TLinhaPagarVedas>& mapaParcela() {
    static const TMapaLeitura<TLinhaPagarVedas> mapa{
        Campo("Dt_Vencimento", &TLinhaPagarVedas::Vencimento),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaDocumento = Registra(TPagarVedas::ClassInfo(), mapaDocumento());
[[maybe_unused]] const bool kMapaParcela = Registra(TPagarVedas::ClassInfo(), mapaParcela());

bool semPagar(TSQLConnection& conexao) {
    TSQLQuery consulta(&conexao);
    consulta.SQL().SetText("SELECT COUNT(*) FROM TPagDocumento");
    consulta.Open();
    return consulta.Fields(0).AsInteger() == 0;
}

}  // namespace

void TImportadorContasPagarVedas::Iniciar() {
    TImportPagar::Iniciar();
    // Documents already in the target may point to its present expense types, so the table is
    // emptied only when the count is 0.
    if (semPagar(*ConexaoDestino)) {
        RecriaTiposDespesa();
    }
}

void TImportadorContasPagarVedas::RecriaTiposDespesa() {
    ConexaoDestino->ExecuteDirect("Delete from TPagDespesaTipo");
    AdicionaTipoDespesa(1, "DESPESAS");
}

void TImportadorContasPagarVedas::AdicionaTipoDespesa(int id, const std::string& descricao) {
    Builder->Start(qkInsert, "TPagDespesaTipo");
    Builder->AddField("IdDespesaTipo", id);
    Builder->AddField("Descricao", descricao);
    Builder->Execute();
}

void TPagarVedas::LoadFromDataSet(TMemDataSet& ds) {
    // Comes before the map, so a column read from the row has the last word over a value set here.
    UPagarImportado::Importada(*this, IdTipoDespesa());
    mapaDocumento().Aplica(*this, ds);
    TLinhaPagarVedas linha;
    mapaParcela().Aplica(linha, ds);
    // The document is passed with its columns already filled. The due date goes separately because
    // it is read into the row's own structure, not into the document.
    std::unique_ptr<TParcelaAPagar> parcela = UPagarImportado::ParcelaUnica(*this, linha.Vencimento);
    parcela->ValorBaixado = Pago;
    parcela->ValorPendente = GetValorPendente();
    Parcelas().Adiciona(std::move(parcela));
}
