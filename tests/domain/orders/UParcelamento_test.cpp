/*
 * Checks how a payment term turns an amount and a base date into instalments with values and due
 * dates. A test sets the fields of the term and sometimes a stored parameter, has the plan
 * calculate, and reads the instalments back through the fixture's helpers. The plan works on the
 * fixture's own term object, so a change to the term shows in the next calculation. Calculating
 * again with practically the same amount keeps the old plan, which is why the table-driven tests
 * clear the plan before each case.
 */
#include "domain/orders/UParcelamento.h"

#include "domain/orders/UCondicaoPagto.h"
#include "foundation/UParametros.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using SysUtils::EncodeDate;
using SysUtils::EncodeDateTime;

class ParcelamentoTest : public ::testing::Test {
protected:
    // Both parameters start switched off, so a test that does not mention them gets no cents
    // adjustment and no business-day move. The payment form is set after Limpa so that clearing
    // the term cannot undo it, and it must be one that makes a plan: with cash or card the count
    // stays 0.
    void SetUp() override {
        GravaParametro(TParametroEnum::RecControlaDiaUtil, false);
        GravaParametro(TParametroEnum::RecAjustaCentavos, false);
        Condicao->Limpa();
        Condicao->FormaPrincipal = fpCrediario;
    }

    void Mensal(int parcelas) {
        Condicao->Tipo = tcMensal;
        Condicao->QtdeParcela = parcelas;
    }
    // Appends numbered rules, from 1, without emptying the list first. A caller that uses it twice
    // on the same term has to clear Condicao->Parcelas in between, or the old rules stay while
    // QtdeParcela counts just the new ones.
    void Parcelado(const std::vector<std::pair<int, double>>& diasERateios) {
        Condicao->Tipo = tcParcelado;
        Condicao->QtdeParcela = int(diasERateios.size());
        int n = 0;
        for (const auto& [dia, rateio] : diasERateios) {
            TCondicaoParcela regra;
            regra.Parcela = ++n;
            regra.Dia = dia;
            regra.Rateio = rateio;
            Condicao->Parcelas.push_back(regra);
        }
    }
    std::vector<double> Valores() const {
        std::vector<double> valores;
        for (int i = 0; i < Plano.Count(); ++i) {
            valores.push_back(Plano.GetParcela(i).Valor);
        }
        return valores;
    }
    std::vector<TDateTime> Vencimentos() const {
        std::vector<TDateTime> datas;
        for (int i = 0; i < Plano.Count(); ++i) {
            datas.push_back(Plano.GetParcela(i).Vencimento);
        }
        return datas;
    }

    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    std::unique_ptr<TCondicaoPagto> Condicao = TCondicaoPagto::Create();
    // Built from the raw pointer of Condicao, which therefore has to be declared above it: members
    // are constructed in this order and destroyed in reverse, so the term outlives the plan.
    TParcelamento Plano{Condicao.get()};
    const TDateTime Hoje = EncodeDate(2025, 3, 10);
    const TDateTime Agora = EncodeDateTime(2025, 3, 10, 9, 30, 0, 0);
};

// The size check has to be fatal because the loop indexes both vectors. An ASSERT leaves just this
// helper, so the calling test goes on after it. The tolerance absorbs binary rounding but is far
// too small to hide a wrong cent.
void EsperaValores(const std::vector<double>& obtidos, const std::vector<double>& esperados) {
    ASSERT_EQ(obtidos.size(), esperados.size());
    for (size_t i = 0; i < esperados.size(); ++i) {
        EXPECT_NEAR(obtidos[i], esperados[i], 1e-9) << "instalment " << i + 1;
    }
}

}  // namespace

