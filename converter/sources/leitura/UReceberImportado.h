#pragma once
// What the receivable and cheque readers of the source systems share. Each
// open title of these systems becomes one receivable document paid in a
// single instalment, which carries the document's number, issue, value and
// client and the name the target knows the client by. The client must
// already be in the target: the target record refuses one it lacks with
// "Cliente <id> não encontrado!" (a reader that needs the client's name asks
// the record for it while it reads, and the row fails there).

#include "domain/finance/UContaReceber.h"
#include "domain/masterdata/UClienteRec.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace UContaReceberVorn {
class TContaReceber;
}

namespace UReceberImportado {

// --- the client ---------------------------------------------------------------

// The name of the target's client of that id (the view TRecCliente); empty
// when the target has none.
std::string NomeCliente(int32_t idCliente);

// The target's client that keeps the source's code in its Matricula (the
// readers whose clients take new ids): its id and name; 0 and an empty name
// when none does (the receivable's save then refuses the row).
struct TClienteMatricula {
    int32_t IdCliente = 0;
    std::string Nome;
};
TClienteMatricula ClientePorMatricula(const std::string& matricula);

// Id and name of the target's client of that id; 0 and "" when the target
// has none.
std::pair<int32_t, std::string> BuscaCliente(int32_t idCliente);

// --- the single instalment ----------------------------------------------------

// The document's single instalment, open in full: document number, issue,
// value and client of the document, type 1, instalment 1 of 1, the due date,
// the last receipt date and the client's name given.
std::unique_ptr<TParcelaReceber> ParcelaUnica(const TContaReceber& documento, TDateTime vencimento,
                                              TDateTime ultimoRecebimento, std::string cliente);

// Appends the instalment to the document's own list as it stands (the
// document's count and numbering are the reader's).
void Adiciona(TContaReceber& documento, std::unique_ptr<TParcelaReceber> parcela);

// --- a title of a client that must exist ------------------------------------

// One open title as a source gives it.
struct TTitulo {
    int32_t IdCliente = 0;
    std::string Documento;
    TDateTime Emissao = 0;
    TDateTime Vencimento = 0;
    TDateTime UltimoRecebimento = 0;
    Currency Valor;
    Currency ValorBaixado;
    // The source's own pending value, when it keeps one (the database
    // works the stored one out of the value and the settled part).
    std::optional<Currency> ValorPendente;
};

// The document: the title's client, number, issue date and value,
// complement "Importação", origin "IMP", one instalment. Its instalment
// (ParcelaUnica) carries the due date, the client found, the last receipt,
// the settled value and the source's pending value. The client is looked up
// (TContaReceber::ClienteDestino) before the instalment is made.
void ComParcelaUnica(UContaReceberVorn::TContaReceber& conta, const TTitulo& titulo);

}  // namespace UReceberImportado
