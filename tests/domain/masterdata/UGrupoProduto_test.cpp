/*
 * Checks the product group record from its defaults through insert, load, update, view and delete.
 * The first tests need no database. Those on the fixture prepare rows with direct SQL, drive the
 * record through Load, State and Save, and then read the columns with SQL again, so a mistake
 * shared by Load and Save would still show. State decides what Save does to the row, and a
 * listener held by the fixture records which group was published and in which state.
 */
#include "domain/masterdata/UGrupoProduto.h"

#include "foundation/DovEventBus.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Values are bound by position, valores[0] to the first ?, so the list must follow the order of
// the placeholders.
void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

// The column name is joined into the statement because a ? can stand for a value but not for a
// name; the id is bound. The value is read as text, so an integer column holding 3 is expected as
// "3".
std::string Coluna(const std::string& coluna, int idGrupo) {
    return SelectValueParams("SELECT " + coluna + " FROM TEstGrupo WHERE IdGrupo = ?", {idGrupo}).AsString();
}

int Conta(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }

// IdTipo is written as 0 whatever the purpose, and the Finalidade column is left out. The purpose
// that Load finds for such a row therefore has to come from the Tipo code.
void InsereGrupo(int id, const std::string& descricao, const std::string& tipo, const std::string& balanca = "N",
                 int tipoProduto = 0) {
    Executa("INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo, GrupoBalanca) "
            "VALUES (?, ?, ?, 0, ?, ?)",
            {id, descricao, tipoProduto, tipo, balanca});
}

// The group events published while it lives.
class TEventosGrupo : public IEventSubscriber {
public:
    TEventosGrupo() { EventBus().Subscribe(this, {TGrupoProdutoAtualizado::ClassInfo()}); }
    // The bus was given a bare this, so the listener must leave it before it is destroyed, or a
    // later publication would call a dead object.
    ~TEventosGrupo() override { EventBus().Unsubscribe(this); }
    void Handle(TEvent& event) override {
        auto& evento = dynamic_cast<TGrupoProdutoAtualizado&>(event);
        // The state is taken at the moment of publication, since the group can change it
        // afterwards. The pointer is not owned and is good for as long as the test keeps its
        // group.
        Recebidos.push_back({evento.Grupo, evento.Estado});
    }
    struct TRecebido {
        TGrupoProduto* Grupo;
        TRecordState Estado;
    };
    std::vector<TRecebido> Recebidos;
};

class GrupoProdutoTest : public ::testing::Test {
protected:
    // A table of the test's own that refers to groups, as sub-groups do.
    TestSupport::TargetDatabase Db{
        "CREATE TABLE TstSubGrupo (IdSubGrupo INTEGER NOT NULL PRIMARY KEY, IdGrupo INTEGER "
        "REFERENCES TEstGrupo (IdGrupo))"};
    TestSupport::StartupServices Servicos;
    // Declared after the database and the services, so it subscribes once they stand and, members
    // being destroyed in reverse, leaves the bus before they go.
    TEventosGrupo Eventos;
};

}  // namespace

TEST(StrToFinalidadeGrupo, FindsTheCodeWithoutRegardToCase) {
    struct Caso {
        const char* codigo;
        int finalidade;
    } casos[] = {
        {"???", 0}, {"REV", 1}, {"rev", 1}, {"Ser", 3}, {"COM", 6}, {"TER", 9}, {"STC", 10}, {"sco", 11},
        {"", -1},   {"XYZ", -1}, {"REVE", -1}, {" REV", -1},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(StrToFinalidadeGrupo(c.codigo), c.finalidade) << c.codigo;
    }
    EXPECT_EQ(NomeFinalidadeGrupo(3), "Prestação de Serviço");
    // Numbers without a purpose give an empty name, so the -1 of a failed lookup can be passed on
    // as it is.
    EXPECT_EQ(NomeFinalidadeGrupo(12), "");
    EXPECT_EQ(NomeFinalidadeGrupo(-1), "");
}

TEST(TGrupoProduto, StartsAsAResaleGroupAndClearsBackToIt) {
    auto grupo = TGrupoProduto::Create();
    EXPECT_EQ(grupo->Finalidade, 1);
    grupo->IdGrupo = 7;
    grupo->Descricao = "BEBIDAS";
    // Zeros pad the id to at least three digits, 7 giving 007, while 1234 is not cut.
    EXPECT_EQ(grupo->ToString(), "007-BEBIDAS");
    grupo->IdGrupo = 1234;
    EXPECT_EQ(grupo->ToString(), "1234-BEBIDAS");

    grupo->TipoProduto = 5;
    grupo->Finalidade = 3;
    grupo->GrupoBalanca = true;
    // The fields checked below hold other values by now, so each check shows a reset. Finalidade
    // returns to 1 and not to 0, a value with which Save would refuse the group.
    grupo->Limpa();
    EXPECT_EQ(grupo->IdGrupo, 0);
    EXPECT_EQ(grupo->Descricao, "");
    EXPECT_EQ(grupo->TipoProduto, 0);
    EXPECT_EQ(grupo->Finalidade, 1);
    EXPECT_FALSE(grupo->GrupoBalanca);
}

