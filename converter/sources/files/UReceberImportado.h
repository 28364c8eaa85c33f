#pragma once
// What the receivable and cheque readers of several Firebird-file systems
// share: a source title becomes one receivable document with a single
// instalment, and both a title and a cheque name a client that an earlier
// import must have written. A client missing from the target fails the row
// with "Cliente <id> não encontrado!".

#include "domain/masterdata/UClienteRec.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace UContaReceberVorn {
class TContaReceber;
}

namespace UReceberImportado {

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

// The target person of the id; DovException "Cliente <id> não encontrado!"
// when there is none.
TClienteRec ClienteExistente(int32_t idCliente);

// The document: the title's client, number, issue date and value,
// complement "Importação", origin "IMP", one instalment. Its instalment
// (type 1, number 1 of 1) carries the document's number, issue date and
// value, the due date, the client found, the last receipt, the settled
// value and the source's pending value. The client is looked up before the instalment is made.
void ComParcelaUnica(UContaReceberVorn::TContaReceber& conta, const TTitulo& titulo);

}  // namespace UReceberImportado
