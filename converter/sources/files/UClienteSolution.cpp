#include "converter/sources/files/UClienteSolution.h"

#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

#include <memory>

namespace {

std::string texto(TMemDataSet& ds, std::string_view coluna) { return ds.FieldByName(coluna).AsString(); }

std::string maiusculaSemAcento(std::string_view valor) { return SysUtils::UpperCase(RemoveAccents(valor)); }

// A text column may hold a date that does not exist: the row is refused
// with the value in the message.
TDateTime dataCadastro(TField& campo) {
    try {
        return campo.AsDateTime();
    } catch (const std::exception&) {
        throw EConvertError("Data de cadastro inválida: " + campo.AsString());
    }
}

}  // namespace

void TClienteSolution::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    IdCliente = ds.FieldByName("IDCLIENTE").AsInteger();
    CPFCNPJ = OnlyNumbers(texto(ds, "CNPJ"));
    RG = ::RG(texto(ds, "RG"), "", SysUtils::Now());
    SetRGIE(texto(ds, "CEI"));
    Nome = SysUtils::Trim(maiusculaSemAcento(texto(ds, "RAZAO")));
    Fantasia = SysUtils::Trim(maiusculaSemAcento(texto(ds, "FANTASIA")));
    DataCadastro = dataCadastro(ds.FieldByName("DTCAD"));
    CarregaEndereco(ds);
}

void TClienteSolution::CarregaEndereco(TMemDataSet& ds) {
    std::unique_ptr<TCidade> cidade = CidadePorCodigoIBGE(SysUtils::StrToIntDef(texto(ds, "CODMUNICIPIOIBGE"), 0));
    auto endereco = TEndereco::CreateDoTipo(1);
    // The address keeps the city found, so that the save, which asks it for
    // the CEP a row lacks, does not read it again. The row's CEP is set
    // below, over the city's.
    endereco->SetCidade(std::move(cidade));
    endereco->Endereco = maiusculaSemAcento(texto(ds, "ENDERECO"));
    endereco->Numero = SysUtils::Trim(texto(ds, "NUMERO"));
    endereco->Bairro = maiusculaSemAcento(texto(ds, "BAIRRO"));
    endereco->Complemento = maiusculaSemAcento(texto(ds, "COMPLEMENTO"));
    endereco->CEP = OnlyNumbers(texto(ds, "CEP"));
    endereco->Telefone = OnlyNumbers(texto(ds, "CELULAR"));
    endereco->Celular = OnlyNumbers(texto(ds, "WHATSAPP"));
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
