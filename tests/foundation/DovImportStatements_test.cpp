// The statements an import runs: each statement text prepared once for the
// whole import, shared by every builder on its connection, kept through rows
// the database refuses, and freed when the import ends or the connection
// goes.

#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovTableDefinitions.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

const char* const ExtraDdl = R"(
CREATE TABLE TstPlano (
  Id     INTEGER NOT NULL,
  Nome   VARCHAR(10),
  Qtde   INTEGER,
  IdPai  INTEGER,
  CONSTRAINT TSTPLANO_PK PRIMARY KEY (Id)
);
CREATE TABLE TstPlanoPai (IdPai INTEGER NOT NULL PRIMARY KEY);
ALTER TABLE TstPlano ADD CONSTRAINT FK_TSTPLANO_PAI FOREIGN KEY (IdPai) REFERENCES TstPlanoPai (IdPai);
)";

class ImportStatementsTest : public ::testing::Test {
protected:
    ImportStatementsTest() : Db(ExtraDdl), C(Db.Connection()) {
        // The table's definition is read before anything is counted.
        TableDefinitions.GetTable("TstPlano", C);
    }

    // A row as records write it: a builder of its own for each.
    void insert(int id, const Variant& qtde = 1, const Variant& idPai = Variant::Null()) {
        TQueryBuilder b(&C);
        b.Start(qkInsert, "TstPlano");
        b.AddField("Id", id);
        b.AddField("Nome", "N" + std::to_string(id));
        b.AddField("Qtde", qtde);
        if (!idPai.IsNull()) {
            b.AddField("IdPai", idPai);
        }
        b.Execute();
    }
    void rename(int id, const std::string& nome) {
        TQueryBuilder b(&C);
        b.Start(qkUpdate, "TstPlano");
        b.AddField("Nome", nome);
        b.AddWhere("Id", id);
        b.Execute();
    }
    // Counted on another connection, so that no statement of C's is made.
    int stored() {
        auto other = Db.OpenSecondConnection();
        TSQLQuery q(other.get());
        q.SQL().SetText("SELECT COUNT(*) FROM TstPlano");
        q.Open();
        return q.Fields(0).AsInteger();
    }
    uint64_t prepared() const { return C.PrepareCount() - FPrepares; }
    void countFromHere() { FPrepares = C.PrepareCount(); }

    TestSupport::TargetDatabase Db;
    TSQLConnection& C;

private:
    uint64_t FPrepares = 0;
};

// Builders of one shape share one prepared statement for the whole import,
// across commits; each other table, kind or column list has its own.
TEST_F(ImportStatementsTest, EachShapeIsPreparedOncePerImport) {
    {
        DovKeys::TImportacao importacao(C);
        EXPECT_TRUE(C.ImportStatementsOpen());
        countFromHere();
        C.StartTransaction();
        insert(1);
        insert(2);
        C.Commit();
        C.StartTransaction();
        insert(3);
        EXPECT_EQ(prepared(), 1u);
        insert(4, 2, 0);  // one more column (IdPai, NULL)
        rename(1, "X");   // another kind
        rename(2, "Y");
        EXPECT_EQ(prepared(), 3u);
        EXPECT_EQ(C.ImportStatementCount(), 3u);
        C.Rollback();
        insert(5);
        EXPECT_EQ(prepared(), 3u);
    }
    EXPECT_FALSE(C.ImportStatementsOpen());
    EXPECT_EQ(C.ImportStatementCount(), 0u);
    EXPECT_EQ(stored(), 3);
}

