/*
 * Runs the Firebird helper layer against a real test database: generators, formatted queries,
 * deletes, constraints, thread transactions, connection cloning and the server clock. Fixture
 * tests go through the current connection that the fixture's database supplies, so NewQuery and
 * the free functions need no connection argument there. Plain tests cover what needs no server:
 * literal formatting, text wrapping, and the mapping of errors to framework exceptions. That
 * mapping is a separate step: a query reports a foreign key failure as the server's own error, and
 * RaiseDatabaseError turns it into EForeignKeyViolation. Lock conflicts already leave the query as
 * EFirebirdDeadlock.
 */
#include "foundation/DovFirebird.h"

#include "foundation/DovConnectionPool.h"
#include "platform/SysUtils.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// Tables of these tests' own beside the ERP schema: a parent and a child
// bound by a foreign key.
const char* const ExtraDdl = R"(
CREATE TABLE TstPai (IdPai INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(40));
CREATE TABLE TstFilho (IdFilho INTEGER NOT NULL PRIMARY KEY, IdPai INTEGER,
  CONSTRAINT FK_TSTFILHO_PAI FOREIGN KEY (IdPai) REFERENCES TstPai (IdPai));
CREATE TABLE TstSolto (Id INTEGER NOT NULL, Ref INTEGER);
)";

// GoogleTest builds a new fixture for each test, so a test has to insert the rows it relies on. Db
// must outlive the queries a test makes, which holds because they are locals of the test body.
class DovFirebirdTest : public ::testing::Test {
protected:
    DovFirebirdTest() : Db(ExtraDdl) {}

    // Binds the values as parameters, so names need no quoting. With no transaction started by the
    // test, the row is there for the statements that follow.
    static void addUser(int id, const std::string& name) {
        IQueryPtr q = NewQuery();
        q->SQL().SetText("INSERT INTO TGerUsuario (IdUsuario, Nome) VALUES (:Id, :Nome)");
        q->ParamByName("Id").SetAsInteger(id);
        q->ParamByName("Nome").SetAsString(name);
        q->ExecSQL();
    }

    TestSupport::TargetDatabase Db;
};

// RecordExists takes a bare condition, without the word WHERE.
TEST_F(DovFirebirdTest, TableIsEmptyCountsTheRows) {
    EXPECT_TRUE(TableIsEmpty("TGerUsuario"));
    addUser(1, "ANA");
    EXPECT_FALSE(TableIsEmpty("TGerUsuario"));
    EXPECT_TRUE(RecordExists("TGerUsuario", "IdUsuario = 1"));
    EXPECT_FALSE(RecordExists("TGerUsuario", "IdUsuario = 2"));
}

// The numbers build on each other, so the order of calls matters: creation returns 0, the next
// call 1, a step of 10 gives 11, and a plain GenId then gives 12. SetGenerator stores the current
// value, so the next GenId returns one more than what was set.
TEST_F(DovFirebirdTest, GeneratorsAreCreatedOnFirstUse) {
    EXPECT_FALSE(GeneratorExists("TGerUsuario_Gen"));
    EXPECT_EQ(GenIdAutoCreate("TGerUsuario_Gen"), 0);  // made, not advanced
    // Lookup ignores case: the generator was created under a mixed-case name.
    EXPECT_TRUE(GeneratorExists("tgerusuario_gen"));
    EXPECT_EQ(GenIdAutoCreate("TGerUsuario_Gen"), 1);
    EXPECT_EQ(GenIdAutoCreateStep("TGerUsuario_Gen", 10), 11);
    EXPECT_EQ(GenId("TGerUsuario_Gen"), 12);

    SetGenerator("TGerUsuario_Gen", 100);
    EXPECT_EQ(GenId("TGerUsuario_Gen"), 101);
    SetGenerator("TNovo_Gen", 5);  // made when missing
    EXPECT_EQ(GenId("TNovo_Gen"), 6);
    DropGenerator("TNovo_Gen");
    EXPECT_FALSE(GeneratorExists("TNovo_Gen"));
    DropGenerator("TNovo_Gen");  // gone already: nothing happens

    // Only the AutoCreate routines and SetGenerator make a missing generator; GenId leaves the
    // server's error to the caller.
    EXPECT_THROW(GenId("Missing_Gen"), EDatabaseError);
    // A generator name is checked as an identifier before use: empty text, a leading digit, a
    // blank or punctuation is refused with DovInvalidArgument rather than a database error.
    for (const char* bad : {"", "X, 1) FROM RDB$DATABASE; --", "1ABC", "A B"}) {
        EXPECT_THROW(GenIdAutoCreate(bad), DovInvalidArgument) << bad;
    }
}

