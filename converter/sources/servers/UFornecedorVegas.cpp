/*
 * Loads a supplier from one row, sharing the city search and part of the address reading with the
 * client reader. The row struct is read first because the city needs its IBGE code and CEP. The
 * supplier map follows, then the values derived from it. The address is filled in two steps, the
 * client's columns and then the supplier's own, and its complement is cleared at the end.
 */
#include "converter/sources/servers/UFornecedorVegas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeituraTexto.h"
#include "converter/sources/servers/UClienteVegas.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <optional>
#include <string>

using namespace UMapaLeitura;
using UFornecedorVorn::TFornecedorBase;

namespace {

// Replaces the whole of Obs with the lines of the text, so notes held before the load do not stay.
void obs(TFornecedorBase& f, std::string_view texto) { f.Obs = ULeituraTexto::Linhas(texto); }

// What the row gives besides the supplier's own fields.
struct TLinhaFornecedorVegas {
    // The defaults describe a row with no IBGE code that is not deleted; with an empty Ativo,
    // EstaAtivo takes it as active.
    int32_t CodigoIBGE = 0;
    std::string CEP;
    bool Excluido = false;
    std::string Ativo;
};

const TMapaLeitura<TFornecedorVegas>& mapaFornecedor() {
    using F = TFornecedorBase;
    static const TMapaLeitura<TFornecedorVegas> mapa{
        Campo("CODIGO", &F::IdFornecedor, Inteiro),
        Campo("NOME", &F::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA", &F::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CPFCNPJ", &F::CPFCNPJ, SoDigitos),
        Campo("INSCRICAOESTADUAL", &F::RGIE, Aparado),
        Campo("CONTATO", &F::Contato, MaiusculaSemAcentoAparado),
        Campo("FONE2", &F::ContatoFone, SoDigitos),
        Campo("OBS", &obs, Texto),
        Campo("DataCadastro", &F::DataCadastro, UValoresServidor::DataOuHoje),
    };
    return mapa;
}

const TMapaLeitura<TLinhaFornecedorVegas>& mapaLinha() {
    using L = TLinhaFornecedorVegas;
    static const TMapaLeitura<TLinhaFornecedorVegas> mapa{
        Campo("CODIGOIBGE", &L::CodigoIBGE, Inteiro),
        Campo("CEP", &L::CEP, Texto),
        Campo("EXCLUIDO", &L::Excluido, UValoresServidor::Marcado),
        Campo("ATIVO", &L::Ativo, Texto),
    };
    return mapa;
}

// Beside the address columns a client's has.
const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("FONE", &TEndereco::SetTelefone, Texto),
        Campo("FAX", &TEndereco::Fax, SoDigitos),
        Campo("HOMEPAGE", &TEndereco::HomePage, Aparado),
    };
    return mapa;
}

// The client's address map is registered under the supplier's class too, since this reader fills
// the address with the client's columns as well. A registration that returns false stops those
// after it.
[[maybe_unused]] const bool kMapas = Registra(TFornecedorVegas::ClassInfo(), mapaFornecedor()) &&
                                     Registra(TFornecedorVegas::ClassInfo(), mapaLinha()) &&
                                     Registra(TFornecedorVegas::ClassInfo(), MapaEnderecoVegas()) &&
                                     Registra(TFornecedorVegas::ClassInfo(), mapaEndereco());

}  // namespace

// Passing straight on to the client's search keeps both kinds of registration in the same city for
// the same code and CEP. The caller owns the returned city.
std::unique_ptr<TCidade> CidadeDoFornecedor(int32_t codigoIBGE, std::string_view cep) {
    return CidadeDoCliente(codigoIBGE, cep);
}

bool TFornecedorVegas::EstaAtivo(bool excluido, std::string_view ativo) {
    // The deletion flag wins over the text. For a row that is not deleted, " inativo " gives
    // false, while an empty text or any other word gives true.
    return !excluido && SysUtils::UpperCase(SysUtils::Trim(std::string(ativo))) != "INATIVO";
}

void TFornecedorVegas::CarregaOrigem(TMemDataSet& ds) {
    TLinhaFornecedorVegas linha;
    mapaLinha().Aplica(linha, ds);
    std::unique_ptr<TCidade> cidade = CidadeDoFornecedor(linha.CodigoIBGE, linha.CEP);
    mapaFornecedor().Aplica(*this, ds);
    // EhPessoaFisica takes no argument and works on the supplier's own document, so the supplier
    // map must have been applied before.
    Pessoa = EhPessoaFisica() ? 1 : 0;
    UF = cidade->UF;
    Usuario = "IMPLANTACAO";
    Ativo = EstaAtivo(linha.Excluido, linha.Ativo);
    Endereco->SetIdCidade(cidade->IdCidade);
    PreencheEnderecoVegas(*Endereco, ds);
    // Applied after the client's columns, so this map has the last word on a field that both fill.
    mapaEndereco().Aplica(*Endereco, ds);
    // Has to stay after both address steps; done earlier, a complement they fill in would remain.
    Endereco->Complemento.clear();
}
