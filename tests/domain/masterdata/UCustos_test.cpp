/*
 * Checks that a product's cost record moves twelve columns of TEstProduto in and out without
 * swapping any. The helpers seed a product with twelve consecutive numbers, read the columns back
 * and list the record's fields in the same order, so one vector comparison covers them all. Saving
 * updates the row found by IdProduto and does not create one. The last test covers a separate flat
 * cost class, copied without a database.
 */
#include "domain/masterdata/UCustos.h"

#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The twelve columns in the order of the groups and their values, each
// given a value of its own so that a swapped column shows.
const char* const Colunas[] = {"Fabrica_Anterior",   "Fabrica_Atual",        "Fabrica_MedioAnterior",
                               "Fabrica_MedioAtual", "Nota_Anterior",        "Nota_Atual",
                               "Nota_MedioAnterior", "Nota_MedioAtual",      "Reposicao_Anterior",
                               "Reposicao_Atual",    "Reposicao_MedioAnterior", "Reposicao_MedioAtual"};

// The values in the same order, read from the record.
std::vector<double> Valores(const TCustos& c) {
    // This order has to stay in step with Colunas: within each group Anterior, Atual,
    // MedioAnterior, MedioAtual. A change to one list needs the same change in the other.
    return {c.Fabrica.Anterior,   c.Fabrica.Atual,   c.Fabrica.MedioAnterior,   c.Fabrica.MedioAtual,
            c.Nota.Anterior,      c.Nota.Atual,      c.Nota.MedioAnterior,      c.Nota.MedioAtual,
            c.Reposicao.Anterior, c.Reposicao.Atual, c.Reposicao.MedioAnterior, c.Reposicao.MedioAtual};
}

// Runs one query per column, because a column name has to be joined into the text and cannot be
// bound.
std::vector<double> Gravados(int idProduto) {
    std::vector<double> valores;
    for (const char* coluna : Colunas) {
        valores.push_back(
            SelectValueParams(std::string("SELECT ") + coluna + " FROM TEstProduto WHERE IdProduto = ?", {idProduto})
                .AsDouble());
    }
    return valores;
}

// The column list, the question marks and the values grow together, ending at 2 + 12 = 14 of each.
// Column i receives base + i, so base 100 stores 100 to 111.
void InsereProduto(int id, double base) {
    std::string sql = "INSERT INTO TEstProduto (IdProduto, IdProdutoPrincipal";
    std::string valores = "VALUES (?, ?";
    // The id goes in twice, which makes the row its own main product.
    std::vector<Variant> params{id, id};
    for (int i = 0; i < 12; ++i) {
        sql += std::string(", ") + Colunas[i];
        valores += ", ?";
        params.emplace_back(base + i);
    }
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql + ") " + valores + ")");
    for (size_t i = 0; i < params.size(); ++i) {
        q->Params()[int(i)].SetValue(params[i]);
    }
    q->ExecSQL();
}

// The counterpart of InsereProduto: Sequencia(51) is 51 to 62, the values a product seeded or
// saved in that order must show.
std::vector<double> Sequencia(double base) {
    std::vector<double> valores;
    for (int i = 0; i < 12; ++i) {
        valores.push_back(base + i);
    }
    return valores;
}

class CustosTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
};

}  // namespace

