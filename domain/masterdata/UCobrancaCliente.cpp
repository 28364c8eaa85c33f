#include "domain/masterdata/UCobrancaCliente.h"

#include "domain/masterdata/UDetalheCliente.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

namespace {

constexpr const char* kTabela = "TGerPessoaCobranca";

}  // namespace

TCobrancaCliente::TCobrancaCliente() : BloquearApos(Parametro(TParametroEnum::RecBloquearApos).AsInteger()) {}

void TCobrancaCliente::Load(const TPrimaryKey& primaryKey) {
    TSQLQuery& q = Query();
    if (!UDetalheCliente::AbreLinha(q, kTabela, primaryKey)) {
        return;
    }
    JurosMulta.Diferenciado = q.FieldByName("JuroMultaDiferenciado").AsString() == "S";
    JurosMulta.PercentualJuros = q.FieldByName("PercentualJuros").AsFloat();
    JurosMulta.PercentualMulta = q.FieldByName("PercentualMulta").AsFloat();
    JurosMulta.Carencia = q.FieldByName("JurosReceberCarencia").AsInteger();
    DescontoReceber = q.FieldByName("DescontoReceber").AsString() == "S";
    DescontoReceberValor = q.FieldByName("DescontoReceberValor").AsCurrency();
    BloquearPorAtraso = q.FieldByName("BloquearPorAtraso").AsString() == "S";
    BloquearApos = q.FieldByName("BloquearApos").AsInteger();
}

void TCobrancaCliente::Save(const TPrimaryKey& primaryKey) {
    TQueryBuilder& b = Builder();
    b.Start(qkUpdateOrInsert, kTabela);
    ApplyPrimaryKey(primaryKey, [](TQueryBuilder& builder, const std::string& column, const Variant& value) {
        builder.AddField(column, value);
    }, b);
    b.AddField("DescontoReceber", BoolToSN(DescontoReceber));
    b.AddField("DescontoReceberValor", Variant(DescontoReceberValor));
    b.AddField("JuroMultaDiferenciado", BoolToSN(JurosMulta.Diferenciado));
    b.AddField("PercentualMulta", JurosMulta.PercentualMulta);
    b.AddField("PercentualJuros", JurosMulta.PercentualJuros);
    b.AddField("JurosReceberCarencia", JurosMulta.Carencia);
    b.AddField("BloquearPorAtraso", BoolToSN(BloquearPorAtraso));
    b.AddField("BloquearApos", BloquearApos);
    b.Execute();
}

void TCobrancaCliente::AssignTo(TActiveRecordDetail& dest) const {
    auto* other = dynamic_cast<TCobrancaCliente*>(&dest);
    if (other == nullptr) {
        return;
    }
    other->JurosMulta = JurosMulta;
    other->DescontoReceber = DescontoReceber;
    other->DescontoReceberValor = DescontoReceberValor;
    other->BloquearPorAtraso = BloquearPorAtraso;
    other->BloquearApos = BloquearApos;
}
