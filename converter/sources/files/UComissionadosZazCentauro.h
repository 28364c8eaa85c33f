#pragma once
// The seller reader of the ZazCentauro system: one seller of TVenVendedor
// of the source company. Mechanics ("ME") get the speciality 3, every
// other seller 1; the target must hold the speciality ("Especialidade não
// encontrada !!!").

#include "converter/engine/UComissionadoVorn.h"

#include <string_view>

class TMemDataSet;

class TComissionadosZazCentauro : public TComissionadoVorn {
    DOV_ACTIVE_RECORD(TComissionadosZazCentauro, TComissionadoVorn)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The speciality of a seller type.
    static int32_t TipoDe(std::string_view tipo);
};
