// The NF-e item taxes: the fiscal defaults of a new object and whole copies.
#include "platform/NFeImposto.h"

#include <gtest/gtest.h>

namespace {

TEST(NFeImposto, StartsWithTheFirstValueOfEveryCodeListAndNoAmounts) {
    // Nothing is set on this object, so the checks read what its own defaults leave, down to the
    // nested groups.
    TImposto imposto;
    EXPECT_EQ(imposto.ICMS.orig, oeNacional);
    EXPECT_EQ(imposto.ICMS.CST, cstVazio);
    EXPECT_EQ(imposto.ICMS.CSOSN, csosnVazio);
    EXPECT_EQ(imposto.ICMS.modBC, dbiMargemValorAgregado);
    EXPECT_EQ(imposto.ICMS.modBCST, dbisPrecoTabelado);
    EXPECT_EQ(imposto.ICMS.motDesICMS, mdiTaxi);
    EXPECT_EQ(imposto.IPI.CST, ipi00);
    EXPECT_EQ(imposto.PIS.CST, pis01);
    EXPECT_EQ(imposto.COFINS.CST, cof01);
    EXPECT_EQ(imposto.IBSCBS.CST, cstibsVazio);
    EXPECT_EQ(imposto.IBSCBS.gIBSCBS.gTribRegular.CSTReg, cstibsVazio);
    EXPECT_EQ(imposto.IBSCBS.gCredPresIBSZFM.tpCredPresIBSZFM, tcpzVazio);
    EXPECT_EQ(imposto.vTotTrib, Currency(0));
    EXPECT_EQ(imposto.ICMS.vICMS, Currency(0));
    EXPECT_EQ(imposto.IBSCBS.gIBSCBS.vBC, 0.0);
    EXPECT_EQ(imposto, TImposto{});
}

TEST(NFeImposto, ACopyCarriesEveryGroupAndIsIndependent) {
    TDetItem item;
    item.Imposto.ICMS.CST = cst10;
    item.Imposto.ICMS.pICMSST = Currency(18);
    item.Imposto.IPI.cEnq = "999";
    item.Imposto.IBSCBS.cClassTrib = "000001";
    item.Imposto.IBSCBS.gIBSCBS.gCBS.gRed.pAliqEfet = 0.9;
    item.Imposto.IBSCBS.gCredPresIBSZFM.competApur = TDateTime(46000);

    TImposto copia = item.Imposto;
    EXPECT_EQ(copia, item.Imposto);
    // Changing the deepest value in the copy must show in the comparison and leave the source at
    // 0.9. If the copy shared its groups with the source, both would read 1.
    copia.IBSCBS.gIBSCBS.gCBS.gRed.pAliqEfet = 1;
    EXPECT_NE(copia, item.Imposto);
    EXPECT_EQ(item.Imposto.IBSCBS.gIBSCBS.gCBS.gRed.pAliqEfet, 0.9);

    // A tax item is usable through its base type, which must be polymorphic for this cast to
    // compile and find the real type.
    const TNFeObjeto* objeto = &item;
    EXPECT_NE(dynamic_cast<const TDetItem*>(objeto), nullptr);
}

}  // namespace
