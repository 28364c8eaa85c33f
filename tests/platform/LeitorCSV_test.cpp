// CSV files read as the text driver reads them: layouts from schema.ini,
// values typed by their columns, texts recoded to UTF-8, and the bad files
// refused with the file and the line named.
#include "platform/LeitorCSV.h"

#include "platform/DateTime.h"
#include "platform/SourceStaging.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace LeitorCSV;

namespace {

// Binary mode keeps "\r\n" and "\n" exactly as the tests spell them, and a std::string is written
// with its zero bytes. Truncating matters because many tests write the same name several times.
void grava(const std::string& caminho, const std::string& bytes) {
    std::ofstream arquivo(caminho, std::ios::binary | std::ios::trunc);
    arquivo << bytes;
}

// What a file gave: its columns and each row as texts ("<null>" for NULL;
// numbers as their values).
struct TColeta : IDestino {
    std::vector<TColuna> Cols;
    std::vector<std::vector<std::string>> Linhas;
    std::vector<std::vector<TValor>> Valores;  // the numbers only (texts do not outlive the row)
    // Has to arrive before the first row: Linha looks up the type of each value in Cols.
    void Colunas(const std::vector<TColuna>& colunas) override { Cols = colunas; }
    // Keeps each row twice: as texts that are easy to compare as a whole, and as the raw values
    // for checks that need full precision.
    void Linha(const TValor* valores, size_t quantidade) override {
        std::vector<std::string> linha;
        std::vector<TValor> numeros;
        for (size_t i = 0; i < quantidade; ++i) {
            const TValor& v = valores[i];
            TValor numero = v;
            // The text belongs to the reader's row, so it is dropped from the copy that is kept;
            // the string in Linhas owns its own characters.
            numero.Texto = {};
            numeros.push_back(numero);
            // Tested before the type, since a NULL carries no value worth formatting. A field that
            // really holds the text "<null>" would look the same here, so the tests avoid it or
            // look at Nulo.
            if (v.Nulo) {
                linha.push_back("<null>");
                continue;
            }
            switch (Cols[i].Tipo) {
                case TTipoColuna::Texto:
                case TTipoColuna::Memo: linha.emplace_back(v.Texto); break;
                // Moeda appears as its scaled integer, so 10.1235 shows as "101235"; Logico
                // appears as 0 or 1.
                case TTipoColuna::Inteiro:
                case TTipoColuna::Moeda:
                case TTipoColuna::Logico: linha.push_back(std::to_string(v.Inteiro)); break;
                case TTipoColuna::Real:
                case TTipoColuna::Data: {
                    char texto[64];
                    // Six significant digits: 44962.4375 becomes "44962.4" and 1234567 becomes
                    // "1.23457e+06". Tests that need more than that compare Valores.
                    std::snprintf(texto, sizeof texto, "%.6g", v.Real);
                    linha.emplace_back(texto);
                    break;
                }
            }
        }
        Linhas.push_back(std::move(linha));
        Valores.push_back(std::move(numeros));
    }
    std::vector<std::string> Nomes() const {
        std::vector<std::string> nomes;
        for (const auto& c : Cols) {
            nomes.push_back(c.Nome);
        }
        return nomes;
    }
};

class LeitorCSVTest : public ::testing::Test {
protected:
    // Writes the schema.ini and the file, and reads the file.
    TColeta Le(const std::string& nome, const std::string& conteudo, const std::string& schema = "") {
        // An empty schema writes nothing and also removes nothing: a schema.ini from an earlier
        // call in the same test still applies.
        if (!schema.empty()) {
            grava(Dir.File("schema.ini"), schema);
        }
        grava(Dir.File(nome), conteudo);
        TColeta coleta;
        // Both files must be on disk by now, because LeLayout looks for the section in the
        // schema.ini beside the file. The qualification is needed since this method hides the
        // function of the same name.
        LeitorCSV::Le(LeLayout(Dir.File(nome)), coleta);
        return coleta;
    }
    // The message of the EArquivoCSV that reading raises ("" when none).
    std::string Falha(const std::string& nome, const std::string& conteudo, const std::string& schema = "",
                      int* linha = nullptr) {
        // Just EArquivoCSV is turned into a message. Another exception passes through and fails
        // the test, and when nothing is raised *linha keeps its old value.
        try {
            Le(nome, conteudo, schema);
        } catch (const EArquivoCSV& e) {
            if (linha) {
                *linha = e.Linha;
            }
            return e.Message();
        }
        return "";
    }
    // GoogleTest builds a new fixture for each test, so files are shared between the calls of one
    // test but not between tests.
    TestSupport::TempDir Dir;
};

using Linhas = std::vector<std::vector<std::string>>;
using Nomes = std::vector<std::string>;

}  // namespace

TEST_F(LeitorCSVTest, AFileWithoutASectionHasAHeaderCommasAndGuessedTypes) {
    // The quotes keep the comma of "2,50" from splitting the field, and the value is then read as
    // 2.5. Maria's empty Codigo becomes NULL without pushing the column away from whole numbers.
    TColeta c = Le("clientes.csv", "Nome,Codigo,Valor\r\nJOSE,1,\"2,50\"\r\nMARIA,,3\r\n");
    EXPECT_EQ(c.Nomes(), (Nomes{"Nome", "Codigo", "Valor"}));
    std::vector<TTipoColuna> tipos;
    for (const auto& coluna : c.Cols) {
        tipos.push_back(coluna.Tipo);
    }
    EXPECT_EQ(tipos, (std::vector<TTipoColuna>{TTipoColuna::Texto, TTipoColuna::Inteiro, TTipoColuna::Real}));
    EXPECT_EQ(c.Linhas, (Linhas{{"JOSE", "1", "2.5"}, {"MARIA", "<null>", "3"}}));
}

