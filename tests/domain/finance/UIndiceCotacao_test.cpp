// Index quotations against the target schema.
#include "domain/finance/UIndiceCotacao.h"

#include "platform/DateTime.h"
#include "tests/domain/finance/BancosFixture.h"

namespace {

using IndiceCotacaoTest = BancosTest;

// Saves index quotations through TIndiceCotacao and checks against the database which ones are
// refused, which replace an earlier row and which one a date finds. grava builds a new object for
// each write, so a repeated index and date reaches Save as a new quotation, not as an edit of a
// loaded one. Results are read back with plain SQL through Value and Text, or through
// CotacaoNaData.
void grava(int indice, TDateTime data, double valor) {
    auto cotacao = TIndiceCotacao::Create();
    cotacao->IdIndice = indice;
    cotacao->Data = data;
    cotacao->Valor = valor;
    cotacao->Save();
}

}  // namespace

TEST_F(IndiceCotacaoTest, AQuotationIsRefusedWithoutValueFirstThenWithoutDate) {
    struct Caso {
        double Valor;
        double Data;
        const char* Mensagem;
    } casos[] = {
        {0, 0, "O valor da cotacao deve ser maior que zero."},
        {-1, 45000, "O valor da cotacao deve ser maior que zero."},
        {1.5, 0, "Informe a data da cotacao."},
    };
    // The first case breaks both rules and must report the value, which fixes the order of the
    // checks; -1 with a valid date shows that negatives are refused like zero.
    for (const Caso& caso : casos) {
        auto cotacao = TIndiceCotacao::Create();
        cotacao->IdIndice = 1;
        cotacao->Valor = caso.Valor;
        cotacao->Data = TDateTime(caso.Data);
        try {
            cotacao->Save();
            FAIL() << "saved " << caso.Valor << " on " << caso.Data;
        } catch (const DovException& e) {
            EXPECT_EQ(e.Message(), caso.Mensagem);
        }
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TFinIndiceCotacao"), 0);
}

TEST_F(IndiceCotacaoTest, SavingTheSameIndexAndDateAgainReplacesTheValue) {
    TDateTime dia = SysUtils::EncodeDate(2024, 3, 1);
    grava(2, dia, 1.1);
    grava(2, dia, 1.2);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TFinIndiceCotacao"), 1);
    EXPECT_EQ(Text("SELECT USUARIO FROM TFinIndiceCotacao"), "IMPORTACAO");
    EXPECT_DOUBLE_EQ(TIndiceCotacao::CotacaoNaData(2, dia).Valor, 1.2);
}

TEST_F(IndiceCotacaoTest, TheQuotationOfADateIsTheLatestOnOrBeforeIt) {
    grava(1, SysUtils::EncodeDate(2024, 1, 10), 10);
    grava(1, SysUtils::EncodeDate(2024, 2, 10), 20);
    grava(2, SysUtils::EncodeDate(2024, 1, 20), 99);  // another index
    // Counted from the current day, so this row stays in the future whenever the test runs and the
    // case with date 0 must pass over it.
    grava(1, SysUtils::Date() + 30, 40);               // after today
    struct Caso {
        TDateTime Data;
        double Valor;
        TDateTime Achada;
    } casos[] = {
        {SysUtils::EncodeDate(2024, 1, 9), 0, 0},
        {SysUtils::EncodeDate(2024, 1, 10), 10, SysUtils::EncodeDate(2024, 1, 10)},
        {SysUtils::EncodeDate(2024, 2, 9), 10, SysUtils::EncodeDate(2024, 1, 10)},
        {SysUtils::EncodeDate(2024, 2, 10), 20, SysUtils::EncodeDate(2024, 2, 10)},
        {0, 20, SysUtils::EncodeDate(2024, 2, 10)},  // up to today
    };
    // 9 January precedes every quotation of index 1, so the result comes back with value, date and
    // index all 0. For 9 February the answer is 10 and not 99, because the row of 20 January
    // belongs to index 2.
    for (const Caso& caso : casos) {
        RCotacaoIndice cotacao = TIndiceCotacao::CotacaoNaData(1, caso.Data);
        EXPECT_DOUBLE_EQ(cotacao.Valor, caso.Valor) << double(caso.Data);
        EXPECT_DOUBLE_EQ(double(cotacao.Data), double(caso.Achada)) << double(caso.Data);
        EXPECT_EQ(cotacao.IdIndice, caso.Valor > 0 ? 1 : 0);
    }
}
