#pragma once
// The taxes of a communication-services invoice (NFCom) item besides the
// usual ones: the contributions to the telecommunication funds FUST and
// FUNTTEL and the five taxes the buyer retains (PIS, COFINS, CSLL, IRRF and
// social security). Every item's tax record (TTributacaoItem) holds them and
// keeps them in 21 floating-point columns of TEstProdutoMovimentoTributos.

#include <array>
#include <string_view>

class TQueryBuilder;
class TMemDataSet;

// One group: base, rate in percent, amount.
struct TTributoNFCom {
    double vBC = 0;
    double Aliquota = 0;
    double Valor = 0;
};

struct TTributosNFCom {
    TTributoNFCom FUST;
    TTributoNFCom FUNTTEL;
    TTributoNFCom retPIS;
    TTributoNFCom retCOFINS;
    TTributoNFCom retCSLL;
    TTributoNFCom retIRRF;
    TTributoNFCom retPREV;
};

// A group and the columns of its base, rate and amount.
struct TColunasTributoNFCom {
    TTributoNFCom TTributosNFCom::*Grupo;
    std::string_view Base;
    std::string_view Aliquota;
    std::string_view Valor;
};

// The seven groups in the order they are stored.
const std::array<TColunasTributoNFCom, 7>& ColunasTributosNFCom();

// Fills one group: base and rate as given; the amount as given when it is
// above 0, else base x rate / 100 rounded to two decimals by ABNT NBR 5891.
void CalculaTributoNFCom(TTributoNFCom& tributo, double vBC, double aliquota, double valor);
// The 21 columns, group by group (base, rate, amount), into builder.
void GravaTributosNFCom(const TTributosNFCom& tributos, TQueryBuilder& builder);
// The 21 columns of the current row, by name; NULL reads as 0.
void CarregaTributosNFCom(TTributosNFCom& tributos, TMemDataSet& dataSet);
