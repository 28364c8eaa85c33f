/*
 * Drives the SQL builder against a real database and compares both the text it shows and the rows
 * it leaves. Start chooses the statement kind and table, AddField converts a value by the column's
 * definition, Execute sends it, and GetSQL can be read before or after. Builders made without a
 * connection write to the same database the fixture reads. Later tests cover DovKeys, which during
 * an import remembers what columns hold and is kept up to date by what builders execute.
 */
#include "foundation/DovQueryBuilder.h"

#include "foundation/DovConnectionPool.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

namespace {

// Nome, Qtde and Emissao have a NOT NULL twin because empty and zero values convert differently
// there. The twins' defaults ('x', 9, 02.02.2002) differ from the results expected below, so a
// value left out of the statement would show. Preco and Valor differ in precision because
// NUMERIC(9,2) is stored as a 32-bit integer and NUMERIC(15,2) as a 64-bit one, and the builder
// treats the two differently.
const char* const ExtraDdl = R"(
CREATE TABLE TstValores (
  Id         INTEGER NOT NULL,
  Nome       VARCHAR(10),
  NomeNN     VARCHAR(10) DEFAULT 'x' NOT NULL,
  Flag       CHAR(1),
  Qtde       INTEGER,
  QtdeNN     INTEGER DEFAULT 9 NOT NULL,
  Preco      NUMERIC(9,2),
  Valor      NUMERIC(15,2),
  Fator      DOUBLE PRECISION,
  Emissao    DATE,
  EmissaoNN  DATE DEFAULT '02.02.2002' NOT NULL,
  Momento    TIMESTAMP,
  Hora       TIME,
  Obs        BLOB SUB_TYPE TEXT,
  Saldo      NUMERIC(18,4),
  CONSTRAINT TSTVALORES_PK PRIMARY KEY (Id)
);
CREATE SEQUENCE TstValores_Gen;
CREATE TABLE TstCodigos (Id INTEGER NOT NULL PRIMARY KEY, Codigo VARCHAR(6), Fixo CHAR(6),
  SemCaixa VARCHAR(6) CHARACTER SET WIN1252 COLLATE WIN_PTBR);
CREATE TABLE TstPai (IdPai INTEGER NOT NULL PRIMARY KEY);
CREATE TABLE TstFilho (IdFilho INTEGER NOT NULL PRIMARY KEY, IdPai INTEGER,
  CONSTRAINT FK_TSTFILHO_PAI FOREIGN KEY (IdPai) REFERENCES TstPai (IdPai));
)";

class QueryBuilderTest : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, and the row counts and generated keys
    // below rely on these tables starting out empty.
    QueryBuilderTest() : Db(ExtraDdl) {}

    // The stored value of column in row id, as a variant (Null for NULL).
    Variant stored(int id, const std::string& column) {
        TSQLQuery q(&Db.Connection());
        q.SQL().SetText("SELECT " + column + " FROM TstValores WHERE Id = " + std::to_string(id));
        q.Open();
        if (q.IsEmpty()) {
            // An absent row gives the empty Variant, a row whose column is NULL gives Null.
            return Variant();
        }
        return q.Fields(0).Value();
    }
    int rows() {
        TSQLQuery q(&Db.Connection());
        q.SQL().SetText("SELECT COUNT(*) FROM TstValores");
        q.Open();
        return q.Fields(0).AsInteger();
    }

    TestSupport::TargetDatabase Db;
};

std::string text(const Variant& v) { return VarToStr(v); }

// One value into one column: what GetSQL shows for it and what the table
// then holds.
struct ValueCase {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters and digits.
    const char* Name;
    const char* Column;
    Variant Value;
    std::string Literal;   // the value as GetSQL shows it
    Variant Stored;        // Null: the column holds NULL
};

TDateTime date(int y, int m, int d) { return SysUtils::EncodeDate(y, m, d); }

class QueryBuilderValues : public QueryBuilderTest, public ::testing::WithParamInterface<ValueCase> {};

// Writes one row holding the key and the value under test, then checks twice: the literal in the
// statement text and what the table gives back. Both are needed because the text is a rendering
// while the values themselves are bound.
TEST_P(QueryBuilderValues, FormatsByColumnTypeAndStoresTheSame) {
    const ValueCase& c = GetParam();
    TQueryBuilder b;
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 1);
    b.AddField(c.Column, c.Value);
    std::string sql = b.GetSQL();
    // The builder writes a column as the catalogue spells it, so "qtde" and "Qtde" are both
    // expected as QTDE.
    std::string upper = SysUtils::UpperCase(c.Column);
    EXPECT_EQ(sql, "INSERT INTO TstValores (ID, " + upper + ") VALUES (1, " + c.Literal + ")");
    b.Execute();
    Variant got = stored(1, upper);
    // The expected value's type picks the comparison: doubles and dates by value, the rest as
    // text, so that an integer or money value matches even when the column returns it as another
    // variant type.
    if (c.Stored.IsNull()) {
        EXPECT_TRUE(got.IsNull()) << text(got);
    } else if (c.Stored.VarType() == varDouble) {
        EXPECT_DOUBLE_EQ(got.AsDouble(), c.Stored.AsDouble());
    } else if (c.Stored.VarType() == varDate) {
        EXPECT_DOUBLE_EQ(got.AsDateTime().Value(), c.Stored.AsDateTime().Value());
    } else {
        EXPECT_EQ(text(got), text(c.Stored));
    }
}

// One text on either side of the length up to which a blob text is shown inline: 200 characters
// appear as a literal, 300 as the marker :OBS.
const std::string Long300(300, 'a');
const std::string Long200(200, 'b');

