// Predefined splits against the target schema: the owner's rows under its
// key column, rewritten whole on every save.
#include "domain/finance/UCentroCustoPredefinido.h"

#include "domain/finance/UPatrimonio.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads the first value of a query as an integer. The tests mostly hand it a COUNT(*) whose WHERE
// clause names the expected column values, so a result of 1 proves that one row holds them all
// together.
int Valor(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }

// Fixture with a database and services of its own for each test, since GoogleTest builds a new
// fixture object every time. UsuarioAtual is set to a plain pointer into Usuario, so the fixture
// has to keep that user alive until the last save of the test.
class CustoPreDefinidoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved shares carry the id of the current user, so 7 is the value the checks on IDUSUARIO
        // look for.
        Usuario = TUsuario::Create("FINANCEIRO");
        Usuario->IdUsuario = 7;
        UsuarioAtual = Usuario.get();
        ExecSQL("INSERT INTO TCCUCENTROCUSTO (EMPRESA, IDCENTROCUSTO, DESCRICAO, ABREVIATURA, ATIVO) "
                "VALUES (1, 10, 'FROTA', 'FRO', 'S')");
        ExecSQL("INSERT INTO TCCUCENTROCUSTO (EMPRESA, IDCENTROCUSTO, DESCRICAO, ATIVO) VALUES (1, 11, 'OBRAS', 'S')");
        // Company 2 reuses id 10 with another description, so a load that ignored the company
        // could show up as 'ALHEIO' instead of 'FROTA'.
        ExecSQL("INSERT INTO TCCUCENTROCUSTO (EMPRESA, IDCENTROCUSTO, DESCRICAO, ATIVO) VALUES (2, 10, 'ALHEIO', 'S')");
    }

    // A share of idCentroCusto, loaded as a cost centre of the current company.
    std::unique_ptr<TCustoPreDefinido> Parte(int idCentroCusto, int idPlanoConta, double percentual) {
        auto parte = TCustoPreDefinido::Create();
        // The centre is read from the database, so the id has to be one that SetUp inserted for
        // company 1, 10 or 11.
        parte->CentroCusto().Load(idCentroCusto);
        parte->IdPlanoConta = idPlanoConta;
        parte->Percentual = percentual;
        return parte;
    }

    // Members are built in this order and destroyed in reverse, so the database is there before
    // the services start and outlives both them and the user.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    std::unique_ptr<TUsuario> Usuario;
};

// With an owner, the id to save under is read from the owner's key, and its last column counts:
// for the cost centre, keyed by company and id, that is 12 and not the company. Without an owner
// the list falls back on the id it holds, which is 0 here because nothing was loaded.
TEST_F(CustoPreDefinidoTest, TheOwnersIdIsTheLastValueOfItsKey) {
    auto patrimonio = TPatrimonio::Create();  // a key of one column
    patrimonio->IdPatrimonio = 9;
    auto centro = TCentroCusto::Create();  // a key of two
    centro->IdCentroCusto = 12;
    struct Caso {
        const char* Nome;
        TActiveRecord* Dono;
        int Esperado;
    } casos[] = {
        {"one key column", patrimonio.get(), 9},
        {"two key columns", centro.get(), 12},
        {"no owner: the id held", nullptr, 0},
    };
    for (const Caso& caso : casos) {
        auto lista = TCustosPreDefinidos::Create(caso.Dono, "IdCtaOperacao");
        EXPECT_EQ(lista->IdDonoParaGravar(), caso.Esperado) << caso.Nome;
    }
}

