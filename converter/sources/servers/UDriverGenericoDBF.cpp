#include "converter/sources/servers/UDriverGenericoDBF.h"

#include "converter/engine/UDatabase.h"

#include <string>

const char* const TDriverGenericoDBF::TituloPasta = "Selecione a pasta que contém os arquivos *.dbf";

void TDriverGenericoDBF::Inicializar() {
    std::string pasta;
    SelecionaPasta(TituloPasta, pasta);
    // Opened to show the folder can be read as a database; nothing uses it.
    ConexaoDBF(pasta);
}
