#pragma once
// CSV files read as the text ODBC driver reads them: each file's layout
// from the schema.ini of its folder, the rows parsed by libcsv, every value
// converted to UTF-8 text or to its column's type.
//
// schema.ini holds one section per file, named after the file (the first
// section whose name equals the file's name without regard to case). Keys:
//   ColNameHeader=True|False        the first record holds the names (True)
//   Format=CSVDelimited | TabDelimited | Delimited(x)
//                                   "," (the default), a tab, or x
//   CharacterSet=OEM | ANSI | UTF-8  code page 850, Windows-1252 (the
//                                   default) or UTF-8; also 850, 1252, 65001
//   ColN=name type [Width n]        the columns by position, the name in
//                                   double quotes when it has blanks; types
//                                   Char/Text, Memo/LongChar, Integer, Short,
//                                   Long, Byte, Single, Double/Float, Currency,
//                                   Date/DateTime, Bit
//   MaxScanRows=n                   records looked at for the number of
//                                   columns and their types when no ColN
//                                   names them (0: all; 25 when not given)
//   DateTimeFormat=fmt              dates as fmt (d dd m mm yy yyyy h hh n nn
//                                   s ss; "mm" after an hour means minutes);
//                                   without it "dd/mm/yyyy" or "yyyy-mm-dd",
//                                   either with an optional time
//   DecimalSymbol=c                 the decimal mark of the numbers (the
//                                   other of "," and "." groups thousands);
//                                   without it the last of the two when both
//                                   are written, else the one written once
// Other keys are ignored; schema.ini itself is Windows-1252 text. A file
// without a section: a header, "," between fields, Windows-1252.
//
// Without ColN the columns are typed as the text driver guesses them: each
// gets the narrowest type that every non-empty value of the records
// examined (MaxScanRows) fits: Integer when all are whole numbers in the
// range of a Long, else Double when all are numbers (DecimalSymbol when
// given), else Date when all are dates (DateTimeFormat when given), else
// text; a column with no value there is text. So "05" and "5" are both 5.
//
// Columns are named by ColN, else by the header (a "." in a header name
// becomes "#", as the text driver names them; an empty one "Fn"), else
// "F1".."Fn"; header names go on past the last ColN. A name that repeats
// gets a number ("Telefone", "Telefone2"). Whole numbers of every integer
// type are read in 64 bits.
// An empty field is NULL, and so is a typed field whose text is not of the
// column's type. Fields past the last column are not read.
//
// A bad file raises EArquivoCSV naming the file and, where it applies, the
// line or byte: a quote never closed, a byte 0 (the file is no text), a
// byte sequence that is not UTF-8 in a UTF-8 file, a section with an
// unknown type, format or character set, a schema.ini section naming a file
// the folder does not hold. No row is handed on from a file that fails
// before the rows are read; one that fails while they are read has handed
// on the rows before the fault, so the receiver drops what it got (see Le;
// Encena stages a file whole or not at all).

#include "platform/SourceConnection.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TIniFile;
class TStagingDatabase;

// A CSV file, or the schema.ini that describes it, that cannot be read: a
// failure of the source it belongs to.
class EArquivoCSV : public ESourceDatabaseError {
public:
    EArquivoCSV(std::string message, std::string arquivo, int linha = 0)
        : ESourceDatabaseError(std::move(message)), Arquivo(std::move(arquivo)), Linha(linha) {}
    std::string Arquivo;  // the file's path
    int Linha;            // 1-based line of the fault; 0 when none applies
};

