#pragma once
// The Bom Controle system: clients, suppliers and products out of its three
// CSV exports (clientes.csv, fornecedores.csv, produtos.csv: comma
// separated, UTF-8, a header line) in one folder. Each file is checked
// before anything is offered (strict UTF-8, the number of columns its
// layout has), copied into the work folder "_vorn_vdr" inside the chosen
// one (made readable by its user only, or taken when it is a real folder of
// the user's) in the ANSI code page, and read there by column position through the
// schema.ini the driver writes beside the copies.

#include "converter/engine/UDriver.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TIniFile;
class TSourceConnection;

class TDriverBomControle : public TDriver {
public:
    TDriverBomControle();
    ~TDriverBomControle() override;

    // Asks for the folder, checks and copies the three files, writes the
    // schema and offers clients, suppliers and products.
    void Inicializar() override;

    // The folder question; none raises EDriverInitializationError "Nenhuma
    // pasta foi selecionada!", a missing file "Arquivo <name> nao encontrado
    // na pasta selecionada!". Pasta ends in a path delimiter.
    void EscolhePasta(std::string& Pasta);
    // Checks the file of the chosen folder (a byte-order mark dropped,
    // strict UTF-8, the header's column count) and writes its ANSI copy
    // into the work folder.
    void RecodificaArquivo(const std::string& NomeArquivo, int ColunasEsperadas);
    // Replaces the work folder's schema.ini with one section per file.
    void GravaSchema();
    static void GravaSecaoSchema(TIniFile& Ini, const std::string& NomeArquivo, int Colunas);
    // A connection on the text data source of that name over the work
    // folder (written here).
    TSourceConnection* CriaConexao(const std::string& NomeDSN);

    std::string Pasta;          // the chosen folder, with a trailing delimiter
    std::string PastaTrabalho;  // Pasta + "_vorn_vdr/"

    static const char* const TituloPasta;
    static const char* const SubpastaTrabalho;
    static const char* const SQLClientes;
    static const char* const SQLFornecedores;
    static const char* const SQLProdutos;

private:
    std::vector<std::unique_ptr<TSourceConnection>> FConexoes;
};

namespace UDriverBomControle {

// The three files in the order they are checked, with their columns.
struct TArquivoBomControle {
    std::string_view Nome;
    int Colunas;
};
inline constexpr TArquivoBomControle Arquivos[] = {
    {"clientes.csv", 28},
    {"fornecedores.csv", 33},
    {"produtos.csv", 22},
};

// The text up to its first CR LF, else up to its first LF, else all of it.
std::string_view PrimeiraLinha(std::string_view texto);
// 0 for an empty line; else 1 plus the commas outside double quotes.
int ContaColunasCSV(std::string_view linha);
// Empty, or well-formed UTF-8 (overlong forms, surrogates and code points
// past U+10FFFF refused).
bool EhUTF8Valido(std::string_view bytes);
// Creates or replaces the file with the bytes, readable by its user only
// (mode 0600); EInOutError when it cannot, or when a link or another
// user's file stands at its name.
void GravaArquivoBinario(const std::string& arquivo, std::string_view bytes);

}  // namespace UDriverBomControle
