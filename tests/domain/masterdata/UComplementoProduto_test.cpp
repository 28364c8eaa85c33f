/*
 * Drives add-ons, add-on groups and comma-separated id lists against the TFdsComplemento table. A
 * group and its items share that table: the group row has grupo = 'S' and its items point to it
 * through idgrupo. Rows are seeded by direct SQL, the domain objects load, save or delete them,
 * and the results are read back by SQL. A subscriber in the fixture records the change events
 * meanwhile, so the order and state codes of the writes are checked along with the rows.
 */
#include "domain/masterdata/UComplementoProduto.h"

#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Values are bound by position: the first one goes to parameter 0, the first question mark in the
// text. An empty list binds nothing, for SQL without marks.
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

// A column name cannot be a bound parameter, so it is joined into the text while the id is bound.
// The result comes back as text, which is why numeric columns are compared with strings such as
// "7".
std::string Coluna(const std::string& coluna, int id) {
    return Valor("SELECT " + coluna + " FROM TFdsComplemento WHERE IdComplemento = ?", {id}).AsString();
}

int Conta(const std::string& condicao = "1=1") {
    return Valor("SELECT COUNT(*) FROM TFdsComplemento WHERE " + condicao).AsInteger();
}

// The price 2.5, obrigatorio 'S' and the limits 1 and 3 are fixed here, and later checks depend on
// them. Pass a null grupo for a row that belongs to no group. The binding order is id, grupo,
// descricao, which differs from the argument order.
void InsereComplemento(int id, const std::string& descricao, const Variant& grupo, const std::string& ativo = "S",
                       const std::string& ehGrupo = "N") {
    Executa(
        "INSERT INTO TFdsComplemento (IdComplemento, idgrupo, descricao, valor, ativo, grupo, obrigatorio, "
        "qtde_minima, qtde_maxima) VALUES (?, ?, ?, 2.5, ?, ?, 'S', 1, 3)",
        {id, grupo, descricao, ativo, ehGrupo});
}

// The change events published while it lives: (group event, id, state).
class TEventos : public IEventSubscriber {
public:
    // The bus is handed this object's own pointer, so the subscription is tied to the object's
    // lifetime and ended in the destructor.
    TEventos() { EventBus().Subscribe(this, {TComplementoAtualizado::ClassInfo(), TGrupoComplementoAtualizado::ClassInfo()}); }
    ~TEventos() override { EventBus().Unsubscribe(this); }
    void Handle(TEvent& event) override {
        // The first matching cast decides the flag: false for an add-on event, true for a group
        // event.
        if (auto* e = dynamic_cast<TComplementoAtualizado*>(&event)) {
            Recebidos.emplace_back(false, e->IdComplemento, e->Estado);
        } else if (auto* g = dynamic_cast<TGrupoComplementoAtualizado*>(&event)) {
            Recebidos.emplace_back(true, g->IdComplemento, g->Estado);
        }
    }
    // Kept in order of arrival. The expectations below use state 0 for an insert, 1 for an update
    // and 3 for a delete.
    std::vector<std::tuple<bool, int, int>> Recebidos;
};

// Members are destroyed in reverse order, so Eventos unsubscribes before the services and the
// database go away. Keep it declared last.
class ComplementoTest : public ::testing::Test {
protected:
    void SetUp() override { UsuarioAtual->IdUsuario = 7; }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    TEventos Eventos;
};

}  // namespace

