/*
 * Merges list items pairwise in place, leaving nullptr in emptied positions until the final erase.
 */
#include "domain/masterdata/UAgrupaItensDaLista.h"

namespace UAgrupaItensDaLista {

void Agrupa(std::vector<void*>& itens, const std::function<void*(void*, void*)>& agrupa,
            const std::function<void(void*)>& libera) {
    const size_t count = itens.size();
    if (count < 2) {
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = 0; j < count; ++j) {
            // Read again for each j, since a merge replaces item i: when A and B give M, C is next
            // offered to M. The a == b test also skips one pointer listed twice.
            void* a = itens[i];
            void* b = itens[j];
            if (a == nullptr || b == nullptr || a == b) {
                continue;
            }
            void* agrupado = agrupa(a, b);
            if (agrupado == nullptr) {
                continue;
            }
            itens[i] = agrupado;
            itens[j] = nullptr;
            if (libera) {
                if (agrupado != a) {
                    libera(a);
                }
                if (agrupado != b) {
                    libera(b);
                }
            }
        }
    }
    std::erase(itens, nullptr);
}

}  // namespace UAgrupaItensDaLista
