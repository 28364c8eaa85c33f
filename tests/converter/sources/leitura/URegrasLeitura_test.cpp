/*
 * Checks the rules that turn raw source values into target ones, from barcodes, units and amounts
 * to the kind of person and the city. Several rules take a limit or a mode from the calling
 * reader, so the tables put values on both sides of a limit and repeat an input under different
 * modes. The city lookups need rows to find, so they run on a fixture with a seeded database,
 * while the other tests call the rules on plain values.
 */
#include "converter/sources/leitura/URegrasLeitura.h"

#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace URegrasLeitura;

namespace {

struct TCasoBarras {
    const char* Codigo;
    int Id;
    // The limit is exclusive: a code of exactly this many characters is replaced.
    size_t MantemAcimaDe;
    const char* Esperado;
};

TEST(RegrasLeituraTest, BarcodeIsKeptOnlyAboveTheReadersLength) {
    // The internal code comes from the id alone and nothing of the rejected barcode survives. Id
    // 321 gives 110010000321, whose weighted sum is 4 + 3 * 5 = 19, so the check digit is 1.
    const TCasoBarras casos[] = {
        {"7891234567895", 5, 12, "7891234567895"},  // 13 characters: kept
        {"789123456789", 5, 12, "1100100000050"},   // 12: the internal code of the id
        {"", 321, 12, "1100100003211"},             // none
        {"12345678", 0, 12, "1100100000005"},       // id still 0: the code of id 0
        {"12345678", 7, 7, "12345678"},             // a reader that keeps 8 digits
        {"1234567", 7, 7, "1100100000074"},
        {"ÁÁÁÁÁÁÁ", 1, 12, "1100100000012"},        // characters, not bytes (14 bytes)
    };
    for (const TCasoBarras& caso : casos) {
        EXPECT_EQ(CodigoDeBarrasOuInterno(caso.Codigo, caso.Id, caso.MantemAcimaDe), caso.Esperado)
            << caso.Codigo << " / " << caso.Id;
    }
    EXPECT_EQ(CodigoInterno(999999), "1100109999997");
    EXPECT_THROW(CodigoInterno(1000000), DovException) << "seven digits would not fit thirteen";
}

// No value, rather than 0, marks a code that cannot serve as an id. Leading zeros vanish, so
// "0001" gives 1. The text is not trimmed: " 12" is refused for its space.
TEST(RegrasLeituraTest, ShortCodesBecomeTheId) {
    const std::pair<const char*, std::optional<int>> casos[] = {
        {"321", 321}, {"0001", 1}, {"12345", std::nullopt}, {"", std::nullopt},
        {"12A", std::nullopt}, {" 12", std::nullopt},
    };
    for (const auto& [codigo, esperado] : casos) {
        EXPECT_EQ(IdDoCodigoCurto(codigo), esperado) << codigo;
    }
    // Five digits are too many by default, but a caller with longer codes can pass its own limit;
    // 7 lets these six digits through.
    EXPECT_EQ(IdDoCodigoCurto("123456", 7), 123456);
}

TEST(RegrasLeituraTest, UnitIsTwoUpperCaseCharacters) {
    // The text is trimmed, cut to two characters and upper-cased, and only then does the mode
    // decide. Mantem leaves an empty text or "1" alone, while ComoUN turns them into UN. Cutting
    // by bytes would lose the X of "çx", as ç alone takes two.
    const std::tuple<const char*, TUnidadeSemNome, const char*> casos[] = {
        {" un ", TUnidadeSemNome::Mantem, "UN"},
        {"caixa", TUnidadeSemNome::Mantem, "CA"},
        {"", TUnidadeSemNome::Mantem, ""},
        {"1", TUnidadeSemNome::Mantem, "1"},
        {"", TUnidadeSemNome::ComoUN, "UN"},
        {"1", TUnidadeSemNome::ComoUN, "UN"},
        {"81", TUnidadeSemNome::ComoUN, "UN"},
        {"810", TUnidadeSemNome::ComoUN, "UN"},  // cut to "81" first
        {"kg", TUnidadeSemNome::ComoUN, "KG"},
        {"çx", TUnidadeSemNome::Mantem, "ÇX"},  // two characters of three bytes
    };
    for (const auto& [unidade, regra, esperado] : casos) {
        EXPECT_EQ(Unidade(unidade, regra), esperado) << unidade;
    }
}

TEST(RegrasLeituraTest, AmountsWithinTheirLimits) {
    EXPECT_EQ(FatorEmbalagem(999), 999);
    EXPECT_EQ(FatorEmbalagem(1000), 1);
    EXPECT_EQ(FatorEmbalagem(12), 12);
    EXPECT_EQ(FatorEmbalagem(0), 0) << "only a factor above the limit is replaced";

    // A cost above the price is dropped to zero, not lowered to the price.
    EXPECT_EQ(CustoAtePreco(Currency(11), Currency(10)), Currency());
    EXPECT_EQ(CustoAtePreco(Currency(10), Currency(10)), Currency(10)) << "equal cost is kept";
    // With four decimal places 99999 is 9.9999, just under the price of 10.
    EXPECT_EQ(CustoAtePreco(Currency::FromScaled(99999), Currency(10)), Currency::FromScaled(99999));

    EXPECT_EQ(EstoqueInicial(-3), 0);
    EXPECT_EQ(EstoqueInicial(0), 0);
    EXPECT_EQ(EstoqueInicial(2.5), 2.5);
    EXPECT_EQ(EstoqueInicial(-3, TEstoqueNegativo::Repassa), -3);
    // The upper limit is inclusive and a stock beyond it becomes 0, not the limit. Repassa lets
    // negatives through but does not lift this limit, as the last case shows.
    EXPECT_EQ(EstoqueInicial(9999999, TEstoqueNegativo::Zera, 9999999), 9999999);
    EXPECT_EQ(EstoqueInicial(10000000, TEstoqueNegativo::Zera, 9999999), 0);
    EXPECT_EQ(EstoqueInicial(10000000, TEstoqueNegativo::Repassa, 9999999), 0);
}

struct TCasoPessoa {
    const char* Documento;
    // Inclusive: a document of exactly this length is still a natural person's.
    size_t Maximo;
    TContagemDocumento Contagem;
    bool Fisica;
};

// The mode decides what is counted, so a formatted CPF has 11 digits but 14 characters and changes
// kind with it. Readers disagree on 12 digits, hence the same document under both limits. An empty
// document counts as a natural person.
TEST(RegrasLeituraTest, PersonKindFromTheDocumentsLength) {
    const auto D = TContagemDocumento::Digitos;
    const auto C = TContagemDocumento::Caracteres;
    const TCasoPessoa casos[] = {
        {"12345678909", 11, D, true},          // CPF
        {"123.456.789-09", 11, D, true},       // formatted CPF: 11 digits
        {"123.456.789-09", 12, C, false},      // counted as read: 14 characters
        {"12345678909", 12, C, true},
        {"11222333000181", 11, D, false},      // CNPJ
        {"11.222.333/0001-81", 12, D, false},
        {"123456789012", 11, D, false},        // 12 digits: "fewer than 12" says legal
        {"123456789012", 12, D, true},         // "at most 12" says natural
        {"", 11, D, true},
    };
    for (const TCasoPessoa& caso : casos) {
        EXPECT_EQ(EhPessoaFisica(caso.Documento, caso.Maximo, caso.Contagem), caso.Fisica)
            << caso.Documento << " max " << caso.Maximo;
        // Both functions must agree for the same arguments, so one expected flag serves the two.
        EXPECT_EQ(TipoPessoa(caso.Documento, caso.Maximo, caso.Contagem), caso.Fisica ? "F" : "J");
    }
}

TEST(RegrasLeituraTest, NumbersAndNamesOutOfTheRow) {
    EXPECT_EQ(NumeroDaRua("RUA DAS FLORES, 120"), "120");
    EXPECT_EQ(NumeroDaRua("RUA 7 DE SETEMBRO 45"), "745") << "every digit, joined in order";
    EXPECT_EQ(NumeroDaRua("AVENIDA BRASIL"), "");

    // The trade name wins unless it is blank after trimming; whichever is chosen is trimmed,
    // upper-cased and stripped of accents.
    EXPECT_EQ(FantasiaOuNome("  ", "José da Silva "), "JOSE DA SILVA");
    EXPECT_EQ(FantasiaOuNome("", "Ana"), "ANA");
    EXPECT_EQ(FantasiaOuNome(" Padaria Pão ", "Ana"), "PADARIA PAO");

    EXPECT_EQ(CodigoIBGE("5107909"), 5107909);
    EXPECT_EQ(CodigoIBGE(" 5107909 "), 5107909);
    EXPECT_EQ(CodigoIBGE("", 5100250), 5100250);
    // A code with a letter is rejected as a whole and gives the default; it is not read as 51.
    EXPECT_EQ(CodigoIBGE("51A", 5107925), 5107925);
}

// Beside the template's Cuiabá (3998, IBGE 5103403): Sinop, Alta Floresta
// and Sorriso.
constexpr const char* kCidades =
    "INSERT INTO TGerCidade (IdCidade, Nome, Tipo, CEP, CodigoIBGE, DDD, IssQn, UF, IdPais) "
    "VALUES (4001, 'SINOP', 'M', '78550000', 5107909, '66', 0, 'MT', 1058);\n"
    "INSERT INTO TGerCidade (IdCidade, Nome, Tipo, CEP, CodigoIBGE, DDD, IssQn, UF, IdPais) "
    "VALUES (4002, 'ALTA FLORESTA', 'M', '78580000', 5100250, '66', 0, 'MT', 1058);\n"
    "INSERT INTO TGerCidade (IdCidade, Nome, Tipo, CEP, CodigoIBGE, DDD, IssQn, UF, IdPais) "
    "VALUES (4003, 'SORRISO', 'M', '78890000', 5107925, '66', 0, 'MT', 1058);\n";

class RegrasLeituraCidadeTest : public ::testing::Test {
protected:
    // The framework builds a new fixture for each test, so each one starts from freshly seeded
    // cities. The lookups take no database argument and count on this member being alive while
    // they run.
    TestSupport::TargetDatabase Db{kCidades};
};

TEST_F(RegrasLeituraCidadeTest, CityByPostalCodeOrIBGECode) {
    struct TCaso {
        const char* CEP;
        const char* IBGE;
        int Padrao;
        int IdCidade;
    };
    // The first key that is present decides, even if it finds nothing. A blank postal code passes
    // the choice to the IBGE code, and a blank or non-numeric IBGE code passes it to Padrao;
    // "9999999" is a number, so its default is not used.
    const TCaso casos[] = {
        {"78.550-000", "5103403", 0, 4001},  // the postal code first
        {"", "5103403", 0, 3998},            // none: the IBGE code
        {"  ", "", 5100250, 4002},           // no code either: the reader's default
        {"", "abc", 5107925, 4003},
        {"", "9999999", 5100250, 0},         // a code no city has: an empty city
        {"11111111", "5103403", 0, 0},       // an unknown postal code does not fall back
    };
    for (const TCaso& caso : casos) {
        // The result is dereferenced without a check because a failed search still returns a city
        // object, with IdCidade 0.
        EXPECT_EQ(CidadePorCEPOuIBGE(caso.CEP, caso.IBGE, caso.Padrao)->IdCidade, caso.IdCidade)
            << caso.CEP << " / " << caso.IBGE;
    }
    EXPECT_EQ(CidadePorIBGE("", 5107909)->IdCidade, 4001);
    // With neither a code nor a default the result is again the empty city.
    EXPECT_EQ(CidadePorIBGE("")->IdCidade, 0);
}

}  // namespace
