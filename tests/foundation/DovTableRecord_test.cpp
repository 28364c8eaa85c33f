/*
 * Exercises records whose columns are declared once, in a static schema that pairs column names
 * with members or with getters and setters. From that schema the base builds the primary key,
 * copies members, loads rows and writes them. What Save does depends on the record's State, on the
 * schema's write form and on validation, which comes before a key is drawn; details follow the
 * record's own row. The small record classes each vary one of these choices. Tests that touch
 * tables use the fixture's database and read results back with plain SQL, so that loading and
 * writing are checked apart from each other.
 */
#include "foundation/DovTableRecord.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// TstNota deliberately has no Extra column, so that an optional column can be missing from a row.
// The default of 7 on Saldo shows whether an INSERT left that column out. TstDetalhe uses the same
// key name as TstNota, because a detail is stored under its owner's key.
const char* const ExtraDdl = R"(
CREATE TABLE TstNota (
  IdNota     INTEGER NOT NULL,
  Descricao  VARCHAR(40),
  Ativo      CHAR(1),
  Valor      NUMERIC(18,4),
  Peso       DOUBLE PRECISION,
  Emissao    TIMESTAMP,
  Nivel      SMALLINT,
  Codigo     VARCHAR(10),
  Saldo      DOUBLE PRECISION DEFAULT 7,
  Usuario    VARCHAR(20),
  Criado     VARCHAR(20),
  Local      INTEGER,
  CONSTRAINT TSTNOTA_PK PRIMARY KEY (IdNota)
);
CREATE TABLE TstVinculo (
  IdA    INTEGER NOT NULL,
  IdB    INTEGER NOT NULL,
  Valor  INTEGER,
  CONSTRAINT TSTVINCULO_PK PRIMARY KEY (IdA, IdB)
);
CREATE TABLE TstLinha (Texto VARCHAR(20));
CREATE TABLE TstDetalhe (IdNota INTEGER NOT NULL PRIMARY KEY, Obs VARCHAR(40), Marcado CHAR(1));
)";

// Counts Initialize calls over all TNotaTeste objects, so a test must reset it before relying on
// exact numbers.
int Inicializados = 0;

// A record with one column of every kind the base maps.
class TNotaTeste : public TTableRecord<TNotaTeste> {
    DOV_ACTIVE_RECORD(TNotaTeste, TTableRecord<TNotaTeste>)
public:
    int32_t IdNota = 0;
    std::string Descricao;
    bool Ativo = true;
    // Fixed point with four decimals, like its NUMERIC(18,4) column: the scaled value 123456 is
    // 12.3456.
    Currency Valor;
    double Peso = 0;
    TDateTime Emissao;
    uint8_t Nivel = 0;
    std::string Codigo;  // "12-34" in memory, "1234" in the table
    double Saldo = 0;    // the table's
    std::string Criado = "NOVO";
    std::string Extra = "ANTES";  // read where a row has it
    int32_t Local = 0;            // this object's own: written, never read or copied
    // Switch for the tests: false makes Validate fail with two messages.
    bool Valida = true;
    // How often a key was drawn for this object.
    int Chaves = 0;

    static const TRecordSchema<TNotaTeste>& Schema() {
        // Built once, on the first call, and shared by all objects, so it holds member pointers
        // rather than values. Plain member columns are loaded, written and copied unless a flag
        // says otherwise. Codigo passes through a getter and a setter; Usuario has a getter alone,
        // so it is written but never loaded.
        static const TRecordSchema<TNotaTeste> schema{
            "TstNota",
            {Col("IdNota", &TNotaTeste::IdNota, Key), Col("Descricao", &TNotaTeste::Descricao),
             Col("Ativo", &TNotaTeste::Ativo), Col("Valor", &TNotaTeste::Valor), Col("Peso", &TNotaTeste::Peso),
             Col("Emissao", &TNotaTeste::Emissao), Col("Nivel", &TNotaTeste::Nivel),
             Col("Codigo", &TNotaTeste::CodigoGravado, &TNotaTeste::SetCodigoGravado),
             Col("Saldo", &TNotaTeste::Saldo, ReadOnly), Col("Usuario", &TNotaTeste::UsuarioAtual),
             Col("Criado", &TNotaTeste::Criado, InsertOnly),
             Col("Extra", &TNotaTeste::Extra, ReadOnly | Optional),
             Col("Local", &TNotaTeste::Local, WriteOnly | NotCopied)}};
        return schema;
    }

