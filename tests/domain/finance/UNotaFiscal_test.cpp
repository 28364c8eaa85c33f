// The number of an order's fiscal note: only notes that reached the
// authority count (authorised, cancelled or voided).
#include "domain/finance/UNotaFiscal.h"

#include "tests/domain/finance/BancosFixture.h"

namespace {

using NotaFiscalTest = BancosTest;

}  // namespace

TEST_F(NotaFiscalTest, TheOrdersNoteNumberCountsOnlyAuthorisedCancelledOrVoidedNotes) {
    const std::pair<const char*, int> casos[] = {
        {"P", 1501}, {"C", 1501}, {"Z", 1501},                             // Autorizada, Cancelada, Inutilizada
        {"R", 0},    {"G", 0},    {"T", 0}, {"D", 0}, {"E", 0}, {"N", 0}, {"A", 0}};
    for (auto [status, numero] : casos) {
        Exec("DELETE FROM TNFENota");
        Exec(std::string("INSERT INTO TNFENota (Empresa, IdNota, Modelo, Serie, nNF, IdPedido, Status) VALUES "
                         "(1, 1, 55, 1, 1501, 40, '") + status + "')");
        // Another company's and another order's notes do not count.
        Exec("INSERT INTO TNFENota (Empresa, IdNota, Modelo, Serie, nNF, IdPedido, Status) VALUES "
             "(2, 1, 55, 1, 77, 40, 'P')");
        Exec("INSERT INTO TNFENota (Empresa, IdNota, Modelo, Serie, nNF, IdPedido, Status) VALUES "
             "(1, 2, 55, 1, 78, 41, 'P')");
        EXPECT_EQ(UNotaFiscal::NumeroNotaDoPedido(1, 40), numero) << status;
    }
    EXPECT_EQ(UNotaFiscal::NumeroNotaDoPedido(1, 99), 0);
}
