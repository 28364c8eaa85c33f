/*
 * Checks the operation record of incoming invoices and its matrix of tax rules against a database.
 * A record is created, loaded or copied, and GetTributacoes then gives its rules, kept in memory
 * and laid out as 330 cells, one for each purpose, ICMS kind and interstate flag. Save writes the
 * operation's row, taking a new id when inserting, and replaces its stored rules by that matrix.
 * The helpers go round the record class with plain SQL, so rows are prepared and checked
 * independently of it.
 */
#include "domain/purchasing/UOperacaoNotaEntrada.h"

#include "foundation/DovFirebird.h"
#include "platform/Exception.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Values are bound by position, valores[0] to the first question mark, so a caller's column list
// and value list must keep the same order.
void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

// Meant for COUNT(*), which returns a row even when nothing matches, so an expected 0 is a real
// count.
int Contagem(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores).AsInteger();
}

// Several queries join columns with ||, which in Firebird gives NULL as soon as one operand is
// NULL; a matching text therefore also proves that none of the joined columns was NULL.
std::string Texto(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return VarToStr(SelectValueParams(sql, valores));
}

// The default flags repeat those a new operation starts with. They are texts and not bool, so that
// a test can also store values such as "s" or an empty flag.
void InsereOperacao(int id, const std::string& descricao, const char* movEstoque = "S",
                    const char* movContabil = "N", const char* custo = "S", const char* estatistica = "S",
                    const char* pisCofins = "N") {
    Executa("INSERT INTO TNFNOperacao (IdOperacao, Descricao, MovimentaEstoque, MovimentaEstoqueContabil, "
            "AtualizaCusto, AtualizaEstatistica, AjustarPisCofinsPeloGrupo) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {id, descricao, movEstoque, movContabil, custo, estatistica, pisCofins});
}

// Writes the rule exactly as given. The tests rely on the table accepting repeated keys, keys
// outside the matrix and an operation id that has no row of its own.
void InsereRegra(int operacao, int grupoTipo, int tipoICMS, const char* interestadual, const std::string& cst,
                 const std::string& cfop) {
    Executa("INSERT INTO TNFNOperacaoTributacao (IdOperacao, IdGrupoTipo, TipoICMS, Interestadual, "
            "SituacaoTributaria, CFOP) VALUES (?, ?, ?, ?, ?, ?)",
            {operacao, grupoTipo, tipoICMS, interestadual, cst, cfop});
}

// Members are built in the order declared and destroyed in reverse, so the database is there
// before the services start and outlives them.
class OperacaoEntradaTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(OperacaoEntradaTest, ANewOperationMovesStockAndUpdatesCostsAndStatisticsOnly) {
    auto operacao = TNaturezaOperacaoEnt::Create();
    // The id stays 0 until Save assigns one.
    EXPECT_EQ(operacao->IdOperacao, 0);
    EXPECT_EQ(operacao->Descricao, "");
    EXPECT_TRUE(operacao->MovimentaEstoque);
    EXPECT_FALSE(operacao->MovimentaEstoqueContabil);
    EXPECT_TRUE(operacao->AtualizaCusto);
    EXPECT_TRUE(operacao->AtualizaEstatistica);
    EXPECT_FALSE(operacao->AjustarPisCofinsPeloGrupo);
    EXPECT_EQ(operacao->State, rsInserting);
}

TEST_F(OperacaoEntradaTest, ANewOperationSavedWithoutRulesTakesTheNextIdAndWritesAllRulesEmpty) {
    // With 4 as the highest stored id, the new operation must come out as 5.
    InsereOperacao(4, "COMPRA");
    auto operacao = TNaturezaOperacaoEnt::Create();
    operacao->Descricao = "BONIFICACAO";
    operacao->MovimentaEstoqueContabil = true;
    operacao->AtualizaCusto = false;
    operacao->AjustarPisCofinsPeloGrupo = true;
    operacao->Save();

    EXPECT_EQ(operacao->IdOperacao, 5);
    // The five flags in column order: stock S by default, accounting stock S as set above, cost N
    // as set, statistics S by default, PIS/COFINS S as set, hence SSNSS.
    EXPECT_EQ(Texto("SELECT Descricao || '|' || MovimentaEstoque || MovimentaEstoqueContabil || AtualizaCusto || "
                    "AtualizaEstatistica || AjustarPisCofinsPeloGrupo || '|' || Usuario FROM TNFNOperacao "
                    "WHERE IdOperacao = 5"),
              "BONIFICACAO|SSNSS|IMPORTACAO");
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNOperacaoTributacao WHERE IdOperacao = 5"), 330);
    // COALESCE lets a NULL and an empty text both pass as an empty rule, so the test does not fix
    // which of the two is stored.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNOperacaoTributacao WHERE IdOperacao = 5 AND "
                       "(COALESCE(SituacaoTributaria, '') <> '' OR COALESCE(CFOP, '') <> '')"),
              0);
    // Every key once: 11 purposes x 15 ICMS kinds x both interstate flags.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM (SELECT DISTINCT IdGrupoTipo, TipoICMS, Interestadual FROM "
                       "TNFNOperacaoTributacao WHERE IdOperacao = 5 AND IdGrupoTipo BETWEEN 1 AND 11 AND "
                       "TipoICMS BETWEEN 0 AND 14 AND Interestadual IN ('S', 'N'))"),
              330);
}

