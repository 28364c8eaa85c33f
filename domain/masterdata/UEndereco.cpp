#include "domain/masterdata/UEndereco.h"

#include "foundation/DovDataSetCopy.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "platform/SqlExpr.h"

namespace {

// A column the row may lack or hold as NULL: empty then.
std::string textoOpcional(TMemDataSet& row, std::string_view campo) { return VarToStr(FieldValueDef(row, campo, "")); }

}  // namespace

void TEndereco::Initialize() {
    TActiveRecord::Initialize();
    Tipo = 1;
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
    endereco->Numero.clear();
    endereco->IdCidade = 0;
    return endereco;
}

void TEndereco::LoadFromDataSet(TMemDataSet& dataSet) {
    Endereco = dataSet.FieldByName("Endereco").AsString();
    Numero = dataSet.FieldByName("Numero").AsString();
    CEP = dataSet.FieldByName("CEP").AsString();
    Bairro = dataSet.FieldByName("Bairro").AsString();
    SetIdCidade(dataSet.FieldByName("IdCidade").AsInteger());
    Coordenada.Latitude = textoOpcional(dataSet, "CoordenadaLatitude");
    Coordenada.Longitude = textoOpcional(dataSet, "CoordenadaLongitude");
    Telefone = OnlyNumbers(textoOpcional(dataSet, "Telefone"));
    if (Telefone.empty()) {
        Telefone = OnlyNumbers(textoOpcional(dataSet, "Fone"));
    }
    Celular = OnlyNumbers(textoOpcional(dataSet, "Celular"));
    Fax = OnlyNumbers(textoOpcional(dataSet, "Fax"));
    CaixaPostal = textoOpcional(dataSet, "CaixaPostal");
    HomePage = textoOpcional(dataSet, "HomePage");
    Email = textoOpcional(dataSet, "Email");
    Complemento = textoOpcional(dataSet, "Complemento");
    Observacao = textoOpcional(dataSet, "Observacao");
}

std::string TEndereco::ToString() const {
    FCidade->Load(IdCidade);
    return Endereco + ", " + Numero + ", " + FCidade->ToString();
}

void TEndereco::AssignTo(TActiveRecord& dest) const {
    auto* other = dynamic_cast<TEndereco*>(&dest);
    if (!other) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    other->Tipo = Tipo;
    other->Endereco = Endereco;
    other->Numero = Numero;
    other->Bairro = Bairro;
    other->CEP = CEP;
    other->Telefone = Telefone;
    other->Celular = Celular;
    other->Complemento = Complemento;
    other->CaixaPostal = CaixaPostal;
    other->HomePage = HomePage;
    other->Email = Email;
    other->Fax = Fax;
    other->Observacao = Observacao;
    other->Coordenada = Coordenada;
    other->Novo = Novo;
    other->IdCidade = IdCidade;
    other->FCidade->Assign(*FCidade);
}

void TEndereco::AssignTo(IEndereco& dest) {
    if (auto* other = dynamic_cast<TEndereco*>(&dest)) {
        other->Assign(*this);
    }
}

void TEndereco::AtribuiCidade(const TCidade& cidade) {
    FCidade->Assign(cidade);
    IdCidade = FCidade->IdCidade;
    CEP = FCidade->CEP;
}

void TEndereco::SetCidade(std::unique_ptr<TCidade> cidade) {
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
    FCidade->Limpa();
}

void TEndereco::SetIdCidade(int32_t idCidade) {
    IdCidade = idCidade;
    FCidade->Load(idCidade);
}

TCidade& TEndereco::GetCidade() {
    FCidade->Load(IdCidade);
    return *FCidade;
}

void TEndereco::SetTelefone(std::string_view telefone) { Telefone = OnlyNumbers(telefone); }

void TEndereco::SetUF(std::string_view uf) { FCidade->UF = std::string(uf); }

void TEndereco::SetCodigoIBGE(int32_t codigoIBGE) { FCidade->CodigoIBGE = codigoIBGE; }

void TEndereco::SetEndereco(std::string_view endereco) { Endereco = std::string(endereco); }

std::string TEndereco::GetNumero() { return Numero.empty() ? "S/N" : Numero; }

std::string TEndereco::GetUF() { return FCidade->UF; }

std::string TEndereco::GetCEP() { return CEP.empty() ? FCidade->CEP : CEP; }

int32_t TEndereco::GetCodigoIBGE() { return GetCidade().CodigoIBGE; }