// The second call must find the generator before the surrounding transaction commits, and the
// third must go on counting after the commit.
TEST_F(DovFirebirdTest, GeneratorMadeInsideATransaction) {
    StartThreadTransaction();
    EXPECT_EQ(GenIdAutoCreate("TDentro_Gen"), 0);
    EXPECT_EQ(GenIdAutoCreate("TDentro_Gen"), 1);
    CommitThreadTransaction();
    EXPECT_EQ(GenIdAutoCreate("TDentro_Gen"), 2);
}

// From -10 one step gives -9. Read as an unsigned 32-bit number the same bits would come out as
// 4294967287.
TEST_F(DovFirebirdTest, GenIdReadsThe32BitValueSignExtended) {
    SetGenerator("TNeg_Gen", -10);
    EXPECT_EQ(GenId("TNeg_Gen"), -9);
}

// Query runs its text through the formatter even without arguments, so a literal percent sign must
// be doubled; the single one before the quote is taken as a broken specifier and raises
// EConvertError. ExecSQL sends its text as written, where one percent sign is right.
TEST_F(DovFirebirdTest, QueryTextIsAFormatPatternAndExecSqlIsNot) {
    addUser(1, "ANA");
    addUser(2, "BETO");
    EXPECT_THROW(Query("SELECT Nome FROM TGerUsuario WHERE Nome LIKE 'A%'"), EConvertError);
    IQueryPtr q = Query("SELECT Nome FROM TGerUsuario WHERE Nome LIKE 'A%%'");
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("Nome").AsString(), "ANA");
    EXPECT_EQ(ExecSQL("DELETE FROM TGerUsuario WHERE Nome LIKE 'B%'"), 1);
    EXPECT_TRUE(RecordExists("TGerUsuario", "IdUsuario = 1"));
}

// The application's decimal separator is a comma, which would break a number inside SQL.
// ExecSQLFmt therefore writes 1.5 as "1.50", while QueryFmt follows the locale and writes "1,50".
// Callers that put fractions into a QueryFmt statement must allow for that.
TEST_F(DovFirebirdTest, ExecSqlFmtWritesNumbersWithAPointWhateverTheLocale) {
    ASSERT_EQ(SysUtils::FormatSettings.DecimalSeparator, ',');
    ExecSQLFmt("INSERT INTO TGerParametros (IdParametro, Parametro, Valor) VALUES (1, 'P', '%f')", {1.5});
    EXPECT_EQ(VarToStr(SelectValue("SELECT CAST(Valor AS VARCHAR(20)) FROM TGerParametros")), "1.50");
    IQueryPtr q = QueryFmt("SELECT CAST('%f' AS VARCHAR(10)) AS V FROM RDB$DATABASE", {1.5});
    EXPECT_EQ(q->FieldByName("V").AsString(), "1,50");
}

// Inside the block, :Y names a block variable and not a query parameter, so parameter parsing has
// to be off. With Y set to 4 the block returns 5.
TEST_F(DovFirebirdTest, ExecuteBlockIsNotParsedForParameters) {
    IQueryPtr q = QueryFmt(
        "EXECUTE BLOCK RETURNS (X INTEGER) AS DECLARE Y INTEGER = %d; BEGIN X = :Y + 1; SUSPEND; END", {4});
    EXPECT_FALSE(q->GetParamCheck());
    EXPECT_EQ(q->Fields(0).AsInteger(), 5);
}

// Of users 1 to 4 the condition removes 3 and 4. The blank condition then removes the remaining
// two, so a caller that builds its condition from input must not let it end up blank unless it
// means to clear the table.
TEST_F(DovFirebirdTest, DeleteWhereWithoutConditionEmptiesTheTable) {
    for (int i = 1; i <= 4; ++i) addUser(i, "U" + std::to_string(i));
    EXPECT_EQ(DeleteWhereFmt("TGerUsuario", "IdUsuario > %d", {2}), 2);
    EXPECT_EQ(DeleteWhere("TGerUsuario", "   "), 2);
    EXPECT_TRUE(TableIsEmpty("TGerUsuario"));
}

