/*
 * Tests product subgroups, each holding its own product group object and a list of printer ids
 * stored as comma-separated text. Rows are planted by plain SQL, the subgroup is loaded, changed
 * and saved, and the outcome is read back by SQL or through a second object. State decides whether
 * Save inserts, updates, deletes or writes nothing, and a recorder on the event bus shows what was
 * published. The last test sets up its own database, with a trigger that forces an id collision.
 */
#include "domain/masterdata/USubGrupoProduto.h"

#include "foundation/DovEventBus.h"
#include "foundation/DovFirebird.h"
#include "platform/Exception.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Values are bound by position, the first to the first question mark, so their order must follow
// the SQL text.
void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// Keeps the events in order of arrival. The state is copied on delivery, so it shows what the save
// announced even if the object changes later; the subgroup pointer is borrowed and is good only
// while the test holds the object.
class TEventosSubGrupo : public IEventSubscriber {
public:
    TEventosSubGrupo() { EventBus().Subscribe(this, {TSubGrupoProdutoAtualizado::ClassInfo()}); }
    ~TEventosSubGrupo() override { EventBus().Unsubscribe(this); }
    void Handle(TEvent& event) override {
        // A cast to a reference throws on a wrong event class, so a stray event cannot be recorded
        // as a subgroup.
        auto& evento = dynamic_cast<TSubGrupoProdutoAtualizado&>(event);
        Recebidos.push_back({evento.SubGrupo, evento.Estado});
    }
    struct TRecebido {
        TSubGrupoProduto* SubGrupo;
        TRecordState Estado;
    };
    std::vector<TRecebido> Recebidos;
};

class SubGrupoProdutoTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the database already accepts these two groups, which
    // the subgroup rows refer to.
    void SetUp() override {
        Executa("INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo, GrupoBalanca) "
                "VALUES (2, 'BEBIDAS', 2, 1, 'REV', 'S')");
        Executa("INSERT INTO TEstGrupo (IdGrupo, Descricao, tipo_produto, IdTipo, Tipo) "
                "VALUES (3, 'SERVICOS', 1, 3, 'SER')");
    }
    // Stores Ativo as 'N' on purpose: a new object starts active, so a load that skipped the
    // column would show.
    void InsereSubGrupo(int id, const std::string& impressoras, int grupo = 2) {
        Executa("INSERT INTO TEstSubGrupo (IdSubGrupo, IdGrupo, Descricao, Ajuste, AjustePercentual, Ativo, "
                "IdsImpressoras) VALUES (?, ?, 'CERVEJAS', 'A', 1.5, 'N', ?)",
                {id, grupo, impressoras});
    }

    // The recorder comes last, so it subscribes once the services are up and unsubscribes before
    // they and the database go.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    TEventosSubGrupo Eventos;
};

}  // namespace

TEST(TSubGrupoProduto, StartsActiveWithAnEmptyGroup) {
    auto sub = TSubGrupoProduto::Create();
    EXPECT_TRUE(sub->Ativo);
    ASSERT_NE(sub->GetGrupo(), nullptr);
    EXPECT_EQ(sub->IdGrupo(), 0);
    sub->IdSubGrupo = 12;
    sub->Descricao = "CERVEJAS";
    // The id is padded with zeros to three digits, so 12 becomes 012.
    EXPECT_EQ(sub->ToString(), "012-CERVEJAS");
}

TEST_F(SubGrupoProdutoTest, LoadsItsRowWithItsGroup) {
    InsereSubGrupo(5, "1,2,30");
    auto sub = TSubGrupoProduto::Create();
    sub->Load(5);
    // Loading does not switch to editing. Code that means to update or delete a loaded row has to
    // set State itself before Save.
    EXPECT_EQ(sub->State, rsInserting);
    EXPECT_EQ(sub->IdSubGrupo, 5);
    EXPECT_EQ(sub->Descricao, "CERVEJAS");
    EXPECT_EQ(sub->Ajuste, "A");
    EXPECT_EQ(sub->AjustePercentual, Currency(1.5));
    EXPECT_FALSE(sub->Ativo);
    EXPECT_EQ(sub->IdsImpressoras, (std::vector<int32_t>{1, 2, 30}));
    ASSERT_NE(sub->GetGrupo(), nullptr);
    EXPECT_EQ(sub->IdGrupo(), 2);
    EXPECT_EQ(sub->GetGrupo()->Descricao, "BEBIDAS");
    EXPECT_EQ(sub->GetGrupo()->TipoProduto, 2);
    EXPECT_TRUE(sub->GetGrupo()->GrupoBalanca);
}