    std::string CodigoGravado() const { return OnlyNumbers(Codigo); }
    // Puts back the dash that CodigoGravado strips: "5678" becomes "56-78". A text of another
    // length is kept as it is.
    void SetCodigoGravado(const std::string& valor) {
        Codigo = valor.size() == 4 ? valor.substr(0, 2) + "-" + valor.substr(2) : valor;
    }
    std::string UsuarioAtual() const { return "TESTE"; }
    // Answers false when no row has the key.
    bool Carrega(int id) { return LoadByKey({id}); }

    void Initialize() override { ++Inicializados; }
    bool Validate() override {
        // Emptied on each run, otherwise messages from an earlier failed Save would make a now
        // valid record fail too.
        ErrorList().Clear();
        if (!Valida) {
            ErrorList().Add("primeira");
            ErrorList().Add("segunda");
        }
        return ErrorList().Count() == 0;
    }

protected:
    // Save reaches this on an insert after validation has passed, before the row is written. An
    // update does not call it, so the record keeps the key it has.
    void AssignNewKey() override {
        ++Chaves;
        IdNota = NextId("TstNota", "IdNota", 0);
    }
};

// Written whatever its validation says.
class TNotaSemValidacao : public TTableRecord<TNotaSemValidacao> {
    DOV_ACTIVE_RECORD(TNotaSemValidacao, TTableRecord<TNotaSemValidacao>)
public:
    int32_t IdNota = 0;
    std::string Descricao;
    static const TRecordSchema<TNotaSemValidacao>& Schema() {
        static const TRecordSchema<TNotaSemValidacao> schema{
            "TstNota",
            {Col("IdNota", &TNotaSemValidacao::IdNota, Key), Col("Descricao", &TNotaSemValidacao::Descricao)},
            {.Validation = TValidation::Ignore}};
        return schema;
    }
    bool Validate() override {
        ErrorList().Clear();
        ErrorList().Add("sempre inválida");
        return false;
    }
};

class TVinculoTeste : public TTableRecord<TVinculoTeste> {
    DOV_ACTIVE_RECORD(TVinculoTeste, TTableRecord<TVinculoTeste>)
public:
    int32_t IdA = 0;
    int32_t IdB = 0;
    int32_t Valor = 0;
    static const TRecordSchema<TVinculoTeste>& Schema() {
        static const TRecordSchema<TVinculoTeste> schema{
            "TstVinculo",
            {Col("IdA", &TVinculoTeste::IdA, Key), Col("IdB", &TVinculoTeste::IdB, Key),
             Col("Valor", &TVinculoTeste::Valor)},
            {.Form = TWriteForm::UpdateOrInsert, .Matching = "IdA, IdB"}};
        return schema;
    }
};

// Written the same way whatever its state.
class TVinculoSempre : public TTableRecord<TVinculoSempre> {
    DOV_ACTIVE_RECORD(TVinculoSempre, TTableRecord<TVinculoSempre>)
public:
    int32_t IdA = 0;
    int32_t IdB = 0;
    static const TRecordSchema<TVinculoSempre>& Schema() {
        static const TRecordSchema<TVinculoSempre> schema{
            "TstVinculo", {Col("IdA", &TVinculoSempre::IdA, Key), Col("IdB", &TVinculoSempre::IdB, Key)},
            {.Form = TWriteForm::UpdateOrInsert, .Matching = "IdA, IdB", .AnyState = true}};
        return schema;
    }
};

// The plainest schema: no key column, so the record cannot be addressed again. Saves can only add
// rows, and GetPrimaryKey raises an error.
class TLinhaTeste : public TTableRecord<TLinhaTeste> {
    DOV_ACTIVE_RECORD(TLinhaTeste, TTableRecord<TLinhaTeste>)
public:
    std::string Texto;
    static const TRecordSchema<TLinhaTeste>& Schema() {
        static const TRecordSchema<TLinhaTeste> schema{
            "TstLinha", {Col("Texto", &TLinhaTeste::Texto)}, {.Form = TWriteForm::Insert}};
        return schema;
    }
};