TEST_F(ComplementoTest, SingleAddOnRoundTrip) {
    // With 40 as the highest id, the add-on saved below has to take 41.
    InsereComplemento(40, "EXISTENTE", Variant::Null());
    auto novo = TComplementoProduto::Create();
    EXPECT_TRUE(novo->Ativo);
    novo->Descricao = "BACON";
    novo->Valor = Currency(3.75);
    novo->State = rsViewing;  // the id decides, not the state
    novo->Save();
    EXPECT_EQ(novo->IdComplemento, 41);  // highest plus one
    EXPECT_EQ(Coluna("descricao", 41), "BACON");
    EXPECT_EQ(Coluna("ativo", 41), "S");
    EXPECT_EQ(Coluna("IdUsuario", 41), "7");
    EXPECT_EQ(Conta("IdComplemento = 41 AND idgrupo IS NULL"), 1);
    EXPECT_EQ(Valor("SELECT valor FROM TFdsComplemento WHERE IdComplemento = 41").AsCurrency(), Currency(3.75));

    auto lido = TComplementoProduto::Create();
    lido->Load(41);
    EXPECT_EQ(lido->State, rsEditing);
    EXPECT_EQ(lido->Descricao, "BACON");
    EXPECT_EQ(lido->Valor, Currency(3.75));
    EXPECT_TRUE(lido->Ativo);
    // The null idgrupo in the row reads back as 0, meaning no group.
    EXPECT_EQ(lido->GetIdGrupo(), 0);

    lido->Ativo = false;
    lido->Descricao = "BACON EXTRA";
    // Changing the user before the update tells a stamp made on insert from one made on each save:
    // the column must still hold 7, not 9.
    UsuarioAtual->IdUsuario = 9;
    lido->Save();
    EXPECT_EQ(Coluna("ativo", 41), "N");
    EXPECT_EQ(Coluna("descricao", 41), "BACON EXTRA");
    EXPECT_EQ(Coluna("IdUsuario", 41), "7");  // stamped on insert only

    // Assign carries the id as well, so the copy stands for the same row and not for a new one.
    auto copia = TComplementoProduto::Create();
    copia->Assign(*lido);
    EXPECT_EQ(copia->IdComplemento, 41);
    EXPECT_EQ(copia->Descricao, "BACON EXTRA");
    EXPECT_FALSE(copia->Ativo);

    lido->Delete();
    EXPECT_EQ(Conta("IdComplemento = 41"), 0);
    EXPECT_EQ(Conta(), 1);

    using E = std::tuple<bool, int, int>;
    // One event for each write, in order: insert, update, delete. Load and Assign publish nothing.
    EXPECT_EQ(Eventos.Recebidos, (std::vector<E>{{false, 41, 0}, {false, 41, 1}, {false, 41, 3}}));
}

TEST_F(ComplementoTest, LoadOfAMissingIdRaisesAndOfZeroDoesNothing) {
    auto complemento = TComplementoProduto::Create();
    // Id 0 is not looked up as a missing row: no exception, and the object stays in its new-record
    // state.
    complemento->Load(0);
    EXPECT_EQ(complemento->State, rsInserting);
    try {
        complemento->Load(77);
        // FAIL returns from the test, so a Load that does not throw ends here. An exception of
        // another type passes the catch and fails the test as well.
        FAIL() << "no exception";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Complemento não encontrado! (Id: 77)");
    }
    auto grupo = TGrupoComplemento::Create();
    try {
        grupo->Load(77);
        FAIL() << "no exception";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Grupo de Complemento não encontrado! (Id: 77)");
    }
}