TEST(TGrupoProduto, AssignCopiesTheFiveFields) {
    auto origem = TGrupoProduto::Create();
    origem->IdGrupo = 4;
    origem->Descricao = "CARNES";
    origem->TipoProduto = 2;
    origem->Finalidade = 8;
    origem->GrupoBalanca = true;
    auto copia = TGrupoProduto::Create();
    copia->Assign(*origem);
    EXPECT_EQ(copia->IdGrupo, 4);
    EXPECT_EQ(copia->Descricao, "CARNES");
    EXPECT_EQ(copia->TipoProduto, 2);
    EXPECT_EQ(copia->Finalidade, 8);
    EXPECT_TRUE(copia->GrupoBalanca);
}

TEST_F(GrupoProdutoTest, ANewGroupIsWrittenWithItsPurposeInThreeForms) {
    // Row 5 serves twice: it sets the highest key for the insert, and at the end it shows that the
    // update of row 6 left its neighbour alone.
    InsereGrupo(5, "EXISTENTE", "REV");
    auto grupo = TGrupoProduto::Create();
    grupo->Descricao = "  SERVICOS GERAIS  ";
    grupo->TipoProduto = 1;
    grupo->Finalidade = 3;
    grupo->GrupoBalanca = true;
    grupo->Save();

    EXPECT_EQ(grupo->IdGrupo, 6);  // the highest stored plus one
    EXPECT_EQ(Coluna("Descricao", 6), "SERVICOS GERAIS");
    EXPECT_EQ(Coluna("tipo_produto", 6), "1");
    // One number fills three columns: Finalidade 3 is stored as 3, as the code SER, and as its
    // name in capitals without accents.
    EXPECT_EQ(Coluna("IdTipo", 6), "3");
    EXPECT_EQ(Coluna("Tipo", 6), "SER");
    EXPECT_EQ(Coluna("Finalidade", 6), "PRESTACAO DE SERVICO");
    EXPECT_EQ(Coluna("GrupoBalanca", 6), "S");
    EXPECT_EQ(Coluna("Usuario", 6), "IMPORTACAO");
    ASSERT_EQ(Eventos.Recebidos.size(), 1u);
    EXPECT_EQ(Eventos.Recebidos[0].Grupo, grupo.get());  // the group itself, not a copy
    EXPECT_EQ(Eventos.Recebidos[0].Estado, rsInserting);

    // Read back through its own query.
    auto lido = TGrupoProduto::Create();
    lido->Load(6);
    EXPECT_EQ(lido->IdGrupo, 6);
    EXPECT_EQ(lido->Descricao, "SERVICOS GERAIS");
    EXPECT_EQ(lido->TipoProduto, 1);
    EXPECT_EQ(lido->Finalidade, 3);
    EXPECT_TRUE(lido->GrupoBalanca);
    // Load leaves the record in rsEditing, which is why the Save below updates although the test
    // sets no state.
    EXPECT_EQ(lido->State, rsEditing);

    // Editing writes an UPDATE of that row.
    lido->Descricao = "SERVICOS";
    lido->Finalidade = 11;
    lido->GrupoBalanca = false;
    lido->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstGrupo"), 2);
    EXPECT_EQ(Coluna("Descricao", 6), "SERVICOS");
    EXPECT_EQ(Coluna("Tipo", 6), "SCO");
    EXPECT_EQ(Coluna("Finalidade", 6), "SERVICO DE COMUNICACAO");
    EXPECT_EQ(Coluna("GrupoBalanca", 6), "N");
    EXPECT_EQ(Coluna("Descricao", 5), "EXISTENTE");
    ASSERT_EQ(Eventos.Recebidos.size(), 2u);
    EXPECT_EQ(Eventos.Recebidos[1].Estado, rsEditing);
}

