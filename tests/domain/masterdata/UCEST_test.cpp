/*
 * Covers the CEST record: formatting its code, copying its fields, matching it to an NCM, and
 * loading and saving its row. The first three tests use no database, and one relies on that to
 * prove that no query was made. The others run on a fresh test database per test and insert rows
 * through small SQL helpers. A row is identified by CEST and NCM together, and a blank NCM stands
 * for any NCM, which affects both the matching and the saving.
 */
#include "domain/masterdata/UCEST.h"

#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Values are bound by position, the first to the first question mark and so on. The list must
// match the number of markers in the statement.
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

// Rates and table are optional because the matching tests look only at the CEST and the NCM.
void InsereCEST(const std::string& cest, const std::string& ncm, const std::string& descricao, double mva = 0,
                double mva1 = 0, const std::string& tabela = "") {
    Executa("INSERT INTO TEstCEST (CEST, NCM, Descricao, AliqMVA, AliqMVA1, Tabela) VALUES (?, ?, ?, ?, ?, ?)",
            {cest, ncm, descricao, mva, mva1, tabela});
}

class CESTTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
};

}  // namespace

TEST(CESTTexto, FormataCEST) {
    struct Caso {
        const char* Codigo;
        const char* Esperado;
    };
    // The code is cut by position into two, three and two characters. "13001" has nothing left for
    // the last part and gives "13.001.", while " 130010" keeps its leading blank and gives "
    // 1.300.10". A code of blanks only gives an empty text, not bare dots.
    const Caso casos[] = {
        {"1300100", "13.001.00"}, {"0199900", "01.999.00"}, {"       ", ""},
        {"", ""},                 {"13001", "13.001."},     {" 130010", " 1.300.10"},  // untrimmed
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(FormataCEST(c.Codigo), c.Esperado) << "[" << c.Codigo << "]";
    }
}

TEST(CESTRegistro, FieldsCopiesAndSegment) {
    auto cest = TCEST::Create();
    cest->CEST = "1300100";
    cest->NCM = "3004";
    cest->Descricao = "MEDICAMENTOS";
    cest->Tabela = "XIII";
    cest->AliqMVA = 33.05;
    cest->AliqMVA1 = 38.24;
    cest->Status = 1;
    cest->Mensagem = "DO XML";
    cest->Origem = 2;
    EXPECT_EQ(cest->Segmento(), "13");
    EXPECT_EQ(cest->ToString(), "13.001.00");

    auto copia = TCEST::Create();
    // Set before the copy to show that Copia leaves Tabela alone: it is still OUTRA afterwards,
    // although the source holds XIII.
    copia->Tabela = "OUTRA";
    copia->Copia(*cest);
    EXPECT_EQ(copia->CEST, "1300100");
    EXPECT_EQ(copia->NCM, "3004");
    EXPECT_EQ(copia->Descricao, "MEDICAMENTOS");
    EXPECT_DOUBLE_EQ(copia->AliqMVA, 33.05);
    EXPECT_DOUBLE_EQ(copia->AliqMVA1, 38.24);
    EXPECT_EQ(copia->Status, 1);
    EXPECT_EQ(copia->Mensagem, "DO XML");
    EXPECT_EQ(copia->Origem, 2);
    EXPECT_EQ(copia->Tabela, "OUTRA");

    // Every field the search shares with the record gets a value different from the one already
    // held, so a field that was not assigned would show up.
    TPesquisaCEST pesquisa{"2806300", "30049099", "OUTROS", "28", 10, 20, 3};
    copia->AtribuiPesquisa(pesquisa);
    EXPECT_EQ(copia->CEST, "2806300");
    EXPECT_EQ(copia->NCM, "30049099");
    EXPECT_EQ(copia->Descricao, "OUTROS");
    EXPECT_DOUBLE_EQ(copia->AliqMVA, 10);
    EXPECT_DOUBLE_EQ(copia->AliqMVA1, 20);
    EXPECT_EQ(copia->Origem, 2);  // the item fields are not part of a search

    // Setting a new code marks the record as changed and clears the NCM, description and rates,
    // which belonged to the previous code.
    copia->SetCodigo("0100100");
    EXPECT_TRUE(copia->Changed());
    EXPECT_EQ(copia->CEST, "0100100");
    EXPECT_EQ(copia->NCM, "");
    EXPECT_EQ(copia->Descricao, "");
    EXPECT_EQ(copia->AliqMVA, 0);
}

TEST(CESTRegistro, CompatibilityWithAnEmptyCodeAsksNothing) {
    // No database here: a query would raise.
    EXPECT_TRUE(TCEST::CompativelComNCM("", "30049099"));
    EXPECT_TRUE(TCEST::CompativelComNCM("1300100", ""));
    EXPECT_TRUE(TCEST::CompativelComNCM("", ""));
    // With both codes filled a query is needed and fails. This is what proves that the three calls
    // above returned true without asking the database.
    EXPECT_ANY_THROW(TCEST::CompativelComNCM("1300100", "30049099"));
}

