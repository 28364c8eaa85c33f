#pragma once
// A client's billing rules: its own interest and fine, the discount it gets
// on receivables and when late payments block it. One row of
// TGerPessoaCobranca under the client's key, reached through the client's
// details.

#include "domain/masterdata/UPessoa.h"
#include "foundation/DovActiveCollection.h"
#include "platform/Currency.h"

#include <cstdint>

class TCobrancaCliente : public TActiveRecordDetail {
    DOV_CLASS(TCobrancaCliente, TActiveRecordDetail)
public:
    // BloquearApos starts as the system parameter RecBloquearApos.
    TCobrancaCliente();

    TJurosMulta JurosMulta;
    bool DescontoReceber = false;
    Currency DescontoReceberValor;
    bool BloquearPorAtraso = true;
    int32_t BloquearApos = 0;  // days

    // The owner's row; without one the fields keep their values.
    void Load(const TPrimaryKey& primaryKey) override;
    // UPDATE OR INSERT by the table's primary key.
    void Save(const TPrimaryKey& primaryKey) override;
    void AssignTo(TActiveRecordDetail& dest) const override;
};
