/*
 * Fills a supplier and its address from one row in a single pass over one column map. Columns that
 * are fields of the supplier are bound directly, while the city, street, number, district and CEP
 * go through small functions that write into the supplier's Endereco. CarregaOrigem applies the
 * map and then marks the number as the source's own.
 */
#include "converter/sources/servers/UFornecedorLotus.h"

#include "converter/engine/UMapaLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "platform/DataSet.h"

using namespace UMapaLeitura;

namespace {

using F = UFornecedorVorn::TFornecedorBase;

// 0 legal person ("J"), 1 natural person (anything else).
uint8_t pessoa(std::string_view tipo) { return tipo == "J" ? 0 : 1; }

// The city of the IBGE code; 0 when the target has none.
void cidade(F& f, int codigoIBGE) {
    auto cidade = TCidade::Create();
    // The city's id is read just when the lookup succeeded. Otherwise 0 is written, so an id from
    // an earlier load does not stay in the address.
    f.Endereco->SetIdCidade(cidade->CarregaPorCodigoIBGE(codigoIBGE) ? cidade->IdCidade : 0);
}
// The map is typed on the supplier, and a member pointer of the supplier cannot reach a field
// inside Endereco; these functions bridge that step. Endereco must already exist when the map is
// applied.
void logradouro(F& f, std::string texto) { f.Endereco->Endereco = std::move(texto); }
void numero(F& f, std::string texto) { f.Endereco->Numero = std::move(texto); }
void bairro(F& f, std::string texto) { f.Endereco->Bairro = std::move(texto); }
void cep(F& f, std::string texto) { f.Endereco->CEP = std::move(texto); }

const TMapaLeitura<TFornecedorLotus>& mapaFornecedor() {
    static const TMapaLeitura<TFornecedorLotus> mapa{
        Campo("CodEntidade", &F::IdFornecedor, Inteiro),
        Campo("TipoPessoa", &F::Pessoa, pessoa),
        Campo("Nome", &F::Nome, Texto),
        Campo("NomeFantasia", &F::Fantasia, Texto),
        Campo("CNPJ_CPF", &F::CPFCNPJ, Texto),
        Campo("RG", &F::RGIE, Texto),
        Campo("OrgaoEmissorRG", &F::OrgaoExpedidor, Texto),
        Campo("Contato", &F::Contato, Texto),
        Campo("DataCadastro", &F::DataCadastro, Data),
        Campo("CodMunicipio", &cidade, Inteiro),
        Campo("Logradouro", &logradouro, Texto),
        Campo("Numero", &numero, Texto),
        Campo("bairro", &bairro, Texto),
        Campo("CEP", &cep, Texto),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaFornecedor = Registra(TFornecedorLotus::ClassInfo(), mapaFornecedor());

}  // namespace

void TFornecedorLotus::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    // Goes with the IdFornecedor that the map has just read from CodEntidade.
    NumeroDaOrigem = true;
}
