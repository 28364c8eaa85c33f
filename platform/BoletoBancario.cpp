#include "platform/BoletoBancario.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<int, TACBrTipoCobranca>, 13> BancosConhecidos{{
    {1, TACBrTipoCobranca::cobBancoDoBrasil},
    {33, TACBrTipoCobranca::cobSantander},
    {104, TACBrTipoCobranca::cobCaixaEconomica},
    {237, TACBrTipoCobranca::cobBradesco},
    {341, TACBrTipoCobranca::cobItau},
    {41, TACBrTipoCobranca::cobBanrisul},
    {21, TACBrTipoCobranca::cobBanestes},
    {4, TACBrTipoCobranca::cobBancoDoNordeste},
    {70, TACBrTipoCobranca::cobBRB},
    {422, TACBrTipoCobranca::cobBancoSafra},
    {748, TACBrTipoCobranca::cobSicred},
    {756, TACBrTipoCobranca::cobBancoob},
    {77, TACBrTipoCobranca::cobBancoInter},
}};

}  // namespace

EACBrBancoDesconhecido::EACBrBancoDesconhecido(int numero)
    : Exception("Banco " + std::to_string(numero) + " não suportado para cobrança") {}

TACBrTipoCobranca TACBrBoleto::TipoCobrancaDoNumero(int numero) const {
    for (const auto& [codigo, tipo] : BancosConhecidos) {
        if (codigo == numero) {
            return tipo;
        }
    }
    throw EACBrBancoDesconhecido(numero);
}
