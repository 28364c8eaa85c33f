/*
 * Builds the instalments of an order from its payment terms and shares an amount among them.
 * Calcula first settles the due dates, appending instalments of value zero, and then hands over to
 * Redistribui, which picks the way of splitting and sums the result into ValorTotal. That sum is
 * also the memory of the last calculation: a new call for the same amount leaves the plan alone,
 * so whoever changes the terms has to call Clear first.
 */
#include "domain/orders/UParcelamento.h"

#include "domain/orders/UCondicaoPagto.h"
#include "domain/orders/UPedidoIntf.h"
#include "foundation/DovDateUtils.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovMath.h"
#include "foundation/UParametros.h"
#include "platform/NFeTipos.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// Pads with zeros to three digits: 7 gives "007", while 1000 keeps its four digits.
std::string numeroParcela(int numero) { return SysUtils::Format("%.3d", {numero}); }

// The day of the month clamped to the month's last day: a due day 31 falls
// on the 30th of a 30-day month, 29 to 31 on February's last day.
TDateTime diaDoMes(int ano, int mes, int dia) {
    dia = std::clamp(dia, 1, SysUtils::DaysInAMonth(ano, mes));
    return SysUtils::EncodeDate(ano, mes, dia);
}

}  // namespace

TParcelamento::TParcelamento(TCondicaoPagto* condicaoPagto) : CondicaoPagto(condicaoPagto) {}

TParcelamento::~TParcelamento() = default;

TParcela& TParcelamento::Adiciona(const TParcela& parcela) {
    FParcelas.push_back(std::make_unique<TParcela>(parcela));
    ValorTotal += parcela.Valor;
    return *FParcelas.back();
}

void TParcelamento::Clear() {
    FParcelas.clear();
    ValorTotal = 0;
}

void TParcelamento::Copia(const TParcelamento& outro) {
    for (const auto& parcela : outro.FParcelas) {
        Adiciona(*parcela);
    }
}

void TParcelamento::Calcula(double valor) { Calcula(valor, SysUtils::Date(), ServerNow()); }

void TParcelamento::Calcula(double valor, TDateTime hoje, TDateTime agora) {
    // The tolerance lies just under one cent, so a change of 0.01 rebuilds the plan while floating
    // point noise does not. The terms and dates are not compared here.
    if (std::fabs(ValorTotal - valor) <= 0.009) {
        return;
    }
    Clear();
    const TCondicaoPagto& condicao = *CondicaoPagto;
    if (condicao.FormaPrincipal == fpDinheiro || condicao.FormaPrincipal == fpCartao) {
        return;
    }
    const bool ajustaDiaUtil = Parametro(TParametroEnum::RecControlaDiaUtil).AsBoolean();
    auto vencimento = [ajustaDiaUtil](TDateTime data) {
        return ajustaDiaUtil ? AdjustToBusinessDay(data) : data;
    };
    const TDateTime base = condicao.DataEspecifica != 0 ? condicao.DataPartida : SysUtils::DateOf(hoje);
    auto nova = [&condicao](int numero, TDateTime data) {
        return TParcela{condicao.FormaPrincipal, numeroParcela(numero), 0, data};
    };
    switch (condicao.Tipo) {
        case tcMensal:
            // Every due date counts from base and not from the one before, so a short month or a
            // business day adjustment does not shift the later instalments.
            for (int i = 1; i <= condicao.QtdeParcela; ++i) {
                Adiciona(nova(i, vencimento(SysUtils::IncMonth(base, i))));
            }
            break;
        case tcParcelado: {
            int k = 0;
            for (const TCondicaoParcela& regra : condicao.Parcelas) {
                ++k;
                Adiciona(nova(k, vencimento(TDateTime(base.Value() + regra.Dia))));
            }
            break;
        }
        case tcPeriodico: {
            int ano = 0, mes = 0, dia = 0;
            SysUtils::DecodeDate(agora, ano, mes, dia);
            // The first window holding today's day wins and gives a single instalment. On the
            // 12th, a window from 10 to 20 with VctoDia 5 falls due on the 5th of the next month,
            // as this month's 5th has passed.
            for (const TCondicaoParcela& regra : condicao.Parcelas) {
                if (dia < regra.DoDia || dia > regra.AoDia) {
                    continue;
                }
                TDateTime data = diaDoMes(ano, mes, regra.VctoDia);
                // data is midnight while agora carries the time, so a due day equal to today moves
                // to the next month once the day has begun.
                if (data.Value() < agora.Value()) {
                    int anoSeguinte = mes == 12 ? ano + 1 : ano;
                    int mesSeguinte = mes == 12 ? 1 : mes + 1;
                    data = diaDoMes(anoSeguinte, mesSeguinte, regra.VctoDia);
                }
                Adiciona(nova(1, vencimento(data)));
                break;
            }
            break;
        }
        case tcSemanal: {
            const int d = SysUtils::DayOfWeek(agora);
            // Gives 1 to 7 days, never today: with DiaSemana 6, day 3 waits 3 days, day 7 waits 6
            // and day 6 itself waits 7.
            const int dias = d < condicao.DiaSemana ? condicao.DiaSemana - d : condicao.DiaSemana - d + 7;
            Adiciona(nova(1, TDateTime(SysUtils::DateOf(agora).Value() + dias)));
            break;
        }
        default:
            return;
    }
    Redistribui(-1, valor);
}

