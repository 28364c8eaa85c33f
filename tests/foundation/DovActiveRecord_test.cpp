/*
 * Exercises active records in three stages: primary key helpers as plain values, record behaviour
 * that needs no database, then saving, loading, key drawing and deleting on a test database. The
 * sample records take no connection argument, so the fixture's database has to exist before they
 * save, and the results are read back with direct SQL. Key drawing has two modes: outside an
 * import the table is read for each key, while inside a DovKeys::TImportacao one reading is
 * counted up. Remembered keys are state shared between records, which is why some tests call
 * DovKeys::ForgetAll after changing rows behind the records' back.
 */
#include "foundation/DovActiveRecord.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// The constraint names are part of the tests: TSTMARCA_PK and FK_TSTPRODUTOMARCA are compared with
// the names carried by the database errors. TstGrupoEmp has a two-column key so that numbering per
// company can be checked, and TstProdutoMarca exists to block the deletion of a brand.
const char* const ExtraDdl = R"(
CREATE TABLE TstMarca (
  IdMarca    INTEGER NOT NULL,
  Descricao  VARCHAR(40),
  Ativo      CHAR(1),
  Usuario    VARCHAR(20),
  CONSTRAINT TSTMARCA_PK PRIMARY KEY (IdMarca)
);
CREATE TABLE TstGrupoEmp (
  Empresa    INTEGER NOT NULL,
  IdGrupo    INTEGER NOT NULL,
  Descricao  VARCHAR(40),
  CONSTRAINT TSTGRUPOEMP_PK PRIMARY KEY (Empresa, IdGrupo)
);
CREATE TABLE TstProdutoMarca (IdProduto INTEGER NOT NULL PRIMARY KEY, IdMarca INTEGER,
  CONSTRAINT FK_TSTPRODUTOMARCA FOREIGN KEY (IdMarca) REFERENCES TstMarca (IdMarca));
)";

// A record written the way the business records are: defaults in
// Initialize, key by "highest plus one", insert or update by state.
class TMarcaTeste : public TActiveRecord {
    DOV_ACTIVE_RECORD(TMarcaTeste, TActiveRecord)
public:
    static std::string GetTableName() { return "TstMarca"; }
    // Pairs a column name with a member pointer. Loading from and saving to a data set are tested
    // through these names; Initialized is left out because it is a test counter with no column.
    static void PublishProperties(TPropertyTable& p) {
        p.Add("IdMarca", &TMarcaTeste::IdMarca);
        p.Add("Descricao", &TMarcaTeste::Descricao);
        p.Add("Ativo", &TMarcaTeste::Ativo);
        p.Add("Usuario", &TMarcaTeste::Usuario);
    }
    void Initialize() override {
        // Counted so that a test can tell one run of Initialize from two.
        ++Initialized;
        Usuario = "IMPLANTACAO";
        Ativo = true;
    }
    bool Validate() override {
        // Clearing first keeps a second call from piling its messages on those of the first.
        ErrorList().Clear();
        if (Descricao.empty()) {
            ErrorList().Add("Descrição da marca não informada !!!");
        }
        return ErrorList().Count() == 0;
    }
    // Validation comes before any key is drawn or statement built, so a refused record keeps its
    // IdMarca and State. State then picks INSERT or UPDATE, and the columns common to both are
    // added afterwards. Save itself leaves State alone: a caller that wants to update the row it
    // has just inserted sets rsEditing first.
    bool Save() override {
        if (!Validate()) {
            throw EValidationError(ErrorList());
        }
        if (State == rsInserting) {
            // Zero means that no key was chosen. Any other value is written as given, which the
            // import tests use to insert explicit keys such as 50.
            if (IdMarca == 0) {
                // Company 0 asks for the highest key of the whole table, since TstMarca has no
                // Empresa column.
                IdMarca = NextId("TstMarca", "IdMarca", 0);
            }
            Builder().Start(qkInsert, GetTableName());
            Builder().AddField("IdMarca", IdMarca);
        } else if (State == rsEditing) {
            Builder().Start(qkUpdate, GetTableName());
            // On an update the key goes into the WHERE clause and not among the fields, so the row
            // is found by its key and the key is not rewritten.
            Builder().AddWhere("IdMarca", IdMarca);
        } else {
            // In other states a valid record counts as saved although no statement is sent.
            return true;
        }
        Builder().AddField("Descricao", Descricao);
        Builder().AddField("Ativo", Ativo);
        Builder().AddField("Usuario", Usuario);
        Builder().Execute();
        return true;
    }
    // One name and value pair. With IdMarca at 0 this key counts as empty, and Delete then sends
    // nothing.
    TPrimaryKey GetPrimaryKey() const override { return MakePrimaryKey({"IdMarca", IdMarca}); }