TEST_F(OperacaoEntradaTest, FlagsReadTrueOnlyForAStoredS) {
    // The comparison is exact: a lower-case "s" reads false just as "N" does, unlike texts that
    // are matched without regard to case.
    struct Caso {
        const char* armazenado;
        bool lido;
    } casos[] = {{"S", true}, {"N", false}, {"s", false}, {"1", false}, {"", false}};
    // Each case gets a row and a record of its own, so no flag can carry over from the case
    // before.
    int id = 1;
    for (const auto& c : casos) {
        InsereOperacao(id, "OPERACAO", c.armazenado, c.armazenado, c.armazenado, c.armazenado, c.armazenado);
        auto operacao = TNaturezaOperacaoEnt::Create();
        operacao->Load(id);
        EXPECT_EQ(operacao->IdOperacao, id);
        EXPECT_EQ(operacao->State, rsEditing);
        EXPECT_EQ(operacao->MovimentaEstoque, c.lido) << c.armazenado;
        EXPECT_EQ(operacao->MovimentaEstoqueContabil, c.lido) << c.armazenado;
        EXPECT_EQ(operacao->AtualizaCusto, c.lido) << c.armazenado;
        EXPECT_EQ(operacao->AtualizaEstatistica, c.lido) << c.armazenado;
        EXPECT_EQ(operacao->AjustarPisCofinsPeloGrupo, c.lido) << c.armazenado;
        ++id;
    }
}

TEST_F(OperacaoEntradaTest, LoadingAnUnknownIdClearsTheRecordAndRaises) {
    // The flags are chosen so that clearing shows: stock is N, which would turn true if clearing
    // restored the defaults of a new record, and PIS/COFINS is S, which would turn false if
    // clearing reset it.
    InsereOperacao(1, "COMPRA", "N", "S", "S", "S", "S");
    auto operacao = TNaturezaOperacaoEnt::Create();
    operacao->Load(1);
    ASSERT_EQ(operacao->Descricao, "COMPRA");
    try {
        operacao->Load(77);
        // Reached only if Load returns normally; a missing row has to be reported by an exception.
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Operação de entrada não encontrada !!!");
    }
    EXPECT_EQ(operacao->IdOperacao, 0);
    EXPECT_EQ(operacao->Descricao, "");
    EXPECT_FALSE(operacao->MovimentaEstoqueContabil);
    EXPECT_FALSE(operacao->AtualizaCusto);
    EXPECT_FALSE(operacao->AtualizaEstatistica);
    // Clearing keeps these two as they were.
    EXPECT_FALSE(operacao->MovimentaEstoque);
    EXPECT_TRUE(operacao->AjustarPisCofinsPeloGrupo);
}

