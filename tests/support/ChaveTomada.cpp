/*
 * Makes a save lose the race for its key and checks how it recovers. ChaveTomada only builds
 * script text; ConfereNovaChave runs it on a new database for each case, calls the case's save,
 * then counts rows to tell the other writer's from the save's own. One key taken and several keys
 * taken have opposite outcomes, so each has its own branch of checks.
 */
#include "tests/support/ChaveTomada.h"

#include "foundation/DovFirebird.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <exception>

namespace TestSupport {

std::string ChaveTomada(const std::string& tabela, const std::string& colunas, const std::string& valores,
                        int vezes) {
    // A sequence counts outside every transaction, so an INSERT undone by
    // its collision still counts; the session variable keeps the trigger
    // from counting (and meeting) the row it writes itself.
    const std::string sequencia = "GTC_" + tabela;
    // With vezes 1, the first INSERT draws 1 from the sequence and is met by a competing row; the
    // retry draws 2 and passes. SET TERM lets the trigger body keep its semicolons.
    return "CREATE SEQUENCE " + sequencia + ";\n"
           "SET TERM ^ ;\n"
           "CREATE TRIGGER TC_" + tabela + " FOR " + tabela + " BEFORE INSERT AS\n"
           "  DECLARE VARIABLE feito INTEGER;\n"
           "BEGIN\n"
           "  IF (RDB$GET_CONTEXT('USER_SESSION', 'CHAVE_TOMADA') IS NULL) THEN\n"
           "    IF (GEN_ID(" + sequencia + ", 1) <= " + std::to_string(vezes) + ") THEN\n"
           "    BEGIN\n"
           "      feito = RDB$SET_CONTEXT('USER_SESSION', 'CHAVE_TOMADA', '1');\n"
           "      IN AUTONOMOUS TRANSACTION DO\n"
           "        INSERT INTO " + tabela + " (" + colunas + ") VALUES (" + valores + ");\n"
           "      feito = RDB$SET_CONTEXT('USER_SESSION', 'CHAVE_TOMADA', NULL);\n"
           "    END\n"
           "END^\n"
           "SET TERM ; ^\n";
}

namespace {

int valor(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }

}  // namespace

void ConfereNovaChave(const std::vector<TNovaChave>& casos, int vezes,
                      const std::function<std::shared_ptr<void>()>& servicos) {
    for (const TNovaChave& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        // Preparo runs before the trigger exists, so rows it inserts neither meet a competitor nor
        // use up vezes. The services are made after db and destroyed before it.
        TargetDatabase db(caso.Preparo + ChaveTomada(caso.Tabela, caso.Colunas, caso.Valores, vezes));
        std::shared_ptr<void> emUso = servicos();
        const std::string tabela = caso.Tabela;
        const std::string tomadas = "SELECT COUNT(*) FROM " + tabela + " WHERE " + caso.Tomada;
        const int antes = valor("SELECT COUNT(*) FROM " + tabela);
        if (vezes < 2) {
            int id = 0;
            try {
                id = caso.Grava();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "the save failed: " << e.what();
                continue;
            }
            const std::string chave = caso.Chave;
            EXPECT_EQ(valor(tomadas), 1) << "the other writer's row stays";
            // If 7 was the highest key, the save draws 8, loses it to the other writer and must
            // come back with 9, the highest taken key plus one.
            EXPECT_EQ(id, valor("SELECT MAX(" + chave + ") FROM " + tabela + " WHERE " + caso.Tomada) + 1)
                << "the next free key";
            EXPECT_EQ(valor("SELECT COUNT(*) FROM " + tabela + " WHERE " + chave + " = " + std::to_string(id) +
                            " AND NOT (" + caso.Tomada + ")"),
                      1);
            EXPECT_EQ(valor("SELECT COUNT(*) FROM " + tabela), antes + 2);
            continue;
        }
        try {
            caso.Grava();
            ADD_FAILURE() << "every key drawn was taken";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.IsKeyCollision()) << e.what();
        }
        // The count stays 2 for a larger vezes as well, because the save gives up after its second
        // draw.
        EXPECT_EQ(valor(tomadas), 2) << "the key is drawn twice, no more";
        EXPECT_EQ(valor("SELECT COUNT(*) FROM " + tabela), antes + 2) << "nothing of the save's own is written";
    }
}

}  // namespace TestSupport
