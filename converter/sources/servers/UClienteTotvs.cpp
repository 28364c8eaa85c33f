/*
 * Loads a client and its two addresses from one export row. The client map runs first, because the
 * person kind is judged from the document number it stores. That kind then decides what the
 * registration column means: an identity document for a natural person, a state registration for a
 * legal one. For the addresses, one city lookup and one set of contact columns are read once and
 * shared, while two maps with the same target struct supply what differs between the main and the
 * billing address.
 */
#include "converter/sources/servers/UClienteTotvs.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "platform/DataSet.h"
#include "platform/DocumentosBR.h"
#include "platform/SysUtils.h"

#include <memory>

using namespace UMapaLeitura;

namespace {

// The columns read once the person kind is known.
struct TRegistro {
    // Holds one of two things: an identity number when the client is a natural person, a state
    // registration otherwise. It therefore stays undecided until the kind is known.
    std::string InsEstad;
    // Serves twice: as the state whose rule checks the registration, and as half of the key for
    // the city lookup.
    std::string Estado;
    std::string Municipio;
};

// These three setters let the client map write into the nested Contato, which a pointer to a
// client member cannot reach.
void contato(::TCliente& cliente, std::string nome) { cliente.Contato.Nome = std::move(nome); }
void contatoFone(::TCliente& cliente, std::string fone) { cliente.Contato.FoneResidencial = std::move(fone); }
void contatoCelular(::TCliente& cliente, std::string fone) { cliente.Contato.FoneCelular = std::move(fone); }

const TMapaLeitura<TClienteTotvs>& mapaCliente() {
    static const TMapaLeitura<TClienteTotvs> mapa{
        Campo("Codigo", &::TCliente::IdCliente, Inteiro),
        Campo("Nome", &::TCliente::Nome, MaiusculaSemAcentoAparado),
        Campo("NFantasia", &::TCliente::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CNPJCPF", &::TCliente::CPFCNPJ, SoDigitos),
        Campo("Contato", &contato, Texto),
        Campo("Telefone2", &contatoFone, SoDigitos),
        Campo("CelContato", &contatoCelular, SoDigitos),
        Campo("Observacao", &::TCliente::Obs, Texto),
    };
    return mapa;
}

const TMapaLeitura<TRegistro>& mapaRegistro() {
    static const TMapaLeitura<TRegistro> mapa{
        Campo("InsEstad", &TRegistro::InsEstad, Texto),
        Campo("Estado", &TRegistro::Estado, Texto),
        Campo("Municipio", &TRegistro::Municipio, Texto),
    };
    return mapa;
}

// One address's own columns; the shared ones (city, CEP, phones) are set
// by the reader on both.
struct TColunasEndereco {
    std::string Endereco;
    std::string Complemento;
    std::string Bairro;
};

const TMapaLeitura<TColunasEndereco>& mapaPrincipal() {
    static const TMapaLeitura<TColunasEndereco> mapa{
        Campo("Endereco", &TColunasEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("Complemento", &TColunasEndereco::Complemento, Texto),
        Campo("Bairro", &TColunasEndereco::Bairro, MaiusculaSemAcentoAparado),
    };
    return mapa;
}

// Fills the same struct as the main address map from the billing columns, so that one function can
// build both addresses.
const TMapaLeitura<TColunasEndereco>& mapaCobranca() {
    static const TMapaLeitura<TColunasEndereco> mapa{
        Campo("EndCobranca", &TColunasEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("CompEndCob", &TColunasEndereco::Complemento, Texto),
        Campo("BairroCobr", &TColunasEndereco::Bairro, MaiusculaSemAcentoAparado),
    };
    return mapa;
}

// Read once per row and copied into both addresses; the e-mail goes only to the main one.
struct TContatosEndereco {
    std::string CEP;
    std::string Fone;
    std::string Celular;
    std::string Email;
};

const TMapaLeitura<TContatosEndereco>& mapaContatos() {
    static const TMapaLeitura<TContatosEndereco> mapa{
        Campo("CEP2", &TContatosEndereco::CEP, SoDigitos),
        Campo("DDDTelefone", &TContatosEndereco::Fone, SoDigitos),
        Campo("Whatsapp", &TContatosEndereco::Celular, SoDigitos),
        Campo("EmailMarket", &TContatosEndereco::Email, Texto),
    };
    return mapa;
}

// Each map is registered on its own, so the result of one does not decide whether the next is
// registered.
[[maybe_unused]] const bool kMapaCliente = Registra(TClienteTotvs::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaRegistro = Registra(TClienteTotvs::ClassInfo(), mapaRegistro());
[[maybe_unused]] const bool kMapaPrincipal = Registra(TClienteTotvs::ClassInfo(), mapaPrincipal());
[[maybe_unused]] const bool kMapaCobranca = Registra(TClienteTotvs::ClassInfo(), mapaCobranca());
[[maybe_unused]] const bool kMapaContatos = Registra(TClienteTotvs::ClassInfo(), mapaContatos());

// The city of the state and the name, or the default city.
int32_t idCidade(const TRegistro& registro) {
    // The state goes first and the name second. Both are strings, so swapped arguments would still
    // compile.
    int32_t id = IdCidadePorNome(registro.Estado, registro.Municipio);
    return id != 0 ? id : IdCidadePadrao;
}

// Builds a complete address of the given kind and gives its ownership to the caller. City and
// contacts are passed in, which keeps the two addresses equal in those fields.
std::unique_ptr<TEndereco> endereco(uint8_t tipo, int32_t cidade, const TColunasEndereco& proprias,
                                    const TContatosEndereco& contatos, bool comEmail) {
    auto endereco = TEndereco::CreateDoTipo(tipo);
    endereco->SetIdCidade(cidade);
    endereco->Endereco = proprias.Endereco;
    endereco->Complemento = proprias.Complemento;
    endereco->Bairro = proprias.Bairro;
    endereco->Numero = "S/N";
    endereco->CEP = contatos.CEP;
    endereco->Telefone = contatos.Fone;
    endereco->Celular = contatos.Celular;
    // The billing address passes false, and its e-mail keeps what CreateDoTipo gave it.
    if (comEmail) {
        endereco->Email = contatos.Email;
    }
    return endereco;
}

}  // namespace

// Passes the limit 12 explicitly, so a 12-digit document still counts as a natural person's, while
// a 14-digit CNPJ does not. It reads CPFCNPJ, which must be filled before the call.
bool TClienteTotvs::EhPessoaFisica() const { return URegrasLeitura::EhPessoaFisica(CPFCNPJ, 12); }

void TClienteTotvs::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    Pessoa = EhPessoaFisica() ? 1 : 0;
    TRegistro registro;
    mapaRegistro().Aplica(registro, ds);
    if (Pessoa == 1) {
        // The column gives only the number: the issuing body stays empty and the moment of the
        // import stands as the issue date.
        RG = ::RG(registro.InsEstad, "", SysUtils::Now());
    } else if (DocumentosBR::ValidaIE(registro.InsEstad, registro.Estado).empty()) {
        // A registration the state's rule refuses is not kept.
        SetRGIE(registro.InsEstad);
    }
    CarregaEndereco(ds);
}

void TClienteTotvs::CarregaEndereco(TMemDataSet& ds) {
    // The row is read again and not handed over by LoadFromDataSet, so this method depends only on
    // the data set it receives.
    TRegistro registro;
    mapaRegistro().Aplica(registro, ds);
    int32_t cidade = idCidade(registro);
    TContatosEndereco contatos;
    mapaContatos().Aplica(contatos, ds);
    TColunasEndereco principal;
    mapaPrincipal().Aplica(principal, ds);
    TColunasEndereco cobranca;
    mapaCobranca().Aplica(cobranca, ds);
    // CepdeCobr, MunCobr and UfdeCobr are not read: the billing address
    // shares the main one's CEP, city and phones.
    EnderecosCliente->AdicionaEndereco(endereco(1, cidade, principal, contatos, true));
    EnderecosCliente->AdicionaEndereco(endereco(4, cidade, cobranca, contatos, false));
}
