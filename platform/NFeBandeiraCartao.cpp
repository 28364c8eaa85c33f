/*
 * Turns a stored card-brand ordinal into its display name through a fixed table.
 */
#include "platform/NFeBandeiraCartao.h"

#include <array>

namespace NFeBandeiraCartao {

namespace {

// Indexed by ordinal, so the order must follow TpcnBandeiraCartao; a missing entry still compiles,
// leaving an empty name.
constexpr std::array<std::string_view, Quantidade> Nomes{
    "Visa",      "MasterCard", "AmericanExpress", "Sorocred",    "Diners Club", "Elo",    "Hipercard",
    "Aura",      "Cabal",      "Alelo",           "BanesCard",   "CalCard",     "Credz",  "Discover",
    "GoodCard",  "GreenCard",  "Hiper",           "JcB",         "Mais",        "MaxVan", "Policard",
    "RedeCompras", "Sodexo",   "ValeCard",        "Verocheque",  "VR",          "Ticket", "Outros"};

}  // namespace

// The check must precede the cast, which would turn -1 into a huge index.
std::string_view Descricao(int ordinal) { return EhValida(ordinal) ? Nomes[size_t(ordinal)] : std::string_view(); }

}  // namespace NFeBandeiraCartao
