/*
 * Exercises AgrupaItensDaLista, which offers the items of a list to a callback two at a time and
 * merges a pair when the callback answers with an object. A null answer means no merge; otherwise
 * the answer takes the place of the first item and the second leaves the list. The payments count
 * themselves through a shared int, so each test can tell from the live count whether the list
 * freed exactly what it lost. The third argument is a context value handed unchanged to the
 * callback.
 */
#include "domain/masterdata/UAgrupaItensDaLista.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A payment that counts the live ones.
struct TPagamento {
    // The counter is only pointed to, so it must outlive each payment; the tests declare it before
    // the list for that reason.
    explicit TPagamento(std::string nome, int* vivos) : Nome(std::move(nome)), Vivos(vivos) { ++*Vivos; }
    ~TPagamento() { --*Vivos; }
    std::string Nome;
    int* Vivos;
};

// Records the names in call order. Names are copied rather than pointers, since a merged payment
// may be freed before the test compares.
struct TChamadas {
    std::vector<std::pair<std::string, std::string>> Pares;
};

// Reads through each pointer without a null check, so a slot left empty by a merge would break the
// test instead of passing unnoticed.
std::vector<std::string> Nomes(const TObjectListNoARC<TPagamento>& lista) {
    std::vector<std::string> nomes;
    for (TPagamento* p : lista) {
        nomes.push_back(p->Nome);
    }
    return nomes;
}

}  // namespace

TEST(AgrupaItensDaLista, AListOfOneItemNeverCallsTheCallback) {
    int vivos = 0;
    TObjectListNoARC<TPagamento> lista;
    lista.Add(new TPagamento("A", &vivos));
    int chamadas = 0;
    // The comma expression counts the call and then answers null. The final 0 is the context,
    // which this callback receives as an int and ignores.
    AgrupaItensDaLista(lista, [&](int, TPagamento*, TPagamento*) -> TPagamento* { return ++chamadas, nullptr; }, 0);
    EXPECT_EQ(chamadas, 0);
    EXPECT_EQ(Nomes(lista), std::vector<std::string>{"A"});
}

TEST(AgrupaItensDaLista, NoMergeCallsEveryOrderedPairOfDifferentItems) {
    int vivos = 0;
    TObjectListNoARC<TPagamento> lista;
    for (const char* n : {"A", "B", "C"}) {
        lista.Add(new TPagamento(n, &vivos));
    }
    TChamadas chamadas;
    AgrupaItensDaLista(
        lista,
        [](TChamadas* c, TPagamento* a, TPagamento* b) -> TPagamento* {
            c->Pares.emplace_back(a->Nome, b->Nome);
            return nullptr;
        },
        &chamadas);
    // Both (A, B) and (B, A) are expected: a callback may treat its two arguments differently, so
    // three items give 3 x 2 = 6 calls, with the first item changing slowest.
    std::vector<std::pair<std::string, std::string>> esperados{{"A", "B"}, {"A", "C"}, {"B", "A"},
                                                               {"B", "C"}, {"C", "A"}, {"C", "B"}};
    EXPECT_EQ(chamadas.Pares, esperados);
    EXPECT_EQ(Nomes(lista), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(vivos, 3);
}

TEST(AgrupaItensDaLista, MergesReplaceItemIAndDropItemJFreeingWhatTheOwningListLoses) {
    struct Caso {
        std::string Nome;
        std::string Resposta;  // what merging A and B answers: "novo", "i" or "j"
        std::vector<std::string> Esperado;
    } casos[] = {
        {"a new object", "novo", {"A+B", "C"}},
        {"item i itself", "i", {"A", "C"}},
        {"item j itself", "j", {"B", "C"}},
    };
    for (const auto& caso : casos) {
        // Declared outside the inner block so that it is still there after the list is destroyed
        // and the count can be checked for zero.
        int vivos = 0;
        {
            TObjectListNoARC<TPagamento> lista;
            for (const char* n : {"A", "B", "C"}) {
                lista.Add(new TPagamento(n, &vivos));
            }
            TChamadas chamadas;
            AgrupaItensDaLista(
                lista,
                [&](TChamadas* c, TPagamento* a, TPagamento* b) -> TPagamento* {
                    c->Pares.emplace_back(a->Nome, b->Nome);
                    // Only the pair (A, B) merges. The later pairs answer null, so the calls
                    // recorded after it show how the walk continues over a changed list.
                    if (a->Nome != "A" || b->Nome != "B") {
                        return nullptr;
                    }
                    if (caso.Resposta == "i") {
                        return a;
                    }
                    if (caso.Resposta == "j") {
                        return b;
                    }
                    // The new payment raises the count to 4; the list then takes it over and must
                    // free both A and B, which brings the count back to 2.
                    return new TPagamento("A+B", &vivos);
                },
                &chamadas);
            EXPECT_EQ(Nomes(lista), caso.Esperado) << caso.Nome;
            // Two remain in each case. When the answer is item j, A is freed and B must survive
            // the move into A's place; when it is item i, only B is freed.
            EXPECT_EQ(vivos, 2) << caso.Nome;
            // The merged object stands for item i; the emptied item is not offered again.
            std::string m = caso.Esperado[0];
            std::vector<std::pair<std::string, std::string>> esperados{{"A", "B"}, {m, "C"}, {"C", m}};
            EXPECT_EQ(chamadas.Pares, esperados) << caso.Nome;
        }
        EXPECT_EQ(vivos, 0) << caso.Nome;
    }
}

TEST(AgrupaItensDaLista, AListThatDoesNotOwnItsItemsFreesNothing) {
    int vivos = 0;
    // These payments live on the stack, so the list is created as non-owning; a list that deleted
    // them would corrupt memory.
    TPagamento a("A", &vivos), b("B", &vivos);
    TObjectListNoARC<TPagamento> lista(false);
    lista.Add(&a);
    lista.Add(&b);
    // Answering x merges B into A, so B leaves the list while both objects stay alive.
    AgrupaItensDaLista(lista, [](int, TPagamento* x, TPagamento*) { return x; }, 0);
    EXPECT_EQ(Nomes(lista), std::vector<std::string>{"A"});
    EXPECT_EQ(vivos, 2);
}

TEST(AgrupaItensDaLista, AFailingCallbackLeavesTheItemsInTheList) {
    int vivos = 0;
    TObjectListNoARC<TPagamento> lista;
    for (const char* n : {"A", "B", "C"}) {
        lista.Add(new TPagamento(n, &vivos));
    }
    EXPECT_THROW(AgrupaItensDaLista(
                     lista,
                     [](int, TPagamento* a, TPagamento* b) -> TPagamento* {
                         if (a->Nome == "B") {
                             throw std::runtime_error("falhou");
                         }
                         // The order of calls is (A, B) with no merge, (A, C) merged into A, then
                         // (B, A), which throws. The failure therefore comes after one merge is
                         // already done.
                         return a->Nome == "A" && b->Nome == "C" ? a : nullptr;
                     },
                     0),
                 std::runtime_error);
    // The merge made before the exception stands, and C's emptied slot is gone even though the
    // walk was cut short.
    EXPECT_EQ(Nomes(lista), (std::vector<std::string>{"A", "B"}));
    // C was freed by the merge, so clearing A and B must bring the count to exactly zero: nothing
    // leaked and nothing freed twice.
    lista.Clear();
    EXPECT_EQ(vivos, 0);
}
