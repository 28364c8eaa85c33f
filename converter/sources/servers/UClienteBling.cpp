/*
 * Fills a client from one row of the Bling contacts export through two column maps, one for the
 * client's fields and one for its address. LoadFromDataSet runs the base reader, applies the
 * client map, derives the person kind from the document just read, and finally builds the address
 * and hands it to the client's list. Both maps are built on first use and also registered under
 * the reader's class during static initialization.
 */
#include "converter/sources/servers/UClienteBling.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <optional>

using namespace UMapaLeitura;

namespace {

// The identity document: its number, no issuing body, issued now.
TRG identidade(std::string_view numero) { return ::RG(numero, "", SysUtils::Now()); }

// A member pointer of TCliente cannot reach a field inside Contato, so the map goes through this
// function.
void contatoFone(::TCliente& cliente, std::string fone) { cliente.Contato.FoneResidencial = std::move(fone); }

// The city of the CEP's digits, whose CEP the address then carries; none
// leaves city 0 and an empty CEP.
void cidadePorCEP(TEndereco& endereco, std::string cep) { endereco.SetCidade(CidadePorCEP(cep)); }

void telefone(TEndereco& endereco, std::string fone) { endereco.SetTelefone(fone); }

// The NFe address stands in for an empty e-mail.
std::optional<std::string> seInformado(std::string_view texto) {
    // A blank text gives no value, so the address keeps what the NFe column wrote.
    if (SysUtils::Trim(std::string(texto)).empty()) {
        return std::nullopt;
    }
    return std::string(texto);
}

const TMapaLeitura<TClienteBling>& mapaCliente() {
    static const TMapaLeitura<TClienteBling> mapa{
        Campo("Nome", &::TCliente::Nome, MaiusculaSemAcentoAparado),
        Campo("CNPJCPF", &::TCliente::CPFCNPJ, SoDigitos),
        Campo("Fantasia", &::TCliente::Fantasia, MaiusculaSemAcentoAparado),
        // A date that cannot be read leaves the client's own (now).
        Campo("Clientedesde", &::TCliente::DataCadastro, Data),
        Campo("IERG", &::TCliente::RG, identidade),
        Campo("Observacoes", &::TCliente::Obs, Texto),
        Campo("Fone", &contatoFone, SoDigitos),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    // The order counts for the two e-mail columns: both write Email, so "E-mail" must come after
    // "E-mailparaenvioNFe" to win when it is filled in.
    static const TMapaLeitura<TEndereco> mapa{
        Campo("Cep", &cidadePorCEP, SoDigitos),
        Campo("Endereco", &TEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("Complemento", &TEndereco::Complemento, Texto),
        Campo("Bairro", &TEndereco::Bairro, MaiusculaSemAcentoAparado),
        Campo("Numero", &TEndereco::Numero, Texto),
        Campo("Celular", &telefone, SoDigitos),
        Campo("Fax", &TEndereco::Celular, Texto),
        Campo("E-mailparaenvioNFe", &TEndereco::Email, Texto),
        Campo("E-mail", &TEndereco::Email, seInformado),
    };
    return mapa;
}

// The constants exist to make the registration run at start-up; nothing reads them afterwards.
[[maybe_unused]] const bool kMapaCliente = Registra(TClienteBling::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaEndereco = Registra(TClienteBling::ClassInfo(), mapaEndereco());

}  // namespace

bool TClienteBling::EhPessoaFisica() const { return URegrasLeitura::EhPessoaFisica(CPFCNPJ, 11); }

void TClienteBling::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    // Has to follow the client map, which sets CPFCNPJ: 11 digits give 1, the 14 of a CNPJ give 0.
    Pessoa = EhPessoaFisica() ? 1 : 0;
    CarregaEndereco(ds);
}

void TClienteBling::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, ds);
    // Ownership passes to the list, so the address must be complete by now and endereco is not to
    // be used afterwards.
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