// Zero becomes NULL in the nullable Qtde and Preco but stays 0 in QtdeNN and in Valor, which takes
// the floating path. An unreadable text such as "4x2" gives 0, not 42. Money is rounded on its
// scaled integer: 1234567890123456 stands for 123456789012.3456, and two decimals make it
// 1234567890123500, that is 123456789012.35. A double cannot hold 2.675 exactly, yet 2.68 is
// expected.
INSTANTIATE_TEST_SUITE_P(
    Columns, QueryBuilderValues,
    ::testing::Values(
        ValueCase{"NullableIntegerZeroIsNull", "qtde", 0, "NULL", Variant::Null()},
        ValueCase{"NullableIntegerFromText", "Qtde", "42", "42", 42},
        ValueCase{"UnreadableIntegerTextIsZero", "QtdeNN", "4x2", "0", 0},
        ValueCase{"NotNullIntegerZeroIsZero", "QtdeNN", 0, "0", 0},
        ValueCase{"BooleanIntoIntegerIsOneOrZero", "QtdeNN", true, "1", 1},
        ValueCase{"NotNullTextEmptyIsABlank", "NomeNN", "", "' '", " "},
        ValueCase{"NullableTextEmptyIsNull", "Nome", "", "NULL", Variant::Null()},
        ValueCase{"TextCutToTheColumnLength", "Nome", "ABCDEFGHIJKL", "'ABCDEFGHIJ'", "ABCDEFGHIJ"},
        ValueCase{"CutCountsCharacters", "Nome", "ÁÉÍÓÚÇÃÕÂÊXY", "'ÁÉÍÓÚÇÃÕÂÊ'", "ÁÉÍÓÚÇÃÕÂÊ"},
        ValueCase{"QuoteInsideTextIsDoubled", "Nome", "D'Ávila", "'D''Ávila'", "D'Ávila"},
        ValueCase{"DoubleQuoteBecomesABlank", "Nome", "TV 42\"", "'TV 42 '", "TV 42 "},
        ValueCase{"CharacterWin1252LacksIsReplaced", "Nome", "Ação ✓ ok", "'Ação ? ok'", "Ação ? ok"},
        // The five bytes Windows-1252 leaves undefined read as C1 controls,
        // which the column cannot hold: replaced, and the row is written.
        ValueCase{"UndefinedBytesControlsAreReplaced", "Nome", "a\u0081\u008D\u008F\u0090\u009Db", "'a?????b'",
                  "a?????b"},
        ValueCase{"StrayByteOfAnUndefinedCodeIsReplaced", "Nome", "S\x81o", "'S?o'", "S?o"},
        ValueCase{"TrueIntoCharIsS", "Flag", true, "'S'", "S"},
        ValueCase{"FalseIntoCharIsN", "Flag", false, "'N'", "N"},
        ValueCase{"ScaledIntegerFromThousandsMarkedText", "Preco", "1.234,56", "1234.56", 1234.56},
        ValueCase{"ScaledIntegerZeroIsNull", "Preco", 0, "NULL", Variant::Null()},
        ValueCase{"DoubleWithAPointUnderACommaLocale", "Fator", 1234.5, "1234.5", 1234.5},
        ValueCase{"ScaledBigintTakesTheFloatingPath", "Valor", 0, "0", 0.0},
        ValueCase{"EmptyTextIntoDoubleIsNull", "Fator", "", "NULL", Variant::Null()},
        ValueCase{"NullableDateZeroIsNull", "Emissao", 0, "NULL", Variant::Null()},
        ValueCase{"NullableDateUnreadableIsNull", "Emissao", "32/13/2020", "NULL", Variant::Null()},
        ValueCase{"DateFromShortDateText", "Emissao", "25/12/2020", "'25.12.2020'", date(2020, 12, 25)},
        ValueCase{"DateValueDropsTheTime", "Emissao", TDateTime(date(2021, 3, 4) + 0.5), "'04.03.2021'",
                  date(2021, 3, 4)},
        ValueCase{"NotNullDateUnreadableIs1900", "EmissaoNN", "??", "'01.01.1900'", date(1900, 1, 1)},
        ValueCase{"NotNullDateZeroIs1900", "EmissaoNN", 0, "'01.01.1900'", date(1900, 1, 1)},
        ValueCase{"TimestampInWholeSeconds", "Momento", SysUtils::EncodeDateTime(2022, 7, 8, 13, 45, 10, 700),
                  "'08.07.2022 13:45:10'", SysUtils::EncodeDateTime(2022, 7, 8, 13, 45, 10, 0)},
        ValueCase{"NullableTimeMidnightIsNull", "Hora", SysUtils::EncodeTime(0, 0, 0, 0), "NULL",
                  Variant::Null()},
        ValueCase{"TimeFromText", "Hora", "10:20:30", "'10:20:30'", SysUtils::EncodeTime(10, 20, 30, 0)},
        ValueCase{"ShortBlobGoesInlineInTheText", "Obs", Long200, "'" + Long200 + "'", Long200},
        ValueCase{"LongBlobShowsAsAParameter", "Obs", Long300, ":OBS", Long300},
        // The word is a text like any other (a client named "Null"); only a
        // null value is NULL.
        ValueCase{"TextNullIsStoredAsText", "Nome", "NULL", "'NULL'", "NULL"},
        ValueCase{"NullValueIsNull", "Nome", Variant::Null(), "NULL", Variant::Null()},
        ValueCase{"TextNullInABlobIsStoredAsText", "Obs", "NULL", "'NULL'", "NULL"},
        // Money reaches scaled columns as the exact scaled integer.
        ValueCase{"MoneyIntoAScaledBigintIsExact", "Saldo", Currency::FromScaled(1234567890123456LL),
                  "123456789012.3456", Currency::FromScaled(1234567890123456LL)},
        ValueCase{"SmallestMoneyIsExact", "Saldo", Currency::FromScaled(1), "0.0001", Currency::FromScaled(1)},
        ValueCase{"MoneyIntoTwoDecimalsIsRoundedOnItsScaledValue", "Valor", Currency::FromScaled(1234567890123456LL),
                  "123456789012.35", Currency::FromScaled(1234567890123500LL)},
        ValueCase{"MoneyIntoAScaledIntegerIsRoundedOnItsScaledValue", "Preco", Currency::FromScaled(-12345),
                  "-1.23", Currency::FromScaled(-12300)},
        ValueCase{"DoubleIntoAScaledInteger", "Preco", 2.675, "2.68", Currency::FromScaled(26800)}),
    [](const auto& info) { return std::string(info.param.Name); });