// Values replace the question marks from left to right, and marks beyond the last value stay. Text
// is quoted with inner quotes doubled, true becomes 'S', and Currency 12345 in ten-thousandths is
// 1.2345, written 1.23. TDateTime 2.5 is two and a half days after 30.12.1899, hence noon on
// 01.01.1900. Inserted text is not scanned again: the mark in 'a?b' survives and 3 goes to the
// next original one, and the percent sign in '50%' is not taken for a specifier.
TEST(FormatSQL, PlacesLiteralsForQuestionMarks) {
    struct Case {
        const char* sql;
        std::vector<Variant> args;
        const char* expected;
    };
    const Case cases[] = {
        {"A = ? AND B = ? AND C = ?", {7, "O'Brien"}, "A = 7 AND B = 'O''Brien' AND C = ?"},
        {"V = ?", {1.5}, "V = 1.50"},
        {"V = ?", {Currency::FromScaled(12345)}, "V = 1.23"},
        {"V = ?", {Variant::Null()}, "V = NULL"},
        {"V = ?", {true}, "V = 'S'"},
        {"V = ?", {TDateTime(2.5)}, "V = '01.01.1900 12:00:00'"},
        {"V = ? AND ?", {"a?b", 3}, "V = 'a?b' AND 3"},
        // Arguments without a "?" fill the text's own specifiers, unquoted.
        {"SELECT * FROM T WHERE X = ? AND %s", {"50%", "Y = 1"}, "SELECT * FROM T WHERE X = '50%' AND Y = 1"},
        {"%d + %d", {1, 2}, "1 + 2"},
        {"sem marcas", {}, "sem marcas"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatSQL(c.sql, c.args), c.expected) << c.sql;
    }
}

// RecNo is a counter and not a position: two Next calls raise it to 3, and First moves back to
// user 1 but leaves it at 3. Only opening the query again starts it at 1.
TEST_F(DovFirebirdTest, RecNoGrowsWithNextAndFirstKeepsIt) {
    for (int i = 1; i <= 3; ++i) addUser(i, "U");
    IQueryPtr q = NewQuery();
    q->SQL().SetText("SELECT * FROM TGerUsuario ORDER BY IdUsuario");
    q->Open();
    EXPECT_EQ(q->RecNo(), 1);
    q->Next();
    q->Next();
    EXPECT_EQ(q->RecNo(), 3);
    q->First();
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_EQ(q->FieldByName("IdUsuario").AsInteger(), 1);
    EXPECT_TRUE(OpenQuery(q));
    EXPECT_EQ(q->RecNo(), 1);
}

// The condition leaves users 2 and 3, and Next moves to 3. Count must report 2 without moving the
// cursor, so the field still reads 3 afterwards.
TEST_F(DovFirebirdTest, CountAsksTheServerAndLeavesTheResult) {
    for (int i = 1; i <= 3; ++i) addUser(i, "U");
    IQueryPtr q = Query("SELECT * FROM TGerUsuario WHERE IdUsuario > 1");
    q->Next();
    EXPECT_EQ(q->Count(), 2);
    EXPECT_EQ(q->FieldByName("IdUsuario").AsInteger(), 3);
}

// The column's type picks the Variant type, even without a value: a NULL text gives an empty
// string and a missing row in an integer column gives 0. A caller therefore cannot tell a missing
// row from a stored zero. A BOOLEAN column yields an empty Variant. The expected texts use the
// locale, as in "2,5" and "17/05/2024".
TEST_F(DovFirebirdTest, SelectValueTypesTheFirstColumn) {
    addUser(1, "ANA");
    struct Case {
        const char* sql;
        TVarType type;
        const char* text;
    };
    const Case cases[] = {
        {"SELECT Nome FROM TGerUsuario WHERE IdUsuario = :Id", varString, "ANA"},
        {"SELECT IdUsuario FROM TGerUsuario WHERE IdUsuario = :Id", varInteger, "1"},
        {"SELECT COUNT(*) FROM TGerUsuario WHERE IdUsuario = :Id", varInt64, "1"},
        {"SELECT CAST(2.5 AS NUMERIC(15,4)) FROM TGerUsuario WHERE IdUsuario = :Id", varDouble, "2,5"},
        {"SELECT CAST('2024-05-17' AS DATE) FROM TGerUsuario WHERE IdUsuario = :Id", varDate, "17/05/2024"},
        {"SELECT Email FROM TGerUsuario WHERE IdUsuario = :Id", varString, ""},   // NULL
        {"SELECT IdUsuario FROM TGerUsuario WHERE IdUsuario = :Id + 1", varInteger, "0"},  // no row
        {"SELECT TRUE FROM TGerUsuario WHERE IdUsuario = :Id", varEmpty, ""},
    };
    for (const Case& c : cases) {
        Variant v = SelectValueParams(c.sql, {1});
        EXPECT_EQ(v.VarType(), c.type) << c.sql;
        EXPECT_EQ(VarToStr(v), c.text) << c.sql;
    }
    // A value without a matching parameter in the statement is refused instead of being ignored.
    EXPECT_THROW(SelectValueParams("SELECT 1 FROM RDB$DATABASE", {1}), DovInvalidArgument);
}

