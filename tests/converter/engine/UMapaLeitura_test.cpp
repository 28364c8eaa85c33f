// Readers' column maps: columns found by position once per data set, the
// required and optional columns, the conversions readers share, and the
// preparation by reader class.
#include "converter/engine/UMapaLeitura.h"

#include "foundation/DovPersistent.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace UMapaLeitura;

namespace {

struct TBaseTeste {
    int Id = -1;
};

struct TRegistroTeste : TBaseTeste {
    std::string IdTexto = "inicial";
    std::string Nome = "inicial";
    std::string Documento;
    std::string Numero = "inicial";
    TDateTime Cadastro = TDateTime(100.0);
    Currency Valor;
    double Peso = 0;
    int Cidade = -1;
    std::string Fone = "inicial";
    void SetDocumento(std::string_view documento) { Documento = "doc:" + std::string(documento); }
};

void defineCidade(TRegistroTeste& registro, int codigo) { registro.Cidade = codigo * 10; }
std::string numeroOuSN(std::string_view numero) {
    std::string aparado = SysUtils::Trim(numero);
    return aparado.empty() ? "S/N" : aparado;
}

const TMapaLeitura<TRegistroTeste>& mapaTeste() {
    static const TMapaLeitura<TRegistroTeste> mapa{
        Campo("ID", &TBaseTeste::Id),  // a member of the record's base
        Campo("ID", &TRegistroTeste::IdTexto),  // a column read twice; a number as text
        Campo("NOME", &TRegistroTeste::Nome, MaiusculaSemAcentoAparado),
        Campo("DOC", &TRegistroTeste::SetDocumento, SoDigitos),
        Campo("CADASTRO", &TRegistroTeste::Cadastro),
        Campo("VALOR", &TRegistroTeste::Valor),
        Campo("CIDADE", &defineCidade, InteiroOuZero),
        Campo("NUMERO", &TRegistroTeste::Numero, numeroOuSN).Opcional(""),
        Campo("PESO", &TRegistroTeste::Peso).Opcional(1.5),
        Campo({"CELULAR", "FONE"}, &TRegistroTeste::Fone, SoDigitos).Opcional(),
    };
    return mapa;
}

TFieldDef texto(const char* nome) { return TFieldDef{nome, TFieldType::ftString, 60}; }

void preenche(TMemDataSet& ds, std::vector<TFieldDef> defs, const std::vector<std::vector<Variant>>& linhas) {
    ds.SetFieldDefs(std::move(defs));
    for (const auto& linha : linhas) {
        ds.AppendRow(linha);
    }
    ds.Open();
}

TRegistroTeste aplica(const TMapaLeitura<TRegistroTeste>& mapa, TMemDataSet& ds) {
    TRegistroTeste registro;
    mapa.Aplica(registro, ds);
    return registro;
}

// Reader classes of these tests only: a base with a map, a descendant
// without one, and a class with no map in its line.
const TClassInfo kLeitorTeste("TLeitorTeste", nullptr, nullptr);
const TClassInfo kLeitorDerivado("TLeitorDerivado", &kLeitorTeste, nullptr);
const TClassInfo kSemMapa("TSemMapa", nullptr, nullptr);
const TClassInfo kLeitorCache("TLeitorCache", nullptr, nullptr);

}  // namespace

