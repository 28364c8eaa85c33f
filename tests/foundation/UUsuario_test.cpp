/*
 * Checks how a TUsuario record is built, loaded, looked up by login and saved in table
 * TGerUsuario. The database tests put rows in with plain SQL through InsereUsuario, act through
 * TUsuario, then mostly check the object or read the raw row back with LinhaDe, so the class's own
 * column mapping is not used to verify itself. The helpers take no connection and rely on the
 * fixture holding a database; the tests without the fixture work on objects in memory only.
 */
#include "foundation/UUsuario.h"

#include "foundation/DovCrypt.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// One row to insert, with defaults for an active, ordinary user. Tests fill it by position: {7,
// "U", "OUTRO", "outro"} sets the first four members and leaves the rest at their defaults.
// Swapping two string members would still compile but would shift values in those calls.
struct LinhaUsuario {
    int Id;
    std::string Tipo;
    std::string Nome;
    // An absent value is stored as SQL NULL, which is a different case from a blank string;
    // EmptyLoginColumnTakesTheName uses both.
    std::optional<std::string> Usuario;
    std::string Ativo = "S";
    // Goes into the column as given, so a test that reads the password back through TUsuario must
    // pass the EncryptToHexText form.
    std::string Senha = "";
    std::string ADM = "N";
    std::string OperadorCaixa = "N";
    int IdGrupo = 0;
    int IdConta = 0;
    std::string Email = "";
};

void InsereUsuario(const LinhaUsuario& l) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(
        "INSERT INTO TGerUsuario (IdUsuario, Tipo, Nome, NomeCompleto, Senha, Usuario, Email, IdGrupo, ADM, Ativo, "
        "OperadorCaixa, IdConta) VALUES (:Id, :Tipo, :Nome, :Completo, :Senha, :Usuario, :Email, :IdGrupo, :ADM, "
        ":Ativo, :Operador, :IdConta)");
    q->ParamByName("Id").SetAsInteger(l.Id);
    q->ParamByName("Tipo").SetAsString(l.Tipo);
    q->ParamByName("Nome").SetAsString(l.Nome);
    // Derived from Nome, so "CAIXAS" is stored with "CAIXAS Completo", the text
    // LoadReadsEveryColumn expects.
    q->ParamByName("Completo").SetAsString(l.Nome + " Completo");
    q->ParamByName("Senha").SetAsString(l.Senha);
    q->ParamByName("Usuario").SetValue(l.Usuario ? Variant(*l.Usuario) : Variant::Null());
    q->ParamByName("Email").SetAsString(l.Email);
    q->ParamByName("IdGrupo").SetAsInteger(l.IdGrupo);
    q->ParamByName("ADM").SetAsString(l.ADM);
    q->ParamByName("Ativo").SetAsString(l.Ativo);
    q->ParamByName("Operador").SetAsString(l.OperadorCaixa);
    q->ParamByName("IdConta").SetAsInteger(l.IdConta);
    q->ExecSQL();
}

// Returns the open query with the column values as stored, before TUsuario trims or unscrambles
// them. A missing key gives an empty query rather than an error, so callers can test IsEmpty.
IQueryPtr LinhaDe(int id) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText("SELECT * FROM TGerUsuario WHERE IdUsuario = :Id");
    q->ParamByName("Id").SetAsInteger(id);
    q->Open();
    return q;
}

class UsuarioTest : public ::testing::Test {
protected:
    // Google Test builds a new fixture object for each test, so this member is constructed anew
    // each time. The row counts and the key of 8 expected below hold only if no other users are
    // present.
    TestSupport::TargetDatabase Db;
};