// A row the database refuses leaves the import's statement prepared: the
// next row of that shape runs it as it is. Outside an import the failed
// statement is prepared again, as it always was.
TEST_F(ImportStatementsTest, ARefusedRowLeavesTheStatementForTheNext) {
    TQueryBuilder pai(&C);
    pai.Start(qkInsert, "TstPlanoPai");
    pai.AddField("IdPai", 7);
    pai.Execute();
    struct Case {
        const char* Name;
        int Id;
        Variant Qtde;
        Variant IdPai;
        TDatabaseErrorKind Kind;
    };
    const Case cases[] = {
        {"key taken", 1, 1, 7, TDatabaseErrorKind::Constraint},
        {"no such parent", 10, 1, 8, TDatabaseErrorKind::Constraint},
        {"too big a number", 11, int64_t(1) << 40, 7, TDatabaseErrorKind::BadValue},
    };
    {
        DovKeys::TImportacao importacao(C);
        insert(1, 1, 7);
        countFromHere();
        int next = 2;
        for (const Case& k : cases) {
            SCOPED_TRACE(k.Name);
            try {
                insert(k.Id, k.Qtde, k.IdPai);
                ADD_FAILURE() << "the row was written";
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(e.Kind(), k.Kind) << e.what();
            }
            insert(next++, 1, 7);
            EXPECT_EQ(prepared(), 0u);
        }
    }
    EXPECT_EQ(stored(), 4);

    insert(20, 1, 7);
    countFromHere();
    EXPECT_THROW(insert(20, 1, 7), EDatabaseError);
    insert(21, 1, 7);
    EXPECT_EQ(prepared(), 1u);
    EXPECT_EQ(C.ImportStatementCount(), 0u);
}

// When the import ends its statements are freed on the server too (seen
// from another connection in the monitoring tables): nothing it prepared
// stays open there.
TEST_F(ImportStatementsTest, TheImportsStatementsGoWithIt) {
    TSQLQuery who(&C);
    who.SQL().SetText("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    who.Open();
    const int64_t attachment = who.Fields(0).AsLargeInt();
    auto other = Db.OpenSecondConnection();
    auto onTheServer = [&] {
        TSQLQuery q(other.get());
        q.SQL().SetText("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = :ID "
                        "AND MON$SQL_TEXT CONTAINING 'TstPlano'");
        q.ParamByName("ID").SetAsLargeInt(attachment);
        q.Open();
        return q.Fields(0).AsInteger();
    };
    const size_t before = C.CachedStatementCount();
    {
        DovKeys::TImportacao importacao(C);
        insert(1);
        rename(1, "X");
        EXPECT_EQ(C.ImportStatementCount(), 2u);
        EXPECT_EQ(C.CachedStatementCount(), before + 2);
        EXPECT_EQ(onTheServer(), 2);
    }
    EXPECT_EQ(C.CachedStatementCount(), before);
    EXPECT_EQ(onTheServer(), 0);
}

// Outside an import nothing is kept as an import's statement.
TEST_F(ImportStatementsTest, OutsideAnImportNothingIsTheImports) {
    insert(1);
    rename(1, "X");
    EXPECT_FALSE(C.ImportStatementsOpen());
    EXPECT_EQ(C.ImportStatementCount(), 0u);
    EXPECT_GE(C.CachedStatementCount(), 2u);
}

// A connection closed in the middle of an import lets go of the import's
// statements; the rows after it fail as rows without a connection, and
// once it is open again the import prepares its statements afresh.
TEST_F(ImportStatementsTest, AConnectionClosedMidImportIsNoCrash) {
    DovKeys::TImportacao importacao(C);
    insert(1);
    C.Close();
    EXPECT_EQ(C.CachedStatementCount(), 0u);
    EXPECT_THROW(insert(2), EDatabaseError);
    C.Open();
    countFromHere();
    insert(2);
    insert(3);
    EXPECT_EQ(prepared(), 1u);
    EXPECT_EQ(C.ImportStatementCount(), 1u);
    EXPECT_EQ(stored(), 3);
}

// An attachment the server ends while the import runs (an administrator
// deleting it from the monitoring tables) leaves no statement that could
// still be run: every one is let go at once, and the connection closes.
TEST_F(ImportStatementsTest, ALostConnectionLetsGoOfEveryStatement) {
    auto other = Db.OpenSecondConnection();
    {
        DovKeys::TImportacao importacao(C);
        insert(1);
        rename(1, "X");
        ASSERT_GE(C.CachedStatementCount(), 2u);
        TSQLQuery who(&C);
        who.SQL().SetText("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
        who.Open();
        TSQLQuery kill(other.get());
        kill.SQL().SetText("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID");
        kill.ParamByName("ID").SetAsLargeInt(who.Fields(0).AsLargeInt());
        kill.ExecSQL();
        try {
            insert(2);
            ADD_FAILURE() << "the attachment still works";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Kind(), TDatabaseErrorKind::ConnectionLost) << e.what();
        }
        EXPECT_EQ(C.CachedStatementCount(), 0u);
    }
    EXPECT_NO_THROW(C.Close());
    C.Open();
    EXPECT_EQ(stored(), 1);
}

}  // namespace