namespace LeitorCSV {

enum class TTipoColuna {
    Texto,    // Char, Text (Width n characters)
    Memo,     // Memo, LongChar
    Inteiro,  // Byte, Short, Integer, Long: whole numbers, 64 bits
    Real,     // Single, Double, Float: double
    Moeda,    // Currency: fixed point, four decimals
    Data,     // Date, DateTime: days since 1899-12-30, time as the fraction
    Logico,   // Bit: 1/0, -1, True/False, Yes/No
};

enum class TCodigoPagina { OEM850, Ansi1252, Utf8 };

struct TColuna {
    std::string Nome;
    TTipoColuna Tipo = TTipoColuna::Texto;
    int Largura = 255;  // characters, for texts
};

struct TLayout {
    std::string Arquivo;  // the file's path
    bool Cabecalho = true;
    char Delimitador = ',';
    TCodigoPagina CodigoPagina = TCodigoPagina::Ansi1252;
    int MaxScanRows = 25;
    std::string FormatoData;  // "" : the default forms
    char SimboloDecimal = 0;  // 0: "," or "."
    // From ColN, in order; empty when the section names none (the header or
    // the rows give them when the file is read).
    std::vector<TColuna> Colunas;
    bool TemSecao = false;  // schema.ini has a section for the file
};

// The layout of a file from the schema.ini of its folder (none there: the
// defaults). EArquivoCSV for a section that cannot be used.
TLayout LeLayout(const std::string& arquivo);

// A folder of CSV files as a text source reads it: a file is found by its
// name without regard to case, with the layout its schema.ini gives it.
class TPasta {
public:
    // Lists the folder and reads its schema.ini; EArquivoCSV when the
    // folder cannot be read.
    explicit TPasta(std::string pasta);
    ~TPasta();
    TPasta(const TPasta&) = delete;
    TPasta& operator=(const TPasta&) = delete;

    const std::string& Caminho() const { return FPasta; }
    // The layout of the file named nome; nothing when the folder has no
    // such file and schema.ini no section for it. EArquivoCSV when a
    // section names it and the folder does not hold it, or when its
    // section cannot be used.
    std::optional<TLayout> Layout(std::string_view nome) const;

private:
    std::string FPasta;
    std::map<std::string, std::string> FArquivos;  // folded name -> name in the folder
    std::unique_ptr<TIniFile> FSchema;
};

// A value of one field, as its column's type gives it.
struct TValor {
    bool Nulo = true;
    std::string_view Texto;  // Texto and Memo: UTF-8, valid until the next row
    int64_t Inteiro = 0;     // Inteiro; Logico 0 or 1; Moeda scaled by 10000
    double Real = 0;         // Real; Data as the day number
};

// Who receives the rows of a file.
class IDestino {
public:
    virtual ~IDestino() = default;
    // Once, before the first row: the columns as the file's rows give them.
    virtual void Colunas(const std::vector<TColuna>& colunas) = 0;
    // Each record in file order, one value per column.
    virtual void Linha(const TValor* valores, size_t quantidade) = 0;
};

// Reads the file's records into destino. On EArquivoCSV destino may have
// had some rows: a receiver that must not keep half a file drops them.
// Answers the number of rows handed on.
size_t Le(const TLayout& layout, IDestino& destino);

// Stages the file into db as the table tabela, its columns typed as the
// layout gives them (whole numbers 64 bits, Bit as Boolean, dates as
// date-times): the whole file, or on any failure nothing of it.
void Encena(TStagingDatabase& db, const TLayout& layout, const std::string& tabela);

// The conversions of the fields, one rule for every file.
// Whole number (a decimal text with nothing after its mark but zeros too).
bool LeInteiro(std::string_view texto, char simboloDecimal, int64_t& valor);
bool LeReal(std::string_view texto, char simboloDecimal, double& valor);
bool LeMoeda(std::string_view texto, char simboloDecimal, int64_t& escalado);
bool LeData(std::string_view texto, std::string_view formato, double& dia);
bool LeLogico(std::string_view texto, bool& valor);

// Text of a single-byte code page (850 or 1252) as UTF-8.
void ParaUtf8(TCodigoPagina pagina, std::string_view bytes, std::string& saida);

}  // namespace LeitorCSV