TEST_F(ComplementoTest, GroupSavesItsItemsUnderItsIdAndDeletesTheRemoved) {
    // Row 5 is the highest id when the group is saved and is also the row to be removed. The group
    // gets 5 + 1 = 6, so its id is taken before row 5 is deleted; the items then get 7 and 8.
    InsereComplemento(5, "VELHO", 1);
    auto grupo = TGrupoComplemento::Create();
    grupo->Descricao = "MOLHOS";
    grupo->Obrigatorio = true;
    grupo->QtdeMinima = 1;
    grupo->QtdeMaxima = 2;
    auto ketchup = TComplementoProduto::Create();
    ketchup->Descricao = "KETCHUP";
    ketchup->Valor = Currency(1);
    auto mostarda = TComplementoProduto::Create();
    mostarda->Descricao = "MOSTARDA";
    mostarda->Ativo = false;
    // The group takes ownership; ketchup and mostarda are empty pointers after the moves.
    grupo->Itens().push_back(std::move(ketchup));
    grupo->Itens().push_back(std::move(mostarda));
    // The removed item is loaded first so that it carries id 5, which the delete needs to find its
    // row.
    auto velho = TComplementoProduto::Create();
    velho->Load(5);
    grupo->Removidos().push_back(std::move(velho));
    grupo->Save();

    EXPECT_EQ(grupo->IdComplemento, 6);
    EXPECT_EQ(Coluna("grupo", 6), "S");
    EXPECT_EQ(Coluna("obrigatorio", 6), "S");
    EXPECT_EQ(Coluna("qtde_minima", 6), "1");
    EXPECT_EQ(Coluna("qtde_maxima", 6), "2");
    // A group row has no price of its own, so valor is written as null and not as 0.
    EXPECT_EQ(Conta("IdComplemento = 6 AND idgrupo IS NULL AND valor IS NULL"), 1);
    // No item was given a group id above; saving the group supplies it.
    EXPECT_EQ(Conta("idgrupo = 6"), 2);
    EXPECT_EQ(Conta("IdComplemento = 5"), 0);
    EXPECT_EQ(Coluna("ativo", 8), "N");  // the inactive item written back as "N"

    using E = std::tuple<bool, int, int>;
    // The removed item goes first, then the items in list order, and the group's event comes last,
    // although its id was assigned before theirs.
    EXPECT_EQ(Eventos.Recebidos,
              (std::vector<E>{{false, 5, 3}, {false, 7, 0}, {false, 8, 0}, {true, 6, 0}}));

    // Loaded: the group row first, then its items in the query's order.
    auto lido = TGrupoComplemento::Create();
    lido->Load(6);
    EXPECT_EQ(lido->State, rsInserting);  // a group's load leaves the state
    EXPECT_EQ(lido->Descricao, "MOLHOS");
    EXPECT_TRUE(lido->Obrigatorio);
    EXPECT_EQ(lido->QtdeMinima, 1);
    EXPECT_EQ(lido->QtdeMaxima, 2);
    ASSERT_EQ(lido->Itens().size(), 2u);
    EXPECT_EQ(lido->Itens()[0]->Descricao, "KETCHUP");
    EXPECT_EQ(lido->Itens()[0]->GetIdGrupo(), 6);
    EXPECT_EQ(lido->Itens()[1]->Descricao, "MOSTARDA");
    EXPECT_FALSE(lido->Itens()[1]->Ativo);

    // Saving it again updates in place; every item keeps its row.
    Eventos.Recebidos.clear();
    lido->Descricao = "MOLHOS DA CASA";
    lido->Save();
    // Still the group and its two items. The state was left at rsInserting by the load, so it is
    // the id that makes this save an update.
    EXPECT_EQ(Conta(), 3);
    EXPECT_EQ(Coluna("descricao", 6), "MOLHOS DA CASA");
    EXPECT_EQ(Eventos.Recebidos, (std::vector<E>{{false, 7, 1}, {false, 8, 1}, {true, 6, 1}}));

    Eventos.Recebidos.clear();
    lido->Delete();
    EXPECT_EQ(Conta(), 0);
    // The item rows disappear with the group, yet no event is published for 7 and 8. A subscriber
    // has to treat the group's delete as covering its items.
    EXPECT_EQ(Eventos.Recebidos, (std::vector<E>{{true, 6, 3}}));
}

