#pragma once
// "Arquivo *.csv": prepares the folder of a chosen CSV file for reading as a
// text data source. It writes its fixed schema.ini into the folder and the
// user data source "ArquivoCSV" over it, and offers no import.

#include "converter/engine/UDriver.h"

#include <string>

class TDriverCSV : public TDriver {
public:
    // Asks for the file, writes schema.ini beside it and the data source.
    void Inicializar() override;

    // The file question (no title, the current folder, "Arquivo .csv|*.csv");
    // no file raises EDriverInitializationError "Arquivo não informado".
    void SelecionaArquivo(std::string& Arquivo);
    // Replaces pasta's schema.ini (pasta ends in a path delimiter) with the
    // fixed layout; EInOutError when it cannot be written, the old file then
    // left as it was.
    static void GravaSchema(const std::string& pasta);

    static const char* const Filtro;
    static const char* const NomeDSN;
    // schema.ini as written, lines ended by CR LF.
    static const char* const Schema;
};
