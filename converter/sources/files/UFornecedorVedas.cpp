/*
 * Fills a supplier record and its address from one source row with a single column map. The map's
 * target is the supplier, so the address columns are written by small functions that go through
 * f.Endereco. CarregaOrigem then derives the kind of person from the document the map has just
 * stored, and sets the user and the moment of the import.
 */
#include "converter/sources/files/UFornecedorVedas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <memory>

using namespace UMapaLeitura;

namespace {

using UFornecedorVorn::TFornecedorBase;

// Code 0 becomes id 1 and code 41 becomes id 42. Whatever refers to a supplier by Cod_Cliente must
// add the same one to find this record.
int maisUm(const Variant& valor) { return Inteiro(valor) + 1; }
void cidade(TFornecedorVedas& f, std::string codigoIBGE) {
    // The looked-up city is a temporary that lives until the end of this statement.
    f.Endereco->AtribuiCidade(*URegrasLeitura::CidadePorIBGE(codigoIBGE));
}
void rua(TFornecedorVedas& f, std::string texto) { f.Endereco->Endereco = std::move(texto); }
void numero(TFornecedorVedas& f, std::string texto) { f.Endereco->Numero = std::move(texto); }
void bairro(TFornecedorVedas& f, std::string texto) { f.Endereco->Bairro = std::move(texto); }
void fone(TFornecedorVedas& f, std::string texto) { f.Endereco->Telefone = std::move(texto); }
// The fax field receives the Celular column, as the map below pairs them.
void fax(TFornecedorVedas& f, std::string texto) { f.Endereco->Fax = std::move(texto); }
void email(TFornecedorVedas& f, std::string texto) { f.Endereco->Email = std::move(texto); }

const TMapaLeitura<TFornecedorVedas>& mapa() {
    static const TMapaLeitura<TFornecedorVedas> m{
        Campo("Cod_Cliente", &TFornecedorBase::IdFornecedor, maisUm),
        Campo("Nome_Razao", &TFornecedorBase::Nome, MaiusculaSemAcentoAparado),
        Campo("Fantasia", &TFornecedorBase::Fantasia, MaiusculaSemAcentoAparado),
        Campo("Cpf_Cnpj", &TFornecedorBase::CPFCNPJ, SoDigitos),
        Campo("RG_IE", &TFornecedorBase::RGIE),
        Campo("Contato", &TFornecedorBase::Contato, Maiuscula),
        Campo("Cod_IBGE", &cidade, Texto),
        Campo("Endereco_Residencial", &rua, MaiusculaSemAcento),
        Campo("NR_RESIDENCIAL", &numero, Aparado),
        Campo("Bairro_Residencial", &bairro, MaiusculaSemAcento),
        Campo("Telefone_Residencial", &fone, SoDigitos),
        Campo("Celular", &fax, SoDigitos),
        Campo("Email", &email, Texto),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TFornecedorVedas::ClassInfo(), mapa());

}  // namespace

bool TFornecedorVedas::EhPessoaFisica(std::string_view documento) { return URegrasLeitura::EhPessoaFisica(documento); }

void TFornecedorVedas::CarregaOrigem(TMemDataSet& ds) {
    mapa().Aplica(*this, ds);
    // Reads CPFCNPJ, so it has to stay after the map: a document of 11 digits gives 1, one of 14
    // gives 0.
    Pessoa = EhPessoaFisica(CPFCNPJ) ? 1 : 0;
    Usuario = "IMPLANTACAO";
    DataCadastro = SysUtils::Now();
}
