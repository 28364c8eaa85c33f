/*
 * Pins down what a reader makes of one raw value when it is blank, too early, badly formatted or
 * unknown. The table-driven tests walk rows of input and expected output and stream the input into
 * the failure message, so the failing row can be told from its neighbours. The last test hands
 * some of the same functions to a column map and runs it over an in-memory data set, which ties
 * their fallbacks to what a missing column or a NULL yields.
 */
#include "converter/sources/leitura/UPadroesLeitura.h"

#include "converter/engine/UMapaLeitura.h"
#include "foundation/DovExceptions.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/DocumentosBR.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CasoTexto {
    const char* entrada;
    const char* esperado;
};

}  // namespace

TEST(PadroesLeituraTest, DataMinimaKeepsDatesFromTheTenthOfJanuary2000) {
    const TDateTime piso = SysUtils::EncodeDate(2000, 1, 10);
    const TDateTime depois = SysUtils::EncodeDateTime(2000, 1, 10, 14, 30, 0, 0);
    struct Caso {
        TDateTime data;
        TDateTime esperado;
    } casos[] = {
        {TDateTime(), piso},
        {SysUtils::EncodeDate(2000, 1, 9), piso},
        {SysUtils::EncodeDate(1980, 5, 1), piso},
        {piso, piso},
        {depois, depois},  // the time of day stays
        {SysUtils::EncodeDate(2024, 2, 29), SysUtils::EncodeDate(2024, 2, 29)},
    };
    for (const Caso& caso : casos) {
        // Comparing the raw value makes the time of day count as well as the date, so a DataMinima
        // that cut its result to whole days would fail on depois.
        EXPECT_DOUBLE_EQ(DataMinima(caso.data).Value(), caso.esperado.Value()) << caso.data.Value();
    }
}

// A name is trimmed before it is tested for being blank, so spaces alone fall back to the second
// argument, which is upper-cased and stripped of accents like a name. The last resort is a fixed
// text that keeps its Ã, so it must not go through the same folding.
TEST(PadroesLeituraTest, NomeOuPadrao) {
    EXPECT_EQ(NomeOuPadrao("   ", "José"), "JOSE");
    EXPECT_EQ(NomeOuPadrao("", ""), "NOME NÃO INFORMADO");
    EXPECT_EQ(NomeOuPadrao(" maría ", "José"), "MARIA");
    EXPECT_EQ(NomeOuPadrao("\tAna\t"), "ANA");
}

// Punctuation is dropped before counting: "529.982.247-25" leaves 11 characters and is a CPF,
// "11.222.333/0001-81" leaves 14 and is not. An empty document counts as a CPF too.
TEST(PadroesLeituraTest, EhCPFCountsLettersAndDigits) {
    struct Caso {
        const char* documento;
        bool cpf;
    } casos[] = {
        {"", true},
        {"529.982.247-25", true},
        {"11.222.333/0001-81", false},
        {"5299822472X", true},   // 11 characters kept
        {"52998224725X", false},  // 12 characters kept
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(EhCPF(caso.documento), caso.cpf) << caso.documento;
    }
}

TEST(PadroesLeituraTest, FallbackTexts) {
    const CasoTexto texto[] = {{"", "NÃO INFORMADO"}, {"  rua são joão ", "RUA SAO JOAO"}};
    for (const CasoTexto& c : texto) {
        EXPECT_EQ(TextoOuNaoInformado(c.entrada), c.esperado) << c.entrada;
    }
    // Letters survive here and keep their case, so "12a" is not turned into "12A" or "12".
    const CasoTexto numero[] = {{" 12 ", "12"}, {"", "S/N"}, {"  ", "S/N"}, {"12a", "12a"}};
    for (const CasoTexto& c : numero) {
        EXPECT_EQ(NumeroOuSN(c.entrada), c.esperado) << c.entrada;
    }
    // Unlike the general text above, a district is only trimmed; its case and accents stay.
    const CasoTexto bairro[] = {{"", "CENTRO"}, {" Jardim Itália ", "Jardim Itália"}};
    for (const CasoTexto& c : bairro) {
        EXPECT_EQ(BairroOuCentro(c.entrada), c.esperado) << c.entrada;
    }
    // Only the digits are kept, and the default steps in when none are left. The length is not
    // checked, so "123" passes through.
    const CasoTexto cep[] = {{"78.005-000", "78005000"}, {"sem cep", "78580000"}, {"", "78580000"}, {"123", "123"}};
    for (const CasoTexto& c : cep) {
        EXPECT_EQ(CEPOuPadrao(c.entrada), c.esperado) << c.entrada;
    }
}