// For a floating column the comma merely becomes a point and the thousands point stays, so
// "1.234,56" turns into 1.234.56, which the server refuses. The same text in the scaled column
// Preco gives 1234.56.
TEST_F(QueryBuilderTest, ThousandsMarkedTextIntoADoubleIsRejectedByTheServer) {
    TQueryBuilder b;
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 1);
    b.AddField("Fator", "1.234,56");
    EXPECT_EQ(b.GetSQL(), "INSERT INTO TstValores (ID, FATOR) VALUES (1, 1.234.56)");
    EXPECT_THROW(b.Execute(), EDatabaseError);
    EXPECT_EQ(rows(), 0);
}

TEST_F(QueryBuilderTest, DoubleKeepsItsPointUnderAnyLocale) {
    auto saved = SysUtils::FormatSettings;
    SysUtils::FormatSettings.DecimalSeparator = '.';
    SysUtils::FormatSettings.ThousandSeparator = ',';
    TQueryBuilder b;
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 1);
    b.AddField("Fator", 1234.5);
    // The scaled column is written with as many decimals as it has, hence 99.90 in the text.
    b.AddField("Preco", 99.9);
    std::string sql = b.GetSQL();
    b.Execute();
    // The separators go back before the checks, so a mismatch cannot leave them changed; text and
    // execution have already happened under the other ones.
    SysUtils::FormatSettings = saved;
    EXPECT_EQ(sql, "INSERT INTO TstValores (ID, FATOR, PRECO) VALUES (1, 1234.5, 99.90)");
    EXPECT_DOUBLE_EQ(stored(1, "Fator").AsDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(stored(1, "Preco").AsDouble(), 99.9);
}

// Texts of a source row reach the server only as values: whatever they
// hold, the statement does what the builder built.
TEST_F(QueryBuilderTest, ValuesNeverBecomeStatementText) {
    TQueryBuilder b;
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 1);
    // Bound as a plain text and cut to the column's ten characters, which leaves "x'); DELET" in
    // row 1.
    b.AddField("Nome", "x'); DELETE FROM TstValores; --");
    b.Execute();
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 2);
    // The floating path passes the text on as a value, and the server cannot convert it to a
    // number. Row 2 is therefore not written, and rows 1 and 3 make up the count of two.
    b.AddField("Fator", "1); DELETE FROM TstValores; --");
    EXPECT_THROW(b.Execute(), EDatabaseError);
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 3);
    b.AddField("Preco", "7) ; DELETE FROM TstValores");
    b.Execute();
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(text(stored(1, "Nome")), "x'); DELET");
    EXPECT_DOUBLE_EQ(stored(3, "Preco").AsDouble(), 7.0);  // only digits survive the scaled path
}

TEST_F(QueryBuilderTest, ColumnNamesAsTheCatalogueSpellsThemAndMissingColumnsRefused) {
    TQueryBuilder b;
    b.Start(qkInsert, "TstValores");
    // Blanks around the name and its case do not matter for finding the column.
    b.AddField(" id ", 5);
    b.AddField("nome", "A");
    // The unknown column is refused at once and leaves the fields added before it as they were, so
    // the statement can still be run.
    EXPECT_THROW(b.AddField("Inexistente", 1), EFieldNotFound);
    EXPECT_EQ(b.GetSQL(), "INSERT INTO TstValores (ID, NOME) VALUES (5, 'A')");
    b.Execute();
    EXPECT_EQ(text(stored(5, "Nome")), "A");
}

TEST_F(QueryBuilderTest, UpdateWithWhereTermsDropsTheExtraText) {
    TQueryBuilder b;
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 1);
    b.Execute();
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 2);
    b.Execute();

    // The extra text given to Start serves as the WHERE clause until AddWhere supplies a term;
    // then it is dropped. Here Id=1 gives way to ID=2, so row 1 keeps its NULL.
    b.Start(qkUpdate, "TstValores", "WHERE Id=1");
    b.AddField("Nome", "NOVO");
    b.AddField("Qtde", 3);
    b.AddWhere("id", 2);
    EXPECT_EQ(b.GetSQL(), "UPDATE TstValores SET NOME='NOVO', QTDE=3  WHERE ID=2");
    b.Execute();
    EXPECT_TRUE(stored(1, "Nome").IsNull());
    EXPECT_EQ(text(stored(2, "Nome")), "NOVO");

    b.Start(qkUpdate, "TstValores", "WHERE Id=1");
    b.AddField("Nome", "EXTRA");
    EXPECT_EQ(b.GetSQL(), "UPDATE TstValores SET NOME='EXTRA' WHERE Id=1");
    b.Execute();
    EXPECT_EQ(text(stored(1, "Nome")), "EXTRA");

    b.Start(qkDelete, "TstValores");
    b.AddWhere("Nome", "O'Hara");
    // AddWhereText takes a ready condition and joins it with AND, while AddWhere quotes its value.
    // No row is called O'Hara, so both rows survive the delete.
    b.AddWhereText("Id > 0");
    EXPECT_EQ(b.GetSQL(), "DELETE FROM TstValores  WHERE NOME='O''Hara' AND Id > 0");
    b.Execute();
    EXPECT_EQ(rows(), 2);
}

TEST_F(QueryBuilderTest, UpdateOrInsertMatchingAndReturning) {
    TQueryBuilder b;
    // What the third argument means depends on the kind: the MATCHING columns here, the RETURNING
    // column for qkInsertReturning, and the trailing clause for qkUpdate.
    b.Start(qkUpdateOrInsert, "TstValores", "Id");
    b.AddField("Id", 1);
    b.AddField("Nome", "UM");
    EXPECT_EQ(b.GetSQL(), "UPDATE OR INSERT INTO TstValores (ID, NOME) VALUES (1, 'UM') MATCHING (Id)");
    b.Execute();
    // The same Id a second time finds the row and updates it, so the count stays at one.
    b.Start(qkUpdateOrInsert, "TstValores", "Id");
    b.AddField("Id", 1);
    b.AddField("Nome", "DOIS");
    b.Execute();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(text(stored(1, "Nome")), "DOIS");

    // Without matching columns the clause is left out, and Firebird then matches by the primary
    // key.
    b.Start(qkUpdateOrInsert, "TstValores");
    b.AddField("Id", 1);
    EXPECT_EQ(b.GetSQL(), "UPDATE OR INSERT INTO TstValores (ID) VALUES (1)");

    b.Start(qkInsertReturning, "TstValores", "Id");
    b.AddField("Id", 7);
    EXPECT_EQ(b.GetSQL(), "INSERT INTO TstValores (ID) VALUES (7) RETURNING Id");
    b.Execute();
    EXPECT_EQ(b.GetReturningInteger(), 7);
}