// A detail maps just its own data. The key column IdNota is absent from the schema because its
// name and value come from the key passed when the detail is requested.
class TDetalheTeste : public TTableDetail<TDetalheTeste> {
    DOV_CLASS(TDetalheTeste, TTableDetail<TDetalheTeste>)
public:
    std::string Obs = "PADRAO";
    bool Marcado = false;
    static const TRecordSchema<TDetalheTeste>& Schema() {
        static const TRecordSchema<TDetalheTeste> schema{
            "TstDetalhe", {Col("Obs", &TDetalheTeste::Obs), Col("Marcado", &TDetalheTeste::Marcado)}};
        return schema;
    }
};

// A record whose details are saved under its key after its row.
class TNotaComDetalhe : public TTableRecord<TNotaComDetalhe> {
    DOV_ACTIVE_RECORD(TNotaComDetalhe, TTableRecord<TNotaComDetalhe>)
public:
    int32_t IdNota = 0;
    std::unique_ptr<TActiveRecordDetails> Detalhes;
    static const TRecordSchema<TNotaComDetalhe>& Schema() {
        static const TRecordSchema<TNotaComDetalhe> schema{"TstNota", {Col("IdNota", &TNotaComDetalhe::IdNota, Key)}};
        return schema;
    }
    // The list must exist before a caller asks for a detail, and Create runs this hook for every
    // new object.
    void Initialize() override { Detalhes = std::make_unique<TActiveRecordDetails>(); }

protected:
    // Lends the list to the base, which saves it after the row; the record remains its owner.
    TActiveRecordDetails* DetailTables() override { return Detalhes.get(); }
};

class TableRecordTest : public ::testing::Test {
protected:
    TableRecordTest() : Db(ExtraDdl) {}
    // The query comes back open and owned by the caller. Used inside one expression it lives until
    // that expression ends, long enough to read a field.
    std::unique_ptr<TSQLQuery> row(const std::string& sql) {
        auto q = std::make_unique<TSQLQuery>(&Db.Connection());
        q->SQL().SetText(sql);
        q->Open();
        return q;
    }
    // COUNT(*) yields one row even for an empty table, so the first field can be read without a
    // check.
    int count(const std::string& table) { return row("SELECT COUNT(*) FROM " + table)->Fields(0).AsInteger(); }
    TestSupport::TargetDatabase Db;
};

// A record ready to insert. The values set here differ from the members' initial ones, so a column
// lost in writing or copying shows up. IdNota stays 0, as the key is drawn on saving.
std::unique_ptr<TNotaTeste> notaCheia() {
    auto nota = TNotaTeste::Create();
    nota->Descricao = "PRIMEIRA";
    nota->Ativo = false;
    nota->Valor = Currency::FromScaled(123456);
    nota->Peso = 2.5;
    nota->Emissao = SysUtils::EncodeDateTime(2024, 3, 9, 10, 20, 30, 0);
    nota->Nivel = 7;
    nota->Codigo = "12-34";
    nota->Saldo = 99;
    nota->Local = 9;
    return nota;
}

}  // namespace

// ---------------------------------------------------------------------------
// Descriptors

TEST(TableRecord, KeepsTheTwoPhaseConstructionAndTheClassDescriptor) {
    Inicializados = 0;
    auto nota = TNotaTeste::Create();
    EXPECT_EQ(Inicializados, 1);
    EXPECT_EQ(TNotaTeste::ClassInfo()->GetTableName(), "TstNota");
    EXPECT_EQ(nota->TableName(), "TstNota");
    EXPECT_TRUE(TNotaTeste::ClassInfo()->InheritsFrom(TActiveRecord::ClassInfo()));
    // Creation through the class descriptor must give the real class and run Initialize as well,
    // hence the second count below.
    std::unique_ptr<TActiveRecord> made = TNotaTeste::ClassInfo()->Create();
    EXPECT_EQ(made->ClassType(), TNotaTeste::ClassInfo());
    EXPECT_EQ(Inicializados, 2);
}

TEST(TableRecord, PrimaryKeyComesFromTheKeyColumns) {
    auto nota = TNotaTeste::Create();
    nota->IdNota = 12;
    // The key uses the schema's column names, joined by AND in schema order when there are
    // several.
    EXPECT_EQ(PrimaryKeyToSQL(nota->GetPrimaryKey()), "IdNota=12");
    auto vinculo = TVinculoTeste::Create();
    vinculo->IdA = 3;
    vinculo->IdB = 4;
    EXPECT_EQ(PrimaryKeyToSQL(vinculo->GetPrimaryKey()), "IdA=3 AND IdB=4");
    auto linha = TLinhaTeste::Create();
    EXPECT_THROW(linha->GetPrimaryKey(), Exception) << "a table without key columns keeps the base's refusal";
}