// Each row holds an NCM of a different length, compared with the start of the product's NCM. For
// 30049099 the prefixes "30", "3004", "3004909" and the full eight digits can match, but "300"
// cannot. An NCM of 30049091 still matches the seven-digit row, while 30049098 fails against the
// eight-digit one. The blank NCM accepts any product, and a CEST without a row accepts none.
TEST_F(CESTTest, CompativelComNCMByPrefix) {
    InsereCEST("1300100", "3004", "MEDICAMENTOS");
    InsereCEST("1300200", "30", "CAPITULO 30");
    InsereCEST("1300300", "300", "TRES DIGITOS");  // 3 is not one of the prefix lengths
    InsereCEST("1300400", "30049099", "OITO DIGITOS");
    InsereCEST("1300500", "3004909", "SETE DIGITOS");
    InsereCEST("0199900", "", "QUALQUER NCM");
    struct Caso {
        const char* CEST;
        const char* NCM;
        bool Compativel;
    };
    const Caso casos[] = {
        {"1300100", "30049099", true},  {"1300100", "30041011", true},  {"1300100", "30039099", false},
        {"1300100", "3004", true},      {"1300200", "30039099", true},  {"1300200", "29362100", false},
        {"1300300", "30049099", false}, {"1300400", "30049099", true},  {"1300400", "30049098", false},
        {"1300500", "30049091", true},  {"0199900", "84713012", true},  {"9999999", "30049099", false},
        {"1300100", "3004' OR '1'='1", true},  // the prefix of four is "3004"
        {"1300100' OR '1'='1", "30049099", false},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(TCEST::CompativelComNCM(c.CEST, c.NCM), c.Compativel) << c.CEST << " / " << c.NCM;
    }
}

TEST_F(CESTTest, CarregaPorCESTQueriesOnlyForANewCodeOrAMissingDescription) {
    InsereCEST("1300100", "3004", "MEDICAMENTOS", 33.05, 38.24, "XIII");
    auto cest = TCEST::CriaPorCEST("1300100");
    EXPECT_EQ(cest->CEST, "1300100");
    EXPECT_EQ(cest->NCM, "3004");
    EXPECT_EQ(cest->Descricao, "MEDICAMENTOS");
    EXPECT_DOUBLE_EQ(cest->AliqMVA, 33.05);
    EXPECT_DOUBLE_EQ(cest->AliqMVA1, 38.24);
    EXPECT_EQ(cest->Tabela, "XIII");

    // The row is changed without the object knowing, so the description it shows afterwards tells
    // whether the call read the table.
    Executa("UPDATE TEstCEST SET Descricao = 'ALTERADA'");
    cest->CarregaPorCEST("1300100");
    EXPECT_EQ(cest->Descricao, "MEDICAMENTOS");  // held with a description: no query

    // A missing description makes the held code count as not loaded, so the same call now goes to
    // the table.
    cest->Descricao.clear();
    cest->CarregaPorCEST("1300100");
    EXPECT_EQ(cest->Descricao, "ALTERADA");

    // A code without a row, or an empty one, changes nothing.
    cest->CarregaPorCEST("9999999");
    cest->CarregaPorCEST("");
    // The whole string is compared as a code, quotes included, and so finds no row.
    cest->CarregaPorCEST("1300100' OR ''='");
    EXPECT_EQ(cest->CEST, "1300100");
    EXPECT_EQ(cest->Descricao, "ALTERADA");

    auto vazio = TCEST::CriaPorCEST("9999999");
    // A code that is not found gives an empty record rather than a null pointer, so callers must
    // look at CEST to know whether anything was loaded.
    ASSERT_NE(vazio, nullptr);
    EXPECT_EQ(vazio->CEST, "");

    Executa("UPDATE TEstCEST SET AliqMVA = 40");
    // The flag is set first so that the final check proves Refresh() clears it as well as reading
    // the new rate.
    cest->MarkChanged();
    cest->Descricao.clear();
    cest->Refresh();
    EXPECT_DOUBLE_EQ(cest->AliqMVA, 40);
    EXPECT_FALSE(cest->Changed());
}

TEST_F(CESTTest, SaveWritesTheRowInEveryState) {
    auto cest = TCEST::Create();
    cest->CEST = "1300100";
    cest->NCM = "3004";
    cest->Descricao = "MEDICAMENTOS";
    cest->Tabela = "XIII";
    cest->AliqMVA = 33.05;
    cest->AliqMVA1 = 38.24;
    cest->Status = 3;  // not stored here
    // Save() does not follow the state here. Even rsDeleting writes the row, and since the key
    // stays the same the four saves end in a single row.
    for (TRecordState estado : {rsInserting, rsEditing, rsViewing, rsDeleting}) {
        cest->State = estado;
        // A different description for each state proves that this very save wrote the row, not an
        // earlier one.
        cest->Descricao = "ESTADO " + std::to_string(int(estado));
        cest->Save();
        EXPECT_EQ(Valor("SELECT Descricao FROM TEstCEST WHERE CEST='1300100' AND NCM='3004'").AsString(),
                  cest->Descricao);
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstCEST").AsInteger(), 1);

    // The same CEST for another NCM is another row; one for any NCM too.
    cest->NCM = "3003";
    cest->Save();
    cest->NCM = "";
    cest->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TEstCEST WHERE CEST='1300100'").AsInteger(), 3);
    // Neither 3004 nor 3003 begins 84713012, so only the row with the blank NCM can make this
    // true.
    EXPECT_TRUE(TCEST::CompativelComNCM("1300100", "84713012"));

    auto lido = TCEST::Create();
    // CarregaPorCEST looks up by CEST alone, so the other rows are removed to leave one possible
    // answer.
    Executa("DELETE FROM TEstCEST WHERE NCM <> '3004'");
    lido->CarregaPorCEST("1300100");
    EXPECT_EQ(lido->NCM, "3004");
    EXPECT_EQ(lido->Tabela, "XIII");
    EXPECT_DOUBLE_EQ(lido->AliqMVA, 33.05);
    EXPECT_DOUBLE_EQ(lido->AliqMVA1, 38.24);
    EXPECT_EQ(lido->Status, 0);
}
