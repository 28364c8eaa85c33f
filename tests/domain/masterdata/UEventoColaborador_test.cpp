/*
 * Checks how payroll events travel between objects and two tables: TEventoColaborador reads and
 * writes the catalogue TDRHEventoFolha, and TEventosColaborador handles one collaborator's rows in
 * TDRHEventoColaborador. A single event is inserted with a newly drawn id or, once loaded,
 * updated. The list is filled by Carrega and written back as a whole by Save. The fixture sets the
 * global UsuarioAtual first, since saving an event stores the acting user's id.
 */
#include "domain/masterdata/UEventoColaborador.h"

#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace {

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

class EventoColaboradorTest : public ::testing::Test {
protected:
    // UsuarioAtual only borrows the user; the fixture's unique_ptr owns it.
    void SetUp() override {
        Usuario = TUsuario::Create("IMPORTACAO");
        Usuario->IdUsuario = 7;
        UsuarioAtual = Usuario.get();
    }
    // Cleared before the fixture frees the user, so the global does not point at a destroyed
    // object when the next test starts.
    void TearDown() override { UsuarioAtual = nullptr; }

    TestSupport::TargetDatabase Db;
    std::unique_ptr<TUsuario> Usuario;
};

// Builds a percentage discount and leaves IdEvento unset, because Save draws the id of a new
// event.
std::unique_ptr<TEventoColaborador> NovoEvento(const std::string& descricao, double valor, bool fixo) {
    auto evento = TEventoColaborador::Create();
    evento->Descricao = descricao;
    evento->Tipo = TTipoEventoFolha::Desconto;
    evento->Percentual = true;
    evento->Valor = valor;
    evento->ValorFixo = fixo;
    return evento;
}

}  // namespace

// The new id is the larger of 100 and the highest existing id, plus 1. Ids 5 and 40 therefore give
// 101, as does an empty table, and 150 gives 151.
TEST_F(EventoColaboradorTest, NewEventsTakeTheHighestIdPlusOneButNeverBelow101) {
    struct Caso {
        std::vector<int> Existentes;
        int Esperado;
    } casos[] = {{{}, 101}, {{5, 40}, 101}, {{100}, 101}, {{101}, 102}, {{150}, 151}};
    for (const auto& caso : casos) {
        // All cases share one database, so the ids of the previous case have to go first.
        Executa("DELETE FROM TDRHEventoFolha");
        for (int id : caso.Existentes) {
            Executa("INSERT INTO TDRHEventoFolha (IdEvento, Descricao) VALUES (?, 'X')", {id});
        }
        auto evento = NovoEvento("INSS", 11.5, false);
        evento->Save();
        // Save also puts the drawn id back into the object.
        EXPECT_EQ(evento->IdEvento, caso.Esperado);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TDRHEventoFolha WHERE IdEvento = ?", {caso.Esperado}).AsInteger(), 1);
    }
}

TEST_F(EventoColaboradorTest, SaveWritesEveryColumnWithTheActingUserAndUpdatesWhenNotNew) {
    auto evento = NovoEvento("VALE TRANSPORTE", 6, true);
    evento->Save();
    // Joins the columns so that one comparison covers them: Desconto is stored as 1, true as S,
    // and the final 7 is the user from SetUp.
    EXPECT_EQ(Valor("SELECT Descricao || '|' || Tipo || '|' || Percentual || '|' || ValorFixo || '|' || IdUsuario "
                    "FROM TDRHEventoFolha WHERE IdEvento = 101")
                  .AsString(),
              "VALE TRANSPORTE|1|S|S|7");

    auto lido = TEventoColaborador::Create();
    lido->Load(101);
    // Load switches the state to rsEditing, which is why the Save below updates row 101 and the
    // count stays at 1.
    EXPECT_EQ(lido->State, rsEditing);
    EXPECT_EQ(lido->Descricao, "VALE TRANSPORTE");
    EXPECT_EQ(lido->Tipo, TTipoEventoFolha::Desconto);
    EXPECT_TRUE(lido->Percentual);
    EXPECT_TRUE(lido->ValorFixo);
    EXPECT_DOUBLE_EQ(lido->Valor, 6);
    lido->Descricao = "VT";
    lido->Valor = 6.123456;
    lido->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TDRHEventoFolha").AsInteger(), 1);
    EXPECT_EQ(Valor("SELECT Descricao FROM TDRHEventoFolha WHERE IdEvento = 101").AsString(), "VT");

    // Read as money: four decimals.
    lido->Load(101);
    EXPECT_DOUBLE_EQ(lido->Valor, 6.1235);
}

TEST_F(EventoColaboradorTest, LoadingAMissingEventChangesNothingAndRaisesNothing) {
    auto evento = NovoEvento("X", 1, false);
    evento->IdEvento = 9;
    evento->Load(500);
    EXPECT_EQ(evento->IdEvento, 9);
    EXPECT_EQ(evento->Descricao, "X");
    // The state becomes rsEditing even though no row was found, so it cannot be used to tell
    // whether a load succeeded.
    EXPECT_EQ(evento->State, rsEditing);
}

TEST_F(EventoColaboradorTest, TheCopyLeavesValorFixoOut) {
    auto origem = NovoEvento("FGTS", 8, true);
    origem->IdEvento = 120;
    auto copia = TEventoColaborador::Create();
    copia->Assign(*origem);
    EXPECT_EQ(copia->IdEvento, 120);
    EXPECT_EQ(copia->Descricao, "FGTS");
    EXPECT_DOUBLE_EQ(copia->Valor, 8);
    EXPECT_EQ(copia->Tipo, TTipoEventoFolha::Desconto);
    EXPECT_TRUE(copia->Percentual);
    // The source has true here. Code that needs the flag on a copy has to set it after Assign.
    EXPECT_FALSE(copia->ValorFixo);
}