TEST(TableRecord, CopiesTheMappedMembersIntoARecordOfItsClass) {
    auto origem = notaCheia();
    origem->IdNota = 5;
    auto copia = TNotaTeste::Create();
    copia->Assign(*origem);
    EXPECT_EQ(copia->IdNota, 5);
    EXPECT_EQ(copia->Descricao, "PRIMEIRA");
    EXPECT_FALSE(copia->Ativo);
    EXPECT_EQ(copia->Valor, origem->Valor);
    EXPECT_EQ(copia->Peso, 2.5);
    EXPECT_EQ(copia->Emissao.Value(), origem->Emissao.Value());
    EXPECT_EQ(copia->Nivel, 7);
    EXPECT_EQ(copia->Saldo, 99) << "read-only columns are members too";
    // Codigo is mapped through functions, not a member pointer, so the copy has no member to take.
    // A class with such a column must copy the field behind it itself if it needs it.
    EXPECT_EQ(copia->Codigo, "") << "a derived column rests on fields of its own";
    EXPECT_EQ(copia->Local, 0) << "a column left out of the copy";
    auto outra = TVinculoTeste::Create();
    // Both are table records, but the schemas belong to different classes, so the copy is refused.
    EXPECT_THROW(outra->Assign(*origem), EConvertError);
}

// ---------------------------------------------------------------------------
// Writing

TEST_F(TableRecordTest, InsertsThenUpdatesByState) {
    auto nota = notaCheia();
    ASSERT_TRUE(nota->Save());
    EXPECT_EQ(nota->Chaves, 1);
    // The first key drawn on an empty table is 1.
    EXPECT_EQ(nota->IdNota, 1);
    auto q = row("SELECT * FROM TstNota");
    EXPECT_EQ(q->FieldByName("Descricao").AsString(), "PRIMEIRA");
    EXPECT_EQ(q->FieldByName("Ativo").AsString(), "N");
    EXPECT_EQ(q->FieldByName("Valor").AsCurrency(), Currency::FromScaled(123456));
    EXPECT_EQ(q->FieldByName("Peso").AsFloat(), 2.5);
    EXPECT_EQ(SysUtils::FormatDateTime("dd/mm/yyyy hh:nn:ss", q->FieldByName("Emissao").AsDateTime()),
              "09/03/2024 10:20:30");
    EXPECT_EQ(q->FieldByName("Nivel").AsInteger(), 7);
    EXPECT_EQ(q->FieldByName("Codigo").AsString(), "1234") << "the getter gives the stored value";
    // Memory held 99, yet the table's default of 7 appears: the INSERT left the column out.
    // Sending a null would have stored null instead of the default.
    EXPECT_EQ(q->FieldByName("Saldo").AsFloat(), 7) << "a read-only column is never written";
    EXPECT_EQ(q->FieldByName("Usuario").AsString(), "TESTE") << "a written-only column is written";
    EXPECT_EQ(q->FieldByName("Criado").AsString(), "NOVO");
    EXPECT_EQ(q->FieldByName("Local").AsInteger(), 9);

    nota->State = rsEditing;
    nota->Descricao = "ALTERADA";
    nota->Criado = "OUTRO";
    ASSERT_TRUE(nota->Save());
    EXPECT_EQ(nota->Chaves, 1) << "an UPDATE draws no key";
    // Queried again, since the earlier result was read before the update.
    q = row("SELECT * FROM TstNota");
    EXPECT_EQ(count("TstNota"), 1);
    EXPECT_EQ(q->FieldByName("Descricao").AsString(), "ALTERADA");
    EXPECT_EQ(q->FieldByName("Criado").AsString(), "NOVO") << "an insert-only column keeps its first value";

    nota->State = rsViewing;
    nota->Descricao = "NAO GRAVA";
    nota->Save();
    EXPECT_EQ(row("SELECT Descricao FROM TstNota")->Fields(0).AsString(), "ALTERADA");
}

