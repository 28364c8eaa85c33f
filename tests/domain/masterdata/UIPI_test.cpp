#include "domain/masterdata/UIPI.h"

#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

TEST(IPICodigos, EverySituationHasItsCodeText) {
    struct Caso {
        TCSTIpi CST;
        const char* Codigo;
    };
    const Caso casos[] = {
        {TCSTIpi::ipi00, "00"}, {TCSTIpi::ipi49, "49"}, {TCSTIpi::ipi50, "50"}, {TCSTIpi::ipi99, "99"},
        {TCSTIpi::ipi01, "01"}, {TCSTIpi::ipi02, "02"}, {TCSTIpi::ipi03, "03"}, {TCSTIpi::ipi04, "04"},
        {TCSTIpi::ipi05, "05"}, {TCSTIpi::ipi51, "51"}, {TCSTIpi::ipi52, "52"}, {TCSTIpi::ipi53, "53"},
        {TCSTIpi::ipi54, "54"}, {TCSTIpi::ipi55, "55"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(CSTIpiToStr(c.CST), c.Codigo);
        TCSTIpi lido = TCSTIpi::ipi99;
        EXPECT_TRUE(TryStrToCSTIpi(c.Codigo, lido)) << c.Codigo;
        EXPECT_EQ(lido, c.CST) << c.Codigo;
    }
    for (const char* fora : {"", "7", "06", "56", " 50", "AB"}) {
        TCSTIpi lido = TCSTIpi::ipi99;
        EXPECT_FALSE(TryStrToCSTIpi(fora, lido)) << fora;
        EXPECT_EQ(StrToCSTIpi(fora), TCSTIpi::ipi00) << fora;
    }
}

TEST(IPIRegistro, KeyIsTheNCM) {
    auto ipi = TIPI::Create();
    ipi->NCM = "30049099";
    TPrimaryKey chave = ipi->GetPrimaryKey();
    ASSERT_EQ(chave.size(), 2u);
    EXPECT_EQ(chave[0].AsString(), "NCM");
    EXPECT_EQ(chave[1].AsString(), "30049099");
}

TEST(IPIBanco, SaveWritesWhenInsertingOrEditingOnly) {
    TestSupport::TargetDatabase db;
    auto ipi = TIPI::Create();
    ipi->NCM = "30049099";
    ipi->CST = TCSTIpi::ipi52;
    ipi->Aliquota = 6.5;
    ipi->Save();
    EXPECT_EQ(SelectValue("SELECT CST FROM TIPI WHERE NCM='30049099'").AsString(), "52");

    ipi->State = rsEditing;
    ipi->CST = TCSTIpi::ipi02;
    ipi->Aliquota = 0;
    ipi->Save();
    EXPECT_EQ(SelectValue("SELECT CST FROM TIPI WHERE NCM='30049099'").AsString(), "02");
    EXPECT_EQ(SelectValue("SELECT COUNT(*) FROM TIPI").AsInteger(), 1);

    for (TRecordState estado : {rsViewing, rsDeleting}) {
        ipi->State = estado;
        ipi->CST = TCSTIpi::ipi99;
        ipi->Save();
        EXPECT_EQ(SelectValue("SELECT CST FROM TIPI WHERE NCM='30049099'").AsString(), "02");
    }
    EXPECT_EQ(SelectValue("SELECT COUNT(*) FROM TIPI").AsInteger(), 1);

    ExecSQL("UPDATE TIPI SET CST = '99 ', Aliquota = 12.5");
    IQueryPtr q = Query("SELECT * FROM TIPI");
    auto lido = TIPI::Create();
    lido->LoadFromDataSet(q->DataSet());
    EXPECT_EQ(lido->NCM, "30049099");
    EXPECT_EQ(lido->CST, TCSTIpi::ipi99);
    EXPECT_DOUBLE_EQ(lido->Aliquota, 12.5);
}