// The equal split rounds each share to cents by ABNT NBR 5891 and leaves
// the last instalment the exact remainder; with the cents adjustment the
// whole units are shared and the leftover goes to the first instalments.
TEST_F(ParcelamentoTest, MonthlyInstalmentsShareTheAmount) {
    // The unadjusted values follow from dividing what is left by the instalments left. For 100.00
    // in 3 the first share is 33.33, then 66.67 / 2 = 33.335 becomes 33.34, and the last takes
    // 33.33. With the adjustment, 100.50 in 3 shares 100 as 33 each, puts the spare unit on the
    // first and the 0.50 on the second.
    struct Caso {
        const char* Nome;
        bool AjustaCentavos;
        int Parcelas;
        double Valor;
        std::vector<double> Esperados;
    } casos[] = {
        {"even split", false, 4, 100.00, {25.00, 25.00, 25.00, 25.00}},
        {"thirds: 33.335 goes to the even 33.34", false, 3, 100.00, {33.33, 33.34, 33.33}},
        {"half a cent after an even digit stays", false, 2, 4.25, {2.12, 2.13}},
        {"a fifth decimal above the half goes up", false, 2, 4.25001, {2.13, 2.12}},
        {"whole units, leftover first", true, 3, 100.00, {34.00, 33.00, 33.00}},
        {"whole units, cents to the first with room", true, 3, 100.50, {34.00, 33.50, 33.00}},
        {"less than one unit per instalment", true, 3, 0.50, {0.50, 0.00, 0.00}},
        {"a fifth decimal below half a cent is dropped", true, 2, 10.00004, {5.00, 5.00}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        GravaParametro(TParametroEnum::RecAjustaCentavos, caso.AjustaCentavos);
        Mensal(caso.Parcelas);
        // Neighbouring cases use the same 100.00 with other counts or parameters. Without this the
        // calculation would keep the plan of the case before.
        Plano.Clear();
        Plano.Calcula(caso.Valor, Hoje, Agora);
        EsperaValores(Valores(), caso.Esperados);
        // The total is compared with the sum of the expected instalments, not with the amount
        // passed in: 4.25001 gives a plan of 4.25, and the dropped fraction is larger than the
        // tolerance.
        double soma = 0;
        for (double v : caso.Esperados) {
            soma += v;
        }
        EXPECT_NEAR(Plano.ValorTotal, soma, 1e-9);
    }
}

// Calendar months are added with the day clamped to the month's end, in
// leap and common years; with the business-day parameter a weekend due
// date moves to the Monday.
TEST_F(ParcelamentoTest, MonthlyDueDatesFollowTheCalendar) {
    // Months are counted from the base date and not from the previous instalment, so 31 January
    // gives 29 February and then 31 March again. In the last case 30 November 2024 is a Saturday
    // and becomes 2 December, while 30 October, a Wednesday, stays.
    struct Caso {
        const char* Nome;
        TDateTime Base;
        int Parcelas;
        bool DiaUtil;
        std::vector<TDateTime> Esperadas;
    } casos[] = {
        {"leap year", EncodeDate(2024, 1, 31), 3, false,
         {EncodeDate(2024, 2, 29), EncodeDate(2024, 3, 31), EncodeDate(2024, 4, 30)}},
        {"common year", EncodeDate(2023, 1, 31), 3, false,
         {EncodeDate(2023, 2, 28), EncodeDate(2023, 3, 31), EncodeDate(2023, 4, 30)}},
        {"over the year's end", EncodeDate(2024, 11, 30), 2, false,
         {EncodeDate(2024, 12, 30), EncodeDate(2025, 1, 30)}},
        {"Saturday moved to Monday", EncodeDate(2024, 9, 30), 2, true,
         {EncodeDate(2024, 10, 30), EncodeDate(2024, 12, 2)}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        GravaParametro(TParametroEnum::RecControlaDiaUtil, caso.DiaUtil);
        Mensal(caso.Parcelas);
        Plano.Clear();
        Plano.Calcula(300, caso.Base, Agora);
        // Fatal on purpose, since the lines below read the first two instalments; the cases here
        // have at least two.
        ASSERT_EQ(Vencimentos(), caso.Esperadas);
        EXPECT_EQ(Plano.GetParcela(0).Parcela, "001");
        EXPECT_EQ(Plano.GetParcela(1).Parcela, "002");
        EXPECT_EQ(Plano.GetParcela(0).Forma, fpCrediario);
    }
}

TEST_F(ParcelamentoTest, AFixedStartDateReplacesToday) {
    Mensal(1);
    // With this flag the month is counted from DataPartida: 5 June gives 5 July, where Hoje would
    // have given 10 April. 5 July 2025 is a Saturday and stays put because the business-day
    // parameter is off.
    Condicao->DataEspecifica = 1;
    Condicao->DataPartida = EncodeDate(2025, 6, 5);
    Plano.Calcula(50, Hoje, Agora);
    ASSERT_EQ(Plano.Count(), 1);
    EXPECT_EQ(Plano.GetParcela(0).Vencimento, EncodeDate(2025, 7, 5));
}

// Listed offsets split the amount by their shares, each rounded half to
// even, the last share taking the exact remainder; with the cents
// adjustment the fractions go to the first instalment.
TEST_F(ParcelamentoTest, ListedOffsetsSplitByTheirShares) {
    // For 0.25 at 50 percent the first share is 0.125, which goes to the even 0.12, and the last
    // takes the remaining 0.13. With the adjustment, 100.50 is shared as 40 and 60 of the whole
    // 100, and the 0.50 is added to the first.
    struct Caso {
        const char* Nome;
        bool AjustaCentavos;
        std::vector<std::pair<int, double>> Regras;
        double Valor;
        std::vector<double> Esperados;
    } casos[] = {
        {"40 and 60", false, {{30, 40}, {60, 60}}, 100.00, {40.00, 60.00}},
        {"thirds", false, {{30, 33.33}, {60, 33.33}, {90, 33.34}}, 100.00, {33.33, 33.33, 33.34}},
        {"an exact half goes to even", false, {{30, 50}, {60, 50}}, 0.25, {0.12, 0.13}},
        {"a fifth decimal", false, {{30, 50}, {60, 50}}, 100.00005, {50.00, 50.00}},
        {"fractions to the first", true, {{30, 40}, {60, 60}}, 100.50, {40.50, 60.00}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        GravaParametro(TParametroEnum::RecAjustaCentavos, caso.AjustaCentavos);
        Condicao->Parcelas.clear();
        Parcelado(caso.Regras);
        Plano.Clear();
        Plano.Calcula(caso.Valor, Hoje, Agora);
        EsperaValores(Valores(), caso.Esperados);
    }
    // Offsets are days, not months: 10 March plus 30 days is 9 April and plus 60 is 9 May, whereas
    // monthly terms would give the 10th.
    Condicao->Parcelas.clear();
    Parcelado({{30, 40}, {60, 60}});
    Plano.Clear();
    Plano.Calcula(100, Hoje, Agora);
    EXPECT_EQ(Vencimentos(), (std::vector<TDateTime>{EncodeDate(2025, 4, 9), EncodeDate(2025, 5, 9)}));
}

// A day-of-month window gives one instalment on its due day, a month on
// when that day is not after the present moment; a due day the month
// lacks falls on the month's last day.
TEST_F(ParcelamentoTest, ADayOfMonthWindowGivesOneInstalment) {
    struct Caso {
        const char* Nome;
        int DoDia, AoDia, VctoDia;
        TDateTime Agora;
        bool Uma;
        TDateTime Esperada;
    } casos[] = {
        {"inside the window", 1, 15, 20, EncodeDateTime(2025, 3, 10, 9, 0, 0, 0), true, EncodeDate(2025, 3, 20)},
        {"no window matches", 1, 15, 20, EncodeDateTime(2025, 3, 16, 9, 0, 0, 0), false, 0},
        {"the due day is today", 16, 31, 20, EncodeDateTime(2025, 3, 20, 9, 0, 0, 0), true, EncodeDate(2025, 4, 20)},
        {"over the year's end", 21, 31, 5, EncodeDateTime(2025, 12, 25, 9, 0, 0, 0), true, EncodeDate(2026, 1, 5)},
        {"31 in a 30-day month", 1, 31, 31, EncodeDateTime(2025, 4, 10, 9, 0, 0, 0), true, EncodeDate(2025, 4, 30)},
        {"30 in February of a leap year", 1, 31, 30, EncodeDateTime(2024, 2, 10, 9, 0, 0, 0), true,
         EncodeDate(2024, 2, 29)},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        Condicao->Tipo = tcPeriodico;
        // The braces fill the fields by position, with the due day ahead of the two window days.
        // Changing the order of the fields in the type would silently change what this rule means.
        Condicao->Parcelas = {TCondicaoParcela{1, 0, 0, caso.VctoDia, caso.DoDia, caso.AoDia}};
        Plano.Clear();
        Plano.Calcula(80, caso.Agora, caso.Agora);
        // When today's day lies in no window the plan has to be empty with a total of 0, and there
        // is no instalment for the checks below to read.
        if (!caso.Uma) {
            EXPECT_EQ(Plano.Count(), 0);
            EXPECT_EQ(Plano.ValorTotal, 0);
            continue;
        }
        ASSERT_EQ(Plano.Count(), 1);
        EXPECT_EQ(Plano.GetParcela(0).Vencimento, caso.Esperada);
        EXPECT_DOUBLE_EQ(Plano.GetParcela(0).Valor, 80);
    }
}

TEST_F(ParcelamentoTest, WeeklyTermsFallDueOnTheNextWeekday) {
    // Weekdays count from Sunday as 1, so 6 is Friday. A term due on the current weekday goes a
    // full week on, from Friday 14 to Friday 21 March, whatever the hour.
    struct Caso {
        const char* Nome;
        int DiaSemana;
        TDateTime Agora;
        TDateTime Esperada;
    } casos[] = {
        {"Friday on a Friday: a week later", 6, EncodeDateTime(2025, 3, 14, 18, 0, 0, 0), EncodeDate(2025, 3, 21)},
        {"Friday on a Wednesday", 6, EncodeDateTime(2025, 3, 12, 8, 0, 0, 0), EncodeDate(2025, 3, 14)},
        {"Sunday on a Saturday", 1, EncodeDateTime(2025, 3, 15, 8, 0, 0, 0), EncodeDate(2025, 3, 16)},
    };
    // No business-day move for weekly terms.
    GravaParametro(TParametroEnum::RecControlaDiaUtil, true);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        Condicao->Tipo = tcSemanal;
        Condicao->DiaSemana = caso.DiaSemana;
        Plano.Clear();
        Plano.Calcula(10, caso.Agora, caso.Agora);
        ASSERT_EQ(Plano.Count(), 1);
        EXPECT_EQ(Plano.GetParcela(0).Vencimento, caso.Esperada);
    }
}

TEST_F(ParcelamentoTest, RedistributingAfterAnIndexKeepsTheInstalmentsUpToIt) {
    Mensal(4);
    Plano.Calcula(100, Hoje, Agora);
    Plano.GetParcela(0).Valor = 30;
    Plano.GetParcela(1).Valor = 30;
    // The index counts from 0 and is itself kept, and the amount is the new total of the whole
    // plan. The first two keep 30 + 30, so the remaining 40 is split into 20 and 20.
    Plano.Redistribui(1, 100);
    EsperaValores(Valores(), {30, 30, 20, 20});
    EXPECT_DOUBLE_EQ(Plano.ValorTotal, 100);

    // Listed offsets split equally after an index too.
    Parcelado({{30, 10}, {60, 90}});
    Plano.Clear();
    Plano.Calcula(100, Hoje, Agora);
    EsperaValores(Valores(), {10, 90});
    Plano.Redistribui(0, 50);
    EsperaValores(Valores(), {10, 40});
}

TEST_F(ParcelamentoTest, TheSameAmountKeepsThePlanAndCashOrCardMakeNone) {
    Mensal(2);
    Plano.Calcula(100, Hoje, Agora);
    Condicao->QtdeParcela = 5;
    // Half a cent more counts as the same amount, so the two instalments stay although the term
    // now asks for five. Two cents more makes the plan anew with five.
    Plano.Calcula(100.005, Hoje, Agora);
    EXPECT_EQ(Plano.Count(), 2);
    Plano.Calcula(100.02, Hoje, Agora);
    EXPECT_EQ(Plano.Count(), 5);

    // The plan still holds five instalments here, so the first pass also shows that a form without
    // instalments empties an existing plan.
    for (TFormaPagamento forma : {fpDinheiro, fpCartao}) {
        Condicao->FormaPrincipal = forma;
        Plano.Calcula(300, Hoje, Agora);
        EXPECT_EQ(Plano.Count(), 0) << int(forma);
        EXPECT_EQ(Plano.ValorTotal, 0);
    }
}

TEST_F(ParcelamentoTest, TermsAtSightMakeNoPlanAndACopyAddsUp) {
    Plano.Calcula(100, Hoje, Agora);
    EXPECT_EQ(Plano.Count(), 0);

    // The amount is again 100 and the plan is not cleared, so the call at sight must leave nothing
    // behind that makes 100 look unchanged.
    Mensal(2);
    Plano.Calcula(100, Hoje, Agora);
    TParcelamento copia(Condicao.get());
    copia.Copia(Plano);
    // Copying adds to what the target already holds: two instalments twice make four, and the
    // total grows from 100 to 200.
    copia.Copia(Plano);
    EXPECT_EQ(copia.Count(), 4);
    EXPECT_DOUBLE_EQ(copia.ValorTotal, 200);
}