TEST(Usuario, KeyZeroIsTheBuiltInAdministratorWithoutADatabase) {
    auto u = TUsuario::Create();  // no connection pool at all
    // The fields are filled first so that Load(0) has something to clear: IdConta must go from 7
    // to 0 and ADM from true to false. EhAdministrador is then true while ADM is false, so it does
    // not depend on that flag.
    u->Nome = "FULANO";
    u->Usuario = "fulano";
    u->ADM = true;
    u->IdConta = 7;
    u->Load(0);
    EXPECT_EQ(u->Usuario, "ADMINISTRADOR");
    EXPECT_EQ(u->Nome, "ADMINISTRADOR");
    EXPECT_TRUE(u->EhAdministrador());
    EXPECT_EQ(u->IdUsuario, 0);
    EXPECT_FALSE(u->ADM) << "nothing of the previous user stays";
    EXPECT_EQ(u->IdConta, 0);
    EXPECT_EQ(u->State, rsInserting) << "the base load is not run";

    u->Usuario = "administrador";
    EXPECT_FALSE(u->EhAdministrador()) << "the login is compared exactly";
}

TEST(Usuario, NewRecordDefaultsAndKey) {
    auto u = TUsuario::Create("IMPORTACAO");
    // The text given to Create goes to Nome alone; the login stays empty until the record is
    // saved.
    EXPECT_EQ(u->Nome, "IMPORTACAO");
    EXPECT_EQ(u->Usuario, "");
    EXPECT_TRUE(u->Ativo);
    EXPECT_FALSE(u->OperadorCaixa);
    EXPECT_FALSE(u->EhGrupo);
    EXPECT_EQ(u->State, rsInserting);
    EXPECT_EQ(TUsuario::GetTableName(), "TGerUsuario");
    EXPECT_EQ(u->TableName(), "TGerUsuario");
    u->IdUsuario = 12;
    EXPECT_EQ(PrimaryKeyToSQL(u->GetPrimaryKey()), "IdUsuario=12");
}

TEST(Usuario, AssignToCopiesEveryField) {
    // Ativo, OperadorCaixa and EhGrupo get the opposite of their new-record defaults, so a field
    // that Assign skipped would show up in b. A new field needs a line in both halves of this
    // test.
    auto a = TUsuario::Create("JOAO");
    a->IdUsuario = 3;
    a->Usuario = "joao";
    a->Senha = "SEGREDO";
    a->NomeCompleto = "João da Silva";
    a->Ativo = false;
    a->OperadorCaixa = true;
    a->ADM = true;
    a->EhGrupo = true;
    a->IdGrupo = 4;
    a->IdConta = 5;
    a->Email = "joao@example.com";
    auto b = TUsuario::Create();
    b->Assign(*a);
    EXPECT_EQ(b->IdUsuario, 3);
    EXPECT_EQ(b->Usuario, "joao");
    EXPECT_EQ(b->Senha, "SEGREDO");
    EXPECT_EQ(b->Nome, "JOAO");
    EXPECT_EQ(b->NomeCompleto, "João da Silva");
    EXPECT_FALSE(b->Ativo);
    EXPECT_TRUE(b->OperadorCaixa);
    EXPECT_TRUE(b->ADM);
    EXPECT_TRUE(b->EhGrupo);
    EXPECT_EQ(b->IdGrupo, 4);
    EXPECT_EQ(b->IdConta, 5);
    EXPECT_EQ(b->Email, "joao@example.com");
}

