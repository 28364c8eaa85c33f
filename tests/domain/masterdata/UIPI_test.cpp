/*
 * Checks the IPI tax record: its primary key, the states in which Save writes, and how a stored
 * row is read back. The database test takes one record through a chain of steps, so each block
 * relies on the row and the State left by the block before it. Plain SQL reads or changes the
 * table between steps.
 */
#include "domain/masterdata/UIPI.h"

#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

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
    ipi->CST = ipi52;
    ipi->Aliquota = 6.5;
    ipi->Save();
    EXPECT_EQ(SelectValue("SELECT CST FROM TIPI WHERE NCM='30049099'").AsString(), "52");

    ipi->State = rsEditing;
    ipi->CST = ipi02;
    ipi->Aliquota = 0;
    ipi->Save();
    EXPECT_EQ(SelectValue("SELECT CST FROM TIPI WHERE NCM='30049099'").AsString(), "02");
    EXPECT_EQ(SelectValue("SELECT COUNT(*) FROM TIPI").AsInteger(), 1);

    for (TRecordState estado : {rsViewing, rsDeleting}) {
        ipi->State = estado;
        ipi->CST = ipi99;
        ipi->Save();
        EXPECT_EQ(SelectValue("SELECT CST FROM TIPI WHERE NCM='30049099'").AsString(), "02");
    }
    EXPECT_EQ(SelectValue("SELECT COUNT(*) FROM TIPI").AsInteger(), 1);

    // The blank after 99 does not stop the text from matching ipi99.
    ExecSQL("UPDATE TIPI SET CST = '99 ', Aliquota = 12.5");
    IQueryPtr q = Query("SELECT * FROM TIPI");
    auto lido = TIPI::Create();
    lido->LoadFromDataSet(q->DataSet());
    EXPECT_EQ(lido->NCM, "30049099");
    EXPECT_EQ(lido->CST, ipi99);

    // Only CST changes, so Aliquota keeps the 12.5 set above; the unknown '7' loads as ipi00 and
    // raises nothing.
    ExecSQL("UPDATE TIPI SET CST = '7'");  // not an IPI situation
    IQueryPtr fora = Query("SELECT * FROM TIPI");
    lido->LoadFromDataSet(fora->DataSet());
    EXPECT_EQ(lido->CST, ipi00);
    EXPECT_DOUBLE_EQ(lido->Aliquota, 12.5);
}
