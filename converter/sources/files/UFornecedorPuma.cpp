/*
 * Fills a supplier record from one source row by means of two column maps. CarregaOrigem applies
 * the first map to the record itself, stamps date and user, then calls CarregaEndereco. The
 * address goes through a plain struct first, because its city is looked up from two columns
 * together, which a one-column map entry cannot do. Both maps are registered under the reader's
 * class when the program starts.
 */
#include "converter/sources/files/UFornecedorPuma.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <memory>
#include <string>

using namespace UMapaLeitura;

namespace {

using F = UFornecedorVorn::TFornecedorBase;

// Turns the yes/no answer into the stored number: " j " gives 0, while "F" or an empty text gives
// 1.
uint8_t pessoa(std::string_view texto) { return TFornecedorPuma::EhPessoaFisica(texto) ? 1 : 0; }

const TMapaLeitura<F>& mapaFornecedor() {
    static const TMapaLeitura<F> mapa{
        Campo("CODCFO", &F::Matricula),
        Campo("NOME", &F::Nome, MaiusculaSemAcentoAparado),
        Campo("NOMEFANTASIA", &F::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CGCCFO", &F::CPFCNPJ, SoDigitos),
        Campo("INSCRESTADUAL", &F::RGIE, SoDigitos),
        Campo("PESSOAFISJUR", &F::Pessoa, pessoa),
        Campo("CONTATO", &F::Contato, MaiusculaSemAcentoAparado),
    };
    return mapa;
}

// What the address takes of the row.
struct TLinhaEnderecoPuma {
    std::string CEP;
    std::string CodigoIBGE;
    std::string Rua;
    std::string Numero;
    std::string Complemento;
    std::string Bairro;
    std::string Fax;
    std::string HomePage;
    std::string Email;
    std::string Telefone;
    std::string Celular;
};

using E = TLinhaEnderecoPuma;

// These entries fill the struct, not the address, so a new address column needs a line here, a
// field in the struct and an assignment in CarregaEndereco.
const TMapaLeitura<E>& mapaEndereco() {
    static const TMapaLeitura<E> mapa{
        Campo("CEP", &E::CEP, SoDigitos),
        Campo("CODIBGE", &E::CodigoIBGE),
        Campo("RUA", &E::Rua),
        Campo("NUMERO", &E::Numero),
        Campo("COMPLEMENTO", &E::Complemento),
        Campo("BAIRRO", &E::Bairro),
        Campo("FAX", &E::Fax),
        Campo("HOMEPAGE", &E::HomePage),
        Campo("EMAIL", &E::Email),
        Campo("TELEFONE", &E::Telefone, SoDigitos),
        Campo("TELEFONEPGTO", &E::Celular),
    };
    return mapa;
}

// The initializer does the work: it registers the map before any import runs. The map is a static
// inside a function, so it exists by then whatever the order of initialization between source
// files.
[[maybe_unused]] const bool kMapaFornecedor = Registra(TFornecedorPuma::ClassInfo(), mapaFornecedor());
[[maybe_unused]] const bool kMapaEndereco = Registra(TFornecedorPuma::ClassInfo(), mapaEndereco());

}  // namespace

bool TFornecedorPuma::EhPessoaFisica(std::string_view pessoa) {
    return SysUtils::UpperCase(SysUtils::Trim(pessoa)) != "J";
}

void TFornecedorPuma::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    DataCadastro = SysUtils::Now();
    Usuario = "IMPLANTACAO";
    CarregaEndereco(ds);
}

void TFornecedorPuma::CarregaEndereco(TMemDataSet& ds) {
    E linha;
    mapaEndereco().Aplica(linha, ds);
    std::unique_ptr<TCidade> cidade = URegrasLeitura::CidadePorCEPOuIBGE(linha.CEP, linha.CodigoIBGE, 0);
    Endereco->IdCidade = cidade->IdCidade;
    // The row's CEP serves only as a search key; the address keeps the CEP of the city that was
    // found.
    Endereco->CEP = cidade->CEP;
    Endereco->Endereco = linha.Rua;
    Endereco->Numero = linha.Numero;
    Endereco->Complemento = linha.Complemento;
    Endereco->Bairro = linha.Bairro;
    Endereco->Fax = linha.Fax;
    Endereco->HomePage = linha.HomePage;
    Endereco->Email = linha.Email;
    Endereco->SetTelefone(linha.Telefone);
    Endereco->Celular = linha.Celular;
}
