/*
 * Loads a supplier from one row and then its address, each through its own map. CarregaOrigem
 * fills the supplier, derives the person kind from the document, resets the fields the source does
 * not give and hands the same row to CarregaEndereco. That method writes to Endereco alone and
 * depends on none of the supplier's other fields.
 */
#include "converter/sources/servers/UFornecedorZazCentauroEasy.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;

namespace {

using UFornecedorVorn::TFornecedorBase;

// The source's code goes to Matricula and no column is bound to IdFornecedor. TELEFONE is read
// here for the contact and again, as digits, by the address map.
const TMapaLeitura<TFornecedorZazCentauroEasy>& mapaFornecedor() {
    static const TMapaLeitura<TFornecedorZazCentauroEasy> mapa{
        Campo("FORNECEDOR", &TFornecedorBase::Matricula, Aparado),
        Campo("NOME", &TFornecedorBase::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &TFornecedorBase::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CGC_CPF", &TFornecedorBase::CPFCNPJ, SoDigitos),
        Campo("INSC_ESTADUAL", &TFornecedorBase::RGIE, SoDigitos),
        Campo("CONTATO", &TFornecedorBase::Contato),
        Campo("TELEFONE", &TFornecedorBase::ContatoFone),
        Campo("DT_CADASTRO", &TFornecedorBase::DataCadastro, Data),
    };
    return mapa;
}

// The city found lives just until the end of this statement, so AtribuiCidade must take what it
// needs during the call.
void cidadePorCEP(TEndereco& e, std::string cep) { e.AtribuiCidade(*CidadePorCEP(cep)); }

// The city first: the address takes its CEP.
const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("CEP", &cidadePorCEP, Texto),
        Campo("ENDEREÇO", &TEndereco::Endereco),
        Campo("BAIRRO", &TEndereco::Bairro),
        Campo("FAX", &TEndereco::Fax),
        Campo("EMAIL", &TEndereco::Email),
        Campo("TELEFONE", &TEndereco::Telefone, SoDigitos),
    };
    return mapa;
}

// Must stay above kMapas: constants of one source file are initialised in the order they are
// written, and the registrations use this one.
const TClasseLeitor kLeitor = TFornecedorZazCentauroEasy::ClassInfo();
[[maybe_unused]] const bool kMapas = Registra(kLeitor, mapaFornecedor()) && Registra(kLeitor, mapaEndereco());

}  // namespace

bool TFornecedorZazCentauroEasy::EhPessoaFisica(std::string_view documento) {
    return URegrasLeitura::EhPessoaFisica(documento);
}

void TFornecedorZazCentauroEasy::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    // Reads the CPFCNPJ that the map has just reduced to digits: 11 of them give 1, 14 give 0.
    Pessoa = EhPessoaFisica(CPFCNPJ) ? 1 : 0;
    // None of the three fields reset here has a column in the map, so values held before the load
    // would otherwise remain.
    OrgaoExpedidor.clear();
    DiaEspecifico = 0;
    Obs.clear();
    Usuario = "IMPLANTACAO";
    CarregaEndereco(ds);
}

void TFornecedorZazCentauroEasy::CarregaEndereco(TMemDataSet& ds) {
    mapaEndereco().Aplica(*Endereco, ds);
    // No house number: the supplier's save writes "S/N".
    Endereco->Numero.clear();
    // Like the house number, these two have no column in the address map and are emptied after it.
    Endereco->Complemento.clear();
    Endereco->HomePage.clear();
}
