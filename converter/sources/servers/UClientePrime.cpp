/*
 * Loads one client row through a single map that covers the client and its contact, then adds a
 * main address from the same row. Unlike the person kind, which a column gives directly, the
 * address needs a step between reading and storing: its columns go into a small struct, the city
 * is looked up by CEP, and fixed texts fill what the row does not supply.
 */
#include "converter/sources/servers/UClientePrime.h"

#include "converter/engine/UMapaLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "platform/DataSet.h"

#include <memory>
#include <string>
#include <utility>

using namespace UMapaLeitura;

namespace {

using C = ::TCliente;

// A one-letter kind as the ERP reads it ("J" legal, "E" foreign, any other
// natural); a longer or empty text is a natural person. Foreign persons are
// saved as legal ones.
uint8_t pessoa(std::string_view tipo) {
    // Only a one-letter text reaches StrToTipoPessoa: "J" and "E" end as 0 and "F" as 1, while
    // "JURIDICA" stops here and gives 1.
    if (tipo.size() != 1) {
        return 1;
    }
    return StrToTipoPessoa(tipo) == TTipoPessoa::Fisica ? 1 : 0;
}

void fone(C& c, std::string digitos) { c.Contato.FoneResidencial = std::move(digitos); }
// Kept on the contact person, whose e-mail the client does not store.
void email(C& c, std::string texto) { c.Contato.Email = std::move(texto); }

// IE goes through the SetRGIE setter and not into a field, and TipoPessoa through the function
// above; FONE and EMAIL use setters because Contato is a nested object.
const TMapaLeitura<TClientePrime>& mapaCliente() {
    static const TMapaLeitura<TClientePrime> mapa{
        Campo("Codigo", &C::IdCliente, Inteiro),
        Campo("Descricao", &C::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &C::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CpfCnpj", &C::CPFCNPJ, SoDigitos),
        Campo("IE", &C::SetRGIE, Texto),
        Campo("TipoPessoa", &C::Pessoa, pessoa),
        Campo("OBSERVACAO", &C::Obs, Texto),
        Campo("DATACAD", &C::DataCadastro, Data),
        Campo("FONE", &fone, SoDigitos),
        Campo("EMAIL", &email, Texto),
    };
    return mapa;
}

struct TEnderecoPrime {
    std::string Endereco, Bairro, CEP, Fone;
};

// FONE is left as text here, while the client map takes its digits; the address passes it to
// SetTelefone.
const TMapaLeitura<TEnderecoPrime>& mapaEndereco() {
    static const TMapaLeitura<TEnderecoPrime> mapa{
        Campo("ENDERECO", &TEnderecoPrime::Endereco, MaiusculaSemAcentoAparado),
        Campo("BAIRRO", &TEnderecoPrime::Bairro, MaiusculaSemAcentoAparado),
        Campo("CEP", &TEnderecoPrime::CEP, SoDigitos),
        Campo("FONE", &TEnderecoPrime::Fone, Texto),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapas =
    Registra(TClientePrime::ClassInfo(), mapaCliente()) && Registra(TClientePrime::ClassInfo(), mapaEndereco());

}  // namespace

int32_t TClientePrime::IdCidadePorCEP(std::string_view cep) {
    // The :: selects the global lookup; without it this method would call itself. It gives 0 when
    // no city matches, and the default then takes its place.
    int32_t id = ::IdCidadePorCEP(cep);
    return id != 0 ? id : IdCidadePadrao;
}

void TClientePrime::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    CarregaEndereco(ds);
}

void TClientePrime::CarregaEndereco(TMemDataSet& ds) {
    TEnderecoPrime origem;
    mapaEndereco().Aplica(origem, ds);
    auto endereco = TEndereco::CreateDoTipo(1);
    endereco->Endereco = origem.Endereco;
    endereco->Complemento.clear();
    endereco->Bairro = origem.Bairro;
    endereco->CEP = origem.CEP;
    endereco->SetIdCidade(IdCidadePorCEP(origem.CEP));
    endereco->SetTelefone(origem.Fone);
    endereco->Email = std::string(EmailNaoInformado);
    endereco->Numero = "S/N";
    // Hands the address over to the client's list; it must not be used after this, so every field
    // is set above.
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
