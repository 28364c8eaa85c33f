#pragma once
// Another writer taking the key a save has just drawn as the highest plus
// one, and the check that the save copes: DDL for a test database whose
// trigger, on the first INSERTs into a table, first writes a row of the
// same key in a transaction of its own that commits at once. The save's
// own INSERT then collides, and the other row stays, as one another
// connection wrote between the save's reading and its INSERT would.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

// The trigger over tabela: the first vezes INSERTs (rows the trigger writes
// itself not counted) are met by a row of colunas := valores, where valores
// may name the new row's columns as NEW.<column>. Names are the test's own.
std::string ChaveTomada(const std::string& tabela, const std::string& colunas, const std::string& valores,
                        int vezes = 1);

// A record that draws its key as the highest stored plus one.
struct TNovaChave {
    const char* Nome;
    const char* Tabela;
    const char* Chave;    // the key column drawn
    const char* Colunas;  // of the other writer's row
    const char* Valores;  // NEW.<column> names the save's own row
    const char* Tomada;   // a condition that picks the other writer's rows
    std::function<int()> Grava;  // saves a new record and answers its key
    std::string Preparo = {};    // more DDL or rows the save needs
};

// Each case on a database of its own, with the services servicos makes
// living while the save runs, and the first vezes keys taken by another
// writer. One taken: the save succeeds with the next free key, beside the
// other writer's row. Two or more: the save draws twice, then the key
// collision goes on up and nothing of the save's own is written.
void ConfereNovaChave(const std::vector<TNovaChave>& casos, int vezes,
                      const std::function<std::shared_ptr<void>()>& servicos);

}  // namespace TestSupport