TEST_F(UsuarioTest, CreatedAndSavedUserStoresItsNameAsLogin) {
    // Occupies key 7, so the expected 8 shows that the key is worked out from the rows present.
    InsereUsuario({7, "U", "OUTRO", "outro"});
    auto u = TUsuario::Create("IMPORTACAO");
    u->Senha = "abc";
    EXPECT_TRUE(u->Save());
    EXPECT_EQ(u->IdUsuario, 8) << "the highest key plus one";
    IQueryPtr q = LinhaDe(8);
    ASSERT_FALSE(q->IsEmpty());
    EXPECT_EQ(q->FieldByName("Nome").AsString(), "IMPORTACAO");
    EXPECT_EQ(q->FieldByName("Usuario").AsString(), "IMPORTACAO");
    EXPECT_EQ(q->FieldByName("Tipo").AsString(), "U");
    EXPECT_EQ(q->FieldByName("Ativo").AsString(), "S");
    EXPECT_EQ(q->FieldByName("ADM").AsString(), "N");
    EXPECT_EQ(q->FieldByName("OperadorCaixa").AsString(), "N");
    // A group and account that were not set are written as NULL, not as 0.
    EXPECT_TRUE(q->FieldByName("IdGrupo").IsNull());
    EXPECT_TRUE(q->FieldByName("IdConta").IsNull());
    EXPECT_EQ(q->FieldByName("Senha").AsString(), EncryptToHexText("abc"));

    // A second object is used so that the values come from the row: "abc" was assigned above, and
    // "ABC" is what loading gives.
    auto lido = TUsuario::Create();
    lido->Load(8);
    EXPECT_EQ(lido->Senha, "ABC") << "scrambled passwords read back upper-cased";
    EXPECT_EQ(lido->Usuario, "IMPORTACAO");
    EXPECT_EQ(lido->State, rsEditing);
}

TEST_F(UsuarioTest, LoadReadsEveryColumn) {
    // By position: "G" makes it a group, the login has a trailing space to be trimmed, the three
    // "S" values are Ativo, ADM and OperadorCaixa, and 2 and 9 are the group and account.
    InsereUsuario({5, "G", "CAIXAS", "caixas ", "S", EncryptToHexText("x1"), "S", "S", 2, 9, "c@example.com"});
    auto u = TUsuario::Create();
    u->Load(5);
    EXPECT_EQ(u->IdUsuario, 5);
    EXPECT_TRUE(u->EhGrupo);
    EXPECT_EQ(u->Nome, "CAIXAS");
    EXPECT_EQ(u->NomeCompleto, "CAIXAS Completo");
    EXPECT_EQ(u->Usuario, "caixas") << "trimmed";
    EXPECT_EQ(u->Senha, "X1");
    EXPECT_TRUE(u->ADM);
    EXPECT_TRUE(u->Ativo);
    EXPECT_TRUE(u->OperadorCaixa);
    EXPECT_EQ(u->IdGrupo, 2);
    EXPECT_EQ(u->IdConta, 9);
    EXPECT_EQ(u->Email, "c@example.com");
    // The ADM column is "S" here, yet the user is not the built-in administrator because its login
    // is a different one.
    EXPECT_FALSE(u->EhAdministrador());
}

TEST_F(UsuarioTest, MissingKeyIsNotFound) {
    auto u = TUsuario::Create();
    try {
        u->Load(99);
        // Reached only if Load returns normally. An exception of another type would pass the catch
        // below and also fail the test.
        FAIL();
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Usuário 99 não encontrado!");
    }
}

// The two lookups report a miss differently: LocalizaPorLogin returns null, while CarregaPorLogin
// throws with the login in its message. "maria" matches the login column and "O'BRIEN" the name
// column, where the quote has to count as part of the value.
TEST_F(UsuarioTest, LoginLooksAtActiveUsersByLoginOrName) {
    InsereUsuario({1, "U", "MARIA", "maria"});
    InsereUsuario({2, "U", "PEDRO", "pedro", "N"});
    InsereUsuario({3, "U", "O'BRIEN", "obrien"});

    auto porLogin = TUsuario::LocalizaPorLogin("maria");
    ASSERT_NE(porLogin, nullptr);
    EXPECT_EQ(porLogin->IdUsuario, 1);
    EXPECT_EQ(porLogin->State, rsInserting) << "the lookup leaves the state alone";

    auto porNome = TUsuario::LocalizaPorLogin("O'BRIEN");
    ASSERT_NE(porNome, nullptr);
    EXPECT_EQ(porNome->IdUsuario, 3);
    EXPECT_EQ(porNome->Usuario, "obrien");

    EXPECT_EQ(TUsuario::LocalizaPorLogin("pedro"), nullptr) << "inactive";
    // The whole text, quotes included, is compared as one value; no row has it as login or name,
    // so the result is null.
    EXPECT_EQ(TUsuario::LocalizaPorLogin("x' OR '1'='1"), nullptr);

    auto u = TUsuario::Create();
    try {
        u->CarregaPorLogin("PEDRO");
        FAIL();
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Usuário \"PEDRO\" não encontrado");
    }
    // A marker value: it survives only if the call with an empty login neither loads a row nor
    // resets the object.
    u->Nome = "intacto";
    u->CarregaPorLogin("");
    EXPECT_EQ(u->Nome, "intacto") << "an empty login does nothing";
}

