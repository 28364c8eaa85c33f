/*
 * Cuts a memo into owned lines and tests a flag column, keeping no state between calls.
 */
#include "converter/sources/leitura/ULeituraTexto.h"

namespace ULeituraTexto {

std::vector<std::string> Linhas(std::string_view texto) {
    std::vector<std::string> linhas;
    while (!texto.empty()) {
        size_t fim = texto.find('\n');
        std::string_view linha = texto.substr(0, fim);
        if (!linha.empty() && linha.back() == '\r') {
            linha.remove_suffix(1);
        }
        linhas.emplace_back(linha);
        // Without an LF this is the last line; "a\nb\n" leaves through the loop test instead,
        // giving two lines and no empty third.
        if (fim == std::string_view::npos) {
            break;
        }
        texto.remove_prefix(fim + 1);
    }
    return linhas;
}

bool MarcadoComS(std::string_view texto) { return texto == "S"; }

}  // namespace ULeituraTexto
