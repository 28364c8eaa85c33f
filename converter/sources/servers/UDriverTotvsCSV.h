#pragma once
// The Totvs system: clients, suppliers, product classes, groups and
// sub-groups, products with their storage address and opening stock, open
// payables and open receivables out of eight of its CSV exports, each
// asked for in turn. Each file's section of schema.ini is made from the
// file's own header line and appended to the folder's schema.ini; each file
// has a text data source of its own.

#include "converter/engine/UDriver.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TSourceConnection;

class TDriverTotvsCSV : public TDriver {
public:
    TDriverTotvsCSV();
    ~TDriverTotvsCSV() override;

    // Opens the eight files in order and offers their imports.
    void Inicializar() override;

    // How the section of one file is written.
    using TGravaSchema = void (TDriverTotvsCSV::*)(const std::string& Arquivo, const std::string& Nome);

    // Asks for the file N.csv, writes its section, makes its data source
    // (N + "CSV") over the folder and answers a connection on it.
    std::unique_ptr<TSourceConnection> AbreArquivoCSV(const std::string& Nome, TGravaSchema GravaSchema);
    // The file question titled Nome, filtered to Nome + ".csv"; no file
    // raises EDriverInitializationError "Arquivo não informado".
    void SelecionaArquivo(const std::string& Nome, std::string& Arquivo);
    // Appends the section of Nome + ".csv", its columns the names of the
    // chosen file's header, to the schema.ini of the file's folder (made
    // when missing). EInOutError when the file cannot be read or schema.ini
    // written.
    void GravaSchema(const std::string& Arquivo, const std::string& Nome);

    // The section for the header line (bytes as the file holds them).
    static std::string Secao(std::string_view Nome, std::string_view Cabecalho);
    // The header's names, split as a comma text after every ";" became ",":
    // an item ends at a comma or at a character from 1 to 32; one that
    // starts with a double quote runs to the closing one (two inside stand
    // for one); blanks around items are skipped; two commas in a row give an
    // empty item, and so does a comma at the very end.
    static std::vector<std::string> NomesDoCabecalho(std::string_view Cabecalho);

    // The files, in the order asked.
    static const std::vector<std::string>& Nomes();

    static const char* const SQLClientes;
    static const char* const SQLFornecedores;
    static const char* const SQLClasses;
    static const char* const SQLGrupos;
    static const char* const SQLSubGrupos;
    static const char* const SQLProdutos;
    static const char* const SQLPagar;
    static const char* const SQLReceber;

private:
    std::vector<std::unique_ptr<TSourceConnection>> FConexoes;
};