// Without ColN each column gets the narrowest type every value of the
// first MaxScanRows records fits (25 when the section does not say; 0: all
// of them): whole numbers, else numbers, else dates, else text. A later
// value that does not fit is NULL. Read as numbers, "05" and "5" are one.
TEST_F(LeitorCSVTest, ColumnsWithoutColNAreTypedByTheScannedRows) {
    // Builds a file with a header line and one line per value.
    auto linhas = [](const std::string& cabecalho, std::initializer_list<std::string> valores) {
        std::string texto = cabecalho + "\n";
        for (const std::string& v : valores) {
            texto += v + "\n";
        }
        return texto;
    };
    // Fills the default scan of 25 records exactly, so the "abc" added in its case is record 26:
    // too late to change the type, it becomes NULL.
    std::string vinteECincoInteiros;
    for (int i = 1; i <= 25; ++i) {
        vinteECincoInteiros += std::to_string(i) + "\n";
    }
    // One guessed column: the settings, the file, and the type and values expected of its first
    // column.
    struct Caso {
        const char* nome;
        std::string secao;  // after "[t.csv]\n"
        std::string arquivo;
        TTipoColuna tipo;
        std::vector<std::string> valores;  // the column's, as TColeta writes them
    };
    // The cases on empty values carry a second column because a lone empty value would make a
    // blank line, which gives no row. 2147483648 is one more than a 32-bit Long holds, so that
    // column turns to numbers. "05/02/2023 10:30" is read day first: 5 February is day 44962 and
    // 10:30 adds 0.4375, shown as 44962.4.
    const Caso casos[] = {
        {"zeros in front", "", linhas("C", {"05", "5", "-7", "+3"}), TTipoColuna::Inteiro, {"5", "5", "-7", "3"}},
        {"past the scanned rows", "MaxScanRows=2\n", linhas("C", {"1", "2", "abc"}), TTipoColuna::Inteiro,
         {"1", "2", "<null>"}},
        {"all scanned", "MaxScanRows=0\n", linhas("C", {"1", "2", "abc"}), TTipoColuna::Texto, {"1", "2", "abc"}},
        {"25 scanned by default", "", "C\n" + vinteECincoInteiros + "abc\n", TTipoColuna::Inteiro,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19",
          "20", "21", "22", "23", "24", "25", "<null>"}},
        {"empty values do not count", "", linhas("C;D", {";x", "7;x", "\"\";x"}), TTipoColuna::Inteiro,
         {"<null>", "7", "<null>"}},
        {"no value: text", "", linhas("C;D", {";1", ";2"}), TTipoColuna::Texto, {"<null>", "<null>"}},
        {"a fraction: a number", "", linhas("C", {"1", "2.5", "1.234.567"}), TTipoColuna::Real,
         {"1", "2.5", "1.23457e+06"}},
        {"past a Long: a number", "", linhas("C", {"2147483647", "2147483648"}), TTipoColuna::Real,
         {"2.14748e+09", "2.14748e+09"}},
        {"the section's decimal symbol", "DecimalSymbol=,\n", linhas("C", {"1,5", "2"}), TTipoColuna::Real,
         {"1.5", "2"}},
        {"dates", "", linhas("C", {"2024-01-05", "05/02/2023 10:30", "05.01.2024"}), TTipoColuna::Data,
         {"45296", "44962.4", "45296"}},
        {"dates of the section's format", "DateTimeFormat=dd-mm-yy\n", linhas("C", {"05-01-24", "28-02-23"}),
         TTipoColuna::Data, {"45296", "44985"}},
        {"a whole number before a date", "DateTimeFormat=yyyymmdd\n", linhas("C", {"20240105"}),
         TTipoColuna::Inteiro, {"20240105"}},
        {"mixed: text", "", linhas("C", {"1", "2024-01-05", "x"}), TTipoColuna::Texto, {"1", "2024-01-05", "x"}},
        {"documents stay text", "", linhas("C", {"123.456.789-09", "12.345.678/0001-90"}), TTipoColuna::Texto,
         {"123.456.789-09", "12.345.678/0001-90"}},
    };
    for (const Caso& caso : casos) {
        // Le rewrites both files on each pass, so no case sees the settings of the one before.
        TColeta c = Le("t.csv", caso.arquivo, "[t.csv]\nFormat=Delimited(;)\n" + caso.secao);
        // Stops the test here if there are no columns, as Cols[0] is read next.
        ASSERT_FALSE(c.Cols.empty()) << caso.nome;
        EXPECT_EQ(c.Cols[0].Tipo, caso.tipo) << caso.nome;
        std::vector<std::string> coluna;
        for (const auto& linha : c.Linhas) {
            coluna.push_back(linha[0]);
        }
        EXPECT_EQ(coluna, caso.valores) << caso.nome;
    }
    // A column ColN describes keeps its type; only the others are guessed.
    TColeta n = Le("t.csv", "A;B\n1;2\n", "[t.csv]\nFormat=Delimited(;)\nCol1=A Char\n");
    // By its value "1" column A would have been guessed as a whole number; Char in Col1 prevents
    // that.
    EXPECT_EQ(n.Cols[0].Tipo, TTipoColuna::Texto);
}

