/*
 * Maps a product's nutrition facts to their table row and loads them by product id, through one
 * schema built on the first call and shared by the records.
 */
#include "domain/masterdata/UInfoNutricionais.h"

#include "platform/SysUtils.h"

#include <string>

const TRecordSchema<TInfoNutricionais>& TInfoNutricionais::Schema() {
    using N = TInfoNutricionais;
    TWriteOptions opcoes;
    opcoes.Form = TWriteForm::UpdateOrInsert;
    // The row is written whatever State holds, so saving does not depend on Load having run.
    opcoes.AnyState = true;
    static const TRecordSchema<N> schema{
        "TEstProdutoInfoNutri",
        {Col("IdProduto", &N::IdProduto, Key), Col("QTDPorcao", &N::QTDPorcao),
         Col("UnidadePorcao", &N::UnidadePorcao, [](int32_t u) { return std::to_string(u); },
             [](const std::string& texto) { return int32_t(SysUtils::StrToInt(SysUtils::Trim(texto))); }),
         Col("ParteDecimalCaseira", &N::ParteDecimalCaseira),
         Col("MedidaCaseiraUtilizada", &N::MedidaCaseiraUtilizada), Col("QTDPorcaoCaseira", &N::QTDPorcaoCaseira),
         Col("ValorEnergetico", &N::ValorEnergetico), Col("Carboidratos", &N::Carboidratos),
         Col("Proteinas", &N::Proteinas), Col("GordurasTotais", &N::GordurasTotais),
         Col("GordurasSaturadas", &N::GordurasSaturadas), Col("GorduraTrans", &N::GorduraTrans),
         Col("Fibras", &N::Fibras), Col("Sodio", &N::Sodio)},
        opcoes};
    return schema;
}

void TInfoNutricionais::Load(int idProduto) {
    // Set before the lookup, so a product without a row yet is still open for editing.
    State = rsEditing;
    LoadByKey({idProduto});
    ReleaseQuery();
}
