/*
 * Checks the functions that validate and format Brazilian document numbers: CPF, CNPJ, state
 * registration (IE), CEP and GTIN. A validator gives an empty string for a good number and
 * otherwise the Portuguese message telling why it was refused, so the tests compare whole texts,
 * not just pass or fail. Most tests walk a table of inputs and expected results and print the
 * input when a row fails, so a new case is usually one more row. The IE table is shared by two
 * tests: one runs its rows, the other proves that it covers the states.
 */
#include "platform/DocumentosBR.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace DocumentosBR;

// One row for the validators that take nothing but the number. The text in motivo is compared
// whole, so a change to a message, even in an accent, has to be made here too.
struct Caso {
    const char* documento;
    const char* motivo;  // empty: valid
};

const char* const CpfInvalido = "CPF inválido";
const char* const CnpjInvalido = "CNPJ inválido";
// One message covers a lower-case letter in the first twelve positions and a letter or symbol in
// the last two.
const char* const CnpjCaracteres =
    "CNPJ deve ter letras maiúsculas ou números nas 12 primeiras posições e números nas 2 últimas";

// The check digits are weighted sums modulo 11. For 529982247 the weights 10 down to 2 give 295,
// remainder 9, so the first digit is 11 - 9 = 2. With that digit added, weights 11 down to 2 give
// 347, remainder 6, so the second is 5. A remainder below 2 gives 0: 123456850 sums to 187
// (remainder 0) and then 221 (remainder 1), hence 00.
TEST(DocumentosBR, CPF) {
    // Spaces, dots, dashes and slashes are dropped first, so input made only of them counts as not
    // informed. Other characters are refused before the length is judged: 529,982,247,25 has 14
    // characters, yet the message is about its commas.
    const Caso casos[] = {
        {"529.982.247-25", ""},
        {"52998224725", ""},
        {" 111 444 777 35 ", ""},
        {"123.456.850-00", ""},  // both remainders below 2
        {"123.456.811-01", ""},
        {"529.982.247-24", CpfInvalido},  // second digit wrong
        {"529.982.247-35", CpfInvalido},  // first digit wrong
        {"925.982.247-25", CpfInvalido},  // digits swapped
        {"", "CPF não informado"},
        {" .-/ ", "CPF não informado"},
        {"5299822472", "CPF deve ter 11 dígitos"},
        {"529982247250", "CPF deve ter 11 dígitos"},
        {"11.222.333/0001-81", "CPF deve ter 11 dígitos"},
        {"529.982.247-2A", "CPF deve conter apenas números"},
        {"529,982,247,25", "CPF deve conter apenas números"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ValidaCPF(c.documento), c.motivo) << c.documento;
    }
}

// Digits and letters share one rule, modulo 11 over the character code minus 48, so A counts 17
// and E counts 21. For 12ABC34501DE the weights 5,4,3,2,9,8,7,6,5,4,3,2 give 459, remainder 8,
// digit 3; with the 3 added, weights starting at 6 give 424, remainder 6, digit 5. Lower-case
// letters are refused, not converted, because their codes would give other values.
TEST(DocumentosBR, CNPJNumericoEAlfanumerico) {
    const Caso casos[] = {
        {"11.222.333/0001-81", ""},
        {"11222333000181", ""},
        {"00.000.000/0001-91", ""},
        {"33.000.167/0001-01", ""},
        {"12.ABC.345/01DE-35", ""},  // alphanumeric: letters count as their code minus 48
        {"12ABC34501DE35", ""},
        {"11.222.333/0001-80", CnpjInvalido},
        {"11.222.333/0001-91", CnpjInvalido},
        {"12ABC34501DE36", CnpjInvalido},
        {"12ABD34501DE35", CnpjInvalido},  // one letter changed
        {"12.abc.345/01de-35", CnpjCaracteres},
        {"12ABC34501DE3X", CnpjCaracteres},
        {"12ABC34501DE*5", CnpjCaracteres},
        {"", "CNPJ não informado"},
        {"1122233300018", "CNPJ deve ter 14 caracteres"},
        {"112223330001810", "CNPJ deve ter 14 caracteres"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ValidaCNPJ(c.documento), c.motivo) << c.documento;
    }
}