    int IdMarca = 0;
    std::string Descricao;
    bool Ativo = false;
    std::string Usuario;
    // Number of Initialize runs on this object; 1 is expected after Create.
    int Initialized = 0;
};

// A descendant that keeps its parent's table and adds nothing but a default.
class TMarcaVorn : public TMarcaTeste {
    DOV_ACTIVE_RECORD(TMarcaVorn, TMarcaTeste)
public:
    void Initialize() override {
        // The parent goes first: in the other order its IMPLANTACAO would overwrite the value set
        // here. It also does the counting, so one creation still gives Initialized == 1.
        TMarcaTeste::Initialize();
        Usuario = "IMPORTACAO";
    }
};

// A class that names no table.
class TSemTabela : public TActiveRecord {
    // With no GetTableName of its own, the class descriptor is expected to answer with the class
    // name, TSemTabela.
    DOV_ACTIVE_RECORD(TSemTabela, TActiveRecord)
};

// A record whose satellite data depends on a key.
class TComSatelite : public TActiveRecord {
    DOV_ACTIVE_RECORD(TComSatelite, TActiveRecord)
public:
    // Counts the call before handing it to the parent, which lets a test see how often
    // RefreshIfChanged really refreshes.
    TActiveRecord& Refresh() override {
        ++Refreshes;
        return TActiveRecord::Refresh();
    }
    int Refreshes = 0;
};

// GoogleTest builds a new fixture for each test, so the tables are created through ExtraDdl each
// time and no test depends on rows left by another.
class ActiveRecordTest : public ::testing::Test {
protected:
    ActiveRecordTest() : Db(ExtraDdl) {}
    // Counts rows with a plain query rather than through the records, so it checks what reached
    // the table. The name is pasted into the SQL as it stands, so it has to be a valid table name.
    int count(const std::string& table) {
        TSQLQuery q(&Db.Connection());
        q.SQL().SetText("SELECT COUNT(*) FROM " + table);
        q.Open();
        return q.Fields(0).AsInteger();
    }
    TestSupport::TargetDatabase Db;
};

// ---------------------------------------------------------------------------
// Primary keys

