#pragma once
// The served-object reader of the ZazCentauro system: one vehicle or piece
// of equipment of TORDOBJETO. An object without client is the consumer's
// (client 88888).

#include "converter/engine/UOrdemServicoTiposVorn.h"

class TMemDataSet;

class TObjetosZazCentauro : public TObjetoOSVorn {
    DOV_ACTIVE_RECORD(TObjetosZazCentauro, TObjetoOSVorn)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    // The client the source's consumer sales are made to.
    static constexpr int32_t ClienteConsumidor = 88888;
};