TEST_F(UsuarioTest, EmptyLoginColumnTakesTheName) {
    InsereUsuario({4, "U", "ANA", std::nullopt});
    InsereUsuario({6, "U", "BIA", std::string("  ")});
    auto u = TUsuario::Create();
    u->Load(4);
    EXPECT_EQ(u->Usuario, "ANA");
    u->Load(6);
    EXPECT_EQ(u->Usuario, "BIA");

    auto ana = TUsuario::Create();
    ana->Load(4);
    // Load has already filled the login from the name, so it is cleared again to exercise the same
    // fallback on the saving side. The changed Email shows that the update reached the row.
    ana->Usuario.clear();
    ana->Email = "ana@example.com";
    ana->Save();
    IQueryPtr q = LinhaDe(4);
    EXPECT_EQ(q->FieldByName("Usuario").AsString(), "ANA");
    EXPECT_EQ(q->FieldByName("Email").AsString(), "ana@example.com");
    EXPECT_EQ(SelectValue("SELECT COUNT(*) FROM TGerUsuario").AsInteger(), 2) << "an update, not a new row";
}

TEST_F(UsuarioTest, ALoadedUserSavedAgainKeepsItsLogin) {
    // Login and name differ only in case, so a save that replaced the login with the name would be
    // noticed.
    InsereUsuario({10, "U", "CARLOS", "carlos"});
    auto u = TUsuario::Create();
    u->Load(10);
    u->NomeCompleto = "Carlos Souza";
    u->OperadorCaixa = true;
    u->Save();
    IQueryPtr q = LinhaDe(10);
    EXPECT_EQ(q->FieldByName("Usuario").AsString(), "carlos");
    EXPECT_EQ(q->FieldByName("NomeCompleto").AsString(), "Carlos Souza");
    EXPECT_EQ(q->FieldByName("OperadorCaixa").AsString(), "S");
}

TEST_F(UsuarioTest, ViewingAndDeletingStatesWriteNothing) {
    for (TRecordState state : {rsViewing, rsDeleting}) {
        auto u = TUsuario::Create("NINGUEM");
        u->State = state;
        // True here does not mean that a row was written; the count of 0 below shows that both
        // states skip the statement.
        EXPECT_TRUE(u->Save());
    }
    EXPECT_EQ(SelectValue("SELECT COUNT(*) FROM TGerUsuario").AsInteger(), 0);
}

// Overrides the write hook to look at the builder while Save is running. Chamado is needed because
// expectations inside a hook that never ran would pass unnoticed.
class TUsuarioComConta : public TUsuario {
    DOV_ACTIVE_RECORD(TUsuarioComConta, TUsuario)
public:
    bool Chamado = false;
    void PreparaGravacao(TQueryBuilder& builder) override {
        Chamado = true;
        EXPECT_TRUE(builder.HasFields());
        EXPECT_NE(builder.GetSQL().find("EMAIL"), std::string::npos) << "every column is in before the hook";
    }
};

TEST_F(UsuarioTest, TheWriteHookRunsBeforeTheStatement) {
    auto u = TUsuarioComConta::Create();
    u->Nome = "GANCHO";
    u->Save();
    EXPECT_TRUE(u->Chamado);
    // Save has filled IdUsuario by now, so the new row can be found by it.
    EXPECT_FALSE(LinhaDe(u->IdUsuario)->IsEmpty());
}

}  // namespace
