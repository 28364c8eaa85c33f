/*
 * Checks how table definitions are read from the database catalogue and then kept. GetTable reads
 * a table through the given connection on first use; later lookups, by GetTable or Find, ignore
 * case and give back the same object. A definition holds its fields in catalogue order plus its
 * primary key, which is empty where the table has none. Failed reads raise an error and add
 * nothing to the cache. The last test covers the mapping from Firebird type numbers to the
 * program's own codes and needs no database.
 */
#include "foundation/DovTableDefinitions.h"

#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

namespace {

// One table with a column for each type under test, one without a key and one with a two-column
// key. The column order of TstTipos is part of the test: it must match the case list below.
const char* const ExtraDdl = R"(
CREATE TABLE TstTipos (
  IdTipo     INTEGER NOT NULL,
  Nome       VARCHAR(20),
  Sigla      CHAR(2) NOT NULL,
  Valor      NUMERIC(15,2),
  Preco      NUMERIC(9,2),
  Contador   BIGINT,
  Fator      DOUBLE PRECISION,
  Emissao    DATE,
  Hora       TIME,
  Momento    TIMESTAMP,
  Obs        BLOB SUB_TYPE TEXT,
  CONSTRAINT TSTTIPOS_PK PRIMARY KEY (IdTipo)
);
CREATE TABLE TstSemChave (A INTEGER, B VARCHAR(5));
CREATE TABLE TstComposta (Empresa INTEGER NOT NULL, Codigo VARCHAR(10) NOT NULL, Nome VARCHAR(10),
  CONSTRAINT TSTCOMPOSTA_PK PRIMARY KEY (Empresa, Codigo));
)";

class TableDefinitionsTest : public ::testing::Test {
protected:
    TableDefinitionsTest() : Db(ExtraDdl) {}
    TestSupport::TargetDatabase Db;
};

TEST_F(TableDefinitionsTest, ColumnsCarryTheirCatalogueTypes) {
    const TTable& t = TableDefinitions.GetTable("TstTipos", Db.Connection());
    EXPECT_EQ(t.Name, "TSTTIPOS");
    struct Case {
        const char* Column;
        uint8_t TypeCode;
        bool Scaled;
        int CharLength;
        bool NotNull;
    };
    const Case cases[] = {
        {"IdTipo", ftcInteger, false, 0, true},
        {"Nome", ftcVarchar, false, 20, false},
        {"Sigla", ftcChar, false, 2, true},
        {"Valor", ftcDouble, true, 0, false},   // NUMERIC(15,2) is a scaled 64-bit number
        {"Preco", ftcInteger, true, 0, false},  // NUMERIC(9,2) is a scaled 32-bit number
        {"Contador", ftcBigint, false, 0, false},
        {"Fator", ftcDouble, false, 0, false},
        {"Emissao", ftcDate, false, 0, false},
        {"Hora", ftcTime, false, 0, false},
        {"Momento", ftcTimestamp, false, 0, false},
        {"Obs", ftcBlob, false, 0, false},
    };
    // The sizes must agree before the loop, which indexes Fields by case number.
    ASSERT_EQ(t.Fields.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const TFieldDefinition& f = t.FieldByName(c.Column);
        SCOPED_TRACE(c.Column);
        EXPECT_EQ(f.Position, int(i)) << "catalogue position order";
        // Comparing addresses shows that FieldByName hands out the element inside Fields, not a
        // copy.
        EXPECT_EQ(&t.Fields[i], &f);
        EXPECT_EQ(f.TypeCode, c.TypeCode);
        EXPECT_EQ(f.Scale != 0, c.Scaled);
        EXPECT_EQ(f.CharLength, c.CharLength);
        EXPECT_EQ(f.NotNull, c.NotNull);
    }
    // The scale is a power of ten: -2 means that 12.34 is stored as the whole number 1234.
    EXPECT_EQ(t.FieldByName("Preco").Scale, -2);
    EXPECT_EQ(t.FieldByName("Obs").SubType, 1);
    EXPECT_EQ(t.FieldByName("Nome").CharacterSetId, CharsetIdWin1252) << "the database default";
    ASSERT_EQ(t.PrimaryKey.size(), 1u);
    EXPECT_EQ(t.PrimaryKey[0].Name, "IDTIPO");
    EXPECT_EQ(t.PrimaryKey[0].TypeCode, ftcInteger);
}