TEST(PrimaryKey, EmptinessIsJudgedOnTheLastValue) {
    struct Case {
        TPrimaryKey Key;
        bool Empty;
    };
    // The first two cases show the rule from both sides: (1, 0) is empty although the company is
    // filled, and (0, 5) is not empty although the company is 0. Negative numbers, empty texts and
    // unset values count as empty too, as does a key with no parts.
    const Case cases[] = {
        {MakePrimaryKey({"Empresa", 1, "IdGrupo", 0}), true},
        {MakePrimaryKey({"Empresa", 0, "IdGrupo", 5}), false},
        {MakePrimaryKey({"IdGrupo", -3}), true},
        {MakePrimaryKey({"Codigo", "A"}), false},
        {MakePrimaryKey({"Codigo", 'A'}), false},
        {MakePrimaryKey({"Codigo", ""}), true},
        {MakePrimaryKey({"Codigo", TKeyValue()}), true},
        {TPrimaryKey{}, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(IsPrimaryKeyEmpty(cases[i].Key), cases[i].Empty) << "case " << i;
    }
}

TEST(PrimaryKey, TextFormsQuoteTextsAndDoubleTheirQuotes) {
    // Numbers stay bare, while texts are quoted with inner quotes doubled, so D'Ávila becomes
    // 'D''Ávila'. The parts are joined with AND, ready for a WHERE clause.
    TPrimaryKey key = MakePrimaryKey({"Empresa", 1, "Codigo", "D'Ávila"});
    EXPECT_EQ(PrimaryKeyToSQL(key), "Empresa=1 AND Codigo='D''Ávila'");
    EXPECT_TRUE(IsCompositePrimaryKey(key));
    EXPECT_FALSE(IsCompositePrimaryKey(MakePrimaryKey({"IdMarca", 4})));
    // The second argument asks for quoting. Without it the text comes back raw, with its inner
    // quote left single.
    EXPECT_EQ(PrimaryKeyValueToStr(TKeyValue("x'y"), false), "x'y");
    EXPECT_EQ(PrimaryKeyValueToStr(TKeyValue('Z'), true), "'Z'");
    // An unset value gives an empty text even when quoting is asked for, not a pair of quotes.
    EXPECT_EQ(PrimaryKeyValueToStr(TKeyValue(), true), "");
    try {
        // Names and values must come in pairs; three items leave IdGrupo without a value.
        MakePrimaryKey({"Empresa", 1, "IdGrupo"});
        // FAIL returns from the test function, so reaching it ends the test here.
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid PrimaryKey definition");
    }
}

// ---------------------------------------------------------------------------
// Records without a database

TEST(ActiveRecordBase, ClassOperationsAndBaseBehaviour) {
    EXPECT_EQ(TMarcaTeste::ClassInfo()->GetTableName(), "TstMarca");
    EXPECT_EQ(TMarcaVorn::ClassInfo()->GetTableName(), "TstMarca") << "inherited from the parent";
    EXPECT_EQ(TSemTabela::ClassInfo()->GetTableName(), "TSemTabela") << "the class name";
    EXPECT_EQ(TActiveRecord::ClassInfo()->GetTableName(), "TActiveRecord");
    EXPECT_TRUE(TMarcaVorn::ClassInfo()->InheritsFrom(TActiveRecord::ClassInfo()));

    // Made from the class descriptor, Initialize runs for the most derived class, once.
    TActiveRecordClass cls = TMarcaVorn::ClassInfo();
    std::unique_ptr<TActiveRecord> made = cls->Create();
    auto* vorn = dynamic_cast<TMarcaVorn*>(made.get());
    // ASSERT rather than EXPECT, because the pointer is dereferenced in the checks that follow.
    ASSERT_NE(vorn, nullptr);
    EXPECT_EQ(vorn->Usuario, "IMPORTACAO");
    EXPECT_TRUE(vorn->Ativo);
    EXPECT_EQ(vorn->Initialized, 1);
    EXPECT_EQ(vorn->State, rsInserting);
    EXPECT_EQ(vorn->TableName(), "TstMarca");

    auto base = TActiveRecord::Create();
    // The address is accepted as 8 to 16 upper-case hexadecimal digits, which covers 32-bit and
    // 64-bit pointers. The dollar sign is escaped because it is an anchor in a regular expression.
    EXPECT_TRUE(std::regex_match(base->ToString(), std::regex("<TActiveRecord instance at \\$[0-9A-F]{8,16}>")))
        << base->ToString();
    // On the base class Save succeeds without doing anything visible, whereas DoSave further down
    // must raise.
    EXPECT_TRUE(base->Save());
    EXPECT_TRUE(base->Equals(base.get()));
    EXPECT_FALSE(base->Equals(made.get()));
    try {
        base->GetPrimaryKey();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Method TActiveRecord::GetPrimaryKey not implemented!");
    }
    try {
        base->NewId();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "GetQueryProximoId não implementado na classe TActiveRecord !");
    }
    try {
        base->DoSave();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "TActiveRecord.Save is not implemented!");
    }
    // A plain base record cannot take its contents from a TMarcaVorn; the attempt must raise a
    // conversion error.
    EXPECT_THROW(base->Assign(*made), EConvertError);
    base->Load(5);
    EXPECT_EQ(base->State, rsEditing);
    // State is used directly as an index, so the captions must keep the order of the state values.
    EXPECT_STREQ(RecordStateCaptions[base->State], "Editando");
}

