#pragma once
// Card brands as the fiscal documents' card group codes them (the brand of a
// card payment), with their display names.

#include <cstdint>
#include <string_view>

enum TpcnBandeiraCartao : uint8_t {
    bcVisa,
    bcMasterCard,
    bcAmericanExpress,
    bcSorocred,
    bcDinersClub,
    bcElo,
    bcHipercard,
    bcAura,
    bcCabal,
    bcAlelo,
    bcBanesCard,
    bcCalCard,
    bcCredz,
    bcDiscover,
    bcGoodCard,
    bcGreenCard,
    bcHiper,
    bcJcB,
    bcMais,
    bcMaxVan,
    bcPolicard,
    bcRedeCompras,
    bcSodexo,
    bcValeCard,
    bcVerocheque,
    bcVR,
    bcTicket,
    bcOutros,  // no particular brand
};

namespace NFeBandeiraCartao {

inline constexpr int Quantidade = int(bcOutros) + 1;

// A stored ordinal that names a brand (0 to 27).
constexpr bool EhValida(int ordinal) { return ordinal >= 0 && ordinal < Quantidade; }

// "Visa", "MasterCard", ... "Outros"; empty for an ordinal that names no
// brand.
std::string_view Descricao(int ordinal);

}  // namespace NFeBandeiraCartao
