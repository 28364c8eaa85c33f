/*
 * Maps a taxpayer profile to its table columns and answers whether a goods segment applies to it.
 * The segment list lives in one text column, joined on writing and split on reading, and
 * PertenceAoSegmento searches the resulting list.
 */
#include "domain/masterdata/UContribuinte.h"

#include "foundation/DovStrUtils.h"

#include <algorithm>

const TRecordSchema<TContribuinte>& TContribuinte::Schema() {
    using C = TContribuinte;
    // Three columns reach into the nested CreditoIcms value. Segments "A" and "B" are stored as
    // "A,B", so a code must not contain a comma itself.
    static const TRecordSchema<C> schema{
        "TFisContribuinte",
        {Col("Atividade", &C::Atividade), Col("SubstitutoTributario", &C::SubstitutoTributario),
         Col("CreditoOutorgado", &C::CreditoOutorgado),
         Col("CreditoIcmsLimitado", &C::CreditoIcms, &TCreditoIcms::Limitado),
         Col("CreditoIcmsLimiteMaximo", &C::CreditoIcms, &TCreditoIcms::LimiteMaximo),
         Col("CreditoIcmsForcarCalculo", &C::CreditoIcms, &TCreditoIcms::ForcarCalculo),
         Col("SegmentosMercadoria", &C::SegmentosMercadoria,
             [](const std::vector<std::string>& partes) { return JoinStrings(partes, ","); },
             [](const std::string& texto) { return Split(texto, U','); }),
         Col("ReducaoMVA", &C::ReducaoMVA), Col("DestinoOperacao", &C::DestinoOperacao)}};
    return schema;
}

bool TContribuinte::PertenceAoSegmento(std::string_view codigo) const {
    if (codigo.empty()) {
        return true;
    }
    // An empty list takes every segment.
    if (SegmentosMercadoria.empty()) {
        return true;
    }
    // The comparison is exact: case and surrounding spaces count.
    return std::find(SegmentosMercadoria.begin(), SegmentosMercadoria.end(), codigo) != SegmentosMercadoria.end();
}
