/*
 * Reads one source row into a supplier and its address through a single column map, then works out
 * what the row does not state. Plain supplier columns go straight to fields, while address columns
 * and the city code pass through setters. The person flag depends on the document the map has
 * stored, so it is set after the map is applied.
 */
#include "converter/sources/files/UFornecedorGfil.h"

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

// The city of the IBGE code, its id and CEP taken by the address; none
// found leaves the address without a city.
void cidade(TFornecedorGfil& f, std::string codigoIBGE) {
    std::unique_ptr<TCidade> encontrada = URegrasLeitura::CidadePorIBGE(codigoIBGE);
    f.Endereco->AtribuiCidade(*encontrada);
}
// These setters get their own copy of the text and can move it into the address, which the map's
// member pointers to supplier fields cannot reach.
void rua(TFornecedorGfil& f, std::string texto) { f.Endereco->Endereco = std::move(texto); }
void numero(TFornecedorGfil& f, std::string texto) { f.Endereco->Numero = std::move(texto); }
void bairro(TFornecedorGfil& f, std::string texto) { f.Endereco->Bairro = std::move(texto); }
void complemento(TFornecedorGfil& f, std::string texto) { f.Endereco->Complemento = std::move(texto); }
// The address phone comes from the column CONTATO; FONE1 fills ContatoFone, and Contato itself
// takes EMAIL2.
void fone(TFornecedorGfil& f, std::string texto) { f.Endereco->SetTelefone(texto); }
void fax(TFornecedorGfil& f, std::string texto) { f.Endereco->Fax = std::move(texto); }
void site(TFornecedorGfil& f, std::string texto) { f.Endereco->HomePage = std::move(texto); }
void email(TFornecedorGfil& f, std::string texto) { f.Endereco->Email = std::move(texto); }

// Built on the first call, which the registration below makes at load, and reused for the rows
// read after that.
const TMapaLeitura<TFornecedorGfil>& mapa() {
    static const TMapaLeitura<TFornecedorGfil> m{
        Campo("CODIGO", &TFornecedorBase::IdFornecedor),
        Campo("CNPJ", &TFornecedorBase::CPFCNPJ, SoDigitos),
        Campo("IE", &TFornecedorBase::RGIE, SoDigitos),
        Campo("NOME", &TFornecedorBase::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &TFornecedorBase::Fantasia, MaiusculaSemAcentoAparado),
        Campo("EMAIL2", &TFornecedorBase::Contato),
        Campo("FONE1", &TFornecedorBase::ContatoFone),
        Campo("COD_MUN_IBGE", &cidade, Texto),
        Campo("ENDERECO", &rua, Maiuscula),
        Campo("NUMERO_RUA", &numero, Texto),
        Campo("BAIRRO", &bairro, Maiuscula),
        Campo("COMENTARIOS", &complemento, Texto),
        Campo("CONTATO", &fone, Texto),
        Campo("FAX", &fax, Texto),
        Campo("SITE", &site, Texto),
        Campo("EMAIL", &email, Texto),
        Campo("DATACADASTRO", &TFornecedorBase::DataCadastro, Data),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TFornecedorGfil::ClassInfo(), mapa());

}  // namespace

bool TFornecedorGfil::EhPessoaFisica(std::string_view documento) { return URegrasLeitura::EhPessoaFisica(documento); }

void TFornecedorGfil::CarregaOrigem(TMemDataSet& ds) {
    mapa().Aplica(*this, ds);
    // CPFCNPJ holds digits alone by now: 11 digits give 1, 14 give 0.
    Pessoa = EhPessoaFisica(CPFCNPJ) ? 1 : 0;
    Usuario = "IMPLANTACAO";
}