TEST_F(CustosTest, LoadAndSaveTheTwelveColumns) {
    InsereProduto(10, 1);
    // A second product with a distant range, so that an update reaching the wrong row would be
    // noticed.
    InsereProduto(11, 100);
    auto custos = TCustos::Create();
    custos->Load(10);
    EXPECT_EQ(custos->State, rsEditing);
    EXPECT_EQ(Valores(*custos), Sequencia(1));
    EXPECT_EQ(custos->IdProduto, 0);  // the owner sets it

    // Never given its product: the update meets no row.
    custos->Fabrica.Atual = 99;
    // IdProduto is still 0 after the load, so the 99 is written nowhere and no error is raised.
    // The caller must set the id before saving.
    custos->Save();
    EXPECT_EQ(Gravados(10), Sequencia(1));
    EXPECT_EQ(Gravados(11), Sequencia(100));

    custos->IdProduto = 10;
    custos->Fabrica.Anterior = 51;
    custos->Fabrica.Atual = 52;
    custos->Fabrica.MedioAnterior = 53;
    custos->Fabrica.MedioAtual = 54;
    custos->Nota.Anterior = 55;
    custos->Nota.Atual = 56;
    custos->Nota.MedioAnterior = 57;
    custos->Nota.MedioAtual = 58;
    custos->Reposicao.Anterior = 59;
    custos->Reposicao.Atual = 60;
    custos->Reposicao.MedioAnterior = 61;
    custos->Reposicao.MedioAtual = 62;
    custos->State = rsViewing;  // written in every state
    custos->Save();
    EXPECT_EQ(Gravados(10), Sequencia(51));
    EXPECT_EQ(Gravados(11), Sequencia(100));
    // Neither save added a row.
    EXPECT_EQ(SelectValueParams("SELECT COUNT(*) FROM TEstProduto", {}).AsInteger(), 2);
}

TEST_F(CustosTest, AProductWithoutARowChangesNothing) {
    auto custos = TCustos::Create();
    custos->Nota.Atual = 4;
    // A missing product raises nothing and keeps the values already in the record, yet the state
    // still becomes rsEditing. The state therefore does not tell whether a row was found.
    custos->Load(77);
    EXPECT_EQ(custos->Nota.Atual, 4);
    EXPECT_EQ(custos->State, rsEditing);
}

TEST_F(CustosTest, CopyAndClear) {
    auto custos = TCustos::Create();
    custos->IdProduto = 3;
    custos->IdAuxiliar = 4;
    custos->Fator = 12;
    custos->ValorAuxiliar = 1.5;
    custos->IndicadorAuxiliar = true;
    custos->Reposicao.MedioAnterior = 8;
    custos->Nota.Atual = 9;

    auto copia = TCustos::Create();
    copia->Assign(*custos);
    EXPECT_EQ(copia->IdProduto, 3);
    EXPECT_EQ(copia->IdAuxiliar, 4);
    EXPECT_EQ(copia->Fator, 12);
    EXPECT_EQ(copia->ValorAuxiliar, 1.5);
    EXPECT_FALSE(copia->IndicadorAuxiliar);  // the flag is not copied
    EXPECT_EQ(Valores(*copia), Valores(*custos));

    // Clearing resets the twelve costs and ValorAuxiliar, while the id and Fator stay, so the
    // record still belongs to the same product.
    custos->Limpa();
    EXPECT_EQ(Valores(*custos), std::vector<double>(12, 0.0));
    EXPECT_EQ(custos->ValorAuxiliar, 0);
    EXPECT_EQ(custos->Fator, 12);
    EXPECT_EQ(custos->IdProduto, 3);
}

TEST(TCustoProduto, CopiesAllNineValuesAndOnlyIntoItsOwnClass) {
    // Each field gets a different number from 1 to 9, so two crossed fields in the copy would
    // show.
    TCustoProduto custo;
    custo.IdProduto = 1;
    custo.IdCarga = 2;
    custo.FabricaAtual = 3;
    custo.FabricaMedioAtual = 4;
    custo.NotaAtual = 5;
    custo.NotaMedioAtual = 6;
    custo.ReposicaoAtual = 7;
    custo.ReposicaoMedioAtual = 8;
    custo.CargaOperacional = 9;
    TCustoProduto copia;
    custo.AssignTo(copia);
    EXPECT_EQ(copia.IdProduto, 1);
    EXPECT_EQ(copia.IdCarga, 2);
    EXPECT_EQ(copia.FabricaAtual, 3);
    EXPECT_EQ(copia.FabricaMedioAtual, 4);
    EXPECT_EQ(copia.NotaAtual, 5);
    EXPECT_EQ(copia.NotaMedioAtual, 6);
    EXPECT_EQ(copia.ReposicaoAtual, 7);
    EXPECT_EQ(copia.ReposicaoMedioAtual, 8);
    EXPECT_EQ(copia.CargaOperacional, 9);

    TCusto outro;
    // A target of another class is refused with an exception and not filled in part.
    EXPECT_THROW(custo.AssignTo(outro), EConvertError);
}