// A key drawn from its generator inside the statement: in the column's
// place (the value added before for it gives way), returned after Execute,
// and the statement says so.
TEST_F(QueryBuilderTest, AGeneratedKeyIsDrawnInOneStepWithTheRow) {
    TQueryBuilder b;
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 0);
    b.AddField("Nome", "UM");
    // ID keeps the first place it got from AddField although the generator call comes later; just
    // its value is exchanged. The sequence starts fresh, so the three executed statements draw 1,
    // 2 and 3.
    b.AddGeneratedKey("Id", "TstValores_Gen");
    b.AddField("Qtde", 5);
    EXPECT_EQ(b.GetSQL(), "INSERT INTO TstValores (ID, NOME, QTDE) VALUES (GEN_ID(TstValores_Gen, 1), 'UM', 5) RETURNING ID");
    b.Execute();
    EXPECT_EQ(b.GetReturningInteger(), 1);
    EXPECT_EQ(text(stored(1, "Nome")), "UM");
    EXPECT_EQ(stored(1, "Qtde").AsInteger(), 5);

    b.Start(qkInsert, "TstValores");
    b.AddGeneratedKey(" Id ", "TstValores_Gen");
    b.AddField("Nome", "DOIS");
    b.Execute();
    EXPECT_EQ(b.GetReturningInteger(), 2);
    EXPECT_EQ(text(stored(2, "Nome")), "DOIS");

    // The key is newly drawn and matches no stored row, so this statement inserts and the table
    // grows to three.
    b.Start(qkUpdateOrInsert, "TstValores", "Id");
    b.AddField("Id", 0);
    b.AddField("Nome", "TRES");
    b.AddGeneratedKey("Id", "TstValores_Gen");
    EXPECT_EQ(b.GetSQL(),
              "UPDATE OR INSERT INTO TstValores (ID, NOME) VALUES (GEN_ID(TstValores_Gen, 1), 'TRES') MATCHING (Id) "
              "RETURNING ID");
    b.Execute();
    EXPECT_EQ(b.GetReturningInteger(), 3);
    EXPECT_EQ(rows(), 3);
    // A plain statement after it returns nothing of it.
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 10);
    EXPECT_EQ(b.GetSQL(), "INSERT INTO TstValores (ID) VALUES (10)");

    // What cannot take a generated key.
    b.Start(qkInsert, "TstValores");
    // A generator's name stands in the statement as text, because a name cannot be bound like a
    // value. It therefore has to be a plain identifier, and an empty one is refused too.
    EXPECT_THROW(b.AddGeneratedKey("Id", "TstValores_Gen, 1); DELETE FROM TstValores; --"), DovInvalidArgument);
    EXPECT_THROW(b.AddGeneratedKey("Id", ""), DovInvalidArgument);
    EXPECT_THROW(b.AddGeneratedKey("Sem", "TstValores_Gen"), EFieldNotFound);
    // An update has no new row to give the key to, and an insert that already returns another
    // column has no room for the key's own RETURNING.
    b.Start(qkUpdate, "TstValores");
    EXPECT_THROW(b.AddGeneratedKey("Id", "TstValores_Gen"), DovException);
    b.Start(qkInsertReturning, "TstValores", "Nome");
    EXPECT_THROW(b.AddGeneratedKey("Id", "TstValores_Gen"), DovException);
    EXPECT_EQ(rows(), 3);
}

