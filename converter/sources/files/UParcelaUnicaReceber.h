#pragma once
// What the receivable readers of the Fire and Safe systems share: each of
// their source rows is one document paid in one instalment, which carries
// the document's number, issue, value and client and the name the target
// knows the client by.

#include "domain/finance/UContaReceber.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>

namespace UParcelaUnicaReceber {

// The name of the target's client of that id (the view TRecCliente); empty
// when the target has none: the reader does not refuse such a receivable.
std::string NomeCliente(int32_t idCliente);

// The document's single instalment, open in full: document number, issue,
// value and client of the document, type 1, instalment 1 of 1, the due date,
// the last receipt date and the client's name given.
std::unique_ptr<TParcelaReceber> ParcelaUnica(const TContaReceber& documento, TDateTime vencimento,
                                              TDateTime ultimoRecebimento, std::string cliente);

// Appends the instalment to the document's own list as it stands (the
// document's count and numbering are the reader's).
void Adiciona(TContaReceber& documento, std::unique_ptr<TParcelaReceber> parcela);

}  // namespace UParcelaUnicaReceber