TEST_F(TableDefinitionsTest, LaterLookupsUseTheCacheWhateverTheCase) {
    const TTable& first = TableDefinitions.GetTable("TstComposta", Db.Connection());
    // The same address, not just equal content, proves that the lower-case name reached the cached
    // entry.
    EXPECT_EQ(TableDefinitions.Find("tstcomposta"), &first);
    // A connection that was never opened: any catalogue read would fail.
    TSQLConnection closed;
    EXPECT_EQ(&TableDefinitions.GetTable("tstComposta", closed), &first);
    ASSERT_EQ(first.PrimaryKey.size(), 2u);
    EXPECT_EQ(first.PrimaryKey[0].Name, "EMPRESA");
    EXPECT_EQ(first.PrimaryKey[1].Name, "CODIGO");
}

TEST_F(TableDefinitionsTest, TableWithoutPrimaryKeyHasAnEmptyKey) {
    const TTable& t = TableDefinitions.GetTable("TstSemChave", Db.Connection());
    EXPECT_EQ(t.Fields.size(), 2u);
    EXPECT_TRUE(t.PrimaryKey.empty());
}

TEST_F(TableDefinitionsTest, MissingColumnNamesColumnAndTable) {
    const TTable& t = TableDefinitions.GetTable("TstTipos", Db.Connection());
    try {
        t.FieldByName("Inexistente");
        FAIL() << "no error";
    } catch (const EFieldNotFound& e) {
        // The column appears as the caller spelt it and the table as the catalogue spells it. The
        // comparison is exact, down to the trailing space.
        EXPECT_STREQ(e.what(), "Campo não econtrado !!!\nCampo: Inexistente\nTabela: TSTTIPOS ");
    }
    EXPECT_EQ(t.FindField("inexistente"), nullptr);
    EXPECT_NE(t.FindField("nome"), nullptr);
}

TEST_F(TableDefinitionsTest, MissingTableFailsAndIsNotCached) {
    // Taken first so that the check holds however many tables are already cached.
    size_t before = TableDefinitions.Count();
    try {
        TableDefinitions.GetTable("TstNaoExiste", Db.Connection());
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Tabela \"TSTNAOEXISTE\" não possui campos");
    }
    EXPECT_EQ(TableDefinitions.Count(), before);
    EXPECT_EQ(TableDefinitions.Find("TstNaoExiste"), nullptr);
}

TEST(FirebirdFieldTypeCode, MapsCatalogueNumbersAndRefusesOthers) {
    // Several numbers may share one code, as 8 and 9 both give 3. A number outside the mapping,
    // such as 23 below, raises an error that quotes it.
    const std::pair<int, uint8_t> cases[] = {{14, 0}, {15, 0}, {37, 1}, {38, 1}, {40, 1}, {41, 1}, {7, 2},
                                             {8, 3},  {9, 3},  {16, 4}, {10, 5}, {11, 5}, {27, 6}, {12, 7},
                                             {13, 8}, {35, 9}, {17, 10}, {261, 10}};
    for (auto [number, code] : cases) {
        EXPECT_EQ(FirebirdFieldTypeCode(number), code) << number;
    }
    try {
        FirebirdFieldTypeCode(23);
        FAIL() << "no error";
    } catch (const DovInvalidArgument& e) {
        EXPECT_STREQ(e.what(), "Unknown Firebird field type number: \"23\"");
    }
}

}  // namespace
