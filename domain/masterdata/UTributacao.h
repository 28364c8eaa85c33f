#pragma once
// The small in-memory objects in which the taxes of one document item are
// computed and carried: a generic tax (code, rate, base, amount), the two
// poverty-fund (FCP) amounts of a tax substitution, and the interstate ICMS
// difference (DIFAL) with its two sides. None of them is persisted by
// itself: the records that own them write their fields into their own
// tables.
//
// Amounts and rates are doubles (rates in percent); roundings are to two
// decimals with halves to even on the scaled value (RoundDecimals), and
// divisions by a divisor that is not positive give 0 (SafeDivide).
//
// The objects are not copyable: Assign copies what each one says it
// copies, which is not always every field.

#include "platform/Currency.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// A tax situation code and its rate (the PIS/COFINS groups).
struct TTributo {
    std::string CST;
    Currency Aliquota;
};

TTributo CriaTributo(std::string_view cst, Currency aliquota);

// A generic tax of an item.
class TTributacao {
public:
    explicit TTributacao(std::string cst = {}) : CST(std::move(cst)) {}
    virtual ~TTributacao() = default;
    TTributacao(const TTributacao&) = delete;
    TTributacao& operator=(const TTributacao&) = delete;

    // Copies CST, Aliquota, Base and Valor; the two Simples Nacional credit
    // fields stay as they are.
    virtual void Assign(const TTributacao& other);

    std::string CST;
    double Aliquota = 0;
    double Base = 0;
    double Valor = 0;
    // Credit amount and rate of a Simples Nacional seller (ICMS only).
    double ValorCreditoSN = 0;
    double AliquotaCreditoSN = 0;
};

// The poverty-fund additional rate (FCP) and its amount.
class TFCP {
public:
    TFCP() = default;
    virtual ~TFCP() = default;
    TFCP(const TFCP&) = delete;
    TFCP& operator=(const TFCP&) = delete;

    virtual void Assign(const TFCP& other);

    double Aliquota = 0;
    double Base = 0;
    double Valor = 0;
};

// The FCP of a tax substitution.
class TFCPST {
public:
    TFCPST() = default;
    virtual ~TFCPST() = default;
    TFCPST(const TFCPST&) = delete;
    TFCPST& operator=(const TFCPST&) = delete;

    // Each part from its counterpart.
    virtual void Assign(const TFCPST& other);

    TFCP Recolhido;  // collected earlier in the chain
    TFCP Devido;     // due on this operation
};

// One side of the interstate ICMS difference. The field names are those of
// the columns the per-item tax record stores them in.
class TDetalheDIFAL {
public:
    TDetalheDIFAL() = default;
    virtual ~TDetalheDIFAL() = default;
    TDetalheDIFAL(const TDetalheDIFAL&) = delete;
    TDetalheDIFAL& operator=(const TDetalheDIFAL&) = delete;

    // Copies every field.
    virtual void Assign(const TDetalheDIFAL& other);

    // ValorOperacao + OutrosEncargos.
    double BaseCalculo() const;
    // BaseCalculo - vRedBCOrigem.
    double BaseCalculoLiquida() const;
    // pICMSDestino + pFCP.
    double AliquotaTotal() const;
    // pICMSOrigem x (1 - pRedBCOrigem / 100).
    double AliquotaEfetiva() const;
    // The origin's ICMS computed inside its own base: vBCSemICMS grossed up
    // by the origin rate, times that rate, rounded to 2 decimals; 0 for a
    // rate of 100 or more.
    double ValorICMSPorDentro() const;
    // vICMSDestino rounded to 2 decimals.
    double ValorDIFAL() const;
    // vICMSOrigem.
    double ValorICMS() const;

    double pICMSOrigem = 0;     // ICMS rate of the origin (interstate rate)
    double vICMSOrigem = 0;     // ICMS amount at the origin
    double pFCP = 0;            // FCP rate of the destination
    double pICMSDestino = 0;    // internal ICMS rate of the destination state
    double vICMSDestino = 0;    // ICMS amount due to the destination state
    double vBCST = 0;           // ST base
    double OutrosEncargos = 0;  // other charges, added to the operation's value
    double ValorOperacao = 0;   // value of the operation
    double pRedBCOrigem = 0;    // base reduction percent at the origin
    double pRedBCDestino = 0;   // base reduction percent at the destination
    double vRedBCOrigem = 0;    // base reduction amount at the origin
    double vBCDestinoRed = 0;   // destination base after its reduction
    double vRedBCDestino = 0;   // base reduction amount at the destination
    double vBCSemICMS = 0;      // base without the ICMS inside it
    double vBCOrigemAjust = 0;  // origin base adjusted
    double vBCDestino = 0;      // destination base
};

// The ICMS collected at the origin.
class TDIFALRecolhido : public TDetalheDIFAL {};

// The ICMS due to the destination state.
class TDIFALDevido : public TDetalheDIFAL {};

// The interstate ICMS difference of one item.
class TDIFAL {
public:
    TDIFAL() = default;
    TDIFAL(const TDIFAL&) = delete;
    TDIFAL& operator=(const TDIFAL&) = delete;

    // Both sides, the three flags and the two amounts.
    void Assign(const TDIFAL& other);

    // ValorDevido - ValorRecolhido rounded to 2 decimals. A negative
    // difference is reported as such, or as 0 while the system parameter
    // DIFAL_IgnoraNEGATIVO is on (read only then).
    double ValorDIFAL() const;

    TDIFALRecolhido Recolhido;
    TDIFALDevido Devido;
    bool Aplicar = false;  // the difference applies to this item
    // The difference is informed by the user: the purchase-invoice
    // computation starts from the stored amounts.
    bool Manual = false;
    // The item's ICMS group is of a substitution kind.
    bool SubstituicaoTributaria = false;
    double ValorRecolhido = 0;  // ICMS already collected
    double ValorDevido = 0;     // ICMS due to the destination
};

namespace UTributacao {

// The company's tax regime (CRT) by its code: "Simples Nacional",
// "Excesso de Receita", "Regime Normal", "MEI".
inline constexpr std::string_view NomesCRT[4] = {"Simples Nacional", "Excesso de Receita", "Regime Normal", "MEI"};
// The tax regime of a document item by its code (0 normal, 1 Simples
// Nacional).
inline constexpr std::string_view NomesRegimeTributario[2] = {"Regime Normal", "Simples Nacional"};

}  // namespace UTributacao
