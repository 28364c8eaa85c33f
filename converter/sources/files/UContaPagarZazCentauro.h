#pragma once
// The payable reader of the ZazCentauro system: one document of the source
// company with an open instalment, and every instalment of it that was not
// renegotiated, settled ones included, read by a query of its own.
// Documents of type 12 are of type 3 in the target, any other of type 1.

#include "converter/engine/UContaPagarVorn.h"

#include <memory>

class TMemDataSet;

class TContaPagarZazCentauro : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarZazCentauro, TContaPagarVorn)
public:
    ~TContaPagarZazCentauro() override;

    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The target document type of a source type.
    static int TipoDe(int tipoOrigem);

    static const char* const SQLParcelas;

private:
    // The instalments' query, made on first use.
    std::unique_ptr<TMemDataSet> FParcelas;
};