// The length left after the punctuation is dropped picks the rule: 11 characters go by the CPF
// rule and 14 by the CNPJ rule. That is why 5299822472A gets the CPF message about digits, while
// 12 characters get a message naming both lengths.
TEST(DocumentosBR, CPFOuCNPJPeloTamanho) {
    const Caso casos[] = {
        {"529.982.247-25", ""},
        {"11.222.333/0001-81", ""},
        {"12.ABC.345/01DE-35", ""},
        {"529.982.247-24", CpfInvalido},
        {"11.222.333/0001-80", CnpjInvalido},
        {"5299822472A", "CPF deve conter apenas números"},
        {"123456789012", "CPF/CNPJ deve ter 11 (CPF) ou 14 (CNPJ) caracteres"},
        {"", "CPF/CNPJ não informado"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ValidaCPFCNPJ(c.documento), c.motivo) << c.documento;
    }
}

// 000.000.000-00 and 00.000.000/0000-00 pass the check digits; no run of
// equal digits is a real document.
TEST(DocumentosBR, DigitosTodosIguaisSaoRecusados) {
    // The refusal has to be a rule of its own, at least for CPF, where each such run satisfies the
    // check digits. Eleven ones sum to 54 and then 65, both with remainder 10, which gives digit 1
    // twice.
    for (char c = '0'; c <= '9'; ++c) {
        EXPECT_EQ(ValidaCPF(std::string(11, c)), CpfInvalido) << c;
        EXPECT_EQ(ValidaCNPJ(std::string(14, c)), CnpjInvalido) << c;
        EXPECT_EQ(ValidaCPFCNPJ(std::string(11, c)), CpfInvalido) << c;
    }
    // The same runs written with punctuation, so the comparison of digits must come after the
    // separators are dropped.
    EXPECT_EQ(ValidaCPF("111.111.111-11"), CpfInvalido);
    EXPECT_EQ(ValidaCNPJ("00.000.000/0000-00"), CnpjInvalido);
}

// One row of the IE table. An invalid row must still have the right length and prefix for its
// state, because the test expects the check-digit message, and a number with a wrong length or
// prefix is refused earlier with another text.
struct CasoIE {
    const char* uf;
    // Kept as a user would type it, with or without punctuation, and for MT also without the
    // leading zeros: 130000019 stands for 0013000001-9.
    const char* ie;
    bool valida;
};

