/*
 * Loads a company together with its address from one TGerEmpresa row and writes both back to it.
 * Load runs the query; LoadFromDataSet then fills the company's columns, lets the address read the
 * same row, and passes four late-payment values to the parameter registry. On a save the schema
 * pulls the address columns through getters, one of which loads the city, and GetCodigo supplies a
 * code where there is none.
 */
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
        // Explicit ranges keep the result independent of the locale, and accented letters are
        // dropped with the punctuation: "12.3/4-A" gives "1234A".
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out += c;
        }
    }
    return out;
}

// Hands a value to the process-wide registry (none in code that runs without
// one, such as a tool that only reads companies).
void defineParametro(TParametroEnum parametro, const Variant& valor) {
    if (Parametros) {
        Parametros->GetParametro(parametro).SetValor(valor);
    }
}

}  // namespace

// The stored text is the code plus one, so 2 becomes "3". Code 0 and any code above 3 share the
// default and give "1".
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

// Reverses CRTToStr for codes 0 to 3. The comparison is exact, so " 2" or "02" is not recognised
// and gives 0, the same as "1".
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
    // Endereco(), the address columns of the schema and LoadFromDataSet dereference this pointer
    // without a check, so it has to exist before any of them is used.
    FEndereco = TEndereco::Create();
}

void TEmpresa::Load(int codigo) {
    TActiveRecord::Load(codigo);
    // Set before the query, so a company whose row is not found still carries the code that was
    // asked for.
    Codigo = codigo;
    if (codigo == 0) {
        return;
    }
    Query().SQL().SetText(SysUtils::Format("SELECT * FROM TGerEmpresa WHERE Codigo=%d", {codigo}));
    if (!OpenDataSet(Query())) {
        throw ERecordNotFound(SysUtils::Format("Empresa %d não localizada !!!", {codigo}));
    }
    // The row is read before ReleaseQuery gives up the query that holds it.
    LoadFromDataSet(Query().DataSet());
    ReleaseQuery();
}

const TRecordSchema<TEmpresa>& TEmpresa::Schema() {
    // The address lives in the same row: written from the address, read
    // back by the address itself (LoadFromDataSet).
    static const TRecordSchema<TEmpresa> schema{
        "TGerEmpresa",
        {Col("Codigo", &TEmpresa::Codigo, Key), Col("RazaoSocial", &TEmpresa::RazaoSocial),
         Col("NomeFantasia", &TEmpresa::NomeFantasia),
         Col("CPFCNPJ", &TEmpresa::CPFCNPJ, Same, [](const std::string& cnpj) { return letrasEDigitos(cnpj); }),
         Col("IMunicipal", &TEmpresa::IMunicipal), Col("RGIE", &TEmpresa::RGIE), Col("CNAE", &TEmpresa::CNAE),
         Col("CRT", &TEmpresa::CRT, CRTToStr, [](const std::string& crt) { return StrToCRT(crt); }),
         Col("Pessoa", &TEmpresa::Pessoa),
         ColFn<TEmpresa>("Endereco", [](TEmpresa& e) { return e.Endereco().Endereco; }),
         ColFn<TEmpresa>("Numero", [](TEmpresa& e) { return e.Endereco().GetNumero(); }),
         ColFn<TEmpresa>("Bairro", [](TEmpresa& e) { return e.Endereco().Bairro; }),
         ColFn<TEmpresa>("IdCidade", [](TEmpresa& e) { return e.Endereco().GetCidade().IdCidade; }),
         ColFn<TEmpresa>("CEP", [](TEmpresa& e) { return e.Endereco().GetCEP(); }),
         ColFn<TEmpresa>("Telefone", [](TEmpresa& e) { return e.Endereco().Telefone; }),
         ColFn<TEmpresa>("Fax", [](TEmpresa& e) { return e.Endereco().Fax; }),
         Col("Tipo", &TEmpresa::Tipo), Col("Ativa", &TEmpresa::Ativa),
         Col("NumeroUltimoPDV", &TEmpresa::NumeroUltimoPDV),
         Col("CreditoOutorgado", &TEmpresa::CreditoOutorgado),
         Col("CreditoIcmsLimitado", &TEmpresa::CreditoIcmsLimitado),
         Col("CreditoIcmsLimiteMaximo", &TEmpresa::CreditoIcmsLimiteMaximo),
         Col("CreditoIcmsForcarCalculo", &TEmpresa::CreditoIcmsForcarCalculo),
         Col("Atividade", &TEmpresa::Atividade),
         Col("SegmentosMercadoria", &TEmpresa::SegmentosMercadoria,
             [](const std::vector<std::string>& partes) { return JoinStrings(partes, ","); },
             [](const std::string& texto) { return Split(texto, U','); }),
         Col("Juros_Tipo", &TEmpresa::JurosTipo), Col("Juros_APartir", &TEmpresa::JurosCarencia),
         Col("Juros_Juros", &TEmpresa::Juros), Col("Juros_Multa", &TEmpresa::Multa)},
        {.Form = TWriteForm::UpdateOrInsert, .Matching = "Codigo", .Validation = TValidation::Ignore,
         .AnyState = true}};
    // Where a column has two converters, the first turns the field into the stored value and the
    // second does the reverse. CPFCNPJ is therefore written as the field holds it and reduced to
    // letters and digits when read.
    return schema;
}

void TEmpresa::LoadFromDataSet(TMemDataSet& dataSet) {
    inherited::LoadFromDataSet(dataSet);
    FEndereco->LoadFromDataSet(dataSet);
    // These must follow the inherited load, which fills the four fields. The registry keeps one
    // set of values: loading company 1 and then company 2 leaves the rules of company 2 there.
    defineParametro(TParametroEnum::GerJurosTipo, JurosTipo);
    defineParametro(TParametroEnum::GerJurosCarencia, JurosCarencia);
    defineParametro(TParametroEnum::GerJuros, Juros);
    defineParametro(TParametroEnum::GerMulta, Multa);
}

bool TEmpresa::Save() {
    // An exception here skips OnAfterSave, so the callback runs only after the inherited save has
    // returned.
    inherited::Save();
    if (OnAfterSave) {
        OnAfterSave(*this);
    }
    return true;
}

int32_t TEmpresa::GetCodigo() {
    if (Codigo == 0) {
        // This getter changes the object: the drawn number is kept, so later calls, including the
        // one in PrepareWrite, return the same code. With 7 as the highest stored code it becomes
        // 8.
        Codigo = NextId(GetTableName(), "CODIGO", 0);
    }
    return Codigo;
}

// The caller owns the result, which is never null: code 0 gives a blank company, and a failed load
// frees the object as the exception leaves.
std::unique_ptr<TEmpresa> TEmpresa::Localiza(int codigo) {
    auto empresa = TEmpresa::Create();
    empresa->Load(codigo);
    return empresa;
}