TEST(ActiveRecordBase, RefreshRunsOnceAfterAKeyChange) {
    auto r = TComSatelite::Create();
    // Nothing has been marked yet, so this call must not reach Refresh.
    r->RefreshIfChanged();
    EXPECT_EQ(r->Refreshes, 0);
    // The mark is used up by the next RefreshIfChanged. The second call finds none, which keeps
    // Refreshes at 1.
    r->MarkChanged();
    r->RefreshIfChanged();
    r->RefreshIfChanged();
    EXPECT_EQ(r->Refreshes, 1);
    EXPECT_FALSE(r->Changed());
    int notified = 0;
    // The comparison adds 1 when the sender is this very record and 0 otherwise, so a total of 1
    // checks the call and its sender together.
    r->OnChange = [&](TActiveRecord& sender) { notified += &sender == r.get(); };
    r->NotifyChange();
    EXPECT_EQ(notified, 1);
}

TEST(ActiveRecordBase, MaxIdQueryNamesTheCompanyOnlyWhenGiven) {
    auto r = TMarcaTeste::Create();
    EXPECT_EQ(r->MaxIdQuery("TstGrupoEmp", "IdGrupo", 3), "SELECT MAX(IdGrupo) Id FROM TstGrupoEmp WHERE Empresa = 3");
    // The text is compared exactly, including the space left at the end when no company filter
    // follows.
    EXPECT_EQ(r->MaxIdQuery("TstMarca", "IdMarca", 0), "SELECT MAX(IdMarca) Id FROM TstMarca ");
}

// ---------------------------------------------------------------------------
// Records on a database

TEST_F(ActiveRecordTest, SaveInsertsThenUpdatesAndLoadsFromARow) {
    auto marca = TMarcaTeste::Create();
    marca->Descricao = "ACME";
    marca->Save();
    EXPECT_EQ(marca->IdMarca, 1) << "an empty table starts at 1";
    auto second = TMarcaTeste::Create();
    second->Descricao = "OUTRA";
    second->Save();
    EXPECT_EQ(second->IdMarca, 2);

    // Without this, Save would take the insert branch again and send key 1 a second time.
    marca->State = rsEditing;
    marca->Descricao = "ACME LTDA";
    marca->Ativo = false;
    marca->Save();

    TSQLQuery q(&Db.Connection());
    // The order matters: the load below takes the row the query stands on after opening, which
    // must be key 1 and not OUTRA.
    q.SQL().SetText("SELECT * FROM TstMarca ORDER BY IdMarca");
    q.Open();
    auto loaded = TMarcaTeste::Create();
    loaded->LoadFromDataSet(q.DataSet());
    EXPECT_TRUE(loaded->Loaded());
    EXPECT_EQ(loaded->IdMarca, 1);
    EXPECT_EQ(loaded->Descricao, "ACME LTDA");
    EXPECT_FALSE(loaded->Ativo) << "\"N\" reads as false";
    EXPECT_EQ(loaded->Usuario, "IMPLANTACAO");
}

TEST_F(ActiveRecordTest, FailedValidationRaisesWithEveryMessage) {
    auto marca = TMarcaTeste::Create();
    try {
        marca->Save();
        FAIL() << "no error";
    } catch (const EValidationError& e) {
        EXPECT_STREQ(e.what(), "Descrição da marca não informada !!!");
    }
    // The refusal leaves the record ready for another try: it is still inserting, its message can
    // be read, and no row was written.
    EXPECT_EQ(marca->State, rsInserting);
    EXPECT_EQ(marca->ErrorList().Count(), 1);
    EXPECT_EQ(count("TstMarca"), 0);
}