// Valid numbers built with each state's own check-digit rule (among them the
// examples the states publish), in several layouts; the invalid ones differ
// from a valid number in a check digit.
const CasoIE CasosIE[] = {
    {"AC", "01.004.823/001-12", true},
    {"AC", "0123456789001", true},
    {"AC", "0100482300113", false},
    {"AC", "0100482300102", false},
    {"AL", "240000048", true},
    {"AL", "24.300000-6", true},
    {"AL", "240000049", false},
    {"AM", "04.123.456-1", true},
    {"AM", "073000124", true},
    {"AM", "041234562", false},
    {"AP", "030123459", true},   // first range: 5 added to the sum
    {"AP", "030000020", true},   // first range, remainder 0 gives 0
    {"AP", "030170071", true},   // second range, remainder 0 gives 1
    {"AP", "030500001", true},   // after the ranges
    {"AP", "030123458", false},
    {"AP", "030170070", false},
    {"BA", "123456-63", true},   // 8 digits, modulo 10
    {"BA", "612345-57", true},   // 8 digits, modulo 11
    {"BA", "1000003-06", true},  // 9 digits, modulo 10
    {"BA", "062307942", true},   // 9 digits, modulo 11
    {"BA", "712345657", true},
    {"BA", "12345664", false},   // second digit wrong
    {"BA", "12345653", false},   // first digit wrong
    {"BA", "062307943", false},
    {"CE", "06000001-5", true},
    {"CE", "069987653", true},
    {"CE", "060000016", false},
    {"DF", "07.300001.001-09", true},
    {"DF", "0741234500168", true},
    {"DF", "0730000100108", false},
    {"DF", "0730000100119", false},
    {"ES", "082123454", true},
    {"ES", "082123455", false},
    {"GO", "10.987.654-7", true},
    {"GO", "101031051", true},   // remainder 1 inside the range gives 1
    {"GO", "101200030", true},   // remainder 1 outside it gives 0
    {"GO", "110944020", true},   // 11.094.402 takes 0 and 1
    {"GO", "110944021", true},
    {"GO", "201234564", true},
    {"GO", "109876548", false},
    {"GO", "101031050", false},
    {"GO", "110944022", false},
    {"MA", "12000038-5", true},
    {"MA", "123456789", true},
    {"MA", "120000386", false},
    {"MG", "062.307.904/0081", true},
    {"MG", "3121234560097", true},
    {"MG", "0623079040091", false},  // first digit wrong
    {"MG", "0623079040082", false},  // second digit wrong
    {"MS", "283456787", true},
    {"MS", "501234560", true},
    {"MS", "283456788", false},
    {"MT", "0013000001-9", true},
    {"MT", "130000019", true},  // written without its leading zeros
    {"MT", "01323456780", true},
    {"MT", "00130000018", false},
    {"PA", "15-999999-5", true},
    {"PA", "152345671", true},
    {"PA", "159999996", false},
    {"PB", "06000001-5", true},
    {"PB", "161234569", true},
    {"PB", "161234560", false},
    {"PE", "0321418-40", true},           // current 9 digits
    {"PE", "123456797", true},
    {"PE", "18.1.001.0000004-9", true},   // former 14 digits
    {"PE", "18100100001011", true},       // former, digit 11 becomes 1
    {"PE", "032141841", false},
    {"PE", "032141940", false},
    {"PE", "18100100000048", false},
    {"PI", "012345679", true},
    {"PI", "194567893", true},
    {"PI", "012345670", false},
    {"PR", "123.45678-50", true},
    {"PR", "9012345663", true},
    {"PR", "1234567851", false},
    {"PR", "1234567840", false},
    {"RJ", "99.999.99-3", true},
    {"RJ", "86123452", true},
    {"RJ", "99999994", false},
    {"RN", "20.040.040-1", true},
    {"RN", "20.0.040.040-0", true},
    {"RN", "201234564", true},
    {"RN", "200400402", false},
    {"RN", "2000400401", false},
    {"RO", "0000000062521-3", true},  // current 14 digits
    {"RO", "00000000001040", true},   // digit 10 becomes 0
    {"RO", "00000000001091", true},   // digit 11 becomes 1
    {"RO", "101.62521-3", true},      // former 9 digits
    {"RO", "00000000625214", false},
    {"RO", "101625214", false},
    {"RR", "24006628-1", true},
    {"RR", "241234568", true},
    {"RR", "240066282", false},
    {"RS", "224/3658792", true},
    {"RS", "0961234563", true},
    {"RS", "2243658793", false},
    {"SC", "251.040.852", true},
    {"SC", "256123454", true},
    {"SC", "251040853", false},
    {"SE", "27123456-3", true},
    {"SE", "279876548", true},
    {"SE", "271234564", false},
    {"SP", "110.042.490.114", true},
    {"SP", "345678904122", true},
    {"SP", "P-01100424.3/002", true},  // rural producer
    {"SP", "p011004243002", true},
    {"SP", "P034512342001", true},
    {"SP", "110042490115", false},  // 12th digit wrong
    {"SP", "110042491114", false},  // 9th digit wrong
    {"SP", "P011004244002", false},
    {"TO", "29.01.022783-6", true},  // former 11 digits with the kind code
    {"TO", "29021234569", true},
    {"TO", "291234569", true},       // current 9 digits
    {"TO", "29010227837", false},
    {"TO", "291234560", false},
};

