#pragma once
// The freight of a purchase invoice, as its row of TNFNNota stores it: what
// the invoice states (modality, value, its ICMS rate and amount, and whether
// it is part of the own-ICMS base and of the IPI), the freight paid apart
// from the invoice, and whether each of the two is spread over the items.
// The invoice reads and writes it field by field with its own row.

#include <string>

struct TFreteNota {
    // The NF-e "modFrete" code ("0", "1", "2", "3", "4", "9").
    std::string FreteNotaTipo;
    long double FreteNotaValor = 0;
    long double FreteNotaAliquota = 0;
    long double FreteNotaICMS = 0;
    bool FreteNotaInclusoICMS = false;
    bool FreteNotaInclusoIPI = false;
    bool FreteNotaDistribui = false;
    long double FreteExtra = 0;
    bool FreteExtraDistribui = false;
};

// The modality an invoice of that model code starts with: "9" (no freight)
// for the models "01" and "1B", else none.
std::string FreteNotaTipoDoModelo(const std::string& modelo);
