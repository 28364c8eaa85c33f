#include "domain/masterdata/UEmpresa.h"

#include "foundation/DovDataSetCopy.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UParametros.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

// Letters and digits of the ASCII range, in order.
std::string letrasEDigitos(std::string_view text) {
    std::string out;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out += c;
        }
    }
    return out;
}

bool simNao(TField& field) { return field.AsString() == "S"; }

// Hands a value to the process-wide registry (none in code that runs without
// one, such as a tool that only reads companies).
void defineParametro(TParametroEnum parametro, const Variant& valor) {
    if (Parametros) {
        Parametros->GetParametro(parametro).SetValor(valor);
    }
}

}  // namespace

std::string CRTToStr(uint8_t crt) {
    switch (crt) {
        case 1:
            return "2";
        case 2:
            return "3";
        case 3:
            return "4";
        default:
            return "1";
    }
}

uint8_t StrToCRT(std::string_view text) {
    if (text == "2") {
        return 1;
    }
    if (text == "3") {
        return 2;
    }
    if (text == "4") {
        return 3;
    }
    return 0;
}

void TEmpresa::Initialize() {
    TActiveRecord::Initialize();
    FEndereco = TEndereco::Create();
}

void TEmpresa::Load(int codigo) {
    TActiveRecord::Load(codigo);
    Codigo = codigo;
    if (codigo == 0) {
        return;
    }
    Query().SQL().SetText(SysUtils::Format("SELECT * FROM TGerEmpresa WHERE Codigo=%d", {codigo}));
    if (!OpenDataSet(Query())) {
        throw ERecordNotFound(SysUtils::Format("Empresa %d não localizada !!!", {codigo}));
    }
    LoadFromDataSet(Query().DataSet());
    ReleaseQuery();
}

void TEmpresa::LoadFromDataSet(TMemDataSet& dataSet) {
    Codigo = dataSet.FieldByName("Codigo").AsInteger();
    RazaoSocial = dataSet.FieldByName("RazaoSocial").AsString();
    NomeFantasia = dataSet.FieldByName("NomeFantasia").AsString();
    CPFCNPJ = letrasEDigitos(dataSet.FieldByName("CpfCnpj").AsString());
    RGIE = dataSet.FieldByName("RGIE").AsString();
    IMunicipal = dataSet.FieldByName("IMunicipal").AsString();
    CNAE = dataSet.FieldByName("CNAE").AsString();
    CRT = StrToCRT(dataSet.FieldByName("CRT").AsString());
    Pessoa = dataSet.FieldByName("Pessoa").AsString();
    Tipo = uint8_t(dataSet.FieldByName("Tipo").AsInteger());
    Ativa = simNao(dataSet.FieldByName("Ativa"));
    CreditoOutorgado = simNao(dataSet.FieldByName("CreditoOutorgado"));
    NumeroUltimoPDV = dataSet.FieldByName("NumeroUltimoPDV").AsInteger();
    CreditoIcmsLimitado = simNao(dataSet.FieldByName("CreditoIcmsLimitado"));
    CreditoIcmsLimiteMaximo = dataSet.FieldByName("CreditoIcmsLimiteMaximo").AsFloat();
    CreditoIcmsForcarCalculo = simNao(dataSet.FieldByName("CreditoIcmsForcarCalculo"));
    Atividade = int8_t(dataSet.FieldByName("Atividade").AsInteger());
    SegmentosMercadoria = Split(dataSet.FieldByName("SegmentosMercadoria").AsString(), U',');

    FEndereco->LoadFromDataSet(dataSet);

    JurosTipo = dataSet.FieldByName("Juros_Tipo").AsInteger();
    JurosCarencia = dataSet.FieldByName("Juros_APartir").AsInteger();
    Juros = dataSet.FieldByName("Juros_Juros").AsFloat();
    Multa = dataSet.FieldByName("Juros_Multa").AsFloat();
    defineParametro(TParametroEnum::GerJurosTipo, JurosTipo);
    defineParametro(TParametroEnum::GerJurosCarencia, JurosCarencia);
    defineParametro(TParametroEnum::GerJuros, Juros);
    defineParametro(TParametroEnum::GerMulta, Multa);
}

bool TEmpresa::Save() {
    TQueryBuilder& builder = Builder();
    builder.Start(qkUpdateOrInsert, GetTableName(), "Codigo");
    builder.AddField("Codigo", GetCodigo());
    builder.AddField("RazaoSocial", RazaoSocial);
    builder.AddField("NomeFantasia", NomeFantasia);
    builder.AddField("CPFCNPJ", CPFCNPJ);
    builder.AddField("IMunicipal", IMunicipal);
    builder.AddField("RGIE", RGIE);
    builder.AddField("CNAE", CNAE);
    builder.AddField("CRT", CRTToStr(CRT));
    builder.AddField("Pessoa", Pessoa);
    builder.AddField("Endereco", FEndereco->Endereco);
    builder.AddField("Numero", FEndereco->GetNumero());
    builder.AddField("Bairro", FEndereco->Bairro);
    builder.AddField("IdCidade", FEndereco->GetCidade().IdCidade);
    builder.AddField("CEP", FEndereco->GetCEP());
    builder.AddField("Telefone", FEndereco->Telefone);
    builder.AddField("Fax", FEndereco->Fax);
    builder.AddField("Tipo", int(Tipo));
    builder.AddField("Ativa", Ativa);
    builder.AddField("NumeroUltimoPDV", NumeroUltimoPDV);
    builder.AddField("CreditoOutorgado", CreditoOutorgado);
    builder.AddField("CreditoIcmsLimitado", CreditoIcmsLimitado);
    builder.AddField("CreditoIcmsLimiteMaximo", CreditoIcmsLimiteMaximo);
    builder.AddField("CreditoIcmsForcarCalculo", CreditoIcmsForcarCalculo);
    builder.AddField("Atividade", int(Atividade));
    builder.AddField("SegmentosMercadoria", JoinStrings(SegmentosMercadoria, ","));
    builder.AddField("Juros_Tipo", JurosTipo);
    builder.AddField("Juros_APartir", JurosCarencia);
    builder.AddField("Juros_Juros", Juros);
    builder.AddField("Juros_Multa", Multa);
    AdicionaCampos(builder);
    builder.Execute();
    if (OnAfterSave) {
        OnAfterSave(*this);
    }
    return true;
}

int32_t TEmpresa::GetCodigo() {
    if (Codigo == 0) {
        Codigo = NextId(GetTableName(), "CODIGO", 0);
    }
    return Codigo;
}

std::unique_ptr<TEmpresa> TEmpresa::Localiza(int codigo) {
    auto empresa = TEmpresa::Create();
    empresa->Load(codigo);
    return empresa;
}