TEST(MapaLeituraTest, ColumnsInAnotherOrderAndCaseFillTheRecordRowByRow) {
    TMemDataSet ds;
    preenche(ds,
             {texto("extra"), texto("numero"), TFieldDef{"Valor", TFieldType::ftBCD, 0, 15, 4}, texto("Nome"),
              texto("Cidade"), TFieldDef{"cadastro", TFieldType::ftDateTime}, texto("celular"), texto("fone"),
              texto("Doc"), TFieldDef{"id", TFieldType::ftInteger}, TFieldDef{"peso", TFieldType::ftFloat}},
             {{"x", " 12 ", Currency::FromScaled(12345), "  José da Silva ", "510", SysUtils::EncodeDate(2015, 3, 10),
               "(65) 9 9999-0000", "3333-4444", "529.982.247-25", 7, 80.25},
              {Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), "abc", Variant::Null(),
               Variant::Null(), "3333-4444", Variant::Null(), 8, Variant::Null()}});

    TRegistroTeste primeiro = aplica(mapaTeste(), ds);
    EXPECT_EQ(primeiro.Id, 7);
    EXPECT_EQ(primeiro.IdTexto, "7");
    EXPECT_EQ(primeiro.Nome, "JOSE DA SILVA");
    EXPECT_EQ(primeiro.Documento, "doc:52998224725");
    EXPECT_EQ(primeiro.Numero, "12");
    EXPECT_DOUBLE_EQ(primeiro.Cadastro.Value(), SysUtils::EncodeDate(2015, 3, 10).Value());
    EXPECT_EQ(primeiro.Valor, Currency::FromScaled(12345));
    EXPECT_EQ(primeiro.Cidade, 5100);
    EXPECT_DOUBLE_EQ(primeiro.Peso, 80.25);
    EXPECT_EQ(primeiro.Fone, "65999990000");  // the first of the names the data set has

    ds.Next();
    TRegistroTeste segundo = aplica(mapaTeste(), ds);
    EXPECT_EQ(segundo.Id, 8);
    EXPECT_EQ(segundo.IdTexto, "8");
    EXPECT_EQ(segundo.Nome, "");                         // a NULL text in a required column
    EXPECT_EQ(segundo.Documento, "doc:");
    EXPECT_EQ(segundo.Numero, "S/N");                    // NULL in an optional column: its default, converted
    EXPECT_DOUBLE_EQ(segundo.Cadastro.Value(), 100.0);   // no date: the record's own
    EXPECT_EQ(segundo.Valor, Currency());
    EXPECT_EQ(segundo.Cidade, 0);
    EXPECT_DOUBLE_EQ(segundo.Peso, 1.5);
    EXPECT_EQ(segundo.Fone, "");                         // the optional column without a default is there, NULL
}

TEST(MapaLeituraTest, OptionalColumnsTheSourceLacksKeepTheirDefaults) {
    TMemDataSet ds;
    preenche(ds, {texto("ID"), texto("NOME"), texto("DOC"), texto("CADASTRO"), texto("VALOR"), texto("CIDADE")},
             {{"1", "Ana", "1", "01/02/2003", "2,5", "1"}});
    TRegistroTeste registro = aplica(mapaTeste(), ds);
    EXPECT_EQ(registro.Numero, "S/N");     // missing, default "" converted
    EXPECT_DOUBLE_EQ(registro.Peso, 1.5);  // missing, default 1.5
    EXPECT_EQ(registro.Fone, "inicial");   // missing, no default: left as it was
    EXPECT_EQ(registro.Valor, Currency::FromScaled(25000));
    EXPECT_DOUBLE_EQ(registro.Cadastro.Value(), SysUtils::EncodeDate(2003, 2, 1).Value());

    // The second name of a column is read when the first is missing.
    preenche(ds, {texto("ID"), texto("NOME"), texto("DOC"), texto("CADASTRO"), texto("VALOR"), texto("CIDADE"),
                  texto("FONE")},
             {{"1", "Ana", "1", "", Variant::Null(), "", "(65) 3333-4444"}});
    EXPECT_EQ(aplica(mapaTeste(), ds).Fone, "6533334444");
}

