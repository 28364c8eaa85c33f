/*
 * Converts a ControlFacil client row through four column maps. LoadFromDataSet runs the base
 * reader and the client map, judges the person kind by the document, and applies the two maps of
 * personal data to natural persons alone. CarregaEndereco then builds the main address, whose IBGE
 * code is turned into a city id by IdCidadePorIBGE. The maps are registered together under the
 * reader's class at start-up.
 */
#include "converter/sources/servers/UClienteControlFacil.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeitoresComuns.h"
#include "converter/sources/leitura/UPadroesLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <cctype>

using namespace UMapaLeitura;

namespace {

// Drops punctuation but keeps letters, so a document holding them is not cut short: "12.AB3/01"
// gives "12AB301".
std::string letrasEDigitos(std::string_view texto) {
    std::string saida;
    for (char c : texto) {
        // The cast is needed because isalnum is undefined for a negative char, which an accented
        // byte can be.
        if (std::isalnum(static_cast<unsigned char>(c))) {
            saida += c;
        }
    }
    return saida;
}

void contatoFone(::TCliente& c, std::string_view fones) { c.Contato.FoneResidencial = OnlyNumbers(fones); }

const TMapaLeitura<TClienteControlFacil>& mapaCliente() {
    using C = ::TCliente;
    static const TMapaLeitura<TClienteControlFacil> mapa{
        Campo("id_cliente", &C::IdCliente, Inteiro),
        Campo("nome", &C::Nome, MaiusculaSemAcentoAparado),
        Campo("razao", &C::Fantasia, MaiusculaSemAcentoAparado),
        Campo("cpfcnpj", &C::CPFCNPJ, letrasEDigitos),
        Campo("rginsc", &C::RG, ULeitoresComuns::Identidade),
        Campo("observacoes", &C::Obs, Texto),
        Campo("datacadastro", &C::DataCadastro, Data),
        Campo("fones", &contatoFone, Texto),
    };
    return mapa;
}

const TMapaLeitura<TPessoaFisica>& mapaPessoaFisica() {
    static const TMapaLeitura<TPessoaFisica> mapa{
        Campo("datanasc", &TPessoaFisica::Nascimento, Data),
        Campo("conjuge", &ULeitoresComuns::NomeConjuge, Texto),
        Campo("sexo", &TPessoaFisica::Sexo, Texto),
        Campo("pai", &ULeitoresComuns::NomePai, Texto),
        Campo("mae", &ULeitoresComuns::NomeMae, Texto),
    };
    return mapa;
}

// Kept apart from the client map because this column is read for natural persons only.
const TMapaLeitura<TClienteControlFacil>& mapaInscricaoMunicipal() {
    static const TMapaLeitura<TClienteControlFacil> mapa{
        Campo("insc_municipal", &::TCliente::InscMunicipal, SoDigitos),
    };
    return mapa;
}

void cidade(TEndereco& e, std::string_view codibge) {
    // The 1 here is a default IBGE code, not a city id; it still goes through the lookup, which
    // has its own default of city 1.
    e.SetIdCidade(TClienteControlFacil::IdCidadePorIBGE(URegrasLeitura::CodigoIBGE(codibge, 1)));
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("endereco", &TEndereco::Endereco, MaiusculaSemAcentoAparado),
        Campo("numero", &TEndereco::Numero, Aparado),
        Campo("complemento", &TEndereco::Complemento, MaiusculaSemAcentoAparado),
        Campo("bairro", &TEndereco::Bairro, MaiusculaSemAcentoAparado),
        Campo("cep", &TEndereco::CEP, SoDigitos),
        Campo("codibge", &cidade, Texto),
    };
    return mapa;
}

// Returns a value so that the initializer of a constant can run it before main; the result itself
// carries no information.
bool registraMapas() {
    const TClasseLeitor leitor = TClienteControlFacil::ClassInfo();
    Registra(leitor, mapaCliente());
    Registra(leitor, mapaPessoaFisica());
    Registra(leitor, mapaInscricaoMunicipal());
    Registra(leitor, mapaEndereco());
    return true;
}

[[maybe_unused]] const bool kMapas = registraMapas();

}  // namespace

int32_t TClienteControlFacil::IdCidadePorIBGE(int32_t codigoIBGE) {
    std::unique_ptr<TCidade> cidade = URegrasLeitura::CidadePorIBGE(SysUtils::IntToStr(codigoIBGE));
    // The lookup hands back an object even when it finds no city, and an id of 0 marks that case.
    return cidade->IdCidade != 0 ? cidade->IdCidade : 1;
}

void TClienteControlFacil::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    mapaCliente().Aplica(*this, ds);
    // Depends on CPFCNPJ, which the client map has just filled, and decides which of the next maps
    // are applied.
    Pessoa = EhCPF(CPFCNPJ) ? 1 : 0;
    if (Pessoa == 1) {
        // The personal data go into the client's detail object, which is asked for here only when
        // the client is a natural person.
        mapaPessoaFisica().Aplica(Detalhe<TPessoaFisica>(), ds);
        mapaInscricaoMunicipal().Aplica(*this, ds);
    }
    CarregaEndereco(ds);
}

void TClienteControlFacil::CarregaEndereco(TMemDataSet& ds) {
    // Type 1 is the main address. The map fills it before the list takes it over.
    auto endereco = TEndereco::CreateDoTipo(1);
    mapaEndereco().Aplica(*endereco, ds);
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