TEST_F(EventoColaboradorTest, ACollaboratorsEventsLoadTheCatalogueValueOnlyWhenFixed) {
    Executa("INSERT INTO TDRHEventoFolha (IdEvento, Descricao, Tipo, Percentual, Valor, ValorFixo) "
            "VALUES (101, 'FIXO', 0, 'N', 50, 'S')");
    Executa("INSERT INTO TDRHEventoFolha (IdEvento, Descricao, Tipo, Percentual, Valor, ValorFixo) "
            "VALUES (102, 'PROPRIO', 1, 'S', 3, 'N')");
    // The stored 999 differs from the catalogue's 50 to show which one wins. Event 101 is fixed
    // and reads 50; event 102 is not, and keeps its own 12.5 over the catalogue's 3.
    Executa("INSERT INTO TDRHEventoColaborador (IdColaborador, IdEvento, Valor) VALUES (10, 101, 999)");
    Executa("INSERT INTO TDRHEventoColaborador (IdColaborador, IdEvento, Valor) VALUES (10, 102, 12.5)");
    Executa("INSERT INTO TDRHEventoColaborador (IdColaborador, IdEvento, Valor) VALUES (11, 101, 1)");

    auto lista = TEventosColaborador::Create();
    lista->Carrega(10);
    EXPECT_EQ(lista->IdColaborador, 10);
    ASSERT_EQ(lista->Count(), 2);
    struct Esperado {
        int IdEvento;
        const char* Descricao;
        double Valor;
        bool Fixo;
    };
    std::vector<Esperado> esperados{{101, "FIXO", 50, true}, {102, "PROPRIO", 12.5, false}};
    std::vector<Esperado> lidos;
    for (int i = 0; i < lista->Count(); ++i) {
        auto& e = lista->Items(i);
        // The description is compared inside this loop, so the copy leaves its pointer null.
        lidos.push_back({e.IdEvento, nullptr, e.Valor, e.ValorFixo});
        EXPECT_EQ(e.Descricao, e.IdEvento == 101 ? "FIXO" : "PROPRIO");
    }
    // Sorting by id keeps the comparison independent of the order in which the rows were loaded.
    std::sort(lidos.begin(), lidos.end(), [](auto& a, auto& b) { return a.IdEvento < b.IdEvento; });
    for (size_t i = 0; i < esperados.size(); ++i) {
        EXPECT_EQ(lidos[i].IdEvento, esperados[i].IdEvento);
        EXPECT_DOUBLE_EQ(lidos[i].Valor, esperados[i].Valor);
        EXPECT_EQ(lidos[i].Fixo, esperados[i].Fixo);
    }

    // Saving replaces the collaborator's rows; a fixed event stores the
    // catalogue value of the moment. Other collaborators keep theirs.
    lista->Save();
    // The row held 999 before; saving replaced it with the catalogue value that Carrega had put in
    // the list.
    EXPECT_DOUBLE_EQ(
        Valor("SELECT Valor FROM TDRHEventoColaborador WHERE IdColaborador = 10 AND IdEvento = 101").AsDouble(), 50);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TDRHEventoColaborador WHERE IdColaborador = 10").AsInteger(), 2);

    // A reload empties the list first.
    lista->Carrega(12);
    EXPECT_EQ(lista->Count(), 0);
    // Saves an empty list for collaborator 12. The load of 11 that follows shows that this did not
    // touch another collaborator's row.
    lista->Save();
    lista->Carrega(11);
    EXPECT_EQ(lista->Count(), 1);
}

TEST_F(EventoColaboradorTest, SavingAnEmptyListDeletesTheCollaboratorsRowsOnly) {
    Executa("INSERT INTO TDRHEventoColaborador (IdColaborador, IdEvento, Valor) VALUES (10, 101, 1)");
    Executa("INSERT INTO TDRHEventoColaborador (IdColaborador, IdEvento, Valor) VALUES (10, 102, 2)");
    Executa("INSERT INTO TDRHEventoColaborador (IdColaborador, IdEvento, Valor) VALUES (11, 101, 3)");
    auto lista = TEventosColaborador::Create();
    lista->IdColaborador = 10;
    // The list's State does not steer Save. The rows go in the first round, and the table stays
    // empty for this collaborator through the other states.
    for (TRecordState estado : {rsInserting, rsEditing, rsViewing, rsDeleting}) {
        lista->State = estado;
        lista->Save();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TDRHEventoColaborador WHERE IdColaborador = 10").AsInteger(), 0);
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TDRHEventoColaborador WHERE IdColaborador = 11").AsInteger(), 1);

    // State is still rsDeleting from the loop, yet the added event is written. Its id 105 has no
    // catalogue row, and its own value of 4.5 is stored.
    auto evento = TEventoColaborador::Create();
    evento->IdEvento = 105;
    evento->Valor = 4.5;
    lista->Add(std::move(evento));
    lista->Save();
    EXPECT_DOUBLE_EQ(Valor("SELECT Valor FROM TDRHEventoColaborador WHERE IdColaborador = 10 AND IdEvento = 105")
                         .AsDouble(),
                     4.5);
}
