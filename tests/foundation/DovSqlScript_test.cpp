/*
 * Checks how a SQL script is cut into statements and how those statements run against a Firebird
 * database set up by the test fixture. Splitting is tested on text alone, and the running test
 * depends on the same rules, since its script switches terminators around a trigger. The database
 * tests create their TargetDatabase first, because the query helpers take no connection argument.
 */
#include "foundation/DovSqlScript.h"

#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlScript, SplitsStatementsAtTheirTerminators) {
    struct Case {
        const char* script;
        std::vector<std::string> statements;
    };
    // A semicolon inside quotes or a comment does not split, and pieces without a statement are
    // dropped. SET TERM, SET NAMES, the dialect line and COMMIT vanish too, whereas SET GENERATOR
    // is kept.
    const Case cases[] = {
        {"CREATE TABLE A (X INTEGER);\nCREATE TABLE B (Y INTEGER)", {"CREATE TABLE A (X INTEGER)", "CREATE TABLE B (Y INTEGER)"}},
        {"INSERT INTO A VALUES ('a;b');  ;\n", {"INSERT INTO A VALUES ('a;b')"}},
        {"/* a; b */ -- c;\nSELECT 1 FROM X;", {"/* a; b */ -- c;\nSELECT 1 FROM X"}},
        {"-- only a comment;\n", {}},
        {"SET SQL DIALECT 3;\nSET NAMES UTF8;\nCOMMIT WORK;\nSET GENERATOR G TO 5;",
         {"SET GENERATOR G TO 5"}},
        {"SET TERM ^ ;\nCREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 1; END^\nSET TERM ; ^\nSELECT 1 FROM A;",
         {"CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 1; END", "SELECT 1 FROM A"}},
        {"SELECT 'it''s;' FROM \"A;B\";", {"SELECT 'it''s;' FROM \"A;B\""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DovSqlScript::SplitStatements(c.script), c.statements) << c.script;
    }
}

TEST(SqlScript, TheSchemaFixtureMakesADatabase) {
    TestSupport::TargetDatabase db;
    EXPECT_EQ(VarToStr(SelectValue("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")), "WIN1252");
    for (const char* table : {"TGerUsuario", "TGerParametros"}) {
        EXPECT_TRUE(TableIsEmpty(table)) << table;
    }
}

TEST(SqlScript, RunsTriggersAndNamesTheFailingStatement) {
    TestSupport::TargetDatabase db;
    const char* script = R"(
CREATE TABLE TstA (Id INTEGER NOT NULL, Nome VARCHAR(20));
CREATE SEQUENCE TstA_Gen;
SET TERM ^ ;
CREATE TRIGGER TstA_BI FOR TstA BEFORE INSERT AS
BEGIN
  IF (NEW.Id IS NULL OR NEW.Id = 0) THEN NEW.Id = GEN_ID(TstA_Gen, 1);
  NEW.Nome = UPPER(NEW.Nome);
END^
SET TERM ; ^
INSERT INTO TstA (Id, Nome) VALUES (0, 'ação');
)";
    // The table, sequence, trigger and insert make four; the two SET TERM lines are not counted.
    EXPECT_EQ(DovSqlScript::RunScript(db.Connection(), script), 4);
    IQueryPtr q = Query("SELECT Id, Nome FROM TstA");
    // The row goes in with Id 0, so the trigger draws the first value, 1, from the new sequence.
    EXPECT_EQ(q->FieldByName("Id").AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("Nome").AsString(), "AÇÃO");

    try {
        // TstA already exists from the script above, so the second statement is the one that
        // fails; the message counts from 1.
        DovSqlScript::RunScript(db.Connection(), "CREATE TABLE TstB (X INTEGER);\nCREATE TABLE TstA (X INTEGER);");
        FAIL();
    } catch (const EFirebirdError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Comando 2 do script falhou: ", 0), 0u) << e.what();
        EXPECT_NE(e.GdsCode(), 0);
    }
    EXPECT_TRUE(TableIsEmpty("TstB"));  // statements before the failure stay

    db.Connection().StartTransaction();
    // A transaction is already open on the connection here, and the call must raise; the rollback
    // closes it before the next check.
    EXPECT_THROW(DovSqlScript::RunScript(db.Connection(), "SELECT 1 FROM RDB$DATABASE;"), EDatabaseError);
    db.Connection().Rollback();
    EXPECT_THROW(DovSqlScript::RunScriptFile(db.Connection(), "/no/such/script.sql"), EInOutError);
}

}  // namespace