// Spaces round a number are accepted and an empty text is an empty list. A trailing comma is an
// error, though: "1,2," leaves an empty last piece, which is not a number.
TEST_F(SubGrupoProdutoTest, APrinterListThatIsNotOfNumbersFailsTheLoad) {
    struct Caso {
        const char* texto;
        std::vector<int32_t> ids;
        bool falha;
    } casos[] = {
        {"", {}, false}, {"7", {7}, false}, {" 4 , 5 ", {4, 5}, false}, {"1,x", {}, true}, {"1,2,", {}, true},
    };
    int id = 10;
    for (const Caso& c : casos) {
        // Each case gets a row of its own, with ids from 11 to 15, so a failed load does not
        // affect the next case.
        InsereSubGrupo(++id, c.texto);
        auto sub = TSubGrupoProduto::Create();
        if (c.falha) {
            EXPECT_THROW(sub->Load(id), EConvertError) << c.texto;
            continue;
        }
        sub->Load(id);
        EXPECT_EQ(sub->IdsImpressoras, c.ids) << c.texto;
    }
}

TEST_F(SubGrupoProdutoTest, ANewSubGroupIsWrittenAndReadBack) {
    // With 5 already in the table, the new row is expected to get 6, the next number up.
    InsereSubGrupo(5, "");
    auto sub = TSubGrupoProduto::Create();
    sub->Descricao = "REFRIGERANTES";
    sub->DefineIdGrupo(3);
    sub->IdsImpressoras = {2, 4};
    sub->Ajuste = "X";  // never written
    sub->Save();
    EXPECT_EQ(sub->IdSubGrupo, 6);
    EXPECT_EQ(Valor("SELECT IdGrupo FROM TEstSubGrupo WHERE IdSubGrupo = 6").AsInteger(), 3);
    EXPECT_EQ(Valor("SELECT IdsImpressoras FROM TEstSubGrupo WHERE IdSubGrupo = 6").AsString(), "2,4");
    EXPECT_EQ(Valor("SELECT Ativo FROM TEstSubGrupo WHERE IdSubGrupo = 6").AsString(), "S");
    EXPECT_EQ(Valor("SELECT Usuario FROM TEstSubGrupo WHERE IdSubGrupo = 6").AsString(), "IMPORTACAO");
    // Ajuste stays NULL although the object held "X", so a value set there is lost on insert.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstSubGrupo WHERE IdSubGrupo = 6 AND Ajuste IS NULL").AsInteger(), 1);
    ASSERT_EQ(Eventos.Recebidos.size(), 1u);
    EXPECT_EQ(Eventos.Recebidos[0].SubGrupo, sub.get());
    EXPECT_EQ(Eventos.Recebidos[0].Estado, rsInserting);

    auto lido = TSubGrupoProduto::Create();
    lido->Load(6);
    EXPECT_EQ(lido->Descricao, "REFRIGERANTES");
    EXPECT_EQ(lido->IdGrupo(), 3);
    EXPECT_EQ(lido->IdsImpressoras, (std::vector<int32_t>{2, 4}));
    EXPECT_TRUE(lido->Ativo);
}