TEST_F(OperacaoEntradaTest, LoadingTheIdHeldKeepsWhatIsInMemoryAndZeroLeavesItCleared) {
    InsereOperacao(2, "COMPRA");
    auto operacao = TNaturezaOperacaoEnt::Create();
    operacao->Load(2);
    operacao->Descricao = "EDITADA";
    // Asking for the id already held does not bring the row back, so the unsaved "EDITADA"
    // survives. Load is therefore no way to undo edits while the same id is in the record.
    operacao->Load(2);
    EXPECT_EQ(operacao->Descricao, "EDITADA");
    // Id 0 clears the record without raising, whereas an id that is not 0 and has no row raises.
    operacao->Load(0);
    EXPECT_EQ(operacao->IdOperacao, 0);
    EXPECT_EQ(operacao->Descricao, "");
}

TEST_F(OperacaoEntradaTest, RulesAreLookedUpByPurposeIcmsKindAndInterstateFlag) {
    InsereOperacao(3, "COMPRA");
    InsereRegra(3, 1, 0, "N", "000", "1102");
    InsereRegra(3, 1, 0, "S", "000", "2102");
    InsereRegra(3, 1, 2, "N", "060", "1403");
    InsereRegra(3, 1, 2, "N", "010", "1999");  // the same key again: the first row read wins
    InsereRegra(3, 11, 14, "S", "090", "2303");
    InsereRegra(3, 0, 0, "N", "041", "1949");   // no purpose: never in the matrix
    InsereRegra(3, 12, 0, "N", "041", "1949");  // no such purpose
    InsereRegra(3, 2, 15, "N", "041", "1949");  // no such ICMS kind
    InsereRegra(4, 2, 1, "N", "040", "1407");   // another operation's

    auto operacao = TNaturezaOperacaoEnt::Create();
    operacao->Load(3);
    TTributacoesEntrada& regras = operacao->GetTributacoes();
    // Eight of the nine rules inserted belong to operation 3, and Armazenadas holds them all,
    // including the repeated key and the three outside the matrix. Only the matrix filters them.
    EXPECT_EQ(regras.Armazenadas().size(), 8u);
    EXPECT_EQ(regras.Matriz().size(), 330u);

    // Keys inside the ranges find a cell even when no row was stored for them: 11/14/false and
    // 2/1/false come back with empty texts. A null answer therefore means a key outside the
    // matrix, not a missing rule. The 2/1 case also shows that the rule of operation 4 does not
    // leak in.
    struct Caso {
        uint8_t grupoTipo, tipoICMS;
        bool interestadual;
        bool encontrada;
        const char* cst;
        const char* cfop;
    } casos[] = {
        {1, 0, false, true, "000", "1102"}, {1, 0, true, true, "000", "2102"},  {1, 2, false, true, "060", "1403"},
        {11, 14, true, true, "090", "2303"}, {11, 14, false, true, "", ""},      {2, 1, false, true, "", ""},
        {0, 0, false, false, "", ""},        {12, 0, false, false, "", ""},      {2, 15, false, false, "", ""},
        {255, 255, true, false, "", ""},
    };
    for (const auto& c : casos) {
        TTributacaoEntrada* regra = regras.Localiza(c.grupoTipo, c.tipoICMS, c.interestadual);
        // The assertion ends the test before a wrong null could be dereferenced below. The casts
        // make the keys print as numbers, since a uint8_t would be written as a character.
        ASSERT_EQ(regra != nullptr, c.encontrada) << int(c.grupoTipo) << "/" << int(c.tipoICMS);
        if (regra == nullptr) {
            continue;
        }
        EXPECT_EQ(regra->IdGrupoTipo, c.grupoTipo);
        EXPECT_EQ(regra->TipoICMS, c.tipoICMS);
        EXPECT_EQ(regra->Interestadual, c.interestadual);
        EXPECT_EQ(regra->SituacaoTributaria, c.cst) << int(c.grupoTipo) << "/" << int(c.tipoICMS);
        EXPECT_EQ(regra->CFOP, c.cfop) << int(c.grupoTipo) << "/" << int(c.tipoICMS);
    }
}