// Save deletes by key column, owner id and company, then inserts the shares in the list. The four
// seeded rows differ from one another in one of those three conditions, so a condition dropped
// from the delete would take a row too many.
TEST_F(CustoPreDefinidoTest, SavingRewritesTheOwnersRowsOnly) {
    auto patrimonio = TPatrimonio::Create();
    patrimonio->IdPatrimonio = 5;
    // Rows of this owner (to go), of another owner kind with the same id, of
    // another owner, and of another company.
    ExecSQL("INSERT INTO TCCUPredefinido (EMPRESA, IDPREDEFINIDO, IDCENTROCUSTO, IdCtaOperacao) VALUES (1, 1, 10, 5)");
    ExecSQL("INSERT INTO TCCUPredefinido (EMPRESA, IDPREDEFINIDO, IDCENTROCUSTO, IdOrigemDocumento) "
            "VALUES (1, 2, 10, 5)");
    ExecSQL("INSERT INTO TCCUPredefinido (EMPRESA, IDPREDEFINIDO, IDCENTROCUSTO, IdCtaOperacao) VALUES (1, 3, 10, 6)");
    ExecSQL("INSERT INTO TCCUPredefinido (EMPRESA, IDPREDEFINIDO, IDCENTROCUSTO, IdCtaOperacao) VALUES (2, 9, 10, 5)");

    // The list is not loaded before it is saved. The old row 1 still has to go, so the delete must
    // work from the owner's key and not from the shares in memory.
    auto lista = TCustosPreDefinidos::Create(patrimonio.get(), "IdCtaOperacao");
    lista->Adiciona(Parte(10, 100, 60.5));
    lista->Adiciona(Parte(11, 0, 39.5));
    EXPECT_TRUE(lista->Save());

    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUPredefinido WHERE IDPREDEFINIDO = 1"), 0);
    // Rows 2 and 3 of company 1 and row 9 of company 2 survive, which makes 3.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUPredefinido WHERE IDPREDEFINIDO IN (2, 3) OR EMPRESA = 2"), 3);
    // The ids follow the highest one left in company 1: row 3 remains, so the shares get 4 and 5.
    // Row 9 belongs to company 2 and does not count.
    EXPECT_EQ(lista->GetItem(0).IdPreDefinido, 4);
    EXPECT_EQ(lista->GetItem(1).IdPreDefinido, 5);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUPredefinido WHERE EMPRESA = 1 AND IDPREDEFINIDO = 4 "
                    "AND IdCtaOperacao = 5 AND IDCENTROCUSTO = 10 AND IDPLANOCONTA = 100 AND PERCENTUAL = 60.5 AND IDUSUARIO = 7 "
                    "AND IdTipoDespesa IS NULL AND IdOrigemDocumento IS NULL"),
              1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUPredefinido WHERE IDPREDEFINIDO = 5 AND IDCENTROCUSTO = 11 "
                    "AND PERCENTUAL = 39.5"),
              1);

    // Loaded shares stay new: saving again deletes the rows and inserts
    // the shares under ids drawn afresh (a share of another owner above
    // them moves them up).
    ExecSQL("INSERT INTO TCCUPredefinido (EMPRESA, IDPREDEFINIDO, IDCENTROCUSTO, IdCtaOperacao) VALUES (1, 20, 10, 6)");
    auto lida = TCustosPreDefinidos::Create(patrimonio.get(), "IdCtaOperacao");
    lida->Load(5);
    ASSERT_EQ(lida->Count(), 2);
    // The state stays rsInserting after a load because Save has already deleted the stored rows by
    // then; an update would find nothing to change.
    EXPECT_EQ(lida->GetItem(0).State, rsInserting);
    lida->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUPredefinido WHERE IdCtaOperacao = 5 AND EMPRESA = 1"), 2);
    // Row 20 of owner 6 is now the highest in the company, so the two shares become 21 and 22. A
    // minimum of 4 would mean that the old rows had been kept.
    EXPECT_EQ(Valor("SELECT MIN(IDPREDEFINIDO) FROM TCCUPredefinido WHERE IdCtaOperacao = 5 AND EMPRESA = 1"), 21);
}

// Of the three rows just the first matches both company 1 and document 4: the second belongs to
// owner 3 and the third to company 2.
TEST_F(CustoPreDefinidoTest, LoadingReadsTheOwnersSharesWithTheirCostCentres) {
    ExecSQL("INSERT INTO TCCUPredefinido (EMPRESA, IDPREDEFINIDO, IDCENTROCUSTO, IDPLANOCONTA, PERCENTUAL, "
            "IdOrigemDocumento) VALUES (1, 1, 10, 300, 33.333333, 4)");
    ExecSQL("INSERT INTO TCCUPredefinido (EMPRESA, IDPREDEFINIDO, IDCENTROCUSTO, IdOrigemDocumento) "
            "VALUES (1, 2, 11, 3)");
    ExecSQL("INSERT INTO TCCUPredefinido (EMPRESA, IDPREDEFINIDO, IDCENTROCUSTO, IdOrigemDocumento) "
            "VALUES (2, 3, 10, 4)");

    // A list without an owner object can still load, because Load takes the owner's id as its
    // argument and keeps it.
    auto lista = TCustosPreDefinidos::Create(nullptr, "IdOrigemDocumento");
    lista->Load(4);
    EXPECT_EQ(lista->GetIdDono(), 4);
    ASSERT_EQ(lista->Count(), 1);
    const TCustoPreDefinido& parte = lista->GetItem(0);
    EXPECT_EQ(parte.IdPreDefinido, 1);
    EXPECT_EQ(parte.IdPlanoConta, 300);
    EXPECT_DOUBLE_EQ(parte.Percentual, 33.333333);
    EXPECT_EQ(parte.GetIdCentroCusto(), 10);
    EXPECT_EQ(parte.CentroCusto().Descricao, "FROTA");
    EXPECT_EQ(parte.CentroCusto().Abreviatura, "FRO");
    EXPECT_EQ(parte.Lista, lista.get());
    EXPECT_EQ(parte.State, rsInserting);

    // The owner already held is not read again; Limpa forgets it.
    ExecSQL("DELETE FROM TCCUPredefinido");
    // The rows are gone from the table, yet the count stays 1: the id asked for equals the id
    // held, so Load returns without a query. Code that needs fresh rows for the same owner has to
    // call Limpa first.
    lista->Load(4);
    EXPECT_EQ(lista->Count(), 1);
    lista->Limpa();
    EXPECT_EQ(lista->Count(), 0);
    lista->Load(4);
    EXPECT_EQ(lista->Count(), 0);
}