// Field names match in any case, and writing a field raises an error because the query is
// read-only. OpenDataSet reports whether there are rows, not whether the opening worked: it
// returns false for the empty result.
TEST_F(DovFirebirdTest, QueryObjectReadsFieldsAndRefusesToWriteThem) {
    addUser(1, "ANA");
    IQueryPtr q = NewQuery();
    q->SQL().SetText("SELECT IdUsuario, Nome FROM TGerUsuario");
    EXPECT_TRUE(OpenDataSet(q->Query()));
    q->Open();
    EXPECT_TRUE(q->HasField("nome"));
    EXPECT_FALSE(q->HasField("Senha"));
    EXPECT_EQ(VarToStr(q->GetFieldValue("NOME")), "ANA");
    EXPECT_THROW(q->SetFieldValue("Nome", "X"), EDatabaseError);
    q->OpenSQL("SELECT * FROM TGerUsuario WHERE IdUsuario = 2");
    EXPECT_TRUE(q->IsEmpty());
    EXPECT_FALSE(OpenDataSet(q->Query()));
    q->OpenFmt("SELECT * FROM TGerUsuario WHERE IdUsuario = %d", {1});
    EXPECT_EQ(q->RecordCount(), 1);
}

// The statement has at least 300 characters, so lines of 120 need at least three. Joining the
// lines without adding anything must give back the statement, which shows that wrapping only
// inserts breaks and keeps the blank at each line's end.
TEST(DeadlockMessage, WrapsTheStatementAt120Columns) {
    std::string statement = "UPDATE TGerUsuario SET ";
    while (statement.size() < 300) {
        statement += "Coluna" + std::to_string(statement.size()) + " = :Valor, ";
    }
    EFirebirdDeadlock e(statement);
    std::string message = e.what();
    const std::string caption = "Conflito na gravação dos dados! (Deadlock)\n\n";
    ASSERT_EQ(message.substr(0, caption.size()), caption);
    std::istringstream lines(message.substr(caption.size()));
    std::string line, rebuilt;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 120u) << line;
        rebuilt += line;
        ++count;
    }
    EXPECT_GE(count, 3);
    EXPECT_EQ(rebuilt, statement);
}

// The blank or hyphen stays on the line it ends and counts towards the width. At width 9 "aaaa
// bbbb " would need 10 columns and breaks, while the final "bbbb cccc" has no blank after it and
// fits. A word longer than the width stays whole on its own line, and a line break already in the
// text starts the count again.
TEST(WrapText, BreaksAtBlanksTabsAndHyphensOnly) {
    EXPECT_EQ(WrapText("aaaa bbbb cccc", 8), "aaaa \nbbbb \ncccc");
    EXPECT_EQ(WrapText("aaaa bbbb cccc", 9), "aaaa \nbbbb cccc");
    EXPECT_EQ(WrapText("aaaa-bbbb", 6), "aaaa-\nbbbb");
    EXPECT_EQ(WrapText("x\taaaaaaaaaaaa b", 5), "x\t\naaaaaaaaaaaa \nb");
    EXPECT_EQ(WrapText("ção ção", 4), "ção \nção");  // characters, not bytes
    EXPECT_EQ(WrapText("ab\ncd", 3), "ab\ncd");
    // No room at all: a break after every word, and it ends.
    EXPECT_EQ(WrapText("aa bb-cc", 0), "aa \nbb-\ncc");
}

// The first quoted text is the constraint, the second the table, and the text in parentheses the
// key, with its own quotes kept. A part that is missing or not closed stays empty, and the message
// is still built around the gap.
TEST(ForeignKeyViolation, ReadsNamesFromTheServerText) {
    struct Case {
        const char* text;
        const char* constraint;
        const char* table;
        const char* key;
    };
    const Case cases[] = {
        {"violation of FOREIGN KEY constraint \"FK_X\" on table \"TFILHO\"\nForeign key reference target does "
         "not exist\nProblematic key value is (\"IDPAI\" = 5)",
         "FK_X", "TFILHO", "\"IDPAI\" = 5"},
        {"violation of FOREIGN KEY constraint \"FK_X\"", "FK_X", "", ""},
        {"violation of FOREIGN KEY constraint", "", "", ""},
        {"\"unterminated", "", "", ""},
        {"\"A\" \"B\" (open", "A", "B", ""},
    };
    for (const Case& c : cases) {
        EForeignKeyViolation e{std::string(c.text)};
        EXPECT_EQ(e.ConstraintName, c.constraint) << c.text;
        EXPECT_EQ(e.TableName, c.table) << c.text;
        EXPECT_EQ(e.KeyText, c.key) << c.text;
        EXPECT_EQ(std::string(e.what()),
                  std::string("Violação da Chave Estrangeira ") + c.constraint + " da tabela " + c.table + " !");
    }
}

