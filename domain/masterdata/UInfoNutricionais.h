#pragma once
// The nutrition facts of a product (TEstProdutoInfoNutri, one row per
// product): the portion, the household measure and the amounts of the
// label, as money values with four decimals.

#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"

#include <cstdint>

class TInfoNutricionais : public TTableRecord<TInfoNutricionais> {
    DOV_ACTIVE_RECORD(TInfoNutricionais, TTableRecord<TInfoNutricionais>)
public:
    int32_t IdProduto = 0;
    Currency QTDPorcao;
    int32_t UnidadePorcao = 0;  // code of the portion unit, kept as text
    int32_t ParteDecimalCaseira = 0;
    int32_t MedidaCaseiraUtilizada = 0;  // code of the household measure
    Currency QTDPorcaoCaseira;
    Currency ValorEnergetico;
    Currency Carboidratos;
    Currency Proteinas;
    Currency GordurasTotais;
    Currency GordurasSaturadas;
    Currency GorduraTrans;
    Currency Fibras;
    Currency Sodio;

    // The fourteen columns, written in every state by UPDATE OR INSERT on
    // the table's key. UnidadePorcao is read as the trimmed text's integer:
    // a text that is not one raises EConvertError.
    static const TRecordSchema<TInfoNutricionais>& Schema();

    // Editing; the product's row when there is one.
    void Load(int idProduto) override;
};
