#include "domain/purchasing/UNotaFiscalEntradaIntf.h"

#include "platform/SysUtils.h"

namespace {

// The position of the first name equal to texto without regard to case;
// -1 when none is.
template <size_t N>
int posicaoSemCaixa(const std::array<std::string_view, N>& nomes, std::string_view texto) {
    for (size_t i = 0; i < N; ++i) {
        if (!nomes[i].empty() && SysUtils::SameText(nomes[i], texto)) {
            return int(i);
        }
    }
    return -1;
}

}  // namespace

TSituacaoNotaEntrada StrToSituacaoNotaEntrada(std::string_view texto) {
    int i = posicaoSemCaixa(NomesSituacaoNotaEntrada, texto);
    return i < 0 ? snAberta : TSituacaoNotaEntrada(i);
}

std::string SituacaoNotaEntradaToStr(int situacao) {
    if (situacao < 0 || situacao >= SituacaoNotaEntradaCount) {
        return {};
    }
    return SysUtils::UpperCase(NomesSituacaoNotaEntrada[size_t(situacao)]);
}

bool ModeloEhAquisicaoServico(int modelo) {
    switch (modelo) {
        case mne06:
        case mne21:
        case mne22:
        case mne28:
        case mne29:
        case mne57:
            return true;
        default:
            return false;
    }
}

TModeloNotaEntrada StrToModeloNotaEntradaDef(std::string_view codigo, bool& found) {
    // The member without a code has an empty entry, which matches nothing.
    int i = posicaoSemCaixa(CodigosModeloNotaEntrada, codigo);
    found = i >= 0;
    return found ? TModeloNotaEntrada(i) : mne01;
}

TModeloNotaEntrada StrToModeloNotaEntrada(std::string_view codigo) {
    bool found = false;
    return StrToModeloNotaEntradaDef(codigo, found);
}

std::string ModeloNotaEntradaToStr(int modelo) {
    if (modelo < 0 || modelo >= ModeloNotaEntradaCount) {
        return {};
    }
    return std::string(CodigosModeloNotaEntrada[size_t(modelo)]);
}

TFinanceiroNota StrToFinanceiroNota(std::string_view texto) {
    int i = posicaoSemCaixa(TextosFinanceiroNota, texto);
    return i < 0 ? fnPendente : TFinanceiroNota(i);
}

void FinanceiroNotaToStr(int financeiro, std::string& texto) {
    if (financeiro < 0 || financeiro >= FinanceiroNotaCount) {
        return;
    }
    texto = TextosFinanceiroNota[size_t(financeiro)];
}

std::string EntradaSaidaNotaToStr(int entradaSaida) {
    switch (entradaSaida) {
        case esnEntrada:
            return "ENTRADA";
        case esnSaida:
            return "SAIDA";
        default:
            return {};
    }
}

TEntradaSaidaNota StrToEntradaSaidaNota(std::string_view texto) {
    return SysUtils::SameText(texto, "SAIDA") ? esnSaida : esnEntrada;
}
