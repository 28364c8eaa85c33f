#include "domain/masterdata/UContribuinte.h"

#include "domain/masterdata/UDetalheCliente.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

#include <algorithm>

namespace {

constexpr const char* kTabela = "TFisContribuinte";

}  // namespace

void TContribuinte::Load(const TPrimaryKey& primaryKey) {
    TSQLQuery& q = Query();
    if (!UDetalheCliente::AbreLinha(q, kTabela, primaryKey)) {
        return;
    }
    Atividade = uint8_t(q.FieldByName("Atividade").AsInteger());
    SubstitutoTributario = q.FieldByName("SubstitutoTributario").AsString() == "S";
    CreditoOutorgado = q.FieldByName("CreditoOutorgado").AsString() == "S";
    CreditoIcms.Limitado = q.FieldByName("CreditoIcmsLimitado").AsString() == "S";
    CreditoIcms.LimiteMaximo = q.FieldByName("CreditoIcmsLimiteMaximo").AsFloat();
    CreditoIcms.ForcarCalculo = q.FieldByName("CreditoIcmsForcarCalculo").AsString() == "S";
    SegmentosMercadoria = Split(q.FieldByName("SegmentosMercadoria").AsString(), U',');
    ReducaoMVA = q.FieldByName("ReducaoMVA").AsFloat();
    DestinoOperacao = uint8_t(q.FieldByName("DestinoOperacao").AsInteger());
}

void TContribuinte::Save(const TPrimaryKey& primaryKey) {
    TQueryBuilder& b = Builder();
    b.Start(qkUpdateOrInsert, kTabela);
    ApplyPrimaryKey(primaryKey, [](TQueryBuilder& builder, const std::string& column, const Variant& value) {
        builder.AddField(column, value);
    }, b);
    b.AddField("Atividade", int(Atividade));
    b.AddField("SubstitutoTributario", BoolToSN(SubstitutoTributario));
    b.AddField("CreditoOutorgado", BoolToSN(CreditoOutorgado));
    b.AddField("CreditoIcmsLimitado", BoolToSN(CreditoIcms.Limitado));
    b.AddField("CreditoIcmsLimiteMaximo", CreditoIcms.LimiteMaximo);
    b.AddField("CreditoIcmsForcarCalculo", BoolToSN(CreditoIcms.ForcarCalculo));
    b.AddField("SegmentosMercadoria", JoinStrings(SegmentosMercadoria, ","));
    b.AddField("ReducaoMVA", ReducaoMVA);
    b.AddField("DestinoOperacao", int(DestinoOperacao));
    b.Execute();
}

void TContribuinte::AssignTo(TActiveRecordDetail& dest) const {
    auto* other = dynamic_cast<TContribuinte*>(&dest);
    if (other == nullptr) {
        return;
    }
    other->Atividade = Atividade;
    other->SubstitutoTributario = SubstitutoTributario;
    other->CreditoOutorgado = CreditoOutorgado;
    other->CreditoIcms = CreditoIcms;
    other->SegmentosMercadoria = SegmentosMercadoria;
    other->ReducaoMVA = ReducaoMVA;
    other->DestinoOperacao = DestinoOperacao;
}

bool TContribuinte::PertenceAoSegmento(std::string_view codigo) const {
    if (codigo.empty()) {
        return true;
    }
    // An empty list takes every segment.
    if (SegmentosMercadoria.empty()) {
        return true;
    }
    return std::find(SegmentosMercadoria.begin(), SegmentosMercadoria.end(), codigo) != SegmentosMercadoria.end();
}