TEST_F(DovFirebirdTest, ForeignKeyFailuresMapToTheFrameworkException) {
    // No parent 99 exists, so the server refuses the row.
    const std::string sql = "INSERT INTO TstFilho (IdFilho, IdPai) VALUES (1, 99)";
    // The query passes the server's error on unchanged.
    try {
        ExecSQL(sql);
        FAIL();
    } catch (const EForeignKeyViolation&) {
        FAIL() << "the query itself does not map foreign keys";
    } catch (const EFirebirdError& e) {
        // The mapping has to happen here, while the server's error is at hand: its codes and text
        // feed the new exception.
        EXPECT_TRUE(IsForeignKeyError(e));
        // Savers map it.
        try {
            RaiseDatabaseError(e, sql, true);
        } catch (const EForeignKeyViolation& fk) {
            EXPECT_EQ(fk.ConstraintName, "FK_TSTFILHO_PAI");
            EXPECT_EQ(fk.TableName, "TSTFILHO");
            EXPECT_EQ(fk.KeyText, "\"IDPAI\" = 99");
            EXPECT_STREQ(fk.what(), "Violação da Chave Estrangeira FK_TSTFILHO_PAI da tabela TSTFILHO !");
            // The SQL code and the server's own code survive the mapping, so handlers that test
            // codes keep working.
            EXPECT_EQ(fk.SqlCode(), -530);
            EXPECT_EQ(fk.GdsCode(), e.GdsCode());
            EXPECT_EQ(fk.Kind(), TDatabaseErrorKind::Constraint);
            // The derived class has a ConstraintName field that hides the base method of the same
            // name. The cast reaches the method, and both must hold the same name.
            EXPECT_EQ(static_cast<const EDatabaseError&>(fk).ConstraintName(), "FK_TSTFILHO_PAI");
        }
    }
    // Deleting a referenced parent.
    ExecSQL("INSERT INTO TstPai (IdPai) VALUES (1)");
    ExecSQL("INSERT INTO TstFilho (IdFilho, IdPai) VALUES (1, 1)");
    try {
        // The same constraint fails from the parent's side too, and the child's constraint name is
        // reported.
        DeleteWhere("TstPai", "IdPai = 1");
        FAIL();
    } catch (const EDatabaseError& e) {
        try {
            RaiseDatabaseError(e, "DELETE", true);
        } catch (const EForeignKeyViolation& fk) {
            EXPECT_EQ(fk.ConstraintName, "FK_TSTFILHO_PAI");
        }
    }
    // Without foreign-key mapping, and for other errors, the error stays.
    try {
        ExecSQL("INSERT INTO TstPai (IdPai) VALUES (1)");
    } catch (const EDatabaseError& e) {
        EXPECT_THROW(RaiseDatabaseError(e, "x", true), EFirebirdError);
        // EXPECT_THROW would also accept a type derived from EFirebirdError, so this second call
        // sorts out the exact one. Handlers are tried in order, which is why the specific types
        // stand before the general one.
        try {
            RaiseDatabaseError(e, "x", true);
        } catch (const EForeignKeyViolation&) {
            FAIL();
        } catch (const EFirebirdDeadlock&) {
            FAIL();
        } catch (const EFirebirdError& same) {
            EXPECT_EQ(same.SqlCode(), -803);  // duplicate key
        }
    }
}