// Some rows tell apart rules that are easy to confuse. In BA the last digit is computed first and
// then enters the sum for the one before it: 123456 gives 77, so 3 modulo 10, then 1234563 gives
// 104, so 6, hence 63. With 9 digits the second digit, not the first, picks the modulus: 712345657
// works modulo 10 although it starts with 7.
TEST(DocumentosBR, IEDeCadaEstado) {
    // Several rows sit on a special case of their state. AP 03012345 sums to 74 and needs the
    // extra 5 to reach 79, remainder 2, digit 9; without it the digit would be 3. GO 10103105 sums
    // to 45 and 10120003 to 34, both with remainder 1, yet the first takes digit 1 and the second
    // 0. In SP the check digits are the 9th and the 12th, so each has its own failing row.
    for (const CasoIE& c : CasosIE) {
        // The message names the state, so a number judged by the wrong state's rule shows up even
        // when the verdict happens to match.
        std::string esperado =
            c.valida ? "" : std::string("Dígito verificador da Inscrição Estadual de ") + c.uf + " não confere";
        // The number comes first and the state second, the reverse of the order in the table. Both
        // are strings, so the compiler would not notice a swap.
        EXPECT_EQ(ValidaIE(c.ie, c.uf), esperado) << c.uf << " " << c.ie;
    }
}

// Guards the table itself: a state with no accepted row, or no refused one, would leave part of
// its rule untested without any other test failing.
TEST(DocumentosBR, IECasosCobremOs27Estados) {
    // Sets, because a state has several rows and must count once.
    std::set<std::string> validas;
    std::set<std::string> invalidas;
    for (const CasoIE& c : CasosIE) {
        (c.valida ? validas : invalidas).insert(c.uf);
    }
    for (const char* uf : {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                           "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"}) {
        EXPECT_TRUE(validas.count(uf)) << uf;
        EXPECT_TRUE(invalidas.count(uf)) << uf;
    }
    // With the 27 listed states all found above, a larger count means a row with a mistyped state.
    EXPECT_EQ(validas.size(), 27u);
}

// A valid number of one state is checked by another state's rule.
TEST(DocumentosBR, IEValeSoParaSeuEstado) {
    // MG and SP differ in length, so the number is refused before any check digit is computed.
    EXPECT_EQ(ValidaIE("110.042.490.114", "MG"), "Inscrição Estadual de MG deve ter 13 dígitos");
    EXPECT_EQ(ValidaIE("062.307.904/0081", "SP"),
              "Inscrição Estadual de SP deve ter 12 dígitos, ou P e 12 dígitos (produtor rural)");
    // AL and RR both use 9 digits starting with 24, so only the check digit separates them. For
    // 24006628 the RR rule gives 154 modulo 9 = 1, which matches, while the AL rule gives 1260
    // modulo 11 = 6.
    EXPECT_EQ(ValidaIE("24006628-1", "AL"), "Dígito verificador da Inscrição Estadual de AL não confere");
    EXPECT_EQ(ValidaIE("24006628-1", "RR"), "");
}

