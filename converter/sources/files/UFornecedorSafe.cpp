/*
 * Fills a supplier record and its address straight from one source row, each by its own column
 * map. CarregaOrigem applies the supplier map, derives the kind of person from the document just
 * read, and then applies the address map to the record's Endereco. Where one column must do more
 * than fill one field, the map entry names a function instead of a member.
 */
#include "converter/sources/files/UFornecedorSafe.h"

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

// The phone is also the fax, as the source has it.
void telefone(TEndereco& endereco, std::string_view fone) {
    endereco.SetTelefone(fone);
    endereco.Fax = std::string(fone);
}

const TMapaLeitura<TFornecedorSafe>& mapaFornecedor() {
    static const TMapaLeitura<TFornecedorSafe> mapa{
        Campo("CODIGO", &TFornecedorBase::IdFornecedor),
        Campo("CNPJ", &TFornecedorBase::CPFCNPJ, SoDigitos),
        Campo("INSCRICAO", &TFornecedorBase::RGIE, SoDigitos),
        Campo("RAZAO", &TFornecedorBase::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &TFornecedorBase::Fantasia, MaiusculaSemAcentoAparado),
        Campo("TELEFONE", &TFornecedorBase::ContatoFone),
    };
    return mapa;
}

// LOGRADOURO gives the street, while the column called ENDERECO goes to the complement. TELEFONE
// is also read by the supplier map, so one column ends up in the contact phone, the address phone
// and the fax.
const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("CODMUN_IBGE", &CidadePorCodigoIBGE, Texto),
        Campo("LOGRADOURO", &TEndereco::Endereco, Maiuscula),
        Campo("NUMERO", &TEndereco::Numero),
        Campo("BAIRRO", &TEndereco::Bairro, Maiuscula),
        Campo("ENDERECO", &TEndereco::Complemento),
        Campo("TELEFONE", &telefone, Texto),
        Campo("SITE", &TEndereco::HomePage),
        Campo("EMAIL", &TEndereco::Email),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaFornecedor = Registra(TFornecedorSafe::ClassInfo(), mapaFornecedor());
[[maybe_unused]] const bool kMapaEndereco = Registra(TFornecedorSafe::ClassInfo(), mapaEndereco());

}  // namespace

void TFornecedorSafe::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    // Has to follow the supplier map, since EhPessoaFisica reads the CPFCNPJ that the map fills:
    // 11 digits give 1, 14 digits give 0.
    Pessoa = EhPessoaFisica() ? 1 : 0;
    Usuario = "IMPLANTACAO";
    mapaEndereco().Aplica(*Endereco, ds);
}

bool TFornecedorSafe::EhPessoaFisica() const { return URegrasLeitura::EhPessoaFisica(CPFCNPJ, 11); }