// The mapping reads the kind and the codes the client classified, never the
// message: a text that merely mentions a deadlock or a foreign key is passed
// on as it is, a conflict or a foreign key worded otherwise is mapped.
TEST(DatabaseErrorMapping, DecidesByKindAndCodesNotByText) {
    // Firebird's numeric error codes, which the mapping reads in place of the message.
    constexpr int64_t Deadlock = 335544336, UpdateConflict = 335544451, ForeignKey = 335544466,
                      DsqlError = 335544569;
    struct Case {
        const char* text;
        std::vector<int64_t> codes;
        std::vector<std::string> arguments;
        const char* raised;  // "deadlock", "fk" or "same"
    };
    const Case cases[] = {
        {"update conflicts with concurrent update", {UpdateConflict}, {}, "deadlock"},
        {"conflito", {Deadlock}, {}, "deadlock"},
        {"Column unknown DEADLOCK", {DsqlError}, {}, "same"},
        {"violation of FOREIGN KEY constraint \"FK_A\" on table \"T\"", {}, {}, "same"},
        {"chave estrangeira", {ForeignKey}, {"FK_A", "T"}, "fk"},
    };
    for (const Case& c : cases) {
        EFirebirdError source(c.text, c.codes, -1, "", c.arguments);
        std::string raised;
        try {
            // The inner try puts the error in flight before RaiseDatabaseError is called. What
            // that call throws from inside the handler skips the inner try and reaches the outer
            // handlers, which record its type.
            try {
                throw source;
            } catch (const EDatabaseError& e) {
                RaiseDatabaseError(e, "UPDATE X SET Y = 1", true);
            }
        } catch (const EFirebirdDeadlock& e) {
            raised = "deadlock";
            EXPECT_EQ(e.Kind(), TDatabaseErrorKind::Conflict);
            EXPECT_EQ(e.GdsCodes(), c.codes);
        } catch (const EForeignKeyViolation& e) {
            raised = "fk";
            EXPECT_EQ(e.Kind(), TDatabaseErrorKind::Constraint);
            EXPECT_EQ(e.ConstraintName, "FK_A");
            EXPECT_EQ(static_cast<const EDatabaseError&>(e).ConstraintName(), "FK_A");
            // The constraint name comes from the server's arguments, as the text quotes no names.
            // The table does not: although "T" is among the arguments, the message shows an empty
            // table name.
            EXPECT_STREQ(e.what(), "Violação da Chave Estrangeira FK_A da tabela  !");
        } catch (const EFirebirdError& e) {
            raised = "same";
            EXPECT_EQ(e.Message(), c.text);
        }
        EXPECT_EQ(raised, c.raised) << c.text;
    }
    // Made from a text alone, each keeps its own kind.
    EXPECT_EQ(EFirebirdDeadlock("X").Kind(), TDatabaseErrorKind::Conflict);
    EXPECT_EQ(EForeignKeyViolation(std::string("violation")).Kind(), TDatabaseErrorKind::Constraint);
}