void TParcelamento::Redistribui(int indice, double valor) {
    const uint8_t tipo = CondicaoPagto->Tipo;
    if (tipo == tcAVista) {
        return;
    }
    if (tipo == tcMensal || tipo == tcPeriodico || tipo == tcSemanal) {
        divideIgualmente(indice, valor);
    } else if (tipo == tcParcelado) {
        // The listed percentages serve the split of the whole amount; once the first instalments
        // are fixed, the others share the rest equally.
        if (indice == -1) {
            dividePorPercentuais(valor);
        } else {
            divideIgualmente(indice, valor);
        }
    }
    somaTotal();
}

void TParcelamento::somaTotal() {
    ValorTotal = 0;
    for (const auto& parcela : FParcelas) {
        ValorTotal += parcela->Valor;
    }
}

void TParcelamento::divideIgualmente(int indice, double valor) {
    double fixo = 0;
    // With indice -1 this loop does not run, so nothing is held back and the split starts at the
    // first instalment.
    for (int i = 0; i <= indice && i < Count(); ++i) {
        fixo += FParcelas[size_t(i)]->Valor;
    }
    const int inicio = indice == -1 ? 0 : indice + 1;
    double resto = valor - fixo;
    if (inicio >= Count()) {
        return;
    }
    if (Parametro(TParametroEnum::RecAjustaCentavos).AsBoolean()) {
        // Zeroed first because divideEmUnidades adds to the values it finds.
        for (int i = inicio; i < Count(); ++i) {
            FParcelas[size_t(i)]->Valor = 0;
        }
        divideEmUnidades(inicio, resto);
        return;
    }
    for (int k = inicio; k < Count(); ++k) {
        // Dividing what is left by the instalments left carries the rounding forward: 100 over
        // three gives 33.33, and the other two share 66.67.
        double parte = resto / double(Count() - k);
        if (parte < 0) {
            parte = 0;
        }
        const double valorParcela = RoundABNT(parte, 2);
        FParcelas[size_t(k)]->Valor = valorParcela;
        resto -= valorParcela;
    }
}

void TParcelamento::divideEmUnidades(int inicio, double resto) {
    // Held to cents from the start: a remainder below half a cent would
    // round to no amount and never run out.
    resto = RoundABNT(resto, 2);
    const int quantas = Count() - inicio;
    while (resto > 0) {
        // 100.50 over three: 33 each leaves 1.50; the next round's part is raised to 1, so the
        // first gets 1 and the second 0.50, ending at 34, 33.50 and 33.
        double parte = std::trunc(resto / quantas);
        if (parte <= 0) {
            parte = 1;
        }
        for (int i = inicio; i < Count() && resto > 0; ++i) {
            const double quantia = RoundABNT(std::min(parte, resto), 2);
            FParcelas[size_t(i)]->Valor += quantia;
            resto = RoundABNT(resto - quantia, 2);
        }
    }
}

void TParcelamento::dividePorPercentuais(double valor) {
    double restoPct = 100;
    double resto = valor;
    const std::vector<TCondicaoParcela>& regras = CondicaoPagto->Parcelas;
    for (size_t k = 0; k < regras.size() && k < FParcelas.size(); ++k) {
        // Each share is taken from what remains, so shares adding up to 100 leave the last one the
        // rounding: 10.01 at 33, 33 and 34 gives 3.30, 3.30 and 3.41.
        double valorParcela = restoPct > 0 ? resto * regras[k].Rateio / restoPct : 0;
        valorParcela = RoundDecimals(valorParcela, 2);
        FParcelas[k]->Valor = valorParcela;
        resto -= valorParcela;
        restoPct -= regras[k].Rateio;
    }
    if (!Parametro(TParametroEnum::RecAjustaCentavos).AsBoolean() || FParcelas.empty()) {
        return;
    }
    // The cents of all instalments move to the first one: 3.30, 3.30 and 3.41 become 4.01, 3 and
    // 3.
    double fracoes = 0;
    for (const auto& parcela : FParcelas) {
        const double inteiro = std::trunc(parcela->Valor);
        fracoes += parcela->Valor - inteiro;
        parcela->Valor = inteiro;
    }
    FParcelas.front()->Valor += RoundABNT(fracoes, 2);
}
