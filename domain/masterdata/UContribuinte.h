#pragma once
// A client's ICMS taxpayer profile: one row of TFisContribuinte under the
// client's key, reached through the client's details. The tax rules of
// documents read it through the client's recipient interface; purchase
// invoices ask it whether the client belongs to a goods segment.

#include "foundation/DovActiveCollection.h"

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

class TContribuinte : public TActiveRecordDetail {
    DOV_CLASS(TContribuinte, TActiveRecordDetail)
public:
    uint8_t Atividade = 0;
    bool SubstitutoTributario = false;
    bool CreditoOutorgado = true;
    TCreditoIcms CreditoIcms;
    std::vector<std::string> SegmentosMercadoria;
    double ReducaoMVA = 0;
    uint8_t DestinoOperacao = 0;

    // The owner's row; without one the fields keep their values.
    void Load(const TPrimaryKey& primaryKey) override;
    // UPDATE OR INSERT by the table's primary key.
    void Save(const TPrimaryKey& primaryKey) override;
    void AssignTo(TActiveRecordDetail& dest) const override;

    // True for an empty code, for one of the segments, and for every code
    // while the list is empty.
    bool PertenceAoSegmento(std::string_view codigo) const;
};