// A named constraint's refusal is told by the error's kind and the name the
// server gave, in any case, never by what the message says.
TEST(ConstraintViolation, IsToldByKindAndConstraintNameNotByText) {
    constexpr int64_t UniqueKey = 335544665, ForeignKey = 335544466, Except = 335544517;
    struct Case {
        const char* text;
        std::vector<int64_t> codes;
        std::vector<std::string> arguments;
        bool violation;
    };
    // The first argument is the constraint name and must match as a whole: TESTPRODUTO_PK12 is not
    // TESTPRODUTO_PK. The last two rows quote the right name in their text but carry no constraint
    // code, so they do not count.
    const Case cases[] = {
        {"o servidor recusou a linha", {UniqueKey}, {"TESTPRODUTO_PK", "TESTPRODUTO"}, true},
        {"recusada", {ForeignKey}, {"testproduto_pk", "TESTPRODUTO"}, true},
        {"TESTPRODUTO_PK", {UniqueKey}, {"TESTPRODUTO_PK12", "TESTPRODUTO"}, false},  // another key
        {"violation of PRIMARY or UNIQUE KEY constraint \"TESTPRODUTO_PK\"", {Except}, {"E_COLISAO"}, false},
        {"violation of PRIMARY or UNIQUE KEY constraint \"TESTPRODUTO_PK\"", {}, {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsConstraintViolation(EFirebirdError(c.text, c.codes, -1, "", c.arguments), "TESTPRODUTO_PK"),
                  c.violation)
            << c.text;
    }
    // An exception that is no database error does not match, whatever its text. An empty name
    // matches nothing, even when the error's own constraint name is empty too.
    EXPECT_FALSE(IsConstraintViolation(DovException("TESTPRODUTO_PK"), "TESTPRODUTO_PK"));
    EXPECT_FALSE(IsConstraintViolation(EDatabaseError("x", TDatabaseErrorKind::Constraint, ""), ""));
    EXPECT_TRUE(IsConstraintViolation(EDatabaseError("x", TDatabaseErrorKind::Constraint, "FK_A"), "fk_a"));
}

// Two connections change the same row in transactions that do not wait.
TEST_F(DovFirebirdTest, AConflictingUpdateBecomesADeadlockWithoutValues) {
    TSQLConnection& main = Db.Connection();
    // The lock setting is applied by closing and reopening the connection. It is essential here:
    // both transactions belong to this one thread, so a waiting update would block on a lock that
    // only a later line of the same test releases.
    main.Close();
    main.Params().SetValue("WaitOnLocks", "False");
    main.Open();
    addUser(1, "ANA");

    auto other = Db.OpenSecondConnection();
    other->StartTransaction();
    IQueryPtr holder = NewQuery(other.get());
    holder->SQL().SetText("UPDATE TGerUsuario SET Nome = :Nome WHERE IdUsuario = :Id");
    holder->ParamByName("Nome").SetAsString("OUTRO");
    holder->ParamByName("Id").SetAsInteger(1);
    // From here the other connection holds an uncommitted change to user 1, and any write to that
    // row from the main connection conflicts.
    holder->ExecSQL();

    main.StartTransaction();
    IQueryPtr q = NewQuery();
    q->SQL().SetText("UPDATE TGerUsuario SET Nome = :Nome WHERE IdUsuario = :Id");
    // A marker value that is easy to search for: the message shows the statement with its
    // parameter names, so bound data must not appear in it.
    q->ParamByName("Nome").SetAsString("SEGREDO-123");
    q->ParamByName("Id").SetAsInteger(1);
    try {
        q->ExecSQL();
        FAIL() << "no conflict";
    } catch (const EFirebirdDeadlock& e) {
        std::string message = e.what();
        EXPECT_EQ(message, "Conflito na gravação dos dados! (Deadlock)\n\n"
                           "UPDATE TGerUsuario SET Nome = :Nome WHERE IdUsuario = :Id");
        EXPECT_EQ(message.find("SEGREDO"), std::string::npos);
        // The server's own wording is kept apart from the message shown to the user.
        EXPECT_NE(e.ServerMessage().find("deadlock"), std::string::npos);
        EXPECT_EQ(e.GdsCode(), 335544336);  // isc_deadlock
        EXPECT_EQ(e.Kind(), TDatabaseErrorKind::Conflict);
    }
    try {
        // The main transaction is still open after the failed update, and the lock is still held.
        // DeleteWhereFmt writes its value into the text, so here the 1 does appear in the message,
        // unlike a bound parameter.
        DeleteWhereFmt("TGerUsuario", "IdUsuario = %d", {1});
        FAIL() << "no conflict";
    } catch (const EFirebirdDeadlock& e) {
        EXPECT_NE(std::string(e.what()).find("DELETE FROM TGerUsuario WHERE IdUsuario = 1"), std::string::npos);
    }
    main.Rollback();
    other->Rollback();
}

// The last two numbers choose the foreign key rules: the pair 1, 2 writes both CASCADE clauses and
// the pair 0, 1 writes neither. Column lists are joined by commas in the order given, so local and
// referenced columns must be listed in matching order.
TEST_F(DovFirebirdTest, ConstraintsAreAddedAndDropped) {
    TConstraint pk = PrimaryKeyConstraint("PK_TSTSOLTO", "TstSolto", {"Id"});
    TConstraint fk = ForeignKeyConstraint("FK_TSTSOLTO_PAI", "TstSolto", {"Ref"}, "TstPai", {"IdPai"}, 1, 2);
    EXPECT_EQ(ConstraintStatement(pk), "ALTER TABLE TstSolto\nADD CONSTRAINT PK_TSTSOLTO PRIMARY KEY(Id)\n");
    EXPECT_EQ(ConstraintStatement(fk),
              "ALTER TABLE TstSolto\nADD CONSTRAINT FK_TSTSOLTO_PAI FOREIGN KEY (Ref)\n"
              "REFERENCES TstPai (IdPai)\nON UPDATE CASCADE\nON DELETE CASCADE\n");
    TConstraint plain = ForeignKeyConstraint("F", "T", {"A", "B"}, "R", {"C", "D"}, 0, 1);
    EXPECT_EQ(ConstraintStatement(plain), "ALTER TABLE T\nADD CONSTRAINT F FOREIGN KEY (A,B)\nREFERENCES R (C,D)\n");

    AddConstraint(pk);
    AddConstraint(fk, &Db.Connection());
    // First the constraint must refuse a reference to the missing parent 7; once that parent
    // exists the same row goes in, and deleting the parent takes the row with it.
    EXPECT_THROW(ExecSQL("INSERT INTO TstSolto (Id, Ref) VALUES (1, 7)"), EDatabaseError);
    ExecSQL("INSERT INTO TstPai (IdPai) VALUES (7)");
    ExecSQL("INSERT INTO TstSolto (Id, Ref) VALUES (1, 7)");
    ExecSQL("DELETE FROM TstPai");  // cascades
    EXPECT_TRUE(TableIsEmpty("TstSolto"));

    // TryDropConstraint answers false when the constraint is already gone, where DropConstraint
    // raises the error.
    EXPECT_TRUE(TryDropConstraint(fk));
    EXPECT_FALSE(TryDropConstraint(fk));
    EXPECT_THROW(DropConstraint(fk), EDatabaseError);
    DropConstraint(pk);
    // The same row twice proves both drops: the repeated Id needs the primary key gone, and parent
    // 99 does not exist.
    ExecSQL("INSERT INTO TstSolto (Id, Ref) VALUES (1, 99)");
    ExecSQL("INSERT INTO TstSolto (Id, Ref) VALUES (1, 99)");
}

// TDateTime counts days, so 5.0 / 86400 is five seconds of tolerance between the server's clock
// and the local one. With the connection closed, the second call can only work from the earlier
// reading and the local clock; it may lie at most one second before the first.
TEST_F(DovFirebirdTest, ServerNowIsReadOnceAndFollowsTheLocalClock) {
    TDateTime first = ServerNow();
    EXPECT_NEAR(first.Value(), SysUtils::Now().Value(), 5.0 / 86400);
    Db.Connection().Close();  // no database needed any more
    TDateTime second = ServerNow();
    EXPECT_GE(second.Value(), first.Value() - 1.0 / 86400);
    Db.Connection().Open();
}

TEST_F(DovFirebirdTest, ThreadTransactionsWorkOnTheCurrentConnection) {
    StartThreadTransactionProc();
    EXPECT_TRUE(Db.Connection().InTransaction());
    EXPECT_EQ(ThreadTransactionDesc().TransactionID, CurrentThreadId());
    EXPECT_EQ(ThreadTransactionDesc().IsolationLevel, 0);
    // Starts do not nest: the second one adds no level, so the single rollback below ends the
    // transaction and removes the user.
    StartThreadTransactionProc();  // already inside: nothing
    addUser(1, "ANA");
    RollbackThreadTransactionProc();
    EXPECT_FALSE(Db.Connection().InTransaction());
    EXPECT_TRUE(TableIsEmpty("TGerUsuario"));

    StartThreadTransaction();
    addUser(2, "BETO");
    CommitThreadTransaction();
    EXPECT_FALSE(TableIsEmpty("TGerUsuario"));
}

// A clone of an open connection comes back open, with its name and parameters copied. Without a
// source the caller gets a connection that is not open.
TEST_F(DovFirebirdTest, CloneConnectionCopiesTheSettings) {
    Db.Connection().ConnectionName = "Destino";
    auto copy = CloneConnection(&Db.Connection());
    EXPECT_TRUE(copy->Connected());
    EXPECT_EQ(copy->ConnectionName, "Destino");
    EXPECT_EQ(copy->Params().Value("DataBase"), Db.Path());
    auto empty = CloneConnection();
    EXPECT_FALSE(empty->Connected());
}

// A plain TEST, since the fixture would provide a connection. The assertion guards the
// precondition: a pool left behind by another test would make the checks below meaningless.
TEST(DovFirebirdNoPool, RoutinesWithoutAPoolFail) {
    ASSERT_EQ(ConnectionPool, nullptr);
    EXPECT_THROW(NewQuery(), DovException);
    EXPECT_THROW(StartThreadTransaction(), DovException);
}

TEST(RecordNotFound, CreateWithIdAddsTheId) {
    ERecordNotFound e = ERecordNotFound::CreateWithId("Usuário não encontrado", 42);
    EXPECT_STREQ(e.what(), "Usuário não encontrado (Id Registro = 42)");
}

// The handler lambda captures nothing, so it reports through these two globals: the last state it
// was given and the number of calls.
bool CursorBusy = false;
int CursorCalls = 0;

TEST_F(DovFirebirdTest, OpeningShowsTheBusyCursorOutsideAWaitScope) {
    SetBusyCursorHandler([](bool busy) {
        CursorBusy = busy;
        ++CursorCalls;
    });
    CursorCalls = 0;
    // An opening calls the handler twice, busy and then idle. The failing query below adds two
    // more calls, which shows that the cursor is also restored when the server rejects the
    // statement.
    Query("SELECT 1 FROM RDB$DATABASE");
    EXPECT_EQ(CursorCalls, 2);
    EXPECT_FALSE(CursorBusy);
    EXPECT_THROW(Query("SELECT nothing FROM RDB$DATABASE"), EDatabaseError);
    EXPECT_EQ(CursorCalls, 4);
    EXPECT_FALSE(CursorBusy);

    // Inside a wait scope the cursor is already busy, so an opening must leave it alone; otherwise
    // the first query would switch it back to idle before the scope ends.
    BeginWaitCursor();
    EXPECT_TRUE(CursorBusy);
    EXPECT_EQ(WaitCursorDepth(), 1);
    CursorCalls = 0;
    Query("SELECT 1 FROM RDB$DATABASE");
    EXPECT_EQ(CursorCalls, 0);
    EndWaitCursor();
    EXPECT_FALSE(CursorBusy);
    EXPECT_EQ(WaitCursorDepth(), 0);
    // The handler is process-wide, so it is removed here to keep later queries from calling it.
    SetBusyCursorHandler(nullptr);
}

}  // namespace