TEST_F(ComplementoTest, IdListTextAndLoadingByIt) {
    InsereComplemento(5, "QUEIJO", Variant::Null(), "N");
    InsereComplemento(6, "OUTRO", Variant::Null());
    InsereComplemento(7, "ADICIONAIS", Variant::Null(), "S", "S");
    InsereComplemento(8, "OVO", 7);
    InsereComplemento(9, "CEBOLA", 7, "N");

    // Two entries, not four: items 8 and 9 arrive inside group 7. The trailing separator is the
    // form IdsTexto produces.
    auto lista = TComplementosProduto::Create("5, 7, ");
    ASSERT_EQ(lista->Count(), 2);
    // Compared as a set because the order of the loaded rows is not part of the contract.
    std::set<std::string> lidos;
    for (int i = 0; i < lista->Count(); ++i) {
        lidos.insert(lista->Item(i)->Descricao);
    }
    EXPECT_EQ(lidos, (std::set<std::string>{"QUEIJO", "ADICIONAIS"}));
    for (int i = 0; i < lista->Count(); ++i) {
        TComplementoProduto* item = lista->Item(i);
        if (item->IdComplemento == 5) {
            EXPECT_FALSE(item->Ativo);  // kept from the row
            // The row's grupo column picks the class: 'N' gives a plain add-on, 'S' gives a
            // TGrupoComplemento with its items loaded.
            EXPECT_EQ(dynamic_cast<TGrupoComplemento*>(item), nullptr);
            EXPECT_EQ(item->Valor, Currency(2.5));
        } else {
            auto* grupo = dynamic_cast<TGrupoComplemento*>(item);
            ASSERT_NE(grupo, nullptr);
            EXPECT_TRUE(grupo->Obrigatorio);
            EXPECT_EQ(grupo->QtdeMaxima, 3);
            ASSERT_EQ(grupo->Itens().size(), 2u);
            for (auto& subitem : grupo->Itens()) {
                // Item 8 (OVO) was seeded active and item 9 (CEBOLA) inactive; both must come
                // back, each with its own flag.
                EXPECT_EQ(subitem->Ativo, subitem->Descricao == "OVO") << subitem->Descricao;
            }
        }
    }
    std::string texto = lista->IdsTexto();
    EXPECT_TRUE(texto == "5, 7, " || texto == "7, 5, ") << texto;

    // Loaded add-ons have ids: nothing new to write.
    lista->GravaNovos();
    EXPECT_TRUE(Eventos.Recebidos.empty());
    EXPECT_EQ(Conta(), 5);

    // Carrega appends; commas and blanks around the ids are all separators.
    lista->Carrega(" ,6 ,, ");
    EXPECT_EQ(lista->Count(), 3);
    EXPECT_EQ(lista->Item(2)->Descricao, "OUTRO");

    // A new add-on is the only one GravaNovos writes.
    auto novo = TComplementoProduto::Create();
    novo->Descricao = "NOVO";
    lista->Add(std::move(novo));
    lista->GravaNovos();
    EXPECT_EQ(Eventos.Recebidos.size(), 1u);
    // Highest id 9 plus one. The id is set on the object the list owns, so a second GravaNovos
    // would see it as already saved.
    EXPECT_EQ(lista->Item(3)->IdComplemento, 10);

    EXPECT_EQ(TComplementosProduto::Create("")->Count(), 0);
    EXPECT_EQ(TComplementosProduto::Create(" , ")->Count(), 0);
    EXPECT_EQ(TComplementosProduto::Create()->IdsTexto(), "");
}

TEST_F(ComplementoTest, AnIdListWithSomethingElseIsRefusedBeforeAnyQuery) {
    InsereComplemento(5, "QUEIJO", Variant::Null());
    auto lista = TComplementosProduto::Create();
    // Each text starts with 5, which has a row, yet the list stays empty: the whole text is
    // checked before anything is loaded.
    for (const char* texto : {"5, abc, ", "5) OR (1=1", "5;DELETE FROM TFdsComplemento"}) {
        EXPECT_THROW(lista->Carrega(texto), EConvertError) << texto;
    }
    EXPECT_EQ(lista->Count(), 0);
    EXPECT_EQ(Conta(), 1);
    // The ids keep the order of the text, and the trailing separator adds no entry.
    EXPECT_EQ(IdsDoTexto("12, 3,4 ,  5, "), (std::vector<int32_t>{12, 3, 4, 5}));
}

TEST_F(ComplementoTest, DisplayDataSetTakesTheItemsByTheirProperties) {
    InsereComplemento(5, "QUEIJO", Variant::Null());
    // No row exists for group 7. Item 8 still loads on its own and keeps the group id.
    InsereComplemento(8, "OVO", 7);
    auto lista = TComplementosProduto::Create("5, 8, ");
    TMemDataSet linhas;
    // A column the list does not know, to show that SaveToDataSet replaces the layout it is given.
    linhas.SetFieldDefs({{"outra", TFieldType::ftString, 10}});
    lista->SaveToDataSet(linhas);
    ASSERT_EQ(linhas.FieldCount(), 5);
    EXPECT_EQ(linhas.FindField("outra"), nullptr);
    EXPECT_EQ(linhas.FieldByName("descricao").Size(), 32);
    ASSERT_EQ(linhas.RecordCount(), 2);
    linhas.First();
    std::set<int> grupos;
    for (; !linhas.Eof(); linhas.Next()) {
        grupos.insert(linhas.FieldByName("idgrupo").AsInteger());
        EXPECT_EQ(linhas.FieldByName("valor").AsCurrency(), Currency(2.5));
    }
    // The ungrouped add-on contributes 0 and the grouped one 7.
    EXPECT_EQ(grupos, (std::set<int>{0, 7}));
}
