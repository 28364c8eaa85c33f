#pragma once
// "Sistema Genérico Clipper *.dbf": systems that keep their data in dBase
// tables (programs written in Clipper and the like). The driver asks for the
// folder of the .dbf files and opens it as a dBase database, but offers no
// import: the main window opens without buttons.

#include "converter/engine/UDriver.h"

class TDriverGenericoDBF : public TDriver {
public:
    // Asks for the folder (none: EDriverInitializationError) and opens it
    // with ConexaoDBF; a folder that cannot be opened fails with the
    // connection's own error. The connection is not kept.
    void Inicializar() override;

    static const char* const TituloPasta;
};