TEST_F(ActiveRecordTest, NextIdPerCompanyAndAfterDeletes) {
    auto r = TMarcaTeste::Create();
    EXPECT_EQ(r->NextId("TstGrupoEmp", "IdGrupo", 3), 1);
    ExecSQL("INSERT INTO TstGrupoEmp (Empresa, IdGrupo) VALUES (3, 7)");
    ExecSQL("INSERT INTO TstGrupoEmp (Empresa, IdGrupo) VALUES (4, 50)");
    EXPECT_EQ(r->NextId("TstGrupoEmp", "IdGrupo", 3), 8);
    EXPECT_EQ(r->NextId("TstGrupoEmp", "IdGrupo", 4), 51);
    // Company 0 drops the filter, so the highest of 7 and 50 counts and the answer is 51.
    EXPECT_EQ(r->NextId("TstGrupoEmp", "IdGrupo", 0), 51);
    // Another writer adds rows; the next key still follows the real maximum.
    ExecSQL("INSERT INTO TstGrupoEmp (Empresa, IdGrupo) VALUES (3, 20)");
    EXPECT_EQ(r->NextId("TstGrupoEmp", "IdGrupo", 3), 21);
    // The highest rows go: the table is read whole again.
    ExecSQL("DELETE FROM TstGrupoEmp WHERE IdGrupo >= 7 AND Empresa = 3");
    ExecSQL("INSERT INTO TstGrupoEmp (Empresa, IdGrupo) VALUES (3, 2)");
    // With 7 and 20 gone, 2 is the highest key of company 3. The 50 of company 4 plays no part.
    EXPECT_EQ(r->NextId("TstGrupoEmp", "IdGrupo", 3), 3);
    ExecSQL("DELETE FROM TstGrupoEmp");
    EXPECT_EQ(r->NextId("TstGrupoEmp", "IdGrupo", 3), 1);
}

// The key after the highest 32-bit one does not exist: drawing it stops with
// a message rather than wrapping to a negative key, asked of the table or
// counted inside an import.
TEST_F(ActiveRecordTest, NoKeyIsDrawnPastTheLargestInteger) {
    // Maior is kept as text because it is pasted into the INSERT.
    struct TCaso {
        const char* Maior;
        int Proxima;  // 0: no key
    };
    // The middle case draws 2147483647, the last value a 32-bit integer can hold. Starting from
    // that value there is no successor, so an error is expected in place of a key.
    const TCaso casos[] = {
        {"2147483645", 2147483646},
        {"2147483646", 2147483647},
        {"2147483647", 0},
    };
    for (const TCaso& caso : casos) {
        ExecSQL("DELETE FROM TstGrupoEmp");
        // Drops what was remembered in the previous case, whose rows have just been deleted with
        // plain SQL.
        DovKeys::ForgetAll();
        ExecSQL(std::string("INSERT INTO TstGrupoEmp (Empresa, IdGrupo) VALUES (3, ") + caso.Maior + ")");
        auto r = TMarcaTeste::Create();
        for (bool importando : {false, true}) {
            // The transaction is opened before the import object and committed after the inner
            // block, so the import ends while its transaction is still open.
            Db.Connection().StartTransaction();
            {
                std::unique_ptr<DovKeys::TImportacao> importacao;
                // The same expectations run twice, first with no import object and then with one
                // alive for both drawings.
                if (importando) {
                    importacao = std::make_unique<DovKeys::TImportacao>(Db.Connection());
                }
                // Inside an import the first drawing reads the highest and
                // the second counts from that reading.
                for (int vez = 1; vez <= 2; ++vez) {
                    if (caso.Proxima != 0) {
                        // Both drawings expect the same key because no row is saved between them.
                        // With 2147483645 in the table, the first and the second both answer
                        // 2147483646.
                        EXPECT_EQ(r->NextId("TstGrupoEmp", "IdGrupo", 3), caso.Proxima) << caso.Maior << " " << vez;
                    } else {
                        EXPECT_THROW(r->NextId("TstGrupoEmp", "IdGrupo", 3), DovException) << caso.Maior << " " << vez;
                    }
                }
            }
            Db.Connection().Commit();
        }
    }
}