TEST_F(OperacaoEntradaTest, TheMatrixRunsPurposeOutermostAndInterstateInnermost) {
    auto operacao = TNaturezaOperacaoEnt::Create();
    const auto& matriz = operacao->GetTributacoes().Matriz();
    // Checked with ASSERT because the loops below index the matrix up to 329.
    ASSERT_EQ(matriz.size(), 330u);
    // The position of a cell follows from its key: (purpose - 1) * 30 + ICMS kind * 2 + 1 if
    // interstate. Purpose 3, kind 0, interstate is cell 61, and the last one, 11/14/interstate, is
    // cell 329.
    size_t i = 0;
    for (int grupoTipo = 1; grupoTipo <= 11; ++grupoTipo) {
        for (int tipoICMS = 0; tipoICMS <= 14; ++tipoICMS) {
            for (bool interestadual : {false, true}) {
                ASSERT_EQ(matriz[i]->IdGrupoTipo, grupoTipo) << i;
                ASSERT_EQ(matriz[i]->TipoICMS, tipoICMS) << i;
                ASSERT_EQ(matriz[i]->Interestadual, interestadual) << i;
                ++i;
            }
        }
    }
}

TEST_F(OperacaoEntradaTest, SavingALoadedOperationUpdatesItAndKeepsOnlyTheMatrixOfItsRules) {
    InsereOperacao(3, "COMPRA");
    // A user other than the one a new operation is saved with, so the check after Save shows that
    // an update leaves Usuario as it was.
    Executa("UPDATE TNFNOperacao SET Usuario = 'OUTRO' WHERE IdOperacao = 3");
    // Operation 3 starts with three rule rows: two under the same key and one with purpose 0,
    // which has no cell in the matrix. Save has to turn these three into 330.
    InsereRegra(3, 1, 2, "N", "060", "1403");
    InsereRegra(3, 1, 2, "N", "010", "1999");
    InsereRegra(3, 0, 0, "N", "041", "1949");
    InsereRegra(4, 2, 1, "N", "040", "1407");

    auto operacao = TNaturezaOperacaoEnt::Create();
    operacao->Load(3);
    operacao->Descricao = "COMPRA PARA REVENDA";
    operacao->MovimentaEstoqueContabil = true;
    // No row is stored for this key, yet the lookup gives a cell that can be edited in place. Save
    // picks the change up because it writes the cells themselves.
    operacao->GetTributacoes().Localiza(3, 0, true)->CFOP = "2933";
    operacao->Save();

    EXPECT_EQ(Texto("SELECT Descricao || '|' || MovimentaEstoqueContabil || '|' || Usuario FROM TNFNOperacao "
                    "WHERE IdOperacao = 3"),
              "COMPRA PARA REVENDA|S|OUTRO");
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNOperacaoTributacao WHERE IdOperacao = 3"), 330);
    // The text is 060 followed by 1403, from the first of the two rows sharing the key. The
    // second, 010 with 1999, had no cell and is gone after the save.
    EXPECT_EQ(Texto("SELECT SituacaoTributaria || CFOP FROM TNFNOperacaoTributacao WHERE IdOperacao = 3 AND "
                    "IdGrupoTipo = 1 AND TipoICMS = 2 AND Interestadual = 'N'"),
              "0601403");
    EXPECT_EQ(Texto("SELECT CFOP FROM TNFNOperacaoTributacao WHERE IdOperacao = 3 AND IdGrupoTipo = 3 AND "
                    "TipoICMS = 0 AND Interestadual = 'S'"),
              "2933");
    // The rule with purpose 0 was read but never entered the matrix, so saving drops it from the
    // table.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNOperacaoTributacao WHERE IdOperacao = 3 AND IdGrupoTipo = 0"), 0);
    // Another operation's rules are untouched.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNOperacaoTributacao WHERE IdOperacao = 4"), 1);
}