TEST(MapaLeituraTest, ARequiredColumnTheSourceLacksFailsNamingTheReaderAndTheColumn) {
    static const TMapaLeitura<TRegistroTeste> mapa{
        Campo("ID", &TBaseTeste::Id),
        Campo("NOME", &TRegistroTeste::Nome),
        Campo({"CNPJ", "CPFCNPJ"}, &TRegistroTeste::Documento).Opcional(),
        Campo({"FONE", "TELEFONE"}, &TRegistroTeste::Fone),
    };
    Registra(&kLeitorTeste, mapa);

    TMemDataSet semNome;
    preenche(semNome, {texto("id"), texto("fone")}, {{"1", "2"}});
    struct Caso {
        TClass classe;
        const char* mensagem;
    } casos[] = {
        {&kLeitorTeste, "Leitor TLeitorTeste: coluna NOME não encontrada na origem"},
        // A class without a map of its own uses its nearest ancestor's, and is named.
        {&kLeitorDerivado, "Leitor TLeitorDerivado: coluna NOME não encontrada na origem"},
    };
    for (const Caso& caso : casos) {
        try {
            Prepara(caso.classe, semNome);
            ADD_FAILURE() << "a missing column was accepted for " << caso.classe->ClassName();
        } catch (const EColunaNaoEncontrada& e) {
            EXPECT_STREQ(e.what(), caso.mensagem);
        }
    }
    // A reader used on its own, without the import's preparation, fails on
    // its first row the same way, named by the class its map is registered for.
    TRegistroTeste registro;
    try {
        mapa.Aplica(registro, semNome);
        ADD_FAILURE() << "a missing column was accepted on a row";
    } catch (const EColunaNaoEncontrada& e) {
        EXPECT_STREQ(e.what(), "Leitor TLeitorTeste: coluna NOME não encontrada na origem");
    }
    // A column given by several names is missing when none is there.
    TMemDataSet semFone;
    preenche(semFone, {texto("id"), texto("nome")}, {{"1", "2"}});
    EXPECT_THROW(
        {
            try {
                Prepara(&kLeitorTeste, semFone);
            } catch (const EColunaNaoEncontrada& e) {
                EXPECT_STREQ(e.what(), "Leitor TLeitorTeste: coluna FONE ou TELEFONE não encontrada na origem");
                throw;
            }
        },
        EColunaNaoEncontrada);

    // A data set with the columns passes; a class with no map passes anything.
    TMemDataSet completo;
    preenche(completo, {texto("telefone"), texto("nome"), texto("id")}, {{"99", "Ana", "3"}});
    EXPECT_NO_THROW(Prepara(&kLeitorDerivado, completo));
    EXPECT_NO_THROW(Prepara(&kSemMapa, semNome));
    mapa.Aplica(registro, completo);
    EXPECT_EQ(registro.Id, 3);
    EXPECT_EQ(registro.Fone, "99");
    EXPECT_EQ(registro.Documento, "");  // optional, missing, no default
}

TEST(MapaLeituraTest, PositionsAreFoundOncePerDataSetAndGeneration) {
    static const TMapaLeitura<TRegistroTeste> mapa{
        Campo("ID", &TBaseTeste::Id),
        Campo("NOME", &TRegistroTeste::Nome),
    };
    Registra(&kLeitorCache, mapa);

    TMemDataSet a, b;
    preenche(a, {TFieldDef{"ID", TFieldType::ftInteger}, texto("NOME")}, {{1, "um"}, {2, "dois"}, {3, "três"}});
    preenche(b, {texto("NOME"), texto("OUTRA"), TFieldDef{"ID", TFieldType::ftInteger}}, {{"quatro", "x", 4}});

    uint64_t antes = mapa.Resolucoes();
    Prepara(&kLeitorCache, a);
    EXPECT_EQ(mapa.Resolucoes(), antes + 1);
    for (int linha = 1; linha <= 3; ++linha, a.Next()) {
        TRegistroTeste r = aplica(mapa, a);
        EXPECT_EQ(r.Id, linha);
    }
    EXPECT_EQ(mapa.Resolucoes(), antes + 1) << "the rows of a prepared data set are read by position";

    // Another data set, with other positions, is resolved again, and so is
    // the first one when it comes back.
    TRegistroTeste deB = aplica(mapa, b);
    EXPECT_EQ(deB.Id, 4);
    EXPECT_EQ(deB.Nome, "quatro");
    EXPECT_EQ(mapa.Resolucoes(), antes + 2);
    a.First();
    EXPECT_EQ(aplica(mapa, a).Nome, "um");
    EXPECT_EQ(mapa.Resolucoes(), antes + 3);

    // The same data set reopened with its columns elsewhere: found again.
    preenche(a, {texto("X"), texto("nome"), texto("Y"), TFieldDef{"id", TFieldType::ftInteger}},
             {{"x", "cinco", "y", 5}});
    TRegistroTeste reaberto = aplica(mapa, a);
    EXPECT_EQ(reaberto.Id, 5);
    EXPECT_EQ(reaberto.Nome, "cinco");
    EXPECT_EQ(mapa.Resolucoes(), antes + 4);
    // A data set closed and given the columns it had is a new generation too.
    a.Close();
    preenche(a, {texto("X"), texto("nome"), texto("Y"), TFieldDef{"id", TFieldType::ftInteger}},
             {{"x", "seis", "y", 6}});
    EXPECT_EQ(aplica(mapa, a).Id, 6);
    EXPECT_EQ(mapa.Resolucoes(), antes + 5);
}

