#pragma once
// The product class reader of the Safe System: a row of its CLASSE table,
// its code the class's id.

#include "converter/engine/UClasseProdutoVorn.h"

class TMemDataSet;

class TClasseProdutoSafe : public UClasseProdutoVorn::TClasseProduto {
    DOV_ACTIVE_RECORD(TClasseProdutoSafe, UClasseProdutoVorn::TClasseProduto)
public:
    // Id and description only: the class's own column reading does not
    // apply to the source row.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
};
