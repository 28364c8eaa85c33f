/*
 * Fills a supplier and its address from the same source row with two column maps, one per object.
 * The supplier's map runs first because the person test reads the document it has just stored;
 * values no column gives are then set by hand, and the address map comes last. Both maps are also
 * registered under the supplier's class when the program loads.
 */
#include "converter/sources/files/UFornecedorFire.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeitoresComuns.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UEndereco.h"
#include "platform/DataSet.h"

#include <string>
#include <string_view>

using namespace UMapaLeitura;
using namespace ULeitoresComuns;
using UFornecedorVorn::TFornecedorBase;

namespace {

// FONE_PRINC is read by both maps: the supplier's fills ContatoFone directly, this one passes
// through SetTelefone.
void telefone(TEndereco& endereco, std::string_view fone) { endereco.SetTelefone(fone); }

const TMapaLeitura<TFornecedorFire>& mapaFornecedor() {
    static const TMapaLeitura<TFornecedorFire> mapa{
        Campo("COD_PESSOA", &TFornecedorBase::IdFornecedor),
        Campo("CNPJ", &TFornecedorBase::CPFCNPJ, SoDigitos),
        Campo("IE", &TFornecedorBase::RGIE, SoDigitos),
        Campo("NOME", &TFornecedorBase::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &TFornecedorBase::Fantasia, MaiusculaSemAcentoAparado),
        Campo("FONE_PRINC", &TFornecedorBase::ContatoFone),
        Campo("DATA_CADASTRO", &TFornecedorBase::DataCadastro),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("COD_IBGE", &CidadePorCodigoIBGE, Texto),
        Campo("LOGRADOURO", &TEndereco::Endereco, Maiuscula),
        Campo("NUMERO_PRINC", &TEndereco::Numero),
        Campo("BAIRRO", &TEndereco::Bairro, Maiuscula),
        Campo("COMPLEMEN_PRINC", &TEndereco::Complemento),
        Campo("FONE_PRINC", &telefone, Texto),
        Campo("FAX_PRINC", &TEndereco::Fax),
        Campo("HOMEPAGE_PRINC", &TEndereco::HomePage),
        Campo("EMAIL_PRINC1", &TEndereco::Email),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaFornecedor = Registra(TFornecedorFire::ClassInfo(), mapaFornecedor());
[[maybe_unused]] const bool kMapaEndereco = Registra(TFornecedorFire::ClassInfo(), mapaEndereco());

}  // namespace

void TFornecedorFire::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    // The map has left only digits in CPFCNPJ, so 11 of them give 1 and a 14-digit CNPJ gives 0.
    Pessoa = EhPessoaFisica() ? 1 : 0;
    Contato = "CONTATO 1";
    Usuario = "IMPLANTACAO";
    // Writes into the address the supplier already has; nothing here creates it.
    mapaEndereco().Aplica(*Endereco, ds);
}

bool TFornecedorFire::EhPessoaFisica() const { return URegrasLeitura::EhPessoaFisica(CPFCNPJ, 11); }
