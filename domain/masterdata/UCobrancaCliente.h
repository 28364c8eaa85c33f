#pragma once
// A client's billing rules: its own interest and fine, the discount it gets
// on receivables and when late payments block it. One row of
// TGerPessoaCobranca under the client's key, reached through the client's
// details.

#include "domain/masterdata/UPessoa.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"

#include <cstdint>

class TCobrancaCliente : public TTableDetail<TCobrancaCliente> {
    DOV_CLASS(TCobrancaCliente, TTableDetail<TCobrancaCliente>)
public:
    // BloquearApos starts as the system parameter RecBloquearApos.
    TCobrancaCliente();

    TJurosMulta JurosMulta;
    bool DescontoReceber = false;
    Currency DescontoReceberValor;
    bool BloquearPorAtraso = true;
    int32_t BloquearApos = 0;  // days

    // Loaded from the owner's row (without one the fields keep their
    // values); saved by UPDATE OR INSERT on the table's primary key.
    static const TRecordSchema<TCobrancaCliente>& Schema();
};