// Inside an import, a key above the highest a column held has nothing
// stored under it; the highest is read once and raised by what the
// builders write, inserts and updates alike. Outside an import, after the
// table's rows were deleted, or with the answer turned off, the database
// decides.
TEST_F(QueryBuilderTest, NothingIsStoredUnderAKeyAboveTheImportsHighest) {
    TSQLConnection& c = Db.Connection();
    c.ExecuteDirect("INSERT INTO TstPai (IdPai) VALUES (1)");
    c.ExecuteDirect("INSERT INTO TstPai (IdPai) VALUES (2)");
    c.ExecuteDirect("INSERT INTO TstPai (IdPai) VALUES (5)");
    c.ExecuteDirect("INSERT INTO TstFilho (IdFilho, IdPai) VALUES (10, 2)");
    // True promises that nothing is stored under the key; false promises nothing and sends the
    // caller to the database. Outside an import the answer is false even though no child has
    // parent 3.
    EXPECT_FALSE(DovKeys::NoneStoredUnder(&c, "TstFilho", "IdPai", 3));
    {
        // The notes last as long as this object, hence the inner block: its end closes the import.
        DovKeys::TImportacao importacao(c);
        // The tables' definitions are read first: only the highest is
        // counted below.
        TableDefinitions.GetTable("TstFilho", c);
        TableDefinitions.GetTable("TstValores", c);
        uint64_t antes = c.ExecuteCount();
        EXPECT_TRUE(DovKeys::NoneStoredUnder(&c, "TstFilho", "IdPai", 3));
        // The single statement is the reading of the highest value, which is 2. The calls after
        // it, including those with zero, a negative key and a text column, are answered without
        // another one.
        EXPECT_EQ(c.ExecuteCount() - antes, 1u);
        EXPECT_FALSE(DovKeys::NoneStoredUnder(&c, "TstFilho", "IdPai", 2));
        EXPECT_FALSE(DovKeys::NoneStoredUnder(&c, "TstFilho", "IdPai", 0));
        EXPECT_FALSE(DovKeys::NoneStoredUnder(&c, "TstFilho", "IdPai", -4));
        EXPECT_FALSE(DovKeys::NoneStoredUnder(&c, "TstValores", "Nome", 3));
        EXPECT_EQ(c.ExecuteCount() - antes, 1u);

        TQueryBuilder b(&c);
        b.Start(qkInsert, "TstFilho");
        b.AddField("IdFilho", 11);
        // The key written equals the highest already known, so 3 is still free afterwards.
        b.AddField("IdPai", 3 - 1);
        b.Execute();
        EXPECT_TRUE(DovKeys::NoneStoredUnder(&c, "TstFilho", "IdPai", 3));
        // The parent row must exist before the child because of the foreign key. It goes into
        // another table, so the note on TstFilho still holds, and the child's insert then raises
        // it to 3.
        c.ExecuteDirect("INSERT INTO TstPai (IdPai) VALUES (3)");
        b.Start(qkInsert, "TstFilho");
        b.AddField("IdFilho", 12);
        b.AddField("IdPai", 3);
        b.Execute();
        EXPECT_FALSE(DovKeys::NoneStoredUnder(&c, "TstFilho", "IdPai", 3));
        EXPECT_TRUE(DovKeys::NoneStoredUnder(&c, "TstFilho", "IdPai", 4));
        b.Start(qkUpdate, "TstFilho");
        b.AddField("IdPai", 5);
        b.AddWhere("IdFilho", 10);
        b.Execute();
        // Nothing is stored under 4, but the update raised the highest to 5. Just that one number
        // is kept, so a gap below it cannot be vouched for.
        EXPECT_FALSE(DovKeys::NoneStoredUnder(&c, "TstFilho", "IdPai", 4));
        EXPECT_TRUE(DovKeys::NoneStoredUnder(&c, "TstFilho", "IdPai", 6));

        // The switch is separate from the import object and has to be turned on again, or the
        // checks that follow would get false whatever the notes hold.
        DovKeys::AnswerFromNotes(false);
        EXPECT_FALSE(DovKeys::NoneStoredUnder(&c, "TstFilho", "IdPai", 6));
        DovKeys::AnswerFromNotes(true);

        b.Start(qkDelete, "TstFilho");
        b.AddWhere("IdFilho", 12);
        b.Execute();
        antes = c.ExecuteCount();
        // After a delete even 100 gets no promise, and the unchanged count shows that the highest
        // is not read again within this import.
        EXPECT_FALSE(DovKeys::NoneStoredUnder(&c, "TstFilho", "IdPai", 100));
        EXPECT_EQ(c.ExecuteCount(), antes);
    }
    // A new import starts with no notes, reads the highest afresh and can answer again.
    DovKeys::TImportacao outra(c);
    EXPECT_TRUE(DovKeys::NoneStoredUnder(&c, "TstFilho", "IdPai", 100));
}

// Inside an import, a text column that compares by its bytes answers "no
// row holds this text" from the texts read once and those the builders
// wrote since; wherever the answer could be wrong (another collation, a text
// that is not plain ASCII or is longer than the column, a raw statement on
// the table) the database decides. Every "none" given agrees with the table.
TEST_F(QueryBuilderTest, NoRowHoldsATextTheImportNeverMet) {
    TSQLConnection& c = Db.Connection();
    c.ExecuteDirect("INSERT INTO TstCodigos (Id, Codigo, Fixo, SemCaixa) VALUES (1, '12345', 'X1', 'abc')");
    c.ExecuteDirect("INSERT INTO TstCodigos (Id, Codigo) VALUES (2, '777  ')");
    c.ExecuteDirect("INSERT INTO TstCodigos (Id, Codigo) VALUES (3, '\xC3\x80" "B')");  // ÀB
    // No import is open yet, so there is no promise although no row holds this text.
    EXPECT_FALSE(DovKeys::NoneStoredWithText(&c, "TstCodigos", "Codigo", "99999"));
    // Asks the table itself, as the truth against which a "none" is checked. The text is bound;
    // the column name has to be joined in, because a name cannot be a parameter.
    auto armazenados = [&c](const char* coluna, const std::string& texto) {
        TSQLQuery q(&c);
        q.SQL().SetText(std::string("SELECT COUNT(*) FROM TstCodigos WHERE ") + coluna + " = :Texto");
        q.ParamByName("Texto").SetAsString(texto);
        q.Open();
        return q.Fields(0).AsInteger();
    };
    struct Case {
        const char* Column;
        std::string Text;
        // False covers two situations: the text is stored, or the notes cannot tell and the
        // database must be asked.
        bool None;
    };
    const Case cases[] = {
        {"Codigo", "99999", true},
        {"Codigo", "12345", false},
        {"Codigo", "12345 ", false},    // trailing blanks do not count
        {"Codigo", "777", false},       // nor those stored
        {"Codigo", " 12345", true},     // leading ones do
        {"Codigo", "AB", true},         // a byte apart from ÀB
        {"Codigo", "Ã" "B", false},  // not plain ASCII: asked
        {"Codigo", "1234567", false},   // longer than the column: asked
        {"Codigo", "", true},
        {"Fixo", "X1", false},          // fixed length, padded
        {"Fixo", "X2", true},
        {"SemCaixa", "xyz", false},     // another collation: asked
        {"Id", "1", false},             // not a text column
    };
    {
        DovKeys::TImportacao importacao(c);
        // Reading the definition beforehand keeps its statements out of the count taken next.
        TableDefinitions.GetTable("TstCodigos", c);
        const uint64_t antes = c.ExecuteCount();
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.Column) + " '" + k.Text + "'");
            EXPECT_EQ(DovKeys::NoneStoredWithText(&c, "TstCodigos", k.Column, k.Text), k.None);
            // A wrong "none" would hide a stored row, so each one is checked against the table. A
            // false merely costs a query and needs no such check.
            if (k.None) {
                EXPECT_EQ(armazenados(k.Column, k.Text), 0);
            }
        }
        // Each column looked at once: its catalogue row and, where it can
        // be answered for, its texts (Codigo and Fixo two readings each,
        // SemCaixa one); besides them only the five checks of the table.
        EXPECT_EQ(c.ExecuteCount() - antes, 5u + 5u);
        // This text was not asked about before, and it is still answered from the notes without a
        // statement.
        const uint64_t depois = c.ExecuteCount();
        EXPECT_TRUE(DovKeys::NoneStoredWithText(&c, "TstCodigos", "Codigo", "88888"));
        EXPECT_EQ(c.ExecuteCount(), depois);

        // What the builders write joins the notes: inserts, updates and
        // updates-or-inserts.
        TQueryBuilder b(&c);
        b.Start(qkInsert, "TstCodigos");
        b.AddField("Id", 4);
        b.AddField("Codigo", "55555");
        b.Execute();
        b.Start(qkUpdate, "TstCodigos");
        b.AddField("Codigo", "66666");
        b.AddWhere("Id", 1);
        b.Execute();
        b.Start(qkUpdateOrInsert, "TstCodigos", "Id");
        b.AddField("Id", 5);
        b.AddField("Codigo", "44444");
        b.Execute();
        // The text "12345" was replaced by the update of row 1 and is no longer stored, yet it
        // stays in the notes. They grow and do not shrink, which can cost a query but cannot give
        // a wrong "none".
        for (const char* escrito : {"55555", "66666", "44444", "12345"}) {
            EXPECT_FALSE(DovKeys::NoneStoredWithText(&c, "TstCodigos", "Codigo", escrito)) << escrito;
        }

        DovKeys::AnswerFromNotes(false);
        EXPECT_FALSE(DovKeys::NoneStoredWithText(&c, "TstCodigos", "Codigo", "88888"));
        DovKeys::AnswerFromNotes(true);

        // A raw statement may write any text: the database answers from then on.
        b.SetSQL("UPDATE TstCodigos SET Codigo = :Codigo WHERE Id = 2");
        b.AddField("Codigo", "88888");
        b.Execute();
        EXPECT_FALSE(DovKeys::NoneStoredWithText(&c, "TstCodigos", "Codigo", "88888"));
        // No row holds "11111", but after the raw statement the notes make no more promises for
        // this table.
        EXPECT_FALSE(DovKeys::NoneStoredWithText(&c, "TstCodigos", "Codigo", "11111"));
    }
    EXPECT_FALSE(DovKeys::NoneStoredWithText(&c, "TstCodigos", "Codigo", "11111"));

    // A statement that added its text before the note began and ran after
    // it was read leaves no "none" the table contradicts.
    DovKeys::TImportacao outra(c);
    // The order matters here: the field is added first, the question then reads the notes, and
    // Execute comes last. The text must be noted when the statement runs; noted at AddField, it
    // would be lost to notes that begin afterwards.
    TQueryBuilder b(&c);
    b.Start(qkInsert, "TstCodigos");
    b.AddField("Id", 6);
    b.AddField("Codigo", "22222");
    EXPECT_TRUE(DovKeys::NoneStoredWithText(&c, "TstCodigos", "Codigo", "22222"));
    b.Execute();
    EXPECT_FALSE(DovKeys::NoneStoredWithText(&c, "TstCodigos", "Codigo", "22222"));
    EXPECT_EQ(armazenados("Codigo", "22222"), 1);
}

