#include "converter/sources/files/UClienteSolution.h"

#include "converter/engine/UMapaLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/SysUtils.h"

#include <memory>

using namespace UMapaLeitura;

namespace {

// The identity document: its number, no issuing body, issued now.
TRG identidade(std::string_view numero) { return ::RG(numero, "", SysUtils::Now()); }

// The address keeps the city found by the IBGE code, so that the save,
// which asks it for the CEP a row lacks, does not read it again. It is
// set before the row's CEP, which it would otherwise replace.
void cidadePorCodigoIBGE(TEndereco& endereco, int codigoIBGE) {
    endereco.SetCidade(CidadePorCodigoIBGE(codigoIBGE));
}

const TMapaLeitura<TClienteSolution>& mapaCliente() {
    static const TMapaLeitura<TClienteSolution> mapa{
        Campo("IDCLIENTE", &::TCliente::IdCliente),
        Campo("CNPJ", &::TCliente::CPFCNPJ, SoDigitos),  // the CPF column is not read
        Campo("RG", &::TCliente::RG, identidade),
        Campo("CEI", &::TCliente::SetRGIE),
        Campo("RAZAO", &::TCliente::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &::TCliente::Fantasia, MaiusculaSemAcentoAparado),
        // A date that cannot be read leaves the client's own (now).
        Campo("DTCAD", &::TCliente::DataCadastro, Data),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("CODMUNICIPIOIBGE", &cidadePorCodigoIBGE, InteiroOuZero),
        Campo("ENDERECO", &TEndereco::Endereco, MaiusculaSemAcento),
        Campo("NUMERO", &TEndereco::Numero, Aparado),
        Campo("BAIRRO", &TEndereco::Bairro, MaiusculaSemAcento),
        Campo("COMPLEMENTO", &TEndereco::Complemento, MaiusculaSemAcento),
        Campo("CEP", &TEndereco::CEP, SoDigitos),
        Campo("CELULAR", &TEndereco::Telefone, SoDigitos),
        Campo("WHATSAPP", &TEndereco::Celular, SoDigitos),
    };
    return mapa;
}

// Both maps are found when an import with this reader is opened.
[[maybe_unused]] const bool kMapaCliente = Registra(TClienteSolution::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaEndereco = Registra(TClienteSolution::ClassInfo(), mapaEndereco());

}  // namespace

void TClienteSolution::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    CarregaEndereco(ds);
}

void TClienteSolution::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, ds);
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
