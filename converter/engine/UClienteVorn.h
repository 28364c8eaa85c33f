#pragma once
// Veredor's target client: the ERP client itself, with the source row at
// hand. Client readers derive from it, override LoadFromDataSet, call this
// one first and fill the client from the row; the ERP client validates and
// writes it. BuscaPessoa tells the receivable and cheque readers whether a
// client exists, ClienteExistente refuses one that does not.

#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UClienteRec.h"

#include <cstdint>

class TMemDataSet;
class TSourceConnection;

namespace UClienteVorn {

class TCliente : public ::TCliente {
    DOV_ACTIVE_RECORD(TCliente, ::TCliente)
public:
    // The source row's data set (not owned), kept by LoadFromDataSet.
    TMemDataSet* DataSetOrigem = nullptr;
    // The import's source connection (not owned), handed over by the
    // clients' routine before the row is loaded: a reader that reads more
    // of the client (its addresses) than the row holds asks it.
    TSourceConnection* ConexaoOrigem = nullptr;

    // Keeps the data set and reads nothing: the ERP client's reading of
    // VCliente columns does not apply to a source row.
    void LoadFromDataSet(TMemDataSet& dataSet) override { DataSetOrigem = &dataSet; }
};

// The TGerPessoa row of the id on the calling thread's connection: Id and
// Nome filled and true; none: false and the record left as it was.
bool BuscaPessoa(int32_t idPessoa, TClienteRec& cliente);

// The client of the id (BuscaPessoa); DovException "Cliente <id> não
// encontrado!" when the target has none. Receivables and cheques of an
// import name a client of the target.
TClienteRec ClienteExistente(int32_t idCliente);

}  // namespace UClienteVorn