TEST(MapaLeituraTest, TextConversions) {
    using TConversao = std::string (*)(std::string_view);
    struct Caso {
        const char* nome;
        TConversao conversao;
        const char* entrada;
        const char* esperado;
    } casos[] = {
        {"Texto", &Texto, " Ação ", " Ação "},
        {"Texto", &Texto, "", ""},
        {"Aparado", &Aparado, "\t Ação \r\n", "Ação"},
        {"Aparado", &Aparado, "   ", ""},
        {"SoDigitos", &SoDigitos, "11.222.333/0001-81", "11222333000181"},
        {"SoDigitos", &SoDigitos, "(65) 9 9999-0000", "65999990000"},
        {"SoDigitos", &SoDigitos, "sem número", ""},
        {"MaiusculaSemAcento", &MaiusculaSemAcento, " São João ", " SAO JOAO "},
        {"MaiusculaSemAcento", &MaiusculaSemAcento, "çÇãÃ", "CCAA"},
        {"MaiusculaSemAcento", &MaiusculaSemAcento, "", ""},
        {"MaiusculaSemAcentoAparado", &MaiusculaSemAcentoAparado, "  Ótica Visão\t", "OTICA VISAO"},
        {"MaiusculaSemAcentoAparado", &MaiusculaSemAcentoAparado, "   ", ""},
        // Upper case keeping the accents: accented letters upper-cased too.
        {"Maiuscula", &Maiuscula, "joão", "JOÃO"},
        {"Maiuscula", &Maiuscula, " rua são joão, 12 ", " RUA SÃO JOÃO, 12 "},
        {"Maiuscula", &Maiuscula, "àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ"},
        {"Maiuscula", &Maiuscula, "ÿ š ž œ", "Ÿ Š Ž Œ"},
        {"Maiuscula", &Maiuscula, "ß ÷ µ", "ß ÷ µ"},  // no upper case of their own in the code page
        {"Maiuscula", &Maiuscula, "JOÃO", "JOÃO"},
        {"Maiuscula", &Maiuscula, "", ""},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(caso.conversao(caso.entrada), caso.esperado) << caso.nome << " of \"" << caso.entrada << '"';
    }
}

TEST(MapaLeituraTest, NumberConversions) {
    // Inteiro reads as the data set's AsInteger does (a NULL is 0, a text
    // that is no number fails the row); InteiroOuZero as StrToIntDef with 0.
    struct CasoInteiro {
        Variant entrada;
        std::optional<int> inteiro;  // none: raises
        int ouZero;
    } inteiros[] = {
        {Variant(42), 42, 42},
        {Variant("42"), 42, 42},
        {Variant(" 7 "), 7, 7},
        {Variant::Null(), 0, 0},
        {Variant(int64_t(-3)), -3, -3},
        {Variant("1,5"), 2, 0},  // a number, not an integer
        {Variant(""), std::nullopt, 0},
        {Variant("abc"), std::nullopt, 0},
        {Variant("5103403x"), std::nullopt, 0},
        {Variant("99999999999"), std::nullopt, 0},
    };
    for (const CasoInteiro& caso : inteiros) {
        if (caso.inteiro) {
            EXPECT_EQ(Inteiro(caso.entrada), *caso.inteiro) << VarToStr(caso.entrada);
        } else {
            EXPECT_THROW(Inteiro(caso.entrada), EVariantTypeCastError) << VarToStr(caso.entrada);
        }
        EXPECT_EQ(InteiroOuZero(caso.entrada), caso.ouZero) << VarToStr(caso.entrada);
    }

    struct CasoDecimal {
        Variant entrada;
        double real;
        int64_t escalado;
    } decimais[] = {
        {Variant("2,5"), 2.5, 25000},
        {Variant(Currency::FromScaled(12345)), 1.2345, 12345},
        {Variant(3), 3.0, 30000},
        {Variant(0.1), 0.1, 1000},
        // A fifth decimal: rounded from the decimal the double stands for
        // (19.99995 is 19.9999499... in binary), half away from zero.
        {Variant(19.99995), 19.99995, 200000},
        {Variant(-10.12345), -10.12345, -101235},
        {Variant(1e-05), 1e-05, 0},
        // A half of the fourth decimal that the double writes with an
        // exponent is rounded as any other.
        {Variant(0.00005), 0.00005, 1},
        {Variant(-0.00015), -0.00015, -2},
        {Variant::Null(), 0.0, 0},
    };
    for (const CasoDecimal& caso : decimais) {
        EXPECT_DOUBLE_EQ(Real(caso.entrada), caso.real) << VarToStr(caso.entrada);
        EXPECT_EQ(Decimal(caso.entrada).Scaled(), caso.escalado) << VarToStr(caso.entrada);
    }
    EXPECT_THROW(Real(Variant("abc")), EVariantTypeCastError);
    EXPECT_THROW(Decimal(Variant("abc")), EVariantTypeCastError);
}