TEST_F(CustoPreDefinidoTest, ACopyHasItsOwnSharesAndKeepsItsOwnOwner) {
    auto dono = TPatrimonio::Create();
    dono->IdPatrimonio = 5;
    auto origem = TCustosPreDefinidos::Create(dono.get(), "IdCtaOperacao");
    // The table has no shares yet, so this load brings none. It does set the held owner id to 5,
    // which Assign copies further down.
    origem->Load(5);
    origem->Adiciona(Parte(10, 100, 100));

    auto outroDono = TPatrimonio::Create();
    outroDono->IdPatrimonio = 8;
    auto copia = TCustosPreDefinidos::Create(outroDono.get(), "IdOrigemDocumento");
    copia->Assign(*origem);
    // Assign takes over the key column and the held id of the source, but an owner the copy
    // already has stays in place.
    EXPECT_EQ(copia->GetColunaChave(), "IdCtaOperacao");
    EXPECT_EQ(copia->GetIdDono(), 5);
    EXPECT_EQ(copia->GetDono(), outroDono.get());
    ASSERT_EQ(copia->Count(), 1);
    // The shares are duplicated and point back to the list they are now in, not to the source.
    EXPECT_EQ(copia->GetItem(0).Lista, copia.get());
    EXPECT_EQ(copia->GetItem(0).CentroCusto().Descricao, "FROTA");
    EXPECT_NE(&copia->GetItem(0).CentroCusto(), &origem->GetItem(0).CentroCusto());

    // A split without an owner takes the source's.
    auto solta = TCustosPreDefinidos::Create(nullptr, "IdCtaOperacao");
    solta->Assign(*origem);
    EXPECT_EQ(solta->GetDono(), dono.get());

    // The source and its owner are destroyed before the copy is saved, so the copy must not depend
    // on any object of theirs.
    origem.reset();
    dono.reset();
    copia->Save();
    // The row goes under 8, the id of the copy's own owner, and not under the copied id 5. The
    // column is the copied one, IdCtaOperacao.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TCCUPredefinido WHERE IdCtaOperacao = 8 AND IDCENTROCUSTO = 10"), 1);
}

TEST_F(CustoPreDefinidoTest, TheOwnersKeyColumnMustBeAnIdentifier) {
    // SQL accepts no parameter in place of a column name, so the name is checked when the list is
    // created. An empty name, a condition, a semicolon, a leading digit and a space are refused;
    // underscores and later digits pass.
    for (const char* coluna : {"", "IdTipoDespesa = 1 OR 1", "Id;Tipo", "1Id", "Id Tipo"}) {
        EXPECT_THROW(TCustosPreDefinidos::Create(nullptr, coluna), DovInvalidArgument) << coluna;
    }
    EXPECT_NO_THROW(TCustosPreDefinidos::Create(nullptr, "IdOrigem_Documento2"));
}

TEST_F(CustoPreDefinidoTest, ACopyOfAShareCopiesItsCostCentre) {
    auto parte = Parte(11, 200, 12.5);
    parte->IdPreDefinido = 3;
    auto copia = TCustoPreDefinido::CreateCopia(*parte);
    EXPECT_EQ(copia->IdPreDefinido, 3);
    EXPECT_EQ(copia->IdPlanoConta, 200);
    EXPECT_DOUBLE_EQ(copia->Percentual, 12.5);
    EXPECT_EQ(copia->GetIdCentroCusto(), 11);
    EXPECT_EQ(copia->CentroCusto().Descricao, "OBRAS");
    // The original was never added to a list, so the copy has none either.
    EXPECT_EQ(copia->Lista, nullptr);
}

}  // namespace