TEST_F(SubGrupoProdutoTest, AnEmptyPrinterListIsSavedEmpty) {
    InsereSubGrupo(5, "");
    auto sub = TSubGrupoProduto::Create();
    sub->Load(5);
    EXPECT_TRUE(sub->IdsImpressoras.empty());
    sub->State = rsEditing;
    sub->Descricao = "OUTRA";
    sub->Save();
    // COALESCE lets the test accept either NULL or an empty text as the stored form of an empty
    // list.
    EXPECT_EQ(Valor("SELECT COALESCE(IdsImpressoras, '') FROM TEstSubGrupo WHERE IdSubGrupo = 5").AsString(), "");
    EXPECT_EQ(Valor("SELECT Descricao FROM TEstSubGrupo WHERE IdSubGrupo = 5").AsString(), "OUTRA");
    // Ajuste and AjustePercentual are kept as they were.
    EXPECT_EQ(Valor("SELECT Ajuste FROM TEstSubGrupo WHERE IdSubGrupo = 5").AsString(), "A");
}

TEST_F(SubGrupoProdutoTest, ViewingWritesNothingButStillPublishes) {
    InsereSubGrupo(5, "");
    auto sub = TSubGrupoProduto::Create();
    sub->Load(5);
    sub->State = rsViewing;
    sub->Descricao = "MUDOU";
    sub->Save();
    EXPECT_EQ(Valor("SELECT Descricao FROM TEstSubGrupo WHERE IdSubGrupo = 5").AsString(), "CERVEJAS");
    // The event goes out even though no row changed, so a subscriber has to look at Estado before
    // taking it as a change.
    ASSERT_EQ(Eventos.Recebidos.size(), 1u);
    EXPECT_EQ(Eventos.Recebidos[0].Estado, rsViewing);
}

