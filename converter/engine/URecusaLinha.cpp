#include "converter/engine/URecusaLinha.h"

#include "converter/engine/UImportador.h"

std::string TextoRecusa(const TLinhaRecusada& recusada) {
    return recusada.Mensagem + " (linha " + std::to_string(recusada.Linha) + ")";
}