TEST(PadroesLeituraTest, EstadoCivilOuOutros) {
    TEstadoCivil casado = EstadoCivilOuOutros("  casado ");
    EXPECT_EQ(casado.EstadoCivil, "CASADO");
    EXPECT_EQ(casado.Regime, "");
    EXPECT_EQ(EstadoCivilOuOutros("").EstadoCivil, "OUTROS");
    EXPECT_EQ(EstadoCivilOuOutros("viúva").EstadoCivil, "VIÚVA");  // accents are kept
}

// "Mato Grosso do Sul" begins with the whole of "Mato Grosso", so a match on the start of the name
// would wrongly give MT. An unknown name is cut to its first two letters, so a result such as XA
// need not be a real state.
TEST(PadroesLeituraTest, SiglaUF) {
    const CasoTexto casos[] = {
        {"mt", "MT"},
        {"Mato Grosso do Sul", "MS"},
        {"Mato Grosso", "MT"},
        {"Goiás", "GO"},
        {"São Paulo", "SP"},
        {"  rio grande do norte ", "RN"},
        {"Xanadu", "XA"},
        {"", ""},
        {"x", "X"},
        {"ZZ", "ZZ"},  // two letters stand as they are
    };
    for (const CasoTexto& c : casos) {
        EXPECT_EQ(SiglaUF(c.entrada), c.esperado) << c.entrada;
    }
}

TEST(PadroesLeituraTest, GeraCodigoBarrasInterno) {
    // The code is 110010, the id padded to six digits, and a GTIN check digit. For id 1 the
    // weights 1 and 3 alternate over 110010000001: 2 + 3 * 2 = 8, and 2 more reach the next ten.
    EXPECT_EQ(GeraCodigoBarrasInterno("1"), "1100100000012");
    for (const char* id : {"0", "1", "123", "999999", "abc"}) {
        std::string codigo = GeraCodigoBarrasInterno(id);
        // A wrong length ends the test here, since the checks below rely on the thirteen-digit
        // layout.
        ASSERT_EQ(codigo.size(), 13u) << id;
        EXPECT_EQ(codigo.substr(0, 6), "110010");
        EXPECT_EQ(DocumentosBR::ValidaGTIN(codigo), "") << codigo;
    }
    EXPECT_EQ(GeraCodigoBarrasInterno("123").substr(6, 6), "000123");
    // Seven digits would not fit: distinct ids would share a code.
    EXPECT_THROW(GeraCodigoBarrasInterno("1234567"), DovInvalidArgument);
}

// The reader defaults of one text are column-map conversions as they stand:
// an optional column that is missing, or NULL in a row, gives its default
// text to the function, which then falls back as it does on its own.
TEST(PadroesLeituraTest, DefaultsAsColumnMapConversions) {
    struct TEnderecoTeste {
        // The starting text of Cidade is a marker: it survives only if the map never assigns the
        // field.
        std::string Numero, Bairro, CEP, UF, Cidade = "inicial";
    };
    using namespace UMapaLeitura;
    // UF lists two column names, and the data set offers only the second, in lower case, so the
    // row also shows that names match regardless of case.
    static const TMapaLeitura<TEnderecoTeste> mapa{
        Campo("NUMERO", &TEnderecoTeste::Numero, NumeroOuSN).Opcional(""),
        Campo("BAIRRO", &TEnderecoTeste::Bairro, BairroOuCentro).Opcional(""),
        Campo("CEP", &TEnderecoTeste::CEP, CEPOuPadrao).Opcional(""),
        Campo({"UF", "ESTADO"}, &TEnderecoTeste::UF, SiglaUF).Opcional(""),
        Campo("CIDADE", &TEnderecoTeste::Cidade, TextoOuNaoInformado).Opcional(),
    };
    TMemDataSet ds;
    ds.SetFieldDefs({{"estado", TFieldType::ftString, 30}, {"cep", TFieldType::ftString, 10},
                     {"numero", TFieldType::ftString, 10}});
    ds.AppendRow({"Mato Grosso do Sul", "78.005-000", " 12 "});
    ds.AppendRow({Variant::Null(), Variant::Null(), Variant::Null()});
    ds.Open();
    struct Caso {
        const char* numero;
        const char* bairro;
        const char* cep;
        const char* uf;
    } esperados[] = {{"12", "CENTRO", "78005000", "MS"}, {"S/N", "CENTRO", "78580000", ""}};
    for (const Caso& esperado : esperados) {
        // A fresh target for each row keeps the first row's values from hiding a field that the
        // second row failed to set.
        TEnderecoTeste endereco;
        mapa.Aplica(endereco, ds);
        EXPECT_EQ(endereco.Numero, esperado.numero);
        EXPECT_EQ(endereco.Bairro, esperado.bairro);  // the column is missing
        EXPECT_EQ(endereco.CEP, esperado.cep);
        EXPECT_EQ(endereco.UF, esperado.uf);
        EXPECT_EQ(endereco.Cidade, "inicial");  // missing, without a default: untouched
        // Aplica reads the current row, so esperados must stand in the same order as the appended
        // rows.
        ds.Next();
    }
}
