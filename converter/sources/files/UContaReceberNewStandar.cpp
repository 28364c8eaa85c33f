/*
 * Reads one source row into a TTitulo, which ComParcelaUnica then turns into the document and its
 * single instalment. The object's own fields are not touched until the whole row has been read.
 * The map is registered for the class at start-up.
 */
#include "converter/sources/files/UContaReceberNewStandar.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/UReceberImportado.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;
using UReceberImportado::TTitulo;

namespace {

// Money of the float columns: four decimals.
Currency dinheiro(const Variant& valor) { return Currency(Real(valor)); }
// A setter given to Campo in place of a member pointer; the amount arrives already converted by
// dinheiro.
void pendente(TTitulo& titulo, Currency valor) { titulo.ValorPendente = valor; }

const TMapaLeitura<TTitulo>& mapa() {
    static const TMapaLeitura<TTitulo> m{
        Campo("cpr_fk_codpes", &TTitulo::IdCliente),
        Campo("cpr_pk_codcpr", &TTitulo::Documento),
        Campo("cpr_dte_emissao", &TTitulo::Emissao),
        Campo("cpr_vlr_original", &TTitulo::Valor, dinheiro),
        Campo("cpr_dte_vencimento", &TTitulo::Vencimento),
        Campo("cprp_dte_pagamento", &TTitulo::UltimoRecebimento),
        Campo("cpr_vlr_devido", &pendente, dinheiro),
        Campo("cpr_vlr_efetivo", &TTitulo::ValorBaixado, dinheiro),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TContaReceberNewStandar::ClassInfo(), mapa());

}  // namespace

void TContaReceberNewStandar::LoadFromDataSet(TMemDataSet& ds) {
    TTitulo titulo;
    mapa().Aplica(titulo, ds);
    UReceberImportado::ComParcelaUnica(*this, titulo);
}
