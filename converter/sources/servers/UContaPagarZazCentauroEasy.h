#pragma once
// The payable reader of ZazCentauro Easy: each row of pagar is one document
// with one instalment, what was paid of it settled. The supplier is the
// target's supplier that keeps the source's code in Matricula.

#include "converter/engine/UContaPagarVorn.h"

#include <string>

class TMemDataSet;

class TContaPagarZazCentauroEasy : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarZazCentauroEasy, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // 0 when no supplier keeps the code.
    static int IdFornecedorPorMatricula(const std::string& matricula);
};
