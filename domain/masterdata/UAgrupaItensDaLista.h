#pragma once
// A pairwise merge over an object list: the fiscal documents merge their
// payments with it.

#include "foundation/DovInterfaces.h"

#include <functional>
#include <vector>

namespace UAgrupaItensDaLista {

// The merge over the items in order (nullptr: an emptied position). agrupa
// answers the merged object of two items or nullptr; libera frees an object
// the list loses (none: the list does not own its items).
void Agrupa(std::vector<void*>& itens, const std::function<void*(void*, void*)>& agrupa,
            const std::function<void(void*)>& libera);

}  // namespace UAgrupaItensDaLista

// For every ordered pair of different items still in the list (position i
// from the first to the last, and for each position j from the first to the
// last), the callback is called with (valor, item i, item j). When it
// answers an object, that object takes position i and position j is
// emptied; the merged object stands for item i for the rest of the pass.
// At the end the emptied positions are removed and the others keep their
// order. A list that owns its items frees each object it loses: item i when
// the answer is another object, item j always, except that an answer that
// is item j itself moves it to position i instead of freeing it. A list of
// fewer than two items is left alone.
// agrupa: T* (V valor, T* a, T* b).
template <class T, class F, class V>
void AgrupaItensDaLista(TObjectListNoARC<T>& lista, F agrupa, V valor) {
    if (lista.Count() < 2) {
        return;
    }
    std::vector<void*> itens(lista.begin(), lista.end());
    bool owns = lista.OwnsObjects();
    // The items leave the list unfreed while they are merged, and go back
    // in their order however the merge ends.
    lista.SetOwnsObjects(false);
    lista.Clear();
    lista.SetOwnsObjects(owns);
    auto devolve = [&] {
        for (void* item : itens) {
            if (item != nullptr) {
                lista.Add(static_cast<T*>(item));
            }
        }
    };
    try {
        UAgrupaItensDaLista::Agrupa(
            itens, [&](void* a, void* b) -> void* { return static_cast<T*>(agrupa(valor, static_cast<T*>(a), static_cast<T*>(b))); },
            owns ? std::function<void(void*)>([](void* item) { delete static_cast<T*>(item); }) : nullptr);
    } catch (...) {
        devolve();
        throw;
    }
    devolve();
}
