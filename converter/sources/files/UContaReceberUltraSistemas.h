#pragma once
// The receivable reader of the Ultra Sistemas system: a row of its
// FATURAS_RECEBER table is one document with every instalment of the
// invoice, read from FATURAS_RECEBER_PARCELAS. An invoice of a client the
// target does not have is refused.

#include "converter/engine/UContaReceberVorn.h"
#include "domain/masterdata/UClienteRec.h"

#include <memory>

class TMemDataSet;
class TSourceConnection;

class TContaReceberUltraSistemas : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberUltraSistemas, UContaReceberVorn::TContaReceber)
public:
    // The source query of an invoice's instalments ("?": the invoice's id).
    static const char* const SQLParcelas;

    // Fills the document itself (the ERP document's column reading does not
    // apply); a client missing in the target raises "Cliente %d não
    // encontrado!".
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // Every instalment of the invoice, from the reader's source connection.
    void CarregaParcelas();
    // The instalment of one row of the instalments' query.
    std::unique_ptr<TParcelaReceber> NovaParcela(TMemDataSet& parcela);
    // Opens the instalments' query on the source and finds the columns the
    // reader takes of it: a source without them fails before the import's
    // first row, naming what it lacks, and not on every row.
    static void ConfereParcelas(TSourceConnection& conexaoOrigem);

    // The client found for the row.
    TClienteRec Cliente;
};
