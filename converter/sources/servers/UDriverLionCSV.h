#pragma once
// The Lion system: its product catalogue out of its product export
// Produto.csv, read as a text source over the file's folder.

#include "converter/engine/UDriver.h"

#include <memory>
#include <string>

class TSourceConnection;

class TDriverLionCSV : public TDriver {
public:
    TDriverLionCSV();
    ~TDriverLionCSV() override;

    // Asks for the file, describes its folder and offers the products.
    void Inicializar() override;

    // The file question (no title, "Arquivo .csv|*.csv"); no file raises
    // EDriverInitializationError "Arquivo não informado".
    void SelecionaArquivo(std::string& Arquivo);
    // Replaces the folder's schema.ini (pasta ends in a path delimiter)
    // with the layout of the export.
    static void GravaSchema(const std::string& pasta);
    // schema.ini as written, lines ended by CR LF.
    static std::string Schema();

    static const char* const Filtro;
    static const char* const SQLProdutos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