TEST_F(OperacaoEntradaTest, RulesAreReadOncePerOperationAndAgainAfterLoadingAnother) {
    InsereOperacao(1, "COMPRA");
    InsereOperacao(2, "DEVOLUCAO");
    InsereRegra(1, 1, 0, "N", "000", "1102");
    auto operacao = TNaturezaOperacaoEnt::Create();
    operacao->Load(1);
    ASSERT_EQ(operacao->GetTributacoes().Localiza(1, 0, false)->CFOP, "1102");

    // Changes the table behind the record, after its rules were read. The next lookup must still
    // answer 1102, from memory.
    Executa("UPDATE TNFNOperacaoTributacao SET CFOP = '1999' WHERE IdOperacao = 1");
    InsereRegra(2, 1, 0, "N", "000", "1202");
    EXPECT_EQ(operacao->GetTributacoes().Localiza(1, 0, false)->CFOP, "1102");

    // Loading another id discards the rules held. Coming back to operation 1 then reads the table
    // again, and only there does the 1999 written above appear.
    operacao->Load(2);
    EXPECT_EQ(operacao->GetTributacoes().Localiza(1, 0, false)->CFOP, "1202");
    operacao->Load(1);
    EXPECT_EQ(operacao->GetTributacoes().Localiza(1, 0, false)->CFOP, "1999");
}

TEST_F(OperacaoEntradaTest, ADeletedOperationLosesItsRow) {
    InsereOperacao(1, "COMPRA");
    InsereOperacao(2, "DEVOLUCAO");
    auto operacao = TNaturezaOperacaoEnt::Create();
    operacao->Load(1);
    // Deleting goes through Save as well: the state decides what it does. The row of operation 2
    // is there to show that only the loaded id is removed.
    operacao->State = rsDeleting;
    operacao->Save();
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNOperacao WHERE IdOperacao = 1"), 0);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNOperacao"), 1);
}

TEST_F(OperacaoEntradaTest, ACopyAnswersFromTheSourcesRulesAndSavesThemUnderItsOwnId) {
    InsereOperacao(1, "COMPRA", "S", "S", "N", "S", "S");
    InsereOperacao(2, "DEVOLUCAO");
    InsereRegra(1, 1, 0, "N", "000", "1102");
    InsereRegra(2, 1, 0, "N", "000", "1202");
    auto origem = TNaturezaOperacaoEnt::Create();
    origem->Load(1);
    // Called for its effect alone: the source's rules are in memory before the copy is made.
    origem->GetTributacoes();
    auto destino = TNaturezaOperacaoEnt::Create();
    destino->Load(2);
    // The destination already holds rules of its own, 1202, so the 1102 expected after the copy
    // proves that they were displaced and not kept from the earlier read.
    ASSERT_EQ(destino->GetTributacoes().Localiza(1, 0, false)->CFOP, "1202");

    origem->AssignTo(*destino);
    EXPECT_EQ(destino->IdOperacao, 1);
    EXPECT_EQ(destino->Descricao, "COMPRA");
    EXPECT_TRUE(destino->MovimentaEstoqueContabil);
    EXPECT_FALSE(destino->AtualizaCusto);
    EXPECT_TRUE(destino->AjustarPisCofinsPeloGrupo);
    EXPECT_EQ(destino->GetTributacoes().Localiza(1, 0, false)->CFOP, "1102");
    // Each set of rules must name the record that holds it. After the copy, the destination's
    // rules point to the destination and the source's still point to the source.
    EXPECT_EQ(destino->GetTributacoes().Owner(), destino.get());
    EXPECT_EQ(origem->GetTributacoes().Owner(), origem.get());

    // Saved as a new operation, the copy's rules go under the new id.
    destino->State = rsInserting;
    // The copy carries id 1, but an insert ignores it and takes 3, one above the highest stored
    // id. The rules are written under that new id.
    destino->Save();
    EXPECT_EQ(destino->IdOperacao, 3);
    EXPECT_EQ(Texto("SELECT CFOP FROM TNFNOperacaoTributacao WHERE IdOperacao = 3 AND IdGrupoTipo = 1 AND "
                    "TipoICMS = 0 AND Interestadual = 'N'"),
              "1102");
    // Operation 1 keeps its single rule row: it was loaded and copied but not saved, and only a
    // save expands the rules to the full matrix.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM TNFNOperacaoTributacao WHERE IdOperacao = 1"), 1);
}
