/*
 * Loads a client and one or two addresses from a single row. One map fills the client, a second
 * collects the identity document's parts and the billing street, and each address has its own map.
 * The main address is always added first; the billing street then decides whether a second one
 * follows.
 */
#include "converter/sources/files/UClienteZazCentauro.h"

#include "converter/engine/UMapaLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <memory>
#include <string>
#include <string_view>

using namespace UMapaLeitura;

namespace {

// The billing street of a client that has no billing address.
constexpr std::string_view kSemCobranca = "...";

// What the row says of the identity document.
struct TLinhaCliente {
    std::string RG;
    std::string OrgaoExpedidor;
    // Read here only to decide whether there is a billing address; the address itself reads the
    // column again through its own map.
    std::string EnderecoCobranca;
};

// Only an exact "N" makes the client active; "S", "n" or an empty text all make it inactive.
bool ativo(std::string_view bloqueado) { return bloqueado == "N"; }

// The city of the CEP; 0 when no target city has it.
void cidade(TEndereco& endereco, std::string_view cep) { endereco.SetIdCidade(IdCidadePorCEP(OnlyNumbers(cep))); }

// Typed on the base client, as it needs nothing of the reader; it can be applied to the reader
// because that derives from it.
const TMapaLeitura<::TCliente>& mapaCliente() {
    static const TMapaLeitura<::TCliente> mapa{
        Campo("CODIGO", &::TCliente::IdCliente),
        Campo("CPFCNPJ", &::TCliente::CPFCNPJ, SoDigitos),
        Campo("NOME", &::TCliente::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &::TCliente::Fantasia, MaiusculaSemAcentoAparado),
        Campo("BLOQUEADO", &::TCliente::Ativo, ativo),
        Campo("OBS", &::TCliente::Obs),
    };
    return mapa;
}

const TMapaLeitura<TLinhaCliente>& mapaLinha() {
    static const TMapaLeitura<TLinhaCliente> mapa{
        Campo("RGIE", &TLinhaCliente::RG),
        Campo("ORGAOEXPEDIDOR", &TLinhaCliente::OrgaoExpedidor),
        Campo("ENDERECOCOB", &TLinhaCliente::EnderecoCobranca),
    };
    return mapa;
}

// The city first: the CEP as read follows it.
const TMapaLeitura<TEndereco>& mapaEndereco() {
    // CEP is listed twice on purpose: first as the key that finds the city, then as the address's
    // own text.
    static const TMapaLeitura<TEndereco> mapa{
        Campo("CEP", &cidade, Texto),
        Campo("ENDERECO", &TEndereco::Endereco),
        Campo("COMPLEMENTO", &TEndereco::Complemento),
        Campo("BAIRRO", &TEndereco::Bairro),
        Campo("CEP", &TEndereco::CEP),
        Campo("FONE", &TEndereco::SetTelefone, Texto),
        Campo("EMAIL", &TEndereco::Email),
        Campo("NUMEROENDERECO", &TEndereco::Numero),
    };
    return mapa;
}

// Keeps the same order, CEPCOB for the city before CEPCOB as text. It has no phone or e-mail
// column.
const TMapaLeitura<TEndereco>& mapaCobranca() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("CEPCOB", &cidade, Texto),
        Campo("ENDERECOCOB", &TEndereco::Endereco),
        Campo("COMPLCOBRANCA", &TEndereco::Complemento),
        Campo("BAIRROCOB", &TEndereco::Bairro),
        Campo("NUMEROENDERECOCOB", &TEndereco::Numero),
        Campo("CEPCOB", &TEndereco::CEP),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaCliente = Registra(TClienteZazCentauro::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaLinha = Registra(TClienteZazCentauro::ClassInfo(), mapaLinha());
[[maybe_unused]] const bool kMapaEndereco = Registra(TClienteZazCentauro::ClassInfo(), mapaEndereco());
// Registered for the class as a whole, although a row without a billing address never applies it.
[[maybe_unused]] const bool kMapaCobranca = Registra(TClienteZazCentauro::ClassInfo(), mapaCobranca());

}  // namespace

void TClienteZazCentauro::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    TLinhaCliente linha;
    mapaLinha().Aplica(linha, ds);
    // The number keeps its digits only, so "12.345-X" is stored as "12345".
    RG = ::RG(SysUtils::Trim(OnlyNumbers(linha.RG)), linha.OrgaoExpedidor, SysUtils::Now());

    std::unique_ptr<TEndereco> principal = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*principal, ds);
    EnderecosCliente->AdicionaEndereco(std::move(principal));
    // An exact match: an empty billing street is not "...", so it still yields a billing address.
    // The main address is already in the list when this returns.
    if (linha.EnderecoCobranca == kSemCobranca) {
        return;
    }
    // Type 2 marks the billing address, as type 1 marks the main one.
    std::unique_ptr<TEndereco> cobranca = TEndereco::CreateDoTipo(2);
    mapaCobranca().Aplica(*cobranca, ds);
    EnderecosCliente->AdicionaEndereco(std::move(cobranca));
}
