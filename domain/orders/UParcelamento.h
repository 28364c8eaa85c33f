#pragma once
// The instalment plan of an order, computed from its payment terms: the
// order rebuilds it whenever its amount to pay changes (Calcula) and spreads
// it again over its instalments when the down payment changes
// (Redistribui). Amounts are floating point, rounded to cents as each rule
// says; the plan's values always add up to the amount.

#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TCondicaoPagto;

struct TParcela {
    uint8_t Forma = 0;      // the terms' main payment form
    std::string Parcela;    // the instalment's number, three digits ("001")
    double Valor = 0;
    TDateTime Vencimento;
};

class TParcelamento {
public:
    // Over the order's terms (not owned).
    explicit TParcelamento(TCondicaoPagto* condicaoPagto);
    ~TParcelamento();
    TParcelamento(const TParcelamento&) = delete;
    TParcelamento& operator=(const TParcelamento&) = delete;

    TCondicaoPagto* CondicaoPagto = nullptr;
    // The sum of the instalments' values.
    double ValorTotal = 0;

    int Count() const { return int(FParcelas.size()); }
    TParcela& GetParcela(int i) const { return *FParcelas.at(size_t(i)); }
    // Appends an instalment; its value counts in ValorTotal.
    TParcela& Adiciona(const TParcela& parcela);
    // No instalments, ValorTotal 0.
    void Clear();
    // The plan for valor, dated from today's local date and the server's
    // clock. Nothing when the plan already covers the amount (within
    // 0.009); an empty plan for terms paid in cash or by card.
    void Calcula(double valor);
    // The same with the dates given: hoje starts the instalments of terms
    // without a date of their own, agora places the windows and weekdays.
    void Calcula(double valor, TDateTime hoje, TDateTime agora);
    // Spreads valor again: indice -1 over every instalment, else the
    // instalments after indice share what those up to it leave. Listed
    // offsets spread the whole amount by their shares, every other split
    // is equal; terms at sight change nothing.
    void Redistribui(int indice, double valor);
    // Appends copies of the other plan's instalments.
    void Copia(const TParcelamento& outro);

private:
    void divideIgualmente(int indice, double valor);
    void divideEmUnidades(int inicio, double resto);
    void dividePorPercentuais(double valor);
    void somaTotal();

    std::vector<std::unique_ptr<TParcela>> FParcelas;
};