TEST_F(TableRecordTest, DeletesByTheKey) {
    ExecSQL("INSERT INTO TstNota (IdNota, Descricao) VALUES (1, 'A')");
    ExecSQL("INSERT INTO TstNota (IdNota, Descricao) VALUES (2, 'B')");
    auto nota = TNotaTeste::Create();
    // The key is all that is set, which shows that a delete needs no other member.
    nota->IdNota = 2;
    nota->State = rsDeleting;
    nota->Save();
    EXPECT_EQ(count("TstNota"), 1);
    EXPECT_EQ(row("SELECT IdNota FROM TstNota")->Fields(0).AsInteger(), 1);
}

TEST_F(TableRecordTest, UpdateOrInsertMatchesItsColumns) {
    auto vinculo = TVinculoTeste::Create();
    vinculo->IdA = 1;
    vinculo->IdB = 2;
    vinculo->Valor = 10;
    // Trace of the saves: (1,2) with 10 is inserted, (1,2) with 20 updates it, and (1,3) is
    // inserted, which leaves two rows.
    vinculo->Save();
    vinculo->Valor = 20;
    vinculo->Save();
    vinculo->IdB = 3;
    vinculo->Save();
    EXPECT_EQ(count("TstVinculo"), 2);
    vinculo->State = rsViewing;
    vinculo->IdB = 4;
    vinculo->Save();
    EXPECT_EQ(count("TstVinculo"), 2) << "viewing writes nothing";
    EXPECT_EQ(row("SELECT Valor FROM TstVinculo WHERE IdA = 1 AND IdB = 2")->Fields(0).AsInteger(), 20);
}

TEST_F(TableRecordTest, ARecordThatIgnoresItsStateWritesInEveryState) {
    auto vinculo = TVinculoSempre::Create();
    for (TRecordState estado : {rsInserting, rsEditing, rsViewing, rsDeleting}) {
        vinculo->State = estado;
        vinculo->IdA = 1;
        // Each state gives a key of its own, so four rows prove that every state wrote; a skipped
        // state would leave three.
        vinculo->IdB = int(estado);
        vinculo->Save();
    }
    EXPECT_EQ(count("TstVinculo"), 4);
}

TEST_F(TableRecordTest, InsertOnlyWritesANewRowEachSave) {
    auto linha = TLinhaTeste::Create();
    linha->Texto = "A";
    linha->Save();
    linha->State = rsEditing;
    linha->Save();
    linha->State = rsDeleting;
    linha->Save();
    // Inserting and editing each added a row with the same text, which the table accepts because
    // it has no key.
    EXPECT_EQ(count("TstLinha"), 2) << "deleting writes nothing where the rows are only inserted";
}

TEST_F(TableRecordTest, AFailedValidationRaisesTheMessagesAndWritesNothing) {
    auto nota = notaCheia();
    nota->Valida = false;
    try {
        nota->Save();
        FAIL() << "no EValidationError";
    } catch (const EValidationError& e) {
        // All messages arrive in one error, in the order they were added, parted by a line break
        // of two characters.
        EXPECT_EQ(std::string(e.what()), "primeira\r\nsegunda");
    }
    EXPECT_EQ(nota->Chaves, 0) << "no key is drawn";
    // The state is untouched, so the caller can correct the record and save it again.
    EXPECT_EQ(nota->State, rsInserting);
    EXPECT_EQ(count("TstNota"), 0);

    auto semValidacao = TNotaSemValidacao::Create();
    // Set by hand, because this class does not override AssignNewKey.
    semValidacao->IdNota = 4;
    EXPECT_FALSE(semValidacao->Save()) << "a schema that ignores validation writes and answers its result";
    EXPECT_EQ(count("TstNota"), 1);
}

TEST_F(TableRecordTest, DetailsAreSavedUnderTheKeyAfterTheRow) {
    auto nota = TNotaComDetalhe::Create();
    nota->IdNota = 8;
    // The list creates the detail, tries to load it under the key and keeps it. The reference
    // points at the kept object, so the changes below are what Save writes. The key must be set
    // before this call.
    TDetalheTeste& detalhe = nota->Detalhes->Detail<TDetalheTeste>(nota->GetPrimaryKey());
    EXPECT_EQ(detalhe.Obs, "PADRAO") << "without a row the fields keep their values";
    detalhe.Obs = "OBSERVADA";
    detalhe.Marcado = true;
    nota->Save();
    auto q = row("SELECT * FROM TstDetalhe");
    EXPECT_EQ(q->FieldByName("IdNota").AsInteger(), 8);
    EXPECT_EQ(q->FieldByName("Obs").AsString(), "OBSERVADA");
    EXPECT_EQ(q->FieldByName("Marcado").AsString(), "S");

    TActiveRecordDetails outros;
    // A fresh list has nothing in memory, so these values must come from the table.
    TDetalheTeste& lido = outros.Detail<TDetalheTeste>(MakePrimaryKey({"IdNota", 8}));
    EXPECT_EQ(lido.Obs, "OBSERVADA");
    EXPECT_TRUE(lido.Marcado);
    TActiveRecordDetails copia;
    copia.Assign(outros);
    // The list hands out the base type; the cast is valid because its one item is a TDetalheTeste.
    EXPECT_EQ(static_cast<TDetalheTeste&>(copia.Item(0)).Obs, "OBSERVADA");
}

