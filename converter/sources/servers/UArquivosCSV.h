#pragma once
// What the drivers of CSV exports share: the question for one export file,
// the folder it lies in, and the schema.ini that describes the folder's
// files to the text source (written whole, or a section at a time).

#include <span>
#include <string>
#include <string_view>
#include <vector>

class TDriver;

namespace UArquivosCSV {

// The open-file question with the title (the current folder first, the
// filter's first entry); no file raises EDriverInitializationError
// "Arquivo não informado".
std::string PedeArquivo(TDriver& driver, const std::string& titulo, const std::string& filtro);

// The file's folder as an absolute path ending in "/".
std::string PastaDoArquivo(const std::string& arquivo);

// The folder's schema.ini.
std::string CaminhoSchema(const std::string& pasta);

// Replaces the file with the text, whole: it is written into a new file of
// its own beside the old one and renamed over it, so a failure half-way
// leaves the old one as it was (SafeFile). EInOutError when it cannot be
// written, or when a link or another user's file stands at its name: the
// folder is the user's pick, and a link there is never written through.
void SubstituiArquivo(const std::string& caminho, std::string_view texto);
// Appends the text to the file (made when missing), replacing it whole as
// SubstituiArquivo does, with the same refusals.
void AcrescentaArquivo(const std::string& caminho, std::string_view texto);

// "Col<numero>=<nome> <tipo>", ended by CR LF.
std::string LinhaColuna(int numero, std::string_view nome, std::string_view tipo);

// A column of an export as schema.ini types it.
struct TColunaSchema {
    std::string_view Nome;
    std::string_view Tipo;
};
// The type of most columns.
inline constexpr std::string_view TipoTexto = "Char Width 255";
// One LinhaColuna per column, numbered from 1.
std::string LinhasColunas(std::span<const TColunaSchema> colunas);

// The first line of the file as it stands (its CR, if any, kept); an
// empty file gives an empty line. EInOutError when it cannot be read.
std::string PrimeiraLinha(const std::string& arquivo);

// The names of an export's header line, split as a comma text with ";"
// taken for ",": an unquoted name ends at a comma or at a character from
// 1 to 32; one that starts with a double quote runs to the closing one
// (two inside stand for one); blanks around names are skipped; two
// separators in a row give an empty name, and so does one at the very end.
std::vector<std::string> NomesDoCabecalho(std::string_view cabecalho);

// The section that describes schema.ini itself, as the CSV drivers end
// their files: comma-separated, no header.
extern const char* const SecaoDoSchema;

// The text of a schema.ini with the file's section put in: a section of the
// same name (without regard to case) and the closing section of schema.ini
// itself are taken out, the other files' sections kept in their order, then
// the new section and the closing one. So several exports chosen in one
// folder each keep their layout.
std::string ComSecao(std::string_view existente, std::string_view nome, std::string_view secao);

// Puts the section into the folder's schema.ini as ComSecao does (the
// refusals of SubstituiArquivo, a link or another user's file, apply to
// reading the old one too).
void GravaSecao(const std::string& pasta, std::string_view nome, std::string_view secao);

}  // namespace UArquivosCSV