TEST_F(GrupoProdutoTest, LoadReadsThePurposeFromItsCode) {
    struct Caso {
        const char* tipo;
        const char* balanca;
        int finalidade;
        bool grupoBalanca;
    } casos[] = {
        {"rev", "S", 1, true},   // the code is compared without regard to case
        {"MAT", "1", 4, true},
        {"COM", "N", 6, false},
        {"???", "N", 0, false},
        // A code the table lacks is no purpose: the group cannot be saved
        // until one is chosen.
        {"XYZ", "s", 0, false},
    };
    int id = 10;
    for (const auto& c : casos) {
        InsereGrupo(id, "GRUPO", c.tipo, c.balanca, 4);
        auto grupo = TGrupoProduto::Create();
        grupo->Load(id);
        EXPECT_EQ(grupo->Finalidade, c.finalidade) << c.tipo;
        // S and 1 both count as true but a lower-case s does not: unlike the purpose code, this
        // flag is compared with regard to case.
        EXPECT_EQ(grupo->GrupoBalanca, c.grupoBalanca) << c.balanca;
        EXPECT_EQ(grupo->TipoProduto, 4);
        ++id;
    }
}

TEST_F(GrupoProdutoTest, LoadOfTheIdHeldReadsNothingAndAMissingIdRaises) {
    InsereGrupo(3, "HORTIFRUTI", "REV");
    auto grupo = TGrupoProduto::Create();
    grupo->Load(3);
    // The row changes behind the record's back, so the old text after the second Load proves that
    // nothing was read.
    Executa("UPDATE TEstGrupo SET Descricao = 'OUTRA' WHERE IdGrupo = 3");
    grupo->Load(3);
    EXPECT_EQ(grupo->Descricao, "HORTIFRUTI");

    try {
        grupo->Load(99);
        FAIL() << "a missing group loads";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Grupo 99 não encontrado !!!");
    }
    EXPECT_EQ(grupo->IdGrupo, 99);  // the asked id is held

    // Localiza answers a missing id with null where Load throws. For an id that exists it reads
    // the row anew, so it sees OUTRA.
    EXPECT_EQ(TGrupoProduto::Localiza(99), nullptr);
    auto achado = TGrupoProduto::Localiza(3);
    ASSERT_NE(achado, nullptr);
    EXPECT_EQ(achado->Descricao, "OUTRA");
}

TEST_F(GrupoProdutoTest, AGroupWithoutPurposeIsRefusedBeforeAnythingIsWritten) {
    auto grupo = TGrupoProduto::Create();
    grupo->Descricao = "SEM FINALIDADE";
    grupo->Finalidade = 0;
    try {
        grupo->Save();
        FAIL() << "a group without purpose was saved";
    } catch (const EValidationError& e) {
        EXPECT_STREQ(e.what(), "É obrigatório informar a finalidade do grupo");
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstGrupo"), 0);
    EXPECT_TRUE(Eventos.Recebidos.empty());
}

TEST_F(GrupoProdutoTest, ViewingWritesNothingButPublishes) {
    InsereGrupo(2, "MERCEARIA", "REV");
    auto grupo = TGrupoProduto::Create();
    grupo->Load(2);
    grupo->Descricao = "ALTERADA";
    // Load left rsEditing, in which Save would store ALTERADA. With rsViewing the row stays as it
    // was, yet the event still goes out.
    grupo->State = rsViewing;
    grupo->Save();
    EXPECT_EQ(Coluna("Descricao", 2), "MERCEARIA");
    ASSERT_EQ(Eventos.Recebidos.size(), 1u);
    EXPECT_EQ(Eventos.Recebidos[0].Estado, rsViewing);
}

TEST_F(GrupoProdutoTest, DeletingAGroupThatSubGroupsUseIsRefused) {
    InsereGrupo(1, "LIVRE", "REV");
    InsereGrupo(2, "EM USO", "REV");
    // The foreign key of TstSubGrupo now holds group 2, so the database rejects its deletion and
    // Save has to turn that into the message for the user.
    Executa("INSERT INTO TstSubGrupo (IdSubGrupo, IdGrupo) VALUES (1, 2)");

    auto livre = TGrupoProduto::Create();
    livre->Load(1);
    livre->State = rsDeleting;
    livre->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstGrupo WHERE IdGrupo = 1"), 0);
    ASSERT_EQ(Eventos.Recebidos.size(), 1u);
    EXPECT_EQ(Eventos.Recebidos[0].Estado, rsDeleting);

    auto emUso = TGrupoProduto::Create();
    emUso->Load(2);
    emUso->State = rsDeleting;
    try {
        emUso->Save();
        FAIL() << "a group in use was deleted";
    } catch (const DovException& e) {
        EXPECT_STREQ(e.what(), "Não é possível excluir este Grupo pois existem sub-grupos vinculados a ele !!!");
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TEstGrupo WHERE IdGrupo = 2"), 1);
}
