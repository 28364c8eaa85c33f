#pragma once
// A client's ICMS taxpayer profile: one row of TFisContribuinte under the
// client's key, reached through the client's details. The tax rules of
// documents read it through the client's recipient interface; purchase
// invoices ask it whether the client belongs to a goods segment.

#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How the ICMS credit of a taxpayer is bounded.
struct TCreditoIcms {
    bool Limitado = false;
    double LimiteMaximo = 0;
    bool ForcarCalculo = false;
};

class TContribuinte : public TTableDetail<TContribuinte> {
    DOV_CLASS(TContribuinte, TTableDetail<TContribuinte>)
public:
    uint8_t Atividade = 0;
    bool SubstitutoTributario = false;
    bool CreditoOutorgado = true;
    TCreditoIcms CreditoIcms;
    std::vector<std::string> SegmentosMercadoria;
    double ReducaoMVA = 0;
    uint8_t DestinoOperacao = 0;

    // Loaded from the owner's row (without one the fields keep their
    // values); saved by UPDATE OR INSERT on the table's primary key. The
    // segments are stored comma-separated.
    static const TRecordSchema<TContribuinte>& Schema();

    // True for an empty code, for one of the segments, and for every code
    // while the list is empty.
    bool PertenceAoSegmento(std::string_view codigo) const;
};