// The rows fix which reason wins when several could apply. ISENTO is accepted before the state is
// looked at, and the prefix is judged before the check digit: AL 250000048 has both wrong and is
// reported for its prefix. All zeros get a message of their own, even in CE, where the prefix
// would not fit either.
TEST(DocumentosBR, IEMotivos) {
    struct CasoMotivo {
        const char* uf;
        const char* ie;
        const char* motivo;
    };
    // The last row keeps a matching check digit, since the TO kind code does not enter the sum:
    // 29022783 gives 170, remainder 5, digit 6. Only the test of the kind code can refuse it.
    const CasoMotivo casos[] = {
        {"SP", "ISENTO", ""},
        {"MG", "isento", ""},
        {"RJ", " Isento ", ""},
        {"", "ISENTO", ""},  // exempt whatever the state
        {"SP", "", "Inscrição Estadual não informada"},
        {"SP", "  ", "Inscrição Estadual não informada"},
        {"sp", "110.042.490.114", ""},
        {"", "110.042.490.114", "UF da Inscrição Estadual não informada"},
        {"XX", "110.042.490.114", "UF desconhecida: XX"},
        {"EX", "110.042.490.114", "UF desconhecida: EX"},
        {"MG", "P011004243002", "Inscrição Estadual deve conter apenas números"},  // producer form is São Paulo's
        {"SP", "PP11004243002", "Inscrição Estadual deve conter apenas números"},
        {"SP", "11004249011A", "Inscrição Estadual deve conter apenas números"},
        {"SP", "ISENTA", "Inscrição Estadual deve conter apenas números"},
        {"SP", "000.000.000.000", "Inscrição Estadual inválida para SP"},
        {"CE", "000000000", "Inscrição Estadual inválida para CE"},
        {"SP", "P000000000000", "Inscrição Estadual inválida para SP"},
        {"SP", "11004249011", "Inscrição Estadual de SP deve ter 12 dígitos, ou P e 12 dígitos (produtor rural)"},
        {"SP", "P01100424300", "Inscrição Estadual de SP deve ter 12 dígitos, ou P e 12 dígitos (produtor rural)"},
        {"BA", "1234566", "Inscrição Estadual de BA deve ter 8 ou 9 dígitos"},
        {"BA", "1234566300", "Inscrição Estadual de BA deve ter 8 ou 9 dígitos"},
        {"MT", "13000001", "Inscrição Estadual de MT deve ter 11 dígitos (9 ou 10 sem os zeros à esquerda)"},
        {"MT", "001300000190", "Inscrição Estadual de MT deve ter 11 dígitos (9 ou 10 sem os zeros à esquerda)"},
        {"PE", "0321418401", "Inscrição Estadual de PE deve ter 9 ou 14 dígitos"},
        {"RO", "0000000062521", "Inscrição Estadual de RO deve ter 9 ou 14 dígitos"},
        {"RJ", "999999939", "Inscrição Estadual de RJ deve ter 8 dígitos"},
        {"AC", "0200482300112", "Inscrição Estadual de AC deve começar com 01"},
        {"AL", "250000048", "Inscrição Estadual de AL deve começar com 24"},
        {"AP", "040123459", "Inscrição Estadual de AP deve começar com 03"},
        {"DF", "0930000100109", "Inscrição Estadual de DF deve começar com 07 ou 08"},
        {"GO", "129876547", "Inscrição Estadual de GO deve começar com 10, 11, 15 ou 20 a 29"},
        {"MA", "130000385", "Inscrição Estadual de MA deve começar com 12"},
        {"MS", "293456787", "Inscrição Estadual de MS deve começar com 28 ou 50"},
        {"PA", "169999995", "Inscrição Estadual de PA deve começar com 15 ou 75 a 79"},
        {"RN", "210400401", "Inscrição Estadual de RN deve começar com 20"},
        {"RR", "250066281", "Inscrição Estadual de RR deve começar com 24"},
        {"TO", "29040227836", "Inscrição Estadual inválida para TO"},  // kind code 04 does not exist
    };
    for (const CasoMotivo& c : casos) {
        EXPECT_EQ(ValidaIE(c.ie, c.uf), c.motivo) << c.uf << " " << c.ie;
    }
}