// Staged, the guessed types group and compare as numbers do.
TEST_F(LeitorCSVTest, GuessedNumbersGroupAsNumbers) {
    // Without a schema.ini the defaults apply: commas, a header, and types guessed from the rows.
    grava(Dir.File("t.csv"), "Cod,Nome\n05,a\n5,b\n7,c\n");
    TStagingDatabase db(Dir.File("staging"));
    LeitorCSV::Encena(db, LeLayout(Dir.File("t.csv")), "t");
    sqlite3_stmt* consulta = nullptr;
    // "05" and "5" are both stored as the integer 5, so the distinct values are 5 and 7. Stored as
    // text they would count as three. typeof shows what SQLite really holds, not just what the
    // column was declared as.
    ASSERT_EQ(sqlite3_prepare_v2(db.Handle(), "SELECT COUNT(DISTINCT Cod), typeof(MIN(Cod)) FROM t", -1, &consulta,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(consulta), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(consulta, 0), 2);
    // The text belongs to the statement, so it has to be compared before sqlite3_finalize.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(consulta, 1)), "integer");
    sqlite3_finalize(consulta);
}

TEST_F(LeitorCSVTest, TheSectionOfTheFileIsFoundWithoutRegardToCaseAndTheFirstOneHolds) {
    // Each wrong choice of section would show: the first splits at tabs, and the last, which
    // differs from the second by case alone, splits at commas and takes the first line as a
    // header.
    std::string schema =
        "[OUTRO.csv]\r\nFormat=TabDelimited\r\n"
        "[Produtos.CSV]\r\nColNameHeader=False\r\nFormat=Delimited(;)\r\nCol1=Codigo Integer\r\nCol2=Nome Char Width 40\r\n"
        "[produtos.csv]\r\nFormat=CSVDelimited\r\n";
    TColeta c = Le("produtos.csv", "7;CAFÉ\n8;AÇÚCAR\n", schema + "");
    EXPECT_EQ(c.Nomes(), (Nomes{"Codigo", "Nome"}));
    EXPECT_EQ(c.Cols[0].Tipo, TTipoColuna::Inteiro);
    EXPECT_EQ(c.Cols[1].Largura, 40);
    // ANSI is the default character set: these are two bytes each in UTF-8
    // read as Windows-1252.
    EXPECT_EQ(c.Linhas[0][0], "7");
    EXPECT_EQ(c.Linhas.size(), 2u);
}

TEST_F(LeitorCSVTest, EveryTypeOfTheTextDriverReadsItsValuesAndTheRestAsNull) {
    // Without a DecimalSymbol here, values with a comma and values with a point can stand side by
    // side in the data.
    std::string schema =
        "[tipos.csv]\r\nColNameHeader=False\r\nFormat=Delimited(;)\r\nCharacterSet=UTF-8\r\n"
        "Col1=A Char Width 10\r\nCol2=B Text\r\nCol3=C Integer\r\nCol4=D Short\r\nCol5=E Long\r\n"
        "Col6=F Single\r\nCol7=G Double\r\nCol8=H Float\r\nCol9=I Currency\r\nCol10=J Date\r\n"
        "Col11=K DateTime\r\nCol12=L Bit\r\nCol13=M Memo\r\nCol14=N LongChar\r\nCol15=O Byte\r\n";
    // The first row fits its types. In the second, everything after the two texts is wrong for its
    // column or empty: 12,5 is not whole, January has no day 32, there is no month 13, and the
    // last three fields hold nothing.
    TColeta c = Le("tipos.csv",
                   "x;y;12;-3;1.234.567;1,5;2.25;1.234,5;10,12345;31/12/2024;2024-01-02 13:45:10;True;memo;lc;255\n"
                   "x;y;12,5;a;;z;x1;-;abc;32/01/2024;2024-13-01;talvez;;;\n",
                   schema);
    ASSERT_EQ(c.Cols.size(), 15u);
    // In the order of Col1 to Col15. Several driver types fall together: Integer, Short, Long and
    // Byte are all Inteiro, and Single, Double and Float are all Real.
    const TTipoColuna tipos[] = {TTipoColuna::Texto,   TTipoColuna::Texto,  TTipoColuna::Inteiro, TTipoColuna::Inteiro,
                                 TTipoColuna::Inteiro, TTipoColuna::Real,   TTipoColuna::Real,    TTipoColuna::Real,
                                 TTipoColuna::Moeda,   TTipoColuna::Data,   TTipoColuna::Data,    TTipoColuna::Logico,
                                 TTipoColuna::Memo,    TTipoColuna::Memo,   TTipoColuna::Inteiro};
    for (size_t i = 0; i < c.Cols.size(); ++i) {
        EXPECT_EQ(c.Cols[i].Tipo, tipos[i]) << c.Cols[i].Nome;
    }
    double dezembro = double(SysUtils::EncodeDate(2024, 12, 31));
    double janeiro = double(SysUtils::EncodeDateTime(2024, 1, 2, 13, 45, 10, 0));
    EXPECT_EQ(c.Linhas[0][0], "x");
    EXPECT_EQ(c.Valores[0][2].Inteiro, 12);
    EXPECT_EQ(c.Valores[0][3].Inteiro, -3);
    EXPECT_EQ(c.Valores[0][4].Inteiro, 1234567);
    EXPECT_DOUBLE_EQ(c.Valores[0][5].Real, 1.5);
    EXPECT_DOUBLE_EQ(c.Valores[0][6].Real, 2.25);
    EXPECT_DOUBLE_EQ(c.Valores[0][7].Real, 1234.5);
    EXPECT_EQ(c.Valores[0][8].Inteiro, 101235);  // 10.1235: four decimals, rounded
    EXPECT_DOUBLE_EQ(c.Valores[0][9].Real, dezembro);
    // A time of day is a fraction of a day and rarely exact in binary; 1e-9 of a day is about a
    // tenth of a millisecond.
    EXPECT_NEAR(c.Valores[0][10].Real, janeiro, 1e-9);
    EXPECT_EQ(c.Valores[0][11].Inteiro, 1);
    EXPECT_EQ(c.Linhas[0][12], "memo");
    EXPECT_EQ(c.Valores[0][14].Inteiro, 255);
    // A text that is not of the column's type is NULL, as the driver reads it.
    for (size_t i = 2; i < 15; ++i) {
        EXPECT_TRUE(c.Valores[1][i].Nulo) << c.Cols[i].Nome << " = " << c.Linhas[1][i];
    }
}

TEST_F(LeitorCSVTest, NumbersDatesAndBitsFollowOneRule) {
    // A decimal of 0 means that no symbol is set and the text itself has to tell; real counts only
    // where ok is true.
    struct Numero {
        const char* texto;
        char decimal;
        bool ok;
        double real;
    };
    // With no symbol set, a single comma or point is the decimal mark; when both occur the last
    // one is, and a point that repeats groups thousands, so "1.234.567" is 1234567. With a symbol
    // set, the other mark is dropped as grouping: "1.5" under ',' is 15. Exponents and trailing
    // letters are refused.
    const Numero numeros[] = {
        {"1,5", 0, true, 1.5},        {"1.5", 0, true, 1.5},         {"1.234,56", 0, true, 1234.56},
        {"1,234.56", 0, true, 1234.56}, {"1.234.567", 0, true, 1234567}, {" -2,5 ", 0, true, -2.5},
        {"+3", 0, true, 3},           {"1.5", ',', true, 15},         {"1.500,25", ',', true, 1500.25},
        {"1,5", '.', true, 15},       {"2.5", '.', true, 2.5},        {"", 0, false, 0},
        {"-", 0, false, 0},           {"1e5", 0, false, 0},           {"12a", 0, false, 0},
        {"1,2,3.4.5", 0, false, 0},
    };
    for (const Numero& n : numeros) {
        double real = 0;
        EXPECT_EQ(LeReal(n.texto, n.decimal, real), n.ok) << n.texto;
        if (n.ok) {
            EXPECT_DOUBLE_EQ(real, n.real) << n.texto;
        }
    }
    int64_t inteiro = 0;
    // The largest 64-bit integer must come out exact. A detour through double would round it to
    // 2^63, which no longer fits, and the next value up has to be refused instead of wrapping.
    EXPECT_TRUE(LeInteiro("9223372036854775807", 0, inteiro));
    EXPECT_EQ(inteiro, INT64_MAX);
    EXPECT_FALSE(LeInteiro("9223372036854775808", 0, inteiro));
    // A fraction of zeros still makes a whole number; 12,01 is refused, not cut to 12.
    EXPECT_TRUE(LeInteiro("12,00", 0, inteiro));
    EXPECT_EQ(inteiro, 12);
    EXPECT_FALSE(LeInteiro("12,01", 0, inteiro));
    int64_t moeda = 0;
    // Scaled by 10000 this is -0.5, which rounds away from zero to -1.
    EXPECT_TRUE(LeMoeda("-0,00005", 0, moeda));
    EXPECT_EQ(moeda, -1);
    EXPECT_TRUE(LeMoeda("1.234,5", 0, moeda));
    EXPECT_EQ(moeda, 12345000);
    // Does not fit 64 bits even before scaling, so it must be reported as a failure.
    EXPECT_FALSE(LeMoeda("99999999999999999999", 0, moeda));

    // An empty formato means that the section gives no DateTimeFormat; the numbers are the parts
    // of the expected moment.
    struct Data {
        const char* texto;
        const char* formato;
        bool ok;
        int ano, mes, dia, hora, minuto, segundo;
    };
    // Without a format, "1/2/24" is read day first as 1 February 2024, while the year 85 becomes
    // 1985. In "mm-dd-yyyy hh:mm" the first mm is the month and the one after hh the minutes. A
    // time in the format may be absent from the text, but a text of another layout is refused and
    // not tried with the default forms.
    const Data datas[] = {
        {"31/12/2024", "", true, 2024, 12, 31, 0, 0, 0},
        {"1/2/24", "", true, 2024, 2, 1, 0, 0, 0},
        {"1/2/85", "", true, 1985, 2, 1, 0, 0, 0},
        {"2024-02-29T08:30", "", true, 2024, 2, 29, 8, 30, 0},
        {"29/02/2023", "", false, 0, 0, 0, 0, 0, 0},
        {"31/12/2024 23:59:59.999", "", true, 2024, 12, 31, 23, 59, 59},
        {"2024/12/31", "yyyy/mm/dd", true, 2024, 12, 31, 0, 0, 0},
        {"12-31-2024 10:20", "mm-dd-yyyy hh:mm", true, 2024, 12, 31, 10, 20, 0},
        {"12-31-2024", "mm-dd-yyyy hh:nn:ss", true, 2024, 12, 31, 0, 0, 0},
        {"20241231", "yyyymmdd", true, 2024, 12, 31, 0, 0, 0},
        {"31/12/2024", "yyyy-mm-dd", false, 0, 0, 0, 0, 0, 0},
        {"31/12", "", false, 0, 0, 0, 0, 0, 0},
        {"ontem", "", false, 0, 0, 0, 0, 0, 0},
    };
    for (const Data& d : datas) {
        double dia = 0;
        EXPECT_EQ(LeData(d.texto, d.formato, dia), d.ok) << d.texto << " / " << d.formato;
        if (d.ok) {
            // The expected moment has no milliseconds, and the tolerance is far below one second,
            // so the .999 in the table has to be dropped and not rounded up.
            EXPECT_NEAR(dia, double(SysUtils::EncodeDateTime(d.ano, d.mes, d.dia, d.hora, d.minuto, d.segundo, 0)),
                        1e-9)
                << d.texto;
        }
    }
    // An expected value of -1 means that the text is refused, as opposed to read as false. The
    // text "-1" itself counts as true.
    const std::pair<const char*, int> bits[] = {{"1", 1},  {"-1", 1},    {"True", 1}, {"yes", 1}, {"0", 0},
                                                {"FALSE", 0}, {"No", 0}, {"sim", -1}, {"2", -1}};
    for (const auto& [texto, esperado] : bits) {
        bool valor = false;
        bool ok = LeLogico(texto, valor);
        EXPECT_EQ(ok ? int(valor) : -1, esperado) << texto;
    }
}

TEST_F(LeitorCSVTest, DecimalSymbolAndDateTimeFormatOfTheSectionApply) {
    // Month, year, day: the parts have to be placed by the format, which makes 03-2024-15 the 15th
    // of March.
    TColeta c = Le("v.csv", "1.5;03-2024-15\n",
                   "[v.csv]\nColNameHeader=False\nFormat=Delimited(;)\nDecimalSymbol=.\nDateTimeFormat=mm-yyyy-dd\n"
                   "Col1=Valor Double\nCol2=Dia Date\n");
    EXPECT_DOUBLE_EQ(c.Valores[0][0].Real, 1.5);
    EXPECT_DOUBLE_EQ(c.Valores[0][1].Real, double(SysUtils::EncodeDate(2024, 3, 15)));
}

TEST_F(LeitorCSVTest, DelimitersOfEveryFormat) {
    // Each content has three fields in the given format: a plain one, an empty one, and a quoted
    // one that holds the delimiter itself.
    struct Caso {
        const char* format;
        const char* conteudo;
        const char* terceiro;
    };
    const Caso casos[] = {
        {"CSVDelimited", "a,,\"c,d\"\n", "c,d"},
        {"Delimited(;)", "a;;\"c;d\"\n", "c;d"},
        {"Delimited(|)", "a||\"c|d\"\n", "c|d"},
        {"TabDelimited", "a\t\t\"c\td\"\n", "c\td"},
    };
    for (const Caso& caso : casos) {
        TColeta c = Le("d.csv", caso.conteudo, std::string("[d.csv]\nColNameHeader=False\nFormat=") + caso.format + "\n");
        EXPECT_EQ(c.Linhas, (Linhas{{"a", "<null>", caso.terceiro}})) << caso.format;
        // With neither a header nor ColN, columns are named F and their position, counted from 1.
        EXPECT_EQ(c.Nomes(), (Nomes{"F1", "F2", "F3"})) << caso.format;
    }
}

TEST_F(LeitorCSVTest, QuotedFieldsHoldDelimitersLineBreaksAndQuotes) {
    // The quote after 1/2 stands inside a field that did not open with one, so it is an ordinary
    // character. A doubled quote gives one quote, "" alone gives NULL, and the blanks around x are
    // trimmed. The blank line makes no row, and the last record needs neither a line end nor its
    // third field.
    TColeta c = Le("q.csv",
                   "Nome;Obs;Medida\r\n"
                   "\"SILVA; JOSE\";\"linha 1\r\nlinha 2\";TUBO 1/2\"\r\n"
                   "\"ele disse \"\"oi\"\"\";\"\";  x  \r\n"
                   "\r\n"
                   "ultima;sem quebra",
                   "[q.csv]\r\nFormat=Delimited(;)\r\n");
    EXPECT_EQ(c.Linhas, (Linhas{{"SILVA; JOSE", "linha 1\r\nlinha 2", "TUBO 1/2\""},
                                {"ele disse \"oi\"", "<null>", "x"},
                                {"ultima", "sem quebra", "<null>"}}));
}

// The next free number is kept per name: a header of one name repeated
// thousands of times is numbered in order, and numbers a column already
// holds are skipped.
TEST_F(LeitorCSVTest, AHeaderOfOneNameRepeatedIsNumberedAtOnce) {
    // The second A takes 2. A1 is still free and stays. The lowercase a counts as the same name,
    // so it goes on to a3. A2 is taken by then, and gets a 2 of its own: A22.
    TColeta abc = Le("h.csv", "A,A,A1,a,A2\n", "[h.csv]\nMaxScanRows=0\n");
    EXPECT_EQ(abc.Nomes(), (Nomes{"A", "A2", "A1", "a3", "A22"}));
    // Large enough to make a slow numbering felt: starting again from 2 at each repeat would take
    // about 32000 * 32000 / 2, or 512 million, tries.
    constexpr int kColunas = 32000;
    std::string cabecalho = "Nome";
    // Starts at 1 because the first name is already in the header.
    for (int i = 1; i < kColunas; ++i) {
        cabecalho += ",Nome";
    }
    TColeta c = Le("h.csv", cabecalho + "\n", "[h.csv]\nMaxScanRows=0\n");
    ASSERT_EQ(c.Cols.size(), size_t(kColunas));
    EXPECT_EQ(c.Cols[1].Nome, "Nome2");
    EXPECT_EQ(c.Cols[kColunas - 1].Nome, "Nome" + std::to_string(kColunas));
    std::set<std::string> unicos;
    for (const auto& coluna : c.Cols) {
        unicos.insert(coluna.Nome);
    }
    EXPECT_EQ(unicos.size(), size_t(kColunas));
}

TEST_F(LeitorCSVTest, HeaderNamesAreCleanedAndRepeatedNamesNumbered) {
    // Points in a name become '#', and a blank name becomes F2 after its position. Names are
    // compared without case, so telefone turns into telefone2; this takes the name of the fifth
    // column, which becomes Telefone22, and the last Telefone goes on to 3.
    TColeta c = Le("h.csv", "Cód. Class. Fiscal; ;Telefone;telefone;Telefone2;Telefone\n1;2;3;4;5;6\n",
                   "[h.csv]\nFormat=Delimited(;)\nCharacterSet=65001\n");
    EXPECT_EQ(c.Nomes(), (Nomes{"Cód# Class# Fiscal", "F2", "Telefone", "telefone2", "Telefone22", "Telefone3"}));
    // A duplicate among the ColN names too.
    TColeta d = Le("h.csv", "x;y\n1;2\n", "[h.csv]\nFormat=Delimited(;)\nCol1=Nome Char\nCol2=Nome Char\n");
    EXPECT_EQ(d.Nomes(), (Nomes{"Nome", "Nome2"}));
    // The header line is still consumed when ColN supplies the names: "x;y" does not turn up as a
    // row.
    EXPECT_EQ(d.Linhas, (Linhas{{"1", "2"}}));
}

TEST_F(LeitorCSVTest, ColumnsWithoutColNComeFromTheHeaderOrTheScannedRows) {
    // No header: as many columns as the widest of the scanned rows; the
    // fields of a wider row later on are not read.
    TColeta c = Le("s.csv", "1\n2,3\n4,5,6,7\n", "[s.csv]\nColNameHeader=False\nMaxScanRows=2\n");
    EXPECT_EQ(c.Nomes(), (Nomes{"F1", "F2"}));
    EXPECT_EQ(c.Linhas, (Linhas{{"1", "<null>"}, {"2", "3"}, {"4", "5"}}));
    // MaxScanRows=0 scans them all.
    TColeta t = Le("s.csv", "1\n2,3\n4,5,6,7\n", "[s.csv]\nColNameHeader=False\nMaxScanRows=0\n");
    EXPECT_EQ(t.Nomes(), (Nomes{"F1", "F2", "F3", "F4"}));
    // A header names what it covers; ColN wins over it, and the header's
    // names go on past the last ColN.
    TColeta h = Le("s.csv", "A,B,C\n1,2,3,4\n", "[s.csv]\nMaxScanRows=0\n");
    // The fourth value has no header name, so its column is called F4 after its position.
    EXPECT_EQ(h.Nomes(), (Nomes{"A", "B", "C", "F4"}));
    TColeta n = Le("s.csv", "A,B,C\n1,2,3\n", "[s.csv]\nCol1=Codigo Integer\n");
    EXPECT_EQ(n.Nomes(), (Nomes{"Codigo", "B", "C"}));
    EXPECT_EQ(n.Linhas, (Linhas{{"1", "2", "3"}}));
}

TEST_F(LeitorCSVTest, EmptyFilesGiveColumnsAndNoRows) {
    // Even a file of no bytes gives one column, so a receiver still gets a column list.
    TColeta vazio = Le("v.csv", "");
    EXPECT_EQ(vazio.Nomes(), (Nomes{"F1"}));
    EXPECT_TRUE(vazio.Linhas.empty());
    TColeta soCabecalho = Le("v.csv", "A;B\r\n", "[v.csv]\nFormat=Delimited(;)\n");
    EXPECT_EQ(soCabecalho.Nomes(), (Nomes{"A", "B"}));
    EXPECT_TRUE(soCabecalho.Linhas.empty());
}

TEST_F(LeitorCSVTest, AccentsOfEveryCodePageComeOutUtf8) {
    // The bytes of one and the same text under each name of a character set; OEM and 850 go
    // together, as do ANSI and 1252. Byte C7 is Ã in 850 but Ç in 1252, so the wrong table would
    // show.
    struct Caso {
        const char* charset;
        std::string bytes;
    };
    // "AÇÃO é" in each code page.
    const Caso casos[] = {
        {"OEM", "A\x80\xC7O \x82"},
        {"850", "A\x80\xC7O \x82"},
        {"ANSI", "A\xC7\xC3O \xE9"},
        {"1252", "A\xC7\xC3O \xE9"},
        {"UTF-8", "A\xC3\x87\xC3\x83O \xC3\xA9"},
        {"65001", "A\xC3\x87\xC3\x83O \xC3\xA9"},
    };
    for (const Caso& caso : casos) {
        // A UTF-8 file may start with a byte-order mark.
        std::string marca = caso.charset == std::string("65001") ? "\xEF\xBB\xBF" : "";
        // The text serves as header and as value, since both have to be recoded. The byte-order
        // mark must not become part of the first column name.
        TColeta c = Le("a.csv", marca + caso.bytes + "\r\n" + caso.bytes + "\r\n",
                       std::string("[a.csv]\r\nCharacterSet=") + caso.charset + "\r\n");
        EXPECT_EQ(c.Nomes(), (Nomes{"AÇÃO é"})) << caso.charset;
        EXPECT_EQ(c.Linhas, (Linhas{{"AÇÃO é"}})) << caso.charset;
    }
    std::string euro;
    ParaUtf8(TCodigoPagina::Ansi1252, "\x80", euro);
    EXPECT_EQ(euro, "€");
    // The output still holds the euro sign from the call before, so the exact match also shows
    // that ParaUtf8 replaces it and does not append. FF is the no-break space in 850.
    ParaUtf8(TCodigoPagina::OEM850, "\xB5\xA0\xFF", euro);
    EXPECT_EQ(euro, "Áá\u00A0");
}

TEST_F(LeitorCSVTest, AQuoteLeftOpenIsRefusedWithTheFileAndTheLineWhereItsRecordStarts) {
    int linha = 0;
    std::string mensagem = Falha("aberto.csv", "A;B\n1;2\n\n3;\"aberto\n4;5\n6;7\n", "[aberto.csv]\nFormat=Delimited(;)\n",
                                 &linha);
    EXPECT_NE(mensagem.find("aberto.csv"), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find("aspas"), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find("linha 4"), std::string::npos) << mensagem;
    EXPECT_EQ(linha, 4);
    // A closing quote followed by more text opens the field again.
    mensagem = Falha("aberto.csv", "A;B\n\"x\"y;1\n", "", &linha);
    EXPECT_NE(mensagem.find("linha 2"), std::string::npos) << mensagem;
}

TEST_F(LeitorCSVTest, AFileThatIsNotTextIsRefusedWithTheBytePosition) {
    // The lengths are given explicitly because a std::string built from a plain literal would stop
    // at its first zero byte. That byte sits at index 5, which the message counts from 1 as
    // position 6.
    std::string binario("PK\x03\x04", 4);
    binario += std::string("\x14\x00\x06\x00", 4) + "[Content_Types].xml";
    int linha = 0;
    std::string mensagem = Falha("planilha.csv", binario, "", &linha);
    EXPECT_NE(mensagem.find("planilha.csv"), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find("não é um arquivo de texto"), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find("posição 6"), std::string::npos) << mensagem;
    // Past the first block of the file, on a later line.
    std::string longo(300000, 'a');
    // Counted from 1, the zero byte is number 300005: 300000 letters, a line break, b, a line
    // break and c come before it. Position and line therefore have to be carried along from block
    // to block.
    longo += "\nb\nc" + std::string(1, '\0');
    mensagem = Falha("longo.csv", longo);
    EXPECT_NE(mensagem.find("posição 300005"), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find("linha 3"), std::string::npos) << mensagem;
}

TEST_F(LeitorCSVTest, BytesThatAreNotUtf8InAUtf8FileAreRefusedWithTheLine) {
    // C7 opens a two-byte UTF-8 sequence, but C3 cannot continue one. The two good lines before it
    // show that the number belongs to the bad line.
    std::string mensagem = Falha("u.csv", "A\nok\nA\xC7\xC3O\n", "[u.csv]\nCharacterSet=UTF-8\n");
    EXPECT_NE(mensagem.find("u.csv"), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find("UTF-8 na linha 3"), std::string::npos) << mensagem;
}

TEST_F(LeitorCSVTest, SectionsThatCannotBeUsedAreRefusedNamingTheSchemaAndTheSection) {
    // secao is what follows the [x.csv] line; trecho is the part of the message that names the
    // fault.
    struct Caso {
        const char* secao;
        const char* trecho;
    };
    const Caso casos[] = {
        {"Col1=Nome Varchar\n", "Col1 com o tipo \"Varchar\" desconhecido"},
        {"Format=FixedLength\n", "formato \"FixedLength\" desconhecido"},
        {"Format=Delimited(;;)\n", "formato \"Delimited(;;)\" desconhecido"},
        {"CharacterSet=UNICODE\n", "conjunto de caracteres \"UNICODE\" desconhecido"},
        {"ColNameHeader=Talvez\n", "ColNameHeader com o valor \"Talvez\""},
        {"MaxScanRows=muitas\n", "MaxScanRows com o valor \"muitas\""},
        {"Col1=A Char\nCol3=C Char\n", "falta Col2 antes de Col3"},
        {"Col1=A Char Width x\n", "Col1 com a largura (Width)"},
        {"Col1=\"A B Char\n", "Col1 com o nome sem as aspas"},
        {"Col1=A Char Width 10 Extra\n", "Col1 com \"Extra\" depois do tipo"},
        {"DecimalSymbol=,,\n", "DecimalSymbol com o valor"},
    };
    grava(Dir.File("x.csv"), "a\n");
    for (const Caso& caso : casos) {
        grava(Dir.File("schema.ini"), std::string("[x.csv]\n") + caso.secao);
        try {
            // LeLayout alone has to refuse the section, before a row of data is read.
            LeLayout(Dir.File("x.csv"));
            ADD_FAILURE() << caso.secao;
        } catch (const EArquivoCSV& e) {
            EXPECT_NE(e.Message().find("schema.ini\", seção [x.csv]: "), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(caso.trecho), std::string::npos) << e.Message();
            // The exception points at schema.ini and not at the CSV file, since that is the file
            // the user has to correct.
            EXPECT_EQ(e.Arquivo, Dir.File("schema.ini"));
        }
    }
    // A quoted name with blanks is a name; schema.ini is Windows-1252 text.
    grava(Dir.File("schema.ini"), "[x.csv]\nCol1=\"Raz\xE3o Social\" Text Width 60\n");
    TLayout layout = LeLayout(Dir.File("x.csv"));
    ASSERT_EQ(layout.Colunas.size(), 1u);
    EXPECT_EQ(layout.Colunas[0].Nome, "Razão Social");
    EXPECT_EQ(layout.Colunas[0].Largura, 60);
}

TEST_F(LeitorCSVTest, AFolderFindsItsFilesWithoutRegardToCaseWithTheirSections) {
    grava(Dir.File("Contatos.csv"), "a\n");
    grava(Dir.File("PRODUTOS.CSV"), "a\n");
    grava(Dir.File("export.txt"), "a\n");
    // The case of Schema.INI and of its section names differs from the files on purpose. Sections
    // for a missing file, for a column of unknown type and for schema.ini itself are mixed in with
    // the good ones.
    grava(Dir.File("Schema.INI"),
          "[contatos.csv]\r\nFormat=Delimited(;)\r\n[Export.TXT]\r\nColNameHeader=False\r\n"
          "[faltando.csv]\r\nFormat=Delimited(;)\r\n[ruim.csv]\r\nCol1=A Numero\r\n"
          "[schema.ini]\r\nFormat=CSVDelimited\r\n");
    grava(Dir.File("ruim.csv"), "a\n");
    // Opening the folder must succeed despite the unusable sections; they raise when Layout is
    // asked for their file.
    TPasta pasta(Dir.Path().string());
    std::optional<TLayout> contatos = pasta.Layout("CONTATOS.csv");
    ASSERT_TRUE(contatos);
    EXPECT_EQ(contatos->Arquivo, Dir.File("Contatos.csv"));
    EXPECT_TRUE(contatos->TemSecao);
    EXPECT_EQ(contatos->Delimitador, ';');
    std::optional<TLayout> exportacao = pasta.Layout("export.txt");
    ASSERT_TRUE(exportacao);
    EXPECT_FALSE(exportacao->Cabecalho);
    std::optional<TLayout> produtos = pasta.Layout("produtos.csv");
    ASSERT_TRUE(produtos);
    EXPECT_EQ(produtos->Arquivo, Dir.File("PRODUTOS.CSV"));
    // A file without a section still gets a layout, built from the defaults, and TemSecao tells
    // the two apart.
    EXPECT_FALSE(produtos->TemSecao);
    // Neither a file nor a section has this name, so the answer is an empty optional; a section
    // without its file raises instead.
    EXPECT_FALSE(pasta.Layout("nenhum.csv"));
    // A section for a file the folder does not hold, and a section that
    // cannot be used, fail only the file they are about.
    try {
        pasta.Layout("faltando.csv");
        ADD_FAILURE() << "a section naming a missing file was taken";
    } catch (const EArquivoCSV& e) {
        EXPECT_NE(e.Message().find("[faltando.csv] nomeia um arquivo que não está na pasta"), std::string::npos)
            << e.Message();
        EXPECT_NE(e.Message().find("Schema.INI"), std::string::npos) << e.Message();
    }
    EXPECT_THROW(pasta.Layout("ruim.csv"), EArquivoCSV);
    EXPECT_THROW(TPasta(Dir.File("nenhuma")), EArquivoCSV);
}

TEST_F(LeitorCSVTest, AFailureOfTheReceiverPassesOnAndStopsTheReading) {
    // Records the row first and throws afterwards, so the row that fails is counted as well.
    struct TRecusa : TColeta {
        void Linha(const TValor* valores, size_t quantidade) override {
            TColeta::Linha(valores, quantidade);
            if (Linhas.size() == 2) {
                throw Exception("disco cheio");
            }
        }
    } recusa;
    grava(Dir.File("r.csv"), "A\n1\n2\n3\n4\n");
    EXPECT_THROW(LeitorCSV::Le(LeLayout(Dir.File("r.csv")), recusa), Exception);
    // Exactly two: with four rows in the file, a reader that went on after the exception would
    // have delivered more.
    EXPECT_EQ(recusa.Linhas.size(), 2u);
}

TEST_F(LeitorCSVTest, AMissingFileIsRefused) {
    std::string caminho = Dir.File("nada.csv");
    // A missing file does not hinder the layout; the refusal comes when Le tries to open it.
    TLayout layout = LeLayout(caminho);
    TColeta c;
    try {
        LeitorCSV::Le(layout, c);
        ADD_FAILURE();
    } catch (const EArquivoCSV& e) {
        EXPECT_NE(e.Message().find("nada.csv\": não foi possível abrir"), std::string::npos) << e.Message();
    }
}

TEST_F(LeitorCSVTest, ScrambledFilesAreReadOrRefusedNeverMore) {
    // Quotes, delimiters, line breaks, blanks and bytes of every code page
    // in random order: each file reads, with every row as wide as the
    // columns, or is refused with EArquivoCSV; nothing else happens.
    const char alfabeto[] = "\"\";;,\r\n\n ab\t\xC3\xA7\x80\xFF";
    // Two sections leave the columns to the header and the scan; the third fixes three columns, so
    // wider and narrower rows both have to be fitted to them.
    const char* schemas[] = {
        "[r.csv]\nFormat=Delimited(;)\nCharacterSet=UTF-8\n",
        "[r.csv]\nFormat=Delimited(;)\nCharacterSet=OEM\nMaxScanRows=0\n",
        "[r.csv]\nColNameHeader=False\nFormat=TabDelimited\nCol1=A Integer\nCol2=B Date\nCol3=C Char\n",
    };
    // A fixed seed makes the same 300 files on each run, so a failure can be repeated.
    uint32_t semente = 12345;
    auto proximo = [&semente] {
        // Unsigned arithmetic wraps by definition, so the overflow is harmless. The upper 16 bits
        // are used because the low bits of such a generator repeat after short periods.
        semente = semente * 1103515245u + 12345u;
        return semente >> 16;
    };
    int lidos = 0, recusados = 0;
    for (int vez = 0; vez < 300; ++vez) {
        std::string conteudo;
        // Lengths run from 0 to 399, so an empty file can come up too.
        size_t tamanho = proximo() % 400;
        for (size_t i = 0; i < tamanho; ++i) {
            // The - 1 leaves out the terminating zero of the literal, which would get files
            // refused as not being text.
            conteudo += alfabeto[proximo() % (sizeof alfabeto - 1)];
        }
        try {
            TColeta c = Le("r.csv", conteudo, schemas[vez % 3]);
            for (const auto& linha : c.Linhas) {
                // Short rows have to be filled up and long ones cut, whatever the content.
                ASSERT_EQ(linha.size(), c.Cols.size());
            }
            ++lidos;
        } catch (const EArquivoCSV&) {
            ++recusados;
        }
    }
    // Both counts must be above zero: if every file were read, or every one refused, the test
    // would have exercised just one of the two outcomes.
    EXPECT_GT(lidos, 0);
    EXPECT_GT(recusados, 0);
}