TEST_F(QueryBuilderTest, StartNeedsATableName) {
    TQueryBuilder b;
    try {
        // A name made of blanks counts as no name.
        b.Start(qkInsert, "  ");
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Nome da tabela não informado!");
    }
}

TEST(QueryBuilderRaw, TableNameIsTakenFromTheStatementText) {
    // It can stay closed because SetSQL takes the table name from the text alone, without asking
    // the database.
    TSQLConnection unopened;
    struct Case {
        const char* Sql;
        const char* Table;
    };
    const Case cases[] = {
        {"insert into TstA (A) values (1)", "TSTA"},
        {"  UPDATE OR INSERT INTO TstB (A) VALUES (1) MATCHING (A)", "TSTB"},
        {"update TstC set A = 1", "TSTC"},
        {"DELETE FROM TstD WHERE A = 1", "TSTD"},
        {"DELETE * FROM TstE", "TSTE"},
        {"SELECT * FROM TstF", "ANTES"},
    };
    for (const Case& c : cases) {
        TQueryBuilder b(&unopened);
        // Sets a name to be replaced. A SELECT is not among the recognised forms, so the last case
        // keeps "ANTES"; the other names come out in upper case.
        b.Start(qkInsert, "ANTES");
        b.SetSQL(c.Sql);
        EXPECT_EQ(b.GetTableName(), c.Table) << c.Sql;
        EXPECT_EQ(b.Kind(), qkSQL);
    }
}

TEST_F(QueryBuilderTest, RawStatementBindsWholeMarkerNames) {
    TQueryBuilder b;
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 1);
    b.Execute();
    // Replacing :Qtde as mere text would also hit the start of :QtdeNN, so markers must be matched
    // as whole names. The quoted ':Nome' is a literal and stays. IS DISTINCT FROM is needed
    // because row 1 has no name yet: with <> a NULL would make the condition unknown and nothing
    // would be updated.
    b.SetSQL("UPDATE TstValores SET Qtde = :Qtde, QtdeNN = :QtdeNN, Nome = :Nome, Fator = :Fator, "
             "Flag = :Flag WHERE Id = :Id AND Nome IS DISTINCT FROM ':Nome'");
    b.AddField("QtdeNN", 8);
    b.AddField("Qtde", 3);
    // The blanks around the text are trimmed before it is bound in a raw statement.
    b.AddField("Nome", "  O'Hara ");
    b.AddField("Fator", 2.5);
    b.AddField("Flag", true);
    b.AddField("Id", 1);
    EXPECT_EQ(b.GetSQL(),
              "UPDATE TstValores SET Qtde = 3, QtdeNN = 8, Nome = 'O''Hara', Fator = 2.5, Flag = 'S' "
              "WHERE Id = 1 AND Nome IS DISTINCT FROM ':Nome'");
    b.Execute();
    EXPECT_EQ(stored(1, "Qtde").AsInteger(), 3);
    EXPECT_EQ(stored(1, "QtdeNN").AsInteger(), 8);
    EXPECT_EQ(text(stored(1, "Nome")), "O'Hara");
    EXPECT_DOUBLE_EQ(stored(1, "Fator").AsDouble(), 2.5);
    EXPECT_EQ(text(stored(1, "Flag")), "S");
}

