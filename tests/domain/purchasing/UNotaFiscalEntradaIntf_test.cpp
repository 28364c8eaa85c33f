/*
 * Pins the conversions between the enumerations of an incoming invoice and their texts: status,
 * model, financial state and direction. The tests walk tables of cases through free functions and
 * share no state. Bad input is answered differently each way: an unknown text falls back to a
 * default member, while an ordinal outside the list gives an empty text or, for the financial
 * state, leaves the caller's string alone.
 */
#include "domain/purchasing/UNotaFiscalEntradaIntf.h"

#include <gtest/gtest.h>

#include <string>

TEST(SituacaoNotaEntrada, TextsReadWithoutRegardToCaseAndUnknownOnesAreOpen) {
    // Case is folded, but accents, spaces and cut words are not: "CONCLUÍDA", " CONCLUIDA" and
    // "ESTORN" all end as snAberta, the same answer as a genuine "ABERTA".
    struct Caso {
        const char* texto;
        TSituacaoNotaEntrada situacao;
    } casos[] = {
        {"ABERTA", snAberta},       {"CONCLUIDA", snConcluida}, {"Concluida", snConcluida},
        {"concluida", snConcluida}, {"CANCELADA", snCancelada}, {"ESTORNADA", snEstornada},
        {"ESTORNO", snEstorno},     {"AGUARDANDO", snAguardando}, {"aguardando", snAguardando},
        {"", snAberta},             {"CONCLUÍDA", snAberta},    {"ESTORN", snAberta},
        {" CONCLUIDA", snAberta},   {"FECHADA", snAberta},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(StrToSituacaoNotaEntrada(c.texto), c.situacao) << c.texto;
    }
}

TEST(SituacaoNotaEntrada, EachStatusIsStoredAsItsNameInUpperCaseAndReadsBack) {
    // The index is the ordinal, so the order here must follow the enumeration; a new status needs
    // its text added, or the loop would read past the array.
    const char* armazenados[] = {"ABERTA", "CONCLUIDA", "CANCELADA", "ESTORNADA", "ESTORNO", "AGUARDANDO"};
    for (int i = 0; i < SituacaoNotaEntradaCount; ++i) {
        EXPECT_EQ(SituacaoNotaEntradaToStr(i), armazenados[i]);
        EXPECT_EQ(StrToSituacaoNotaEntrada(SituacaoNotaEntradaToStr(i)), i);
    }
    EXPECT_EQ(SituacaoNotaEntradaToStr(6), "");
    EXPECT_EQ(SituacaoNotaEntradaToStr(-1), "");
}

TEST(ModeloNotaEntrada, CodesAndServiceAcquisitionByOrdinal) {
    // Ordinal 10 has no code although 11 has one, so the numbering keeps a gap. Values such as -1
    // and 255 are accepted and give an empty code and false.
    struct Caso {
        int modelo;
        const char* codigo;
        bool aquisicaoServico;
    } casos[] = {
        {0, "01", false}, {1, "1B", false}, {2, "04", false}, {3, "06", true},  {4, "21", true},
        {5, "22", true},  {6, "28", true},  {7, "29", true},  {8, "55", false}, {9, "57", true},
        {10, "", false},  {11, "65", false}, {12, "", false}, {-1, "", false},  {255, "", false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ModeloNotaEntradaToStr(c.modelo), c.codigo) << c.modelo;
        EXPECT_EQ(ModeloEhAquisicaoServico(c.modelo), c.aquisicaoServico) << c.modelo;
        // Ordinals without a code skip the way back, since an empty text reads as the first model:
        // 10 would not return as 10.
        if (*c.codigo != '\0') {
            EXPECT_EQ(StrToModeloNotaEntrada(c.codigo), c.modelo) << c.codigo;
        }
    }
}

TEST(ModeloNotaEntrada, UnknownCodesReadAsTheFirstModelAndSayTheyWereNotFound) {
    struct Caso {
        const char* codigo;
        TModeloNotaEntrada modelo;
        bool encontrado;
    } casos[] = {
        {"1b", mne1B, true}, {"1B", mne1B, true}, {"55", mne55, true}, {"65", mne65, true},
        {"59", mne01, false}, {"62", mne01, false}, {"", mne01, false}, {"5", mne01, false},
        {"055", mne01, false}, {" 55", mne01, false},
    };
    for (const auto& c : casos) {
        // Starting from the opposite of the expected answer makes the check fail if the function
        // never sets the flag.
        bool encontrado = !c.encontrado;
        EXPECT_EQ(StrToModeloNotaEntradaDef(c.codigo, encontrado), c.modelo) << c.codigo;
        EXPECT_EQ(encontrado, c.encontrado) << c.codigo;
        // The form without the flag gives mne01 for "59" too, so only the other form can tell an
        // unknown code from a real "01".
        EXPECT_EQ(StrToModeloNotaEntrada(c.codigo), c.modelo) << c.codigo;
    }
}

TEST(FinanceiroNota, TextsReadWithoutRegardToCaseAndUnknownOnesArePending) {
    struct Caso {
        const char* texto;
        TFinanceiroNota financeiro;
    } casos[] = {
        {"SEM FINANCEIRO", fnSemFinanceiro}, {"sem financeiro", fnSemFinanceiro}, {"PENDENTE", fnPendente},
        {"INFORMADO", fnInformado},          {"Informado", fnInformado},          {"", fnPendente},
        {"SEMFINANCEIRO", fnPendente},       {"PAGO", fnPendente},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(StrToFinanceiroNota(c.texto), c.financeiro) << c.texto;
    }
}

TEST(FinanceiroNota, AStateOutsideTheListLeavesTheTextAsItWas) {
    struct Caso {
        int financeiro;
        const char* texto;
    } casos[] = {
        {0, "SEM FINANCEIRO"}, {1, "PENDENTE"}, {2, "INFORMADO"}, {3, "antes"}, {-1, "antes"},
    };
    for (const auto& c : casos) {
        // The preset text makes an untouched string visible: 1 replaces it with "PENDENTE", 3
        // leaves "antes".
        std::string texto = "antes";
        FinanceiroNotaToStr(c.financeiro, texto);
        EXPECT_EQ(texto, c.texto) << c.financeiro;
    }
}

TEST(EntradaSaidaNota, OnlySaidaReadsAsAnExit) {
    EXPECT_EQ(EntradaSaidaNotaToStr(esnEntrada), "ENTRADA");
    EXPECT_EQ(EntradaSaidaNotaToStr(esnSaida), "SAIDA");
    EXPECT_EQ(EntradaSaidaNotaToStr(2), "");
    // An accented "SAÍDA" does not match and so counts as an entry, like the empty text.
    struct Caso {
        const char* texto;
        TEntradaSaidaNota direcao;
    } casos[] = {
        {"SAIDA", esnSaida}, {"saida", esnSaida}, {"ENTRADA", esnEntrada}, {"", esnEntrada}, {"SAÍDA", esnEntrada},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(StrToEntradaSaidaNota(c.texto), c.direcao) << c.texto;
    }
}
