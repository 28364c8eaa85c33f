/*
 * Keeps the notes of the row being imported in one list shared by the whole program, and words
 * refused rows for display.
 */
#include "converter/engine/URecusaLinha.h"

#include "converter/engine/UImportador.h"

#include <utility>

namespace {
std::vector<std::string>& notasDaLinha() {
    static std::vector<std::string> notas;
    return notas;
}
}  // namespace

void AnotaLinha(std::string texto) { notasDaLinha().push_back(std::move(texto)); }

std::vector<std::string> TiraNotasDaLinha() {
    std::vector<std::string> notas;
    // The swap hands over the notes and empties the shared list in one step.
    notas.swap(notasDaLinha());
    return notas;
}

std::string TextoRecusa(const TLinhaRecusada& recusada) {
    if (recusada.Linha == 0) {
        return recusada.Mensagem;
    }
    return recusada.Mensagem + " (linha " + std::to_string(recusada.Linha) + ")";
}