// Saves a new brand; with an id, that key is written as it is.
int saveMarca(const char* name, int id = 0) {
    auto marca = TMarcaTeste::Create();
    marca->Descricao = name;
    // Left at 0, the key is drawn inside Save; any other value skips NextId.
    marca->IdMarca = id;
    marca->Save();
    return marca->IdMarca;
}

// Outside an import every key is read: a row another attachment wrote is
// seen, and a key collision is a failure, never an expected outcome.
TEST_F(ActiveRecordTest, OutsideAnImportEveryKeyIsReadFromTheTable) {
    EXPECT_EQ(saveMarca("A"), 1);
    EXPECT_EQ(saveMarca("B"), 2);
    // A key taken by a row that was never written is given again.
    auto failed = TMarcaTeste::Create();
    // Drawn but never saved, so key 3 stays free and the next brand receives it.
    EXPECT_EQ(failed->NextId("TstMarca", "IdMarca", 0), 3);
    EXPECT_EQ(saveMarca("C"), 3);

    auto other = Db.OpenSecondConnection();
    other->ExecuteDirect("INSERT INTO TstMarca (IdMarca, Descricao) VALUES (4, 'OUTRO')");
    // The other connection holds key 4, so reading the table gives 5.
    EXPECT_EQ(saveMarca("D"), 5);

    // Deleting through a record forgets what was known.
    for (int id : {5, 4, 3}) {
        auto gone = TMarcaTeste::Create();
        // Setting the key is enough for Delete: the record is not loaded first, and row 4 was even
        // written by another connection.
        gone->IdMarca = id;
        gone->Delete();
    }
    // Keys 1 and 2 are left, so E takes 3 and the table ends with three rows.
    EXPECT_EQ(saveMarca("E"), 3);
    EXPECT_EQ(count("TstMarca"), 3);
}

// Inside an import the highest key is read once and counted up; a key
// written explicitly raises the count.
TEST_F(ActiveRecordTest, InsideAnImportKeysAreCountedFromOneReading) {
    struct Case {
        const char* name;
        std::vector<int> explicitKeys;  // written between keys 1, 2 and the next
        int next;
    };
    // Each case starts with keys 1 and 2 saved. Writing 50 lifts the count, so 51 follows; writing
    // 3 takes the next key, so 4 follows; writing 10 and then 7 keeps the count at 10, so 11
    // follows.
    const Case cases[] = {
        {"AnExplicitKeyAboveTheCount", {50}, 51},
        {"AnExplicitKeyThatIsTheNextOne", {3}, 4},
        {"AKeyBelowTheCountDoesNotLowerIt", {10, 7}, 11},
    };
    for (const Case& c : cases) {
        ExecSQL("DELETE FROM TstMarca");
        // The rows were removed with plain SQL, so the count left by the previous case has to be
        // forgotten before a new import starts.
        DovKeys::ForgetAll();
        Db.Connection().StartTransaction();
        {
            // Lives in its own block so that the import is over before the commit below.
            DovKeys::TImportacao import(Db.Connection());
            EXPECT_EQ(saveMarca("A"), 1) << c.name;
            EXPECT_EQ(saveMarca("B"), 2) << c.name;
            for (int key : c.explicitKeys) {
                EXPECT_EQ(saveMarca("EXPLICITA", key), key);
            }
            EXPECT_EQ(saveMarca("NOVA"), c.next) << c.name;
        }
        Db.Connection().Commit();
    }
    // Two import objects may not be alive together. The braces let both be declared inside the
    // single statement the macro takes.
    EXPECT_THROW(
        {
            DovKeys::TImportacao first(Db.Connection());
            DovKeys::TImportacao second(Db.Connection());
        },
        DovException);
}