// ---------------------------------------------------------------------------
// Loading

TEST_F(TableRecordTest, LoadsTheMappedColumnsOfARow) {
    ExecSQL("INSERT INTO TstNota (IdNota, Descricao, Ativo, Valor, Peso, Emissao, Nivel, Codigo, Saldo, Usuario, Local) "
            "VALUES (3, 'LIDA', 'S', 1.5, 0.25, '2024-01-02 03:04:05', 4, '5678', 11, 'OUTRO', 5)");
    auto q = row("SELECT * FROM TstNota");
    auto nota = TNotaTeste::Create();
    // The member starts as true, so without this line a column that was never loaded would pass
    // the check for "S".
    nota->Ativo = false;
    nota->LoadFromDataSet(q->DataSet());
    EXPECT_TRUE(nota->Loaded());
    EXPECT_EQ(nota->IdNota, 3);
    EXPECT_EQ(nota->Descricao, "LIDA");
    EXPECT_TRUE(nota->Ativo) << "\"S\" reads as true";
    // 1.5 with four decimals is 15000 in scaled form.
    EXPECT_EQ(nota->Valor, Currency::FromScaled(15000));
    EXPECT_EQ(nota->Peso, 0.25);
    EXPECT_EQ(SysUtils::FormatDateTime("dd/mm/yyyy hh:nn:ss", nota->Emissao), "02/01/2024 03:04:05");
    EXPECT_EQ(nota->Nivel, 4);
    EXPECT_EQ(nota->Codigo, "56-78") << "the setter takes the stored value";
    EXPECT_EQ(nota->Saldo, 11) << "a read-only column is loaded";
    // The member began as "ANTES", so the empty text shows that loading cleared it and did not
    // just skip it.
    EXPECT_EQ(nota->Extra, "") << "an optional column the row lacks loads empty";
    EXPECT_EQ(nota->Local, 0) << "a written-only column is not loaded";

    TMemDataSet semColuna;
    // Only the key is present. Descricao, unlike Extra, is not marked Optional, so its absence is
    // an error.
    semColuna.SetFieldDefs({{"IdNota", TFieldType::ftInteger}});
    semColuna.AppendRow({1});
    semColuna.Open();
    EXPECT_THROW(nota->LoadFromDataSet(semColuna), Exception) << "a mapped column the row lacks";
}

TEST_F(TableRecordTest, LoadsByItsKey) {
    ExecSQL("INSERT INTO TstNota (IdNota, Descricao) VALUES (3, 'LIDA')");
    auto nota = TNotaTeste::Create();
    // The failed lookup comes first, on a new object, to show that it leaves the members alone.
    EXPECT_FALSE(nota->Carrega(4));
    EXPECT_EQ(nota->Descricao, "");
    EXPECT_TRUE(nota->Carrega(3));
    EXPECT_EQ(nota->Descricao, "LIDA");
}

// ---------------------------------------------------------------------------
// Details

// A detail class that forgets Load or Save cannot be made: the base
// declares them pure, so the mistake is a compile error, not a detail that
// silently reads and writes nothing.
TEST(RecordDetail, LoadAndSaveAreEveryDetailsOwn) {
    // Overrides Load but not Save, which is enough to keep the class abstract.
    class TSemSave : public TActiveRecordDetail {
    public:
        void Load(const TPrimaryKey&) override {}
    };
    static_assert(std::is_abstract_v<TActiveRecordDetail>);
    static_assert(std::is_abstract_v<TSemSave>);
    // The class descriptor must agree with the compiler and refuse to create an abstract class at
    // run time.
    EXPECT_FALSE(TActiveRecordDetail::ClassInfo()->CanCreate());
}
