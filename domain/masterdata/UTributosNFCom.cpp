/*
 * Calculates, writes and reads the NFCom tax groups through one table that ties a group's member
 * pointer to its three column names. Writing and reading both walk that table, so a value comes
 * back from the column it went to. A new group needs its member, a row in the table and a larger
 * array size, with no change to the two loops. The calculation works on a single group and touches
 * no column.
 */
#include "domain/masterdata/UTributosNFCom.h"

#include "foundation/DovMath.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/NFeTipos.h"

const std::array<TColunasTributoNFCom, 7>& ColunasTributosNFCom() {
    static const std::array<TColunasTributoNFCom, 7> colunas{{
        {&TTributosNFCom::FUST, "FUST_vBC", "FUST_pFUST", "FUST_vFUST"},
        {&TTributosNFCom::FUNTTEL, "FUNTTEL_vBC", "FUNTTEL_pFUNTTEL", "FUNTTEL_vFUNTTEL"},
        {&TTributosNFCom::retPIS, "retPIS_vBC", "retPIS_pPIS", "retPIS_vPIS"},
        {&TTributosNFCom::retCOFINS, "retCOFINS_vBC", "retCOFINS_pCOFINS", "retCOFINS_vCOFINS"},
        {&TTributosNFCom::retCSLL, "retCSLL_vBC", "retCSLL_pCSLL", "retCSLL_vCSLL"},
        {&TTributosNFCom::retIRRF, "retIRRF_vBC", "retIRRF_pIRRF", "retIRRF_vIRRF"},
        {&TTributosNFCom::retPREV, "retPREV_vBC", "retPREV_pPREV", "retPREV_vPREV"},
    }};
    return colunas;
}

void CalculaTributoNFCom(TTributoNFCom& tributo, double vBC, double aliquota, double valor) {
    tributo.vBC = vBC;
    tributo.Aliquota = aliquota;
    // A zero or negative amount counts as not given and falls through to the calculation.
    if (valor > 0) {
        tributo.Valor = valor;
        return;
    }
    // Base 150 at rate 3 gives 450 / 100, an amount of 4.50.
    double calculado = double(SafeDivide(vBC * aliquota, 100, Currency(0), -1));
    tributo.Valor = RoundABNT(calculado, 2);
}

void GravaTributosNFCom(const TTributosNFCom& tributos, TQueryBuilder& builder) {
    for (const auto& colunas : ColunasTributosNFCom()) {
        const TTributoNFCom& grupo = tributos.*colunas.Grupo;
        builder.AddField(colunas.Base, grupo.vBC);
        builder.AddField(colunas.Aliquota, grupo.Aliquota);
        builder.AddField(colunas.Valor, grupo.Valor);
    }
}

void CarregaTributosNFCom(TTributosNFCom& tributos, TMemDataSet& dataSet) {
    for (const auto& colunas : ColunasTributosNFCom()) {
        TTributoNFCom& grupo = tributos.*colunas.Grupo;
        grupo.vBC = dataSet.FieldByName(colunas.Base).AsFloat();
        grupo.Aliquota = dataSet.FieldByName(colunas.Aliquota).AsFloat();
        grupo.Valor = dataSet.FieldByName(colunas.Valor).AsFloat();
    }
}