// A date is read, or there is none (NULL, blank: the record keeps its
// own), or the text is no date and the row is refused.
TEST(MapaLeituraTest, DateConversionReadsRefusesOrGivesNothing) {
    const TDateTime marco = SysUtils::EncodeDate(2015, 3, 10);
    const TDateTime comHora = SysUtils::EncodeDateTime(2015, 3, 10, 14, 30, 0, 0);
    enum TDesfecho { Le, Nenhuma, Recusa };
    struct Caso {
        Variant entrada;
        TDesfecho desfecho;
        TDateTime esperado;
    } casos[] = {
        {Variant(marco), Le, marco},
        {Variant(comHora), Le, comHora},
        {Variant("10/03/2015"), Le, marco},
        {Variant(" 10/03/2015 "), Le, marco},
        {Variant("10/03/2015 14:30:00"), Le, comHora},
        {Variant("29/02/2024"), Le, SysUtils::EncodeDate(2024, 2, 29)},
        {Variant("01/01/0001"), Le, SysUtils::EncodeDate(1, 1, 1)},
        {Variant("31/12/9999"), Le, SysUtils::EncodeDate(9999, 12, 31)},
        {Variant(TDateTime(0.0)), Le, TDateTime(0.0)},  // a date column's value, whatever it is
        {Variant(""), Nenhuma, TDateTime()},
        {Variant("   "), Nenhuma, TDateTime()},
        {Variant::Null(), Nenhuma, TDateTime()},
        {Variant("31/02/2020"), Recusa, TDateTime()},  // a day that does not exist
        {Variant("29/02/2023"), Recusa, TDateTime()},
        {Variant("2015-13-01"), Recusa, TDateTime()},
        {Variant("00/00/0000"), Recusa, TDateTime()},
        {Variant("não é data"), Recusa, TDateTime()},
        {Variant("10/03/2015 25:00"), Recusa, TDateTime()},
    };
    for (const Caso& caso : casos) {
        const std::string nome = VarToStr(caso.entrada);
        if (caso.desfecho == Recusa) {
            try {
                Data(caso.entrada);
                ADD_FAILURE() << "read: " << nome;
            } catch (const EConvertError& e) {
                EXPECT_NE(e.Message().find(SysUtils::Trim(nome)), std::string::npos) << e.Message();
            }
            continue;
        }
        std::optional<TDateTime> data = Data(caso.entrada);
        ASSERT_EQ(data.has_value(), caso.desfecho == Le) << nome;
        if (data) {
            EXPECT_DOUBLE_EQ(data->Value(), caso.esperado.Value()) << nome;
        }
    }
}

// A conversion that refuses a cell refuses the row naming the column and
// the value; a NULL or blank date leaves the record's own.
TEST(MapaLeituraTest, ARefusedCellNamesItsColumnAndValue) {
    TMemDataSet ds;
    preenche(ds, {texto("ID"), texto("NOME"), texto("DOC"), texto("CADASTRO"), texto("VALOR"), texto("CIDADE")},
              {{"7", "a", "1", "", "1,5", "1"},
               {"x7", "a", "1", "", "1,5", "1"},
               {"7", "a", "1", "31/02/2020", "1,5", "1"},
               {"7", "a", "1", "01/02/2020", "R$ 2", "1"}});
    const TMapaLeitura<TRegistroTeste>& mapa = mapaTeste();
    EXPECT_DOUBLE_EQ(aplica(mapa, ds).Cadastro.Value(), 100.0) << "no date: the record's own";
    const char* esperados[] = {"(coluna ID, valor \"x7\")", "(coluna CADASTRO, valor \"31/02/2020\")",
                               "(coluna VALOR, valor \"R$ 2\")"};
    for (const char* esperado : esperados) {
        ds.Next();
        try {
            aplica(mapa, ds);
            ADD_FAILURE() << "read: " << esperado;
        } catch (const EConvertError& e) {
            EXPECT_NE(e.Message().find(esperado), std::string::npos) << e.Message();
        }
    }
}
