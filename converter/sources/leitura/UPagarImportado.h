#pragma once
// What the payable readers of the source systems share: an imported payable
// is of origin import, type 1, of an expense type every payable of the
// system points to, and paid in one instalment, which is worth the
// document's value and is issued with it. How much of it was paid is each
// system's own.

#include "platform/DateTime.h"

#include <memory>

class TContaPagar;
class TContaPagarVorn;
class TParcelaAPagar;

namespace UPagarImportado {

// Origin import, type 1, the expense type given, one instalment.
void Importada(TContaPagarVorn& conta, int idTipoDespesa = 1);

// The single instalment: the document's value, due on the date given,
// issued on the document's issue date.
std::unique_ptr<TParcelaAPagar> ParcelaUnica(const TContaPagar& conta, TDateTime vencimento);

}  // namespace UPagarImportado