TEST_F(QueryBuilderTest, DeleteFmtBindsItsArguments) {
    TQueryBuilder b;
    for (int id : {1, 2, 3}) {
        b.Start(qkInsert, "TstValores");
        b.AddField("Id", id);
        b.AddField("Nome", id == 2 ? "O'Hara" : "OUTRO");
        b.Execute();
    }
    // DeleteFmt runs at once, without Execute. The quotes around %s belong to the placeholder and
    // do not double up with those of the value; row 2 alone meets both conditions.
    b.DeleteFmt("TstValores", "Nome = '%s' AND Id >= %d", {"O'Hara", 2});
    EXPECT_EQ(b.GetSQL(), "DELETE FROM TstValores WHERE Nome = 'O''Hara' AND Id >= 2");
    EXPECT_EQ(rows(), 2);
    // The argument is compared as one whole text, so its OR does not widen the condition and no
    // row goes.
    b.DeleteFmt("TstValores", "Nome = %s", {"x' OR 1=1 --"});
    EXPECT_EQ(rows(), 2);
    // DeleteFrom takes a finished clause, including the word WHERE.
    b.DeleteFrom("TstValores", "WHERE Id = 3");
    EXPECT_EQ(rows(), 1);
}

// A placeholder inside a quoted pattern takes the value too, and the
// specifiers keep their precision and type; what cannot be bound raises
// before anything runs.
TEST_F(QueryBuilderTest, DeleteFmtBindsPlaceholdersInsideQuotesOrRaises) {
    TQueryBuilder b;
    const struct {
        int id;
        const char* nome;
        double preco;
    } rows_[] = {{1, "ABC", 1.23}, {2, "ABD", 4.5}, {3, "XAB", 1.5}, {7, "ZZZ", 9}};
    for (const auto& r : rows_) {
        b.Start(qkInsert, "TstValores");
        b.AddField("Id", r.id);
        b.AddField("Nome", r.nome);
        b.AddField("Preco", r.preco);
        b.Execute();
    }
    struct Bad {
        const char* fmt;
        std::vector<Variant> args;
    };
    // In order: no argument, a text for %d, a placeholder inside a quoted identifier, a quote left
    // open, a percent sign without a type, a width taken from an argument, and a text for %f.
    const Bad bad[] = {
        {"Nome = %s", {}},
        {"Id = %d", {"x"}},
        {"\"%s\" = 1", {"Nome"}},
        {"Nome = '%s", {"A"}},
        {"Id = %", {1}},
        {"Id = %*d", {3, 1}},
        {"Preco = %f", {"caro"}},
    };
    for (const Bad& c : bad) {
        EXPECT_THROW(b.DeleteFmt("TstValores", c.fmt, c.args), EConvertError) << c.fmt;
    }
    EXPECT_EQ(rows(), 4);
    // The doubled %% stands for one percent sign, so the bound pattern is AB%.
    b.DeleteFmt("TstValores", "Nome LIKE '%s%%'", {"AB"});
    EXPECT_EQ(b.GetSQL(), "DELETE FROM TstValores WHERE Nome LIKE 'AB%'");
    EXPECT_EQ(rows(), 2) << "ABC and ABD go, XAB stays";
    // The precision is applied before binding: 1.54 becomes 1.5 and finds row 3, whose price is
    // 1.50.
    b.DeleteFmt("TstValores", "Preco = %.1f", {1.54});
    EXPECT_EQ(b.GetSQL(), "DELETE FROM TstValores WHERE Preco = 1.5");
    EXPECT_EQ(rows(), 1);
    // As text %.3d would give 007, but the value is bound as the number 7. The index in %1:s
    // counts from zero and so picks "ZZZ". No row was given a Flag, so the last condition holds as
    // well.
    b.DeleteFmt("TstValores", "Id = %.3d AND Nome = '%1:s' AND Flag IS NULL", {7, "ZZZ"});
    EXPECT_EQ(b.GetSQL(), "DELETE FROM TstValores WHERE Id = 7 AND Nome = 'ZZZ' AND Flag IS NULL");
    EXPECT_EQ(rows(), 0);
}

TEST_F(QueryBuilderTest, ANumberThatCannotBeWrittenRaisesInsteadOfBindingNothing) {
    TQueryBuilder b;
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 1);
    // These values do not fit the scaled column, and the error comes from AddField, before a
    // statement exists that could run without the value.
    EXPECT_THROW(b.AddField("Preco", std::nan("")), EConvertError);
    EXPECT_THROW(b.AddField("Preco", 1e300), EConvertError);
    EXPECT_THROW(b.AddField("Preco", "99999999999999999999999"), EConvertError);
    EXPECT_EQ(rows(), 0);
}

TEST_F(QueryBuilderTest, ADateTheDatabaseCannotHoldRaisesInsteadOfBecoming1899) {
    TQueryBuilder b;
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 1);
    // One day past the last date of year 9999. That last date itself is accepted further down by
    // the same builder, so a refused value leaves it usable.
    const TDateTime past9999 = TDateTime(SysUtils::EncodeDate(9999, 12, 31).Value() + 1.0);
    EXPECT_THROW(b.AddField("Emissao", past9999), EConvertError);
    EXPECT_THROW(b.AddField("EmissaoNN", TDateTime(past9999.Value() + 1e6)), EConvertError);
    b.AddField("Emissao", SysUtils::EncodeDate(9999, 12, 31));
    EXPECT_NE(b.GetSQL().find("'31.12.9999'"), std::string::npos) << b.GetSQL();
}

// Values with no day (reached from a source's numbers) are refused with the
// conversion error; a nullable date column takes what is not above 0 as
// no date.
TEST_F(QueryBuilderTest, HostileDateValuesRaiseTheConversionError) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* column;
        double value;
    } refused[] = {
        {"Emissao", inf},        {"Emissao", 1e300},    {"EmissaoNN", std::nan("")}, {"EmissaoNN", -inf},
        {"EmissaoNN", -1e300},   {"EmissaoNN", -1e6},   {"EmissaoNN", -693594.0},    {"Momento", 1e300},
        {"Momento", inf},        {"Hora", std::nan("")}, {"Hora", 1e300},
    };
    TQueryBuilder b;
    for (const auto& c : refused) {
        b.Start(qkInsert, "TstValores");
        b.AddField("Id", 1);
        EXPECT_THROW(b.AddField(c.column, c.value), EConvertError) << c.column << " " << c.value;
    }
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 1);
    // NaN is not above 0, since a comparison with it is false, so it becomes NULL like the large
    // negative value after it.
    b.AddField("Emissao", std::nan(""));
    b.AddField("Momento", -1e300);
    EXPECT_EQ(b.GetSQL(), "INSERT INTO TstValores (ID, EMISSAO, MOMENTO) VALUES (1, NULL, NULL)");
}

