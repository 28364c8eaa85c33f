#include "domain/finance/URegistradora.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace URegistradora {

int EmpresaAtualCodigo() { return EmpresaAtual ? EmpresaAtual->GetCodigo() : 0; }

}  // namespace URegistradora

namespace {

bool TextoSim(TField& field) { return field.AsString() == "S"; }

}  // namespace

void TRegistradora::Initialize() {
    Situacao = true;
    PDV = false;
    Descricao = "REGISTRADORA";
    Empresa = URegistradora::EmpresaAtualCodigo();
}

void TRegistradora::AssignTo(TActiveRecord& dest) const {
    auto* other = dynamic_cast<TRegistradora*>(&dest);
    if (!other) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    other->IdRegistradora = IdRegistradora;
    other->Descricao = Descricao;
    other->UsuarioExclusivo = UsuarioExclusivo;
    other->IdUsuarioPadrao = IdUsuarioPadrao;
    other->Situacao = Situacao;
    other->PDV = PDV;
    other->AlmoxPadrao = AlmoxPadrao;
    other->IdListaProdutos = IdListaProdutos;
    other->IntegradoCtaFinanceira = IntegradoCtaFinanceira;
    other->IntegradoCtaPagar = IntegradoCtaPagar;
    other->IntegradoCtaReceber = IntegradoCtaReceber;
}

void TRegistradora::Limpa() {
    IdRegistradora = 0;
    Descricao.clear();
    IdUsuarioPadrao = 0;
    PDV = false;
}

void TRegistradora::Load(int id) {
    Limpa();
    if (id == 0) {
        return;
    }
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TRegRegistradora WHERE Empresa = :Empresa AND IdRegistradora = :IdRegistradora");
    query.ParamByName("Empresa").SetAsInteger(URegistradora::EmpresaAtualCodigo());
    query.ParamByName("IdRegistradora").SetAsInteger(id);
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Registradora %d não encontrada !!! ", {id}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

void TRegistradora::LoadFromDataSet(TMemDataSet& dataSet) {
    IdRegistradora = dataSet.FieldByName("IdRegistradora").AsInteger();
    Descricao = dataSet.FieldByName("Descricao").AsString();
    UsuarioExclusivo = TextoSim(dataSet.FieldByName("UsuarioExclusivo"));
    IdUsuarioPadrao = dataSet.FieldByName("IdUsuarioPadrao").AsInteger();
    Situacao = dataSet.FieldByName("Situacao").AsInteger() == 1;
    PDV = TextoSim(dataSet.FieldByName("PDV"));
    AlmoxPadrao = dataSet.FieldByName("AlmoxPadrao").AsInteger();
    IdListaProdutos = dataSet.FieldByName("IdListaProdutos").AsInteger();
    IntegradoCtaFinanceira = TextoSim(dataSet.FieldByName("INTEGRADO_CTA_FINANCEIRA"));
    IntegradoCtaPagar = TextoSim(dataSet.FieldByName("INTEGRADO_CTA_PAGAR"));
    IntegradoCtaReceber = TextoSim(dataSet.FieldByName("INTEGRADO_CTA_RECEBER"));
    MarkLoaded();
}

bool TRegistradora::Validate() {
    ErrorList().Clear();
    if (UsuarioExclusivo && IdUsuarioPadrao == 0) {
        ErrorList().Add("É obrigatório informar um usuário para registradora com Usuário Exclusivo");
    }
    return ErrorList().Count() == 0;
}

std::string TRegistradora::ToString() const { return std::to_string(IdRegistradora) + "-" + Descricao; }

TPrimaryKey TRegistradora::GetPrimaryKey() const {
    return MakePrimaryKey({"Empresa", Empresa, "IdRegistradora", IdRegistradora});
}

void TRegistradora::ProximoId() {
    TSQLQuery& query = Query();
    query.SQL().SetText(
        "SELECT MAX(IdRegistradora) AS Id FROM TRegRegistradora WHERE Empresa = :Empresa AND IdRegistradora < 100");
    query.ParamByName("Empresa").SetAsInteger(Empresa);
    OpenDataSet(query);
    std::string maior = query.IsEmpty() ? std::string() : query.FieldByName("Id").AsString();
    ReleaseQuery();
    IdRegistradora = SysUtils::StrToIntDef(SysUtils::Trim(maior), 0) + 1;
}

bool TRegistradora::Save() {
    bool valido = TActiveRecord::Save();
    TQueryBuilder& builder = Builder();
    switch (State) {
        case rsInserting:
            if (IdRegistradora == 0) {
                ProximoId();
            }
            builder.Start(qkInsert, "TRegRegistradora");
            builder.AddField("Empresa", Empresa);
            builder.AddField("IdRegistradora", IdRegistradora);
            break;
        case rsEditing:
            builder.Start(qkUpdate, "TRegRegistradora");
            builder.AddWhere("Empresa", Empresa);
            builder.AddWhere("IdRegistradora", IdRegistradora);
            break;
        case rsDeleting:
            builder.Start(qkDelete, "TRegRegistradora");
            builder.AddWhere("Empresa", Empresa);
            builder.AddWhere("IdRegistradora", IdRegistradora);
            builder.Execute();
            return valido;
        default:
            return valido;
    }
    builder.AddField("Descricao", Descricao);
    builder.AddField("IdUsuarioPadrao", IdUsuarioPadrao);
    builder.AddField("UsuarioExclusivo", UsuarioExclusivo);
    builder.AddField("Situacao", Situacao ? 1 : 0);
    builder.AddField("PDV", PDV);
    builder.AddField("AlmoxPadrao", AlmoxPadrao);
    builder.AddField("IdListaProdutos", IdListaProdutos);
    builder.AddField("Usuario", UsuarioAtual ? UsuarioAtual->Nome : std::string());
    builder.AddField("INTEGRADO_CTA_RECEBER", IntegradoCtaReceber);
    builder.AddField("INTEGRADO_CTA_PAGAR", IntegradoCtaPagar);
    builder.AddField("INTEGRADO_CTA_FINANCEIRA", IntegradoCtaFinanceira);
    builder.Execute();
    return valido;
}
