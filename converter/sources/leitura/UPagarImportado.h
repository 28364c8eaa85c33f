#pragma once
// What the payable readers of the source systems share: an imported payable
// is of origin import, type 1, of an expense type every payable of the
// system points to, and paid in one instalment, which is worth the
// document's value and is issued with it. How much of it was paid is each
// system's own.

#include "platform/DateTime.h"

#include <memory>
#include <string>

class TContaPagar;
class TContaPagarVorn;
class TParcelaAPagar;

namespace UPagarImportado {

// Origin import, type 1, the expense type given, one instalment.
void Importada(TContaPagarVorn& conta, int idTipoDespesa = 1);

// The single instalment: the document's value, due on the date given,
// issued on the document's issue date.
std::unique_ptr<TParcelaAPagar> ParcelaUnica(const TContaPagar& conta, TDateTime vencimento);

// The target's supplier that keeps the source's code in its Matricula (the
// readers whose suppliers take new ids; the products of those systems name
// their supplier by that code too); 0 when none does.
int IdFornecedorPorMatricula(const std::string& matricula);

}  // namespace UPagarImportado