TEST_F(QueryBuilderTest, DeleteFmtRefusesAnIndexTooLongForANumber) {
    TQueryBuilder b;
    // The last two indexes are 2^64 and 2^32. Kept in a 64-bit or 32-bit number they would wrap to
    // 0 and quietly pick the first argument, and the delete would run.
    for (const char* fmt : {"Id = %99999999999999999999999:d", "Id = %18446744073709551616:d",
                            "Id = %4294967296:d"}) {
        EXPECT_THROW(b.DeleteFmt("TstValores", fmt, {1}), EConvertError) << fmt;
    }
}

TEST_F(QueryBuilderTest, ForeignKeyAndDeadlockBecomeFrameworkExceptions) {
    TQueryBuilder b;
    b.Start(qkInsert, "TstFilho");
    b.AddField("IdFilho", 1);
    // No row of TstPai has this key, so the server reports the foreign key. The exception carries
    // the constraint's and the table's names separately, so callers need not parse the message.
    b.AddField("IdPai", 99);
    try {
        b.Execute();
        FAIL() << "no error";
    } catch (const EForeignKeyViolation& e) {
        EXPECT_EQ(e.ConstraintName, "FK_TSTFILHO_PAI");
        EXPECT_EQ(e.TableName, "TSTFILHO");
    }
    EXPECT_EQ(b.GetSQL(), "INSERT INTO TstFilho (IDFILHO, IDPAI) VALUES (1, 99)") << "the texts survive";

    TSQLConnection& main = Db.Connection();
    main.Close();
    // With waiting on, the update below would block on a lock this same thread holds and could not
    // release. The connection is closed and opened again around the change so that it takes
    // effect.
    main.Params().SetValue("WaitOnLocks", "False");
    main.Open();
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 1);
    b.Execute();
    auto other = Db.OpenSecondConnection();
    other->StartTransaction();
    // Left uncommitted on purpose: the open transaction holds row 1, and the builder's update runs
    // into it.
    other->ExecuteDirect("UPDATE TstValores SET Nome = 'OUTRO' WHERE Id = 1");
    b.Start(qkUpdate, "TstValores");
    b.AddField("Nome", "SEGREDO");
    b.AddWhere("Id", 1);
    try {
        b.Execute();
        FAIL() << "no conflict";
    } catch (const EFirebirdDeadlock& e) {
        std::string message = e.what();
        // The message shows the statement with question marks in place of the values, so a row's
        // contents do not reach logs through an error.
        EXPECT_NE(message.find("UPDATE TstValores SET NOME=?  WHERE ID=?"), std::string::npos) << message;
        EXPECT_EQ(message.find("SEGREDO"), std::string::npos);
    }
    other->Rollback();
}

TEST_F(QueryBuilderTest, OneStatementTextIsPreparedOncePerConnection) {
    TSQLConnection& c = Db.Connection();
    // Like records, each row gets a builder of its own.
    auto insert = [&](int id) {
        TQueryBuilder b(&c);
        b.Start(qkInsert, "TstValores");
        b.AddField("Id", id);
        b.AddField("Nome", "N" + std::to_string(id));
        // Even ids give 0, which this nullable column turns into NULL. Since NULL is bound like a
        // value, the statement text stays the same and needs no second preparation.
        b.AddField("Qtde", id % 2);  // NULL and values alike
        b.Execute();
    };
    insert(1);
    uint64_t before = c.PrepareCount();
    for (int id = 2; id <= 50; ++id) {
        insert(id);
    }
    // Compared before rows() and stored() run, since they prepare statements of their own. The
    // builders are gone after each row, so the prepared statement must belong to the connection.
    EXPECT_EQ(c.PrepareCount(), before);
    EXPECT_EQ(rows(), 50);
    EXPECT_EQ(text(stored(50, "Nome")), "N50");
    EXPECT_TRUE(stored(50, "Qtde").IsNull());
}

TEST_F(QueryBuilderTest, BlobStreamsAndHexLiteralsAreBound) {
    TQueryBuilder b;
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 1);
    std::istringstream stream("conteúdo");
    // A stream is shown as a marker however short its contents, unlike a short text given to
    // AddField.
    b.AddBlobParam("Obs", stream);
    EXPECT_EQ(b.GetSQL(), "INSERT INTO TstValores (ID, OBS) VALUES (1, :OBS)");
    b.Execute();
    b.Start(qkInsert, "TstValores");
    b.AddField("Id", 2);
    // The three letters become their byte values 41, 42 and 43 in hexadecimal.
    b.AddHexBlob("Obs", TFirebirdHexBLOB{HexLiteral("ABC")});
    EXPECT_EQ(b.GetSQL(), "INSERT INTO TstValores (ID, OBS) VALUES (2, x'414243')");
    b.Execute();
    EXPECT_EQ(text(stored(2, "Obs")), "ABC");
    // The literal is shown as part of the statement, so it has to be one complete x'...' and
    // nothing after it.
    EXPECT_THROW(b.AddHexBlob("Obs", TFirebirdHexBLOB{"x'41'); DROP TABLE X; --"}), DovInvalidArgument);
}

TEST_F(QueryBuilderTest, InterfaceBuilderOnThePooledConnection) {
    // No connection is passed, and the row still shows up in the fixture's count. The table name
    // keeps the spelling given to Start, unlike a name taken from a raw statement.
    IQueryBuilderPtr b = NewQueryBuilder();
    b->Start(qkInsert, "TstValores");
    EXPECT_FALSE(b->HasFields());
    b->AddField("Id", 1);
    EXPECT_TRUE(b->HasFields());
    EXPECT_EQ(b->GetTableName(), "TstValores");
    b->Execute();
    EXPECT_EQ(rows(), 1);
}

}  // namespace
