/*
 * Reads one row of the export into a supplier and its address in three passes. The first map keeps
 * raw texts in a local struct, from which the city is found by state and name. The second fills
 * the supplier, after which the trade name and person kind can be derived from its fields. The
 * third fills the rest of the address.
 */
#include "converter/sources/servers/UFornecedorTotvs.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

using namespace UMapaLeitura;
using UFornecedorVorn::TFornecedorBase;

namespace {

std::string semAcento(std::string_view texto) { return RemoveAccents(texto); }
std::string minusculaSemAcento(std::string_view texto) { return SysUtils::LowerCase(RemoveAccents(texto)); }

// Holds column texts as local values, because the city needs two of them together and the trade
// name needs a fallback that is not loaded yet.
struct TColunas {
    std::string Estado;
    std::string Municipio;
    std::string Fantasia;
    std::string Endereco;
};

const TMapaLeitura<TColunas>& mapaColunas() {
    static const TMapaLeitura<TColunas> mapa{
        Campo("Estado", &TColunas::Estado, Texto),
        Campo("Municipio", &TColunas::Municipio, Texto),
        Campo("NFantasia", &TColunas::Fantasia, Texto),
        Campo("Endereco", &TColunas::Endereco, Texto),
    };
    return mapa;
}

void fone(TFornecedorBase& fornecedor, std::string digitos) {
    // One column feeds two fields. The copy has to come before the move below, which leaves the
    // text unspecified.
    fornecedor.ContatoFone = digitos;
    fornecedor.Endereco->Telefone = std::move(digitos);
}

const TMapaLeitura<TFornecedorTotvs>& mapaFornecedor() {
    static const TMapaLeitura<TFornecedorTotvs> mapa{
        Campo("Codigo", &TFornecedorBase::IdFornecedor, Inteiro),
        Campo("RazaoSocial", &TFornecedorBase::Nome, MaiusculaSemAcento),
        Campo("CNPJCPF", &TFornecedorBase::CPFCNPJ, SoDigitos),
        Campo("InsEstad", &TFornecedorBase::RGIE, Texto),
        Campo("Contato", &TFornecedorBase::Contato, MaiusculaSemAcento),
        Campo("Fone", &fone, SoDigitos),
    };
    return mapa;
}

// The Endereco column is bound twice: once for the street and once, through NumeroDaRua, for the
// house number.
const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("Endereco", &TEndereco::Endereco, MaiusculaSemAcento),
        Campo("Endereco", &TEndereco::Numero, URegrasLeitura::NumeroDaRua),
        Campo("Bairro", &TEndereco::Bairro, semAcento),
        Campo("Cep", &TEndereco::CEP, SoDigitos),
        Campo("Fax", &TEndereco::Fax, SoDigitos),
        Campo("EmailpNf", &TEndereco::Email, minusculaSemAcento),
    };
    return mapa;
}

// Each map has its own constant, so one registration returning false does not keep the others from
// running.
[[maybe_unused]] const bool kMapaColunas = Registra(TFornecedorTotvs::ClassInfo(), mapaColunas());
[[maybe_unused]] const bool kMapaFornecedor = Registra(TFornecedorTotvs::ClassInfo(), mapaFornecedor());
[[maybe_unused]] const bool kMapaEndereco = Registra(TFornecedorTotvs::ClassInfo(), mapaEndereco());

}  // namespace

void TFornecedorTotvs::CarregaOrigem(TMemDataSet& ds) {
    TColunas colunas;
    mapaColunas().Aplica(colunas, ds);
    int32_t cidade = IdCidadePorNome(colunas.Estado, colunas.Municipio);
    // An id of 0 means that no city has this state and name; the default city is used instead.
    Endereco->IdCidade = cidade != 0 ? cidade : IdCidadePadrao;
    mapaFornecedor().Aplica(*this, ds);
    // Must follow the supplier map, since Nome is the fallback for an empty trade name.
    Fantasia = URegrasLeitura::FantasiaOuNome(colunas.Fantasia, Nome);
    // Also depends on that map, which leaves just digits in CPFCNPJ.
    Pessoa = URegrasLeitura::EhPessoaFisica(CPFCNPJ, 11) ? 1 : 0;
    Usuario = "IMPLANTACAO";
    Ativo = true;
    // This map lists neither the city nor the main phone, so the IdCidade and Telefone set earlier
    // stay.
    mapaEndereco().Aplica(*Endereco, ds);
}
