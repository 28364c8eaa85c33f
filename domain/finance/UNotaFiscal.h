#pragma once
// Note-number queries over the outgoing fiscal notes (table TNFENota).
//
// These belong to the fiscal layer, which sits above finance; the bank slip
// of a receivable instalment needs the number of its order's note, so the
// query lives here, in finance, where both the slip and the fiscal layer
// can reach it without finance linking a layer above it.

#include <cstdint>

namespace UNotaFiscal {

// The number (nNF) of the order's note that is authorised, cancelled or
// voided; 0 when there is none.
int32_t NumeroNotaDoPedido(int32_t empresa, int32_t idPedido);

}  // namespace UNotaFiscal
