/*
 * Converts the two coded vehicle fields between enum values and layout codes. Each table is
 * indexed by the enum's number, so one table serves both directions: direct indexing one way, a
 * search through doCodigo the other.
 */
#include "platform/NFeVeiculo.h"

#include <array>

namespace NFeVeiculo {

namespace {

// The order must follow TTipoOperacao: "0" stands last because Outros is 3.
constexpr std::array<std::string_view, 4> CodigosTipoOperacao{"1", "2", "3", "0"};
constexpr std::array<std::string_view, 3> CodigosCondicao{"1", "2", "3"};

// The match is exact, so "01" or an empty text gives nullopt.
template <class E, size_t N>
std::optional<E> doCodigo(const std::array<std::string_view, N>& codigos, std::string_view code) {
    for (size_t i = 0; i < N; ++i) {
        if (codigos[i] == code) {
            return E(i);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string TipoOperacaoToStr(TTipoOperacao value) {
    size_t i = size_t(value);
    return i < CodigosTipoOperacao.size() ? std::string(CodigosTipoOperacao[i]) : std::string();
}

std::optional<TTipoOperacao> StrToTipoOperacao(std::string_view code) {
    return doCodigo<TTipoOperacao>(CodigosTipoOperacao, code);
}

std::string CondicaoVeiculoToStr(TCondicaoVeiculo value) {
    size_t i = size_t(value);
    return i < CodigosCondicao.size() ? std::string(CodigosCondicao[i]) : std::string();
}

std::optional<TCondicaoVeiculo> StrToCondicaoVeiculo(std::string_view code) {
    return doCodigo<TCondicaoVeiculo>(CodigosCondicao, code);
}

}  // namespace NFeVeiculo