// Punctuation is dropped wherever it stands, so 01.310-100 passes. A CEP has no check digit, which
// leaves only presence, characters and length to judge.
TEST(DocumentosBR, CEP) {
    const Caso casos[] = {
        {"01310-100", ""},
        {"01310100", ""},
        {"01.310-100", ""},
        {" 69900-000 ", ""},
        {"", "CEP não informado"},
        {"0131010", "CEP deve ter 8 dígitos"},
        {"013101000", "CEP deve ter 8 dígitos"},
        {"01310-10A", "CEP deve conter apenas números"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ValidaCEP(c.documento), c.motivo) << c.documento;
    }
}

// Unlike the other numbers, a GTIN may have spaces around it but no punctuation inside. 9638-5074
// has 9 characters and is refused for the hyphen, not for its length.
TEST(DocumentosBR, GTIN) {
    const char* const Digito = "Dígito verificador do GTIN não confere";
    const char* const Tamanho = "GTIN deve ter 8, 12, 13 ou 14 dígitos";
    const Caso casos[] = {
        {"96385074", ""},        // GTIN-8
        {"036000291452", ""},    // GTIN-12 (UPC-A)
        {"4006381333931", ""},   // GTIN-13
        {"7891000315507", ""},
        {"1100100000012", ""},   // the ERP's internal code of product 1
        {"10012345678902", ""},  // GTIN-14
        {" 96385074 ", ""},
        {"96385075", Digito},
        {"036000291453", Digito},
        {"4006381333932", Digito},
        {"10012345678903", Digito},
        {"", "GTIN não informado"},
        {"1234567", Tamanho},
        {"123456789", Tamanho},
        {"12345678901", Tamanho},
        {"123456789012345", Tamanho},
        {"SEM GTIN", "GTIN deve conter apenas números"},
        {"9638-5074", "GTIN deve conter apenas números"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ValidaGTIN(c.documento), c.motivo) << c.documento;
    }
}

// The weights 3 and 1 alternate from the right, so one rule serves the different lengths. 9638507
// gives 21+0+15+8+9+6+27 = 86, and 4 more reach the next multiple of ten. A sum already on a
// multiple gives 0, not 10, as the row of zeros shows.
TEST(DocumentosBR, DigitoGTIN) {
    struct CasoDigito {
        const char* dados;
        int digito;
    };
    const CasoDigito casos[] = {
        {"9638507", 4},       {"03600029145", 2}, {"400638133393", 1}, {"110010000001", 2},
        {"110010000042", 5},  {"1001234567890", 2}, {"0000000", 0},
    };
    for (const CasoDigito& c : casos) {
        EXPECT_EQ(DigitoGTIN(c.dados), c.digito) << c.dados;
    }
    // With no digits, or with a letter, there is no number to return, so this function throws
    // where the validators return a message.
    EXPECT_THROW(DigitoGTIN(""), EConvertError);
    EXPECT_THROW(DigitoGTIN("12A"), EConvertError);
}

// Formatting is tolerant: input that is already formatted comes out the same, and text that fits
// neither layout comes back exactly as given, with its own punctuation, as 12-34 does.
TEST(DocumentosBR, LayoutCPFCNPJ) {
    struct CasoLayout {
        const char* documento;
        const char* formatado;
    };
    const CasoLayout casos[] = {
        {"52998224725", "529.982.247-25"},
        {"529.982.247-25", "529.982.247-25"},
        {"529 982 247 25", "529.982.247-25"},
        {"11222333000181", "11.222.333/0001-81"},
        {"11.222.333/0001-81", "11.222.333/0001-81"},
        {"12ABC34501DE35", "12.ABC.345/01DE-35"},
        {"5299822472A", "5299822472A"},  // 11 characters but not a CPF
        {"1234", "1234"},
        {"12-34", "12-34"},
        {"", ""},
    };
    for (const CasoLayout& c : casos) {
        EXPECT_EQ(FormataCPFCNPJ(c.documento), c.formatado) << c.documento;
    }
}

}  // namespace
