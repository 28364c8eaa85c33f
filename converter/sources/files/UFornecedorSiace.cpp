/*
 * Fills a supplier record from one source row in two steps, the supplier's columns and then the
 * address's, each through a column map applied straight to its target. The fields that no column
 * gives, the active flag and the user, are set between the two. The city is reached through a
 * function entry in the address map, because the column holds an IBGE code and the address needs
 * the target's city id.
 */
#include "converter/sources/files/UFornecedorSiace.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"

#include <string>

using namespace UMapaLeitura;

namespace {

using F = UFornecedorVorn::TFornecedorBase;

std::string semAcento(std::string_view texto) { return RemoveAccents(texto); }
// The question is put the other way round here: a legal person is stored as 0, everyone else as 1.
uint8_t pessoa(std::string_view tipo) { return TFornecedorSiace::EhPessoaJuridica(tipo) ? 0 : 1; }

const TMapaLeitura<F>& mapaFornecedor() {
    static const TMapaLeitura<F> mapa{
        Campo("CODIGO", &F::IdFornecedor),
        Campo("NOME", &F::Nome, MaiusculaSemAcento),
        Campo("FANTASIA", &F::Fantasia, MaiusculaSemAcento),
        Campo("CNPJ", &F::CPFCNPJ, SoDigitos),
        Campo("IE", &F::RGIE),
        Campo("TP", &F::Pessoa, pessoa),
        Campo("DATACADASTRO", &F::DataCadastro, Data),
        Campo("TELEFONE", &F::ContatoFone, SoDigitos),
    };
    return mapa;
}

// The city of the IBGE code, an empty one when the target has none.
void cidadePorCodigoIBGE(TEndereco& endereco, std::string codigoIBGE) {
    std::unique_ptr<TCidade> cidade = URegrasLeitura::CidadePorIBGE(codigoIBGE, 0);
    // Only the id is taken over; the city object is destroyed when the function returns.
    endereco.IdCidade = cidade->IdCidade;
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("CODIGO_IBGE", &cidadePorCodigoIBGE, Texto),
        Campo("ENDERECO", &TEndereco::Endereco, MaiusculaSemAcento),
        Campo("BAIRRO", &TEndereco::Bairro, semAcento),
        Campo("TELEFONE", &TEndereco::Telefone, SoDigitos),
    };
    return mapa;
}

[[maybe_unused]] const bool kMapaFornecedor = Registra(TFornecedorSiace::ClassInfo(), mapaFornecedor());
[[maybe_unused]] const bool kMapaEndereco = Registra(TFornecedorSiace::ClassInfo(), mapaEndereco());

}  // namespace

// The comparison is exact: "j" or "J " is not a legal person, so such a row is stored with Pessoa
// 1.
bool TFornecedorSiace::EhPessoaJuridica(std::string_view tipo) { return tipo == "J"; }

void TFornecedorSiace::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    Ativo = true;
    Usuario = "IMPLANTACAO";
    CarregaEndereco(ds);
}

void TFornecedorSiace::CarregaEndereco(TMemDataSet& ds) { mapaEndereco().Aplica(*Endereco, ds); }