// A row written meanwhile by another attachment is met as a key collision
// (named by the server) and the next key is read again.
TEST_F(ActiveRecordTest, InsideAnImportARowWrittenElsewhereIsACollisionThenReadAgain) {
    Db.Connection().StartTransaction();
    DovKeys::TImportacao import(Db.Connection());
    EXPECT_EQ(saveMarca("A"), 1);
    EXPECT_EQ(saveMarca("B"), 2);
    auto other = Db.OpenSecondConnection();
    // Takes key 3 behind the import's back: its count stands at 2 and is not read again on its
    // own.
    other->ExecuteDirect("INSERT INTO TstMarca (IdMarca, Descricao) VALUES (3, 'OUTRO')");
    try {
        saveMarca("C");
        FAIL() << "the key counted is taken: the server must refuse it";
    } catch (const EDatabaseError& e) {
        // IsKeyCollision lets a caller tell a taken key from other constraint failures, and the
        // constraint name shows which key was hit.
        EXPECT_TRUE(e.IsKeyCollision()) << e.what();
        EXPECT_EQ(e.Kind(), TDatabaseErrorKind::Constraint);
        EXPECT_EQ(e.ConstraintName(), "TSTMARCA_PK");
    }
    DovKeys::ForgetAll();  // what the import runner does before its one retry
    // After the forgetting, the table is read again within the same transaction and the other
    // connection's 3 is found, giving 4. The next key, 5, follows from there.
    EXPECT_EQ(saveMarca("C"), 4);
    EXPECT_EQ(saveMarca("D"), 5);
    Db.Connection().Commit();
}

TEST_F(ActiveRecordTest, DeleteByKeyAndForeignKeyViolation) {
    auto marca = TMarcaTeste::Create();
    marca->Delete();  // key 0: nothing is sent
    marca->Descricao = "ACME";
    marca->Save();
    // Points a product at brand 1, so the foreign key blocks the deletion until this row is gone.
    ExecSQL("INSERT INTO TstProdutoMarca (IdProduto, IdMarca) VALUES (1, 1)");
    try {
        marca->Delete();
        FAIL() << "no error";
    } catch (const EForeignKeyViolation& e) {
        EXPECT_EQ(e.ConstraintName, "FK_TSTPRODUTOMARCA");
    }
    ExecSQL("DELETE FROM TstProdutoMarca");
    // The same record object can be deleted after the failed attempt, once nothing refers to it.
    marca->Delete();
    EXPECT_EQ(count("TstMarca"), 0);
}

TEST_F(ActiveRecordTest, DeleteWhereOfTheClassUsesItsTable) {
    for (const char* name : {"A", "B", "C"}) {
        auto marca = TMarcaVorn::Create();
        marca->Descricao = name;
        marca->Save();
    }
    // Returns the number of rows removed. Of keys 1, 2 and 3 two match, in the table inherited
    // from TMarcaTeste.
    EXPECT_EQ(TMarcaVorn::ClassInfo()->DeleteWhere("IdMarca > 1"), 2);
    EXPECT_EQ(count("TstMarca"), 1);
}

TEST_F(ActiveRecordTest, SaveToDataSetAppendsARowOfTheProperties) {
    auto marca = TMarcaTeste::Create();
    marca->IdMarca = 9;
    marca->Descricao = "ACME";
    TMemDataSet ds;
    // IDMARCA differs from the property name in case and must still match. Outro has no property
    // and stays null, and the property Usuario has no field here and is passed over.
    ds.SetFieldDefs({{"IDMARCA", TFieldType::ftInteger}, {"Descricao", TFieldType::ftString, 40},
                     {"Ativo", TFieldType::ftBoolean}, {"Outro", TFieldType::ftString, 5}});
    ds.Open();
    marca->SaveToDataSet(ds);
    // Moves to the appended row before its fields are read.
    ds.First();
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("IdMarca").AsInteger(), 9);
    EXPECT_EQ(ds.FieldByName("Descricao").AsString(), "ACME");
    EXPECT_TRUE(ds.FieldByName("Ativo").AsBoolean());
    EXPECT_TRUE(ds.FieldByName("Outro").IsNull());
}

}  // namespace
