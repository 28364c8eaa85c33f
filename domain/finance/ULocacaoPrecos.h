#pragma once
// The rental prices of an asset: for each of six rental periods (1, 3, 7,
// 10, 15 and 30 days) the price of the whole period billed in advance, on
// return or pro rata. Table TCCUPrecoLocacao, one row per company, asset and
// period; FORMA stores the period's days.

#include "foundation/DovTableRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ULocacaoPrecos {

// The days of each period, by period.
inline constexpr std::array<int, 6> DiasPorPeriodo{1, 3, 7, 10, 15, 30};

// The period of a period's days (3 gives 1 ... 30 gives 5); any other
// number of days, 1 included, gives 0.
uint8_t PeriodoDosDias(int dias);
// The days of a period; 0 for a code outside 0 to 5.
int DiasDoPeriodo(uint8_t periodo);

}  // namespace ULocacaoPrecos

class TPrecoLocacao : public TTableRecord<TPrecoLocacao> {
    DOV_ACTIVE_RECORD(TPrecoLocacao, TTableRecord<TPrecoLocacao>)
public:
    int IdPatrimonio = 0;
    double Devolucao = 0;   // the period's price billed on return
    double ProRata = 0;     // billed pro rata
    double Antecipado = 0;  // billed in advance
    uint8_t Periodo = 0;    // 0 to 5

    // Written with UPDATE OR INSERT matching the company, the asset and the
    // period's days; EMPRESA is the current company's.
    static const TRecordSchema<TPrecoLocacao>& Schema();
};

// The six prices of an asset, one per period 0 to 5 in that order.
class TPrecosLocacao {
public:
    TPrecosLocacao();
    ~TPrecosLocacao();
    TPrecosLocacao(const TPrecosLocacao&) = delete;
    TPrecosLocacao& operator=(const TPrecosLocacao&) = delete;

    int IdPatrimonio = 0;

    // Six entries, periods 0 to 5, all prices 0.
    void Inicializa();
    // The asset's prices of the current company: the six entries back to
    // zero, then each row read into the entry of its period (FORMA as
    // days; a later row of the same period wins). Periods without a row
    // keep zero prices.
    void Carrega(int idPatrimonio);
    // Every entry under IdPatrimonio, saved.
    void Grava();
    // The first entry of the period; nullptr when there is none.
    TPrecoLocacao* Localiza(uint8_t periodo) const;
    TPrecoLocacao& GetItem(size_t index) const { return *FItens.at(index); }
    size_t Count() const { return FItens.size(); }

private:
    std::vector<std::unique_ptr<TPrecoLocacao>> FItens;
};