TEST_F(SubGrupoProdutoTest, ASubGroupProductsUseCannotBeDeleted) {
    InsereSubGrupo(5, "");
    InsereSubGrupo(6, "");
    Executa("INSERT INTO TEstProduto (IdProduto, Descricao, IdSubGrupo) VALUES (1, 'CERVEJA', 5)");
    auto sub = TSubGrupoProduto::Create();
    sub->Load(5);
    sub->State = rsDeleting;
    try {
        sub->Save();
        FAIL() << "deleted";
    } catch (const DovException& e) {
        // The use by a product is reported as a readable message, and the row must still be there
        // afterwards.
        EXPECT_STREQ(e.what(), "Não é possível excluir este Sub-grupo pois existem produtos vinculados a ele !!!");
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstSubGrupo WHERE IdSubGrupo = 5").AsInteger(), 1);

    auto livre = TSubGrupoProduto::Create();
    livre->Load(6);
    livre->State = rsDeleting;
    livre->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstSubGrupo WHERE IdSubGrupo = 6").AsInteger(), 0);
    // Two deletes were tried but one event arrived: the refused one raised before publishing.
    ASSERT_EQ(Eventos.Recebidos.size(), 1u);
    EXPECT_EQ(Eventos.Recebidos[0].Estado, rsDeleting);
}

TEST_F(SubGrupoProdutoTest, LoadingAMissingSubGroupRaisesAndZeroClears) {
    auto sub = TSubGrupoProduto::Create();
    try {
        sub->Load(77);
        FAIL() << "no error";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Sub-grupo 77 não encontrado !!!");
    }
    // Fills the object first, so that loading 0 has values to clear.
    InsereSubGrupo(5, "1");
    sub->Load(5);
    sub->Load(0);
    EXPECT_EQ(sub->IdSubGrupo, 0);
    EXPECT_EQ(sub->Descricao, "");
    EXPECT_EQ(sub->Ajuste, "");
    EXPECT_EQ(sub->IdGrupo(), 0);
}

// Id 0 gives an empty group, while an unknown id such as 404 gives none at all. IdGrupo() answers
// 0 in both cases, so callers must test GetGrupo() for null before using it.
TEST_F(SubGrupoProdutoTest, DefineIdGrupoReplacesClearsOrDropsTheGroup) {
    auto sub = TSubGrupoProduto::Create();
    sub->DefineIdGrupo(2);
    ASSERT_NE(sub->GetGrupo(), nullptr);
    EXPECT_EQ(sub->GetGrupo()->Descricao, "BEBIDAS");
    TGrupoProduto* mesmo = sub->GetGrupo();
    sub->DefineIdGrupo(2);
    // Asking for the id already held keeps the same group object, so a pointer taken earlier is
    // still good after the call.
    EXPECT_EQ(sub->GetGrupo(), mesmo);
    sub->DefineIdGrupo(0);
    ASSERT_NE(sub->GetGrupo(), nullptr);
    EXPECT_EQ(sub->IdGrupo(), 0);
    EXPECT_EQ(sub->GetGrupo()->Descricao, "");
    sub->DefineIdGrupo(404);
    EXPECT_EQ(sub->GetGrupo(), nullptr);
    EXPECT_EQ(sub->IdGrupo(), 0);
    // Saved without a group.
    sub->Descricao = "SEM GRUPO";
    // Save has to cope with the null group left by 404 and store NULL in IdGrupo.
    sub->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstSubGrupo WHERE IdGrupo IS NULL").AsInteger(), 1);
}

TEST_F(SubGrupoProdutoTest, AssignCopiesAllButAtivo) {
    InsereSubGrupo(5, "8,9");
    auto origem = TSubGrupoProduto::Create();
    origem->Load(5);
    auto copia = TSubGrupoProduto::Create();
    copia->Assign(*origem);
    EXPECT_EQ(copia->IdSubGrupo, 5);
    EXPECT_EQ(copia->Descricao, "CERVEJAS");
    EXPECT_EQ(copia->Ajuste, "A");
    EXPECT_EQ(copia->AjustePercentual, Currency(1.5));
    EXPECT_EQ(copia->IdsImpressoras, (std::vector<int32_t>{8, 9}));
    EXPECT_EQ(copia->IdGrupo(), 2);
    // The copy owns a separate group object with the same id, so changing or destroying one
    // subgroup does not touch the other's group.
    EXPECT_NE(copia->GetGrupo(), origem->GetGrupo());
    EXPECT_TRUE(copia->Ativo);  // the source is inactive
}

TEST_F(SubGrupoProdutoTest, AGroupItsSubGroupsUseCannotBeDeleted) {
    InsereSubGrupo(5, "");
    auto grupo = TGrupoProduto::Create();
    grupo->Load(2);
    grupo->State = rsDeleting;
    // The subgroup planted above refers to group 2, which is enough to block the delete.
    EXPECT_THROW(grupo->Save(), DovException);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstGrupo WHERE IdGrupo = 2").AsInteger(), 1);
}

namespace {

// Another writer takes the id the save has just read (see the trigger).
const char* const IdTomadoUmaVez = R"(
CREATE SEQUENCE GTomaIdSubGrupo;
SET TERM ^ ;
CREATE TRIGGER TEstSubGrupo_TomaId FOR TEstSubGrupo BEFORE INSERT AS
BEGIN
  IF (GEN_ID(GTomaIdSubGrupo, 1) = 1) THEN
    INSERT INTO TEstSubGrupo (IdSubGrupo, Descricao) VALUES (NEW.IdSubGrupo, 'OUTRO ESCRITOR');
END^
SET TERM ; ^
)";

}  // namespace

TEST(SubGrupoProdutoColisaoTest, AnIdTakenMeanwhileIsDrawnAgainOnce) {
    // The trigger acts when its sequence gives 1: it inserts a row with the same id, and that
    // nested insert draws 2 and stops there. The outer insert then hits a duplicate key. Sequences
    // are not rolled back, so the second attempt draws 3 and goes through.
    TestSupport::TargetDatabase db(IdTomadoUmaVez);
    TestSupport::StartupServices servicos;
    auto sub = TSubGrupoProduto::Create();
    sub->Descricao = "MEU";
    EXPECT_NO_THROW(sub->Save());
    // One row is left because the failed insert also undid what its trigger wrote, so the other
    // writer's row is gone.
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TEstSubGrupo", {}).AsInteger(), 1);
    EXPECT_EQ(SelectValueParams("SELECT Descricao FROM TEstSubGrupo WHERE IdSubGrupo = ?", {sub->IdSubGrupo})
                  .AsString(),
              "MEU");
}
