/*
 * Holds an address with one owned city and keeps the two in step while the address is read, copied
 * or edited. IdCidade ties them: SetIdCidade, GetCidade, ToString and GetCodigoIBGE load the city
 * by it, while GetUF and GetCEP use whatever the owned city holds at that moment. Reading a row
 * goes through Schema(), whose IdCidade setter loads the city at once.
 */
#include "domain/masterdata/UEndereco.h"

#include "foundation/DovDataSetCopy.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "platform/SqlExpr.h"

const TRecordSchema<TEndereco>& TEndereco::Schema() {
    using E = TEndereco;
    // Builds a setter that keeps only the digits, so "12-34 A" is stored as "1234". campo is
    // captured by value because the setter lives on in the static schema after this call has
    // ended.
    auto digitos = [](std::string E::*campo) {
        return [campo](E& e, const Variant& v) { e.*campo = OnlyNumbers(VarToStr(v)); };
    };
    auto nenhum = [](E&) { return std::string(); };  // an address column is written by its owner
    static const TRecordSchema<E> schema{
        "",
        {Col("Endereco", &E::Endereco, ReadOnly), Col("Numero", &E::Numero, ReadOnly), Col("CEP", &E::CEP, ReadOnly),
         Col("Bairro", &E::Bairro, ReadOnly),
         ColFn<E>("IdCidade", [](E& e) { return e.IdCidade; },
                  [](E& e, const Variant& v) { e.SetIdCidade(DovTableRecord::Traits<int32_t>::FromVariant(v)); },
                  ReadOnly),
         Col("CoordenadaLatitude", &E::Coordenada, &TCoordenada::Latitude, ReadOnly | Optional),
         Col("CoordenadaLongitude", &E::Coordenada, &TCoordenada::Longitude, ReadOnly | Optional),
         ColFn<E>("Telefone", nenhum, digitos(&E::Telefone), ReadOnly | Optional),
         ColFn<E>(
             "Fone", nenhum,
             [](E& e, const Variant& v) {
                 // A Telefone without a single digit was reduced to empty text by its own setter,
                 // so it gives way to Fone too.
                 if (e.Telefone.empty()) {
                     e.Telefone = OnlyNumbers(VarToStr(v));
                 }
             },
             ReadOnly | Optional),
         ColFn<E>("Celular", nenhum, digitos(&E::Celular), ReadOnly | Optional),
         ColFn<E>("Fax", nenhum, digitos(&E::Fax), ReadOnly | Optional),
         Col("CaixaPostal", &E::CaixaPostal, ReadOnly | Optional), Col("HomePage", &E::HomePage, ReadOnly | Optional),
         Col("Email", &E::Email, ReadOnly | Optional), Col("Complemento", &E::Complemento, ReadOnly | Optional),
         Col("Observacao", &E::Observacao, ReadOnly | Optional)}};
    return schema;
}

void TEndereco::Initialize() {
    TActiveRecord::Initialize();
    Tipo = 1;
    // The other methods dereference FCidade without a check, so the city object must exist from
    // here on.
    FCidade = TCidade::Create();
    // The city is not loaded here: id 3998 is read the first time the city
    // is asked for.
    Endereco = "NÃO INFORMADO";
    Bairro = "NÃO INFORMADO";
    Numero = "S/N";
    IdCidade = IdCidadePadrao;
}

std::unique_ptr<TEndereco> TEndereco::CreateDoTipo(uint8_t tipo) {
    auto endereco = Create();
    endereco->Tipo = tipo;
    endereco->Endereco.clear();
    endereco->Bairro.clear();
    // GetNumero still answers "S/N" for this empty number; only the field itself is blank.
    endereco->Numero.clear();
    endereco->IdCidade = 0;
    return endereco;
}

std::string TEndereco::ToString() const {
    // Works in a const method because constness stops at the pointer: the owned city may change
    // although the address does not.
    FCidade->Load(IdCidade);
    return Endereco + ", " + Numero + ", " + FCidade->ToString();
}

void TEndereco::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    auto& other = static_cast<TEndereco&>(dest);
    // Tipo and Novo have no column, and the schema's getters for the phones give empty text, so
    // these fields are copied directly.
    other.Tipo = Tipo;
    other.Telefone = Telefone;
    other.Celular = Celular;
    other.Fax = Fax;
    other.Novo = Novo;
    // Assigned as a plain field, not through SetIdCidade, which would load the city; the next line
    // copies the city in its present state.
    other.IdCidade = IdCidade;
    other.FCidade->Assign(*FCidade);
}

void TEndereco::AssignTo(IEndereco& dest) {
    // Any other implementation of IEndereco is left unchanged, without an error.
    if (auto* other = dynamic_cast<TEndereco*>(&dest)) {
        other->Assign(*this);
    }
}

void TEndereco::AtribuiCidade(const TCidade& cidade) {
    FCidade->Assign(cidade);
    IdCidade = FCidade->IdCidade;
    // Replaces a CEP set earlier, even with an empty one, so an address's own CEP has to be
    // assigned after the city.
    CEP = FCidade->CEP;
}

void TEndereco::SetCidade(std::unique_ptr<TCidade> cidade) {
    // The former city is freed here, which ends references obtained from GetCidade or CidadeAtual.
    // A null argument is replaced by a new city, so FCidade is never left null.
    FCidade = std::move(cidade);
    if (!FCidade) {
        FCidade = TCidade::Create();
    }
    IdCidade = FCidade->IdCidade;
    CEP = FCidade->CEP;
}

void TEndereco::Limpa() {
    Novo = true;
    Endereco.clear();
    Numero.clear();
    Bairro.clear();
    CEP.clear();
    Telefone.clear();
    Celular.clear();
    Complemento.clear();
    CaixaPostal.clear();
    HomePage.clear();
    Email.clear();
    Fax.clear();
    Observacao.clear();
    Coordenada = {};
    IdCidade = 0;
    // The city is emptied too, since GetUF and GetCEP read it without loading and would still
    // answer with the old values.
    FCidade->Limpa();
}

void TEndereco::SetIdCidade(int32_t idCidade) {
    // Set before the load, so the new id remains if the load raises.
    IdCidade = idCidade;
    FCidade->Load(idCidade);
}

TCidade& TEndereco::GetCidade() {
    FCidade->Load(IdCidade);
    return *FCidade;
}

void TEndereco::SetTelefone(std::string_view telefone) { Telefone = OnlyNumbers(telefone); }

void TEndereco::SetUF(std::string_view uf) { FCidade->UF = std::string(uf); }

// Like SetUF, this changes only the owned city in memory; IdCidade keeps its value.
void TEndereco::SetCodigoIBGE(int32_t codigoIBGE) { FCidade->CodigoIBGE = codigoIBGE; }

void TEndereco::SetEndereco(std::string_view endereco) { Endereco = std::string(endereco); }

std::string TEndereco::GetNumero() { return Numero.empty() ? "S/N" : Numero; }

// On a new address the default city is not loaded yet, so its UF is available only after a call
// that loads it, such as GetCidade.
std::string TEndereco::GetUF() { return FCidade->UF; }

// The fallback does not load the city either: an empty CEP with a loaded city whose CEP is
// "12345000" gives "12345000".
std::string TEndereco::GetCEP() { return CEP.empty() ? FCidade->CEP : CEP; }

int32_t TEndereco::GetCodigoIBGE() { return GetCidade().CodigoIBGE; }
