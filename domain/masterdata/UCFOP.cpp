/*
 * Keeps CFOP records and converts codes between exit and entry. Loading by code and saving go to
 * TGerCFOP, and a save is followed by an event, while the search for a matching entry code goes
 * through TModuloTributario instead of a query here. Direction is decided by the first digit
 * alone, and the conversion is plain arithmetic that does not check whether the resulting code
 * exists.
 */
#include "domain/masterdata/UCFOP.h"

#include "domain/masterdata/UModuloTributario.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

// The null character stands for an empty code; it is in neither digit set, so an empty code is
// neither exit nor entry.
char primeiroDigito(std::string_view codigo) { return codigo.empty() ? '\0' : codigo.front(); }

bool digitoDeSaida(char c) { return c == '5' || c == '6' || c == '7'; }
bool digitoDeEntrada(char c) { return c == '1' || c == '2' || c == '3'; }

}  // namespace

const TRecordSchema<TCFOP>& TCFOP::Schema() {
    static const TRecordSchema<TCFOP> schema{
        "TGerCFOP",
        {Col("Codigo", &TCFOP::Codigo, Key), Col("Descricao", &TCFOP::Descricao),
         Col("MovimentaEstoque", &TCFOP::MovimentaEstoque), Col("ImpostoSuspenso", &TCFOP::ImpostoSuspenso),
         Col("IdRelacionada", &TCFOP::IdRelacionada),
         Col("DescricaoNatBaseCredito", &TCFOP::DescricaoNatBaseCredito),
         Col("NatBaseCredito", &TCFOP::NatBaseCredito)}};
    return schema;
}

bool TCFOP::Save() {
    bool valido = inherited::Save();
    // Published after the base save, so a listener that reads the table finds the new row; a save
    // that throws publishes nothing.
    EventBus().Publish(std::make_unique<TEventoCFOPAtualizado>());
    return valido;
}

void TCFOP::CarregaPorCodigo(std::string_view codigo) {
    if (codigo == Codigo) {
        return;
    }
    TSQLQuery& query = Query();
    query.Close();
    query.SQL().SetText("SELECT * FROM TGerCFOP WHERE Codigo = CAST(:Codigo AS VARCHAR(8191))");
    query.ParamByName("Codigo").SetAsString(std::string(codigo));
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("CFOP \"%s\" não encontrado !!!", {std::string(codigo)}));
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
    State = rsEditing;
}

bool TCFOP::EhSaida() const { return digitoDeSaida(primeiroDigito(Codigo)); }

bool CFOPForaDeEntrada(std::string_view codigo) { return !digitoDeEntrada(primeiroDigito(codigo)); }

std::string InverteCFOP(std::string_view codigo, bool paraSaida) {
    if (codigo.empty()) {
        return {};
    }
    // With "6102" and paraSaida false the result is "2102"; with "2102" and paraSaida true it is
    // "6102". A code already on the wanted side keeps its number.
    int numero = SysUtils::StrToIntDef(codigo, 0);
    char digito = primeiroDigito(codigo);
    if (!paraSaida && digitoDeSaida(digito)) {
        numero -= 4000;
    } else if (paraSaida && digitoDeEntrada(digito)) {
        numero += 4000;
    }
    return SysUtils::IntToStr(numero);
}

std::unique_ptr<TCFOP> CFOPEntradaCorrespondente(std::string_view codigo) {
    auto cfop = TCFOP::Create();
    if (TModuloTributario::LocalizaCFOP(*cfop, codigo)) {
        // Copied out first, because the next lookup is handed the same record that holds this
        // text.
        std::string relacionada = cfop->IdRelacionada;
        if (TModuloTributario::LocalizaCFOP(*cfop, relacionada)) {
            return cfop;
        }
    }
    if (!TModuloTributario::LocalizaCFOP(*cfop, InverteCFOP(codigo, false))) {
        cfop->Codigo = std::string(codigo);
    }
    return cfop;
}
