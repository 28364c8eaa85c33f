/*
 * Turns one source row into a supplier with its main address. Three column maps share the work:
 * one writes straight into the supplier, one into a temporary row struct, one into the address.
 * CarregaOrigem applies them in that order and, in between, derives the person kind, registration,
 * issuing body and city from the temporary struct. The city has to be found before the address is
 * finished, since the address takes its id and CEP from it.
 */
#include "converter/sources/servers/UFornecedorInovaFarma.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <optional>
#include <string>

using namespace UMapaLeitura;
using UFornecedorVorn::TFornecedorBase;

namespace {

// The city a supplier whose IBGE code is no number is looked up with.
constexpr int kIBGEPadrao = 5100250;

// What the row gives besides the supplier's own fields.
struct TLinhaFornecedorInovaFarma {
    std::string Pessoa;
    std::string RG;
    std::string IE;
    std::string RGOrgao;
    std::string RGOrgaoUF;
    std::string IBGE;
};

const TMapaLeitura<TFornecedorInovaFarma>& mapaFornecedor() {
    using F = TFornecedorBase;
    static const TMapaLeitura<TFornecedorInovaFarma> mapa{
        Campo("Nome", &F::Nome, MaiusculaSemAcentoAparado),
        Campo("NomeFantasia", &F::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CPFCNPJ", &F::CPFCNPJ, SoDigitos),
        Campo("DataCadastro", &F::DataCadastro, Data),
    };
    return mapa;
}

const TMapaLeitura<TLinhaFornecedorInovaFarma>& mapaLinha() {
    using L = TLinhaFornecedorInovaFarma;
    static const TMapaLeitura<TLinhaFornecedorInovaFarma> mapa{
        Campo("Pessoa", &L::Pessoa, Aparado), Campo("RG", &L::RG, Texto),
        Campo("IE", &L::IE, Texto),           Campo("RGOrgao", &L::RGOrgao, Texto),
        Campo("RGOrgaoUF", &L::RGOrgaoUF, Texto), Campo("IBGE", &L::IBGE, Texto),
    };
    return mapa;
}

const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("Endereco", &TEndereco::Endereco, Maiuscula),
        Campo("Numero", &TEndereco::Numero, Texto),
        Campo("Bairro", &TEndereco::Bairro, Maiuscula),
        Campo("Complemento", &TEndereco::Complemento, Texto),
        Campo("telefone", &TEndereco::SetTelefone, Texto),
        Campo("celular", &TEndereco::Celular, Texto),
        Campo("email", &TEndereco::Email, Texto),
    };
    return mapa;
}

// Runs at static initialisation. The maps are function-local statics, so this call builds them and
// the later loads reuse the same instances. The chain stops at the first registration that returns
// false.
[[maybe_unused]] const bool kMapas = Registra(TFornecedorInovaFarma::ClassInfo(), mapaFornecedor()) &&
                                     Registra(TFornecedorInovaFarma::ClassInfo(), mapaLinha()) &&
                                     Registra(TFornecedorInovaFarma::ClassInfo(), mapaEndereco());

}  // namespace

void TFornecedorInovaFarma::CarregaOrigem(TMemDataSet& ds) {
    mapaFornecedor().Aplica(*this, ds);
    TLinhaFornecedorInovaFarma linha;
    mapaLinha().Aplica(linha, ds);
    // The target draws the supplier's id.
    IdFornecedor = 0;
    // Just the exact text "2" gives 0. An empty or unexpected value gives 1, and so selects the RG
    // on the next line.
    Pessoa = linha.Pessoa == "2" ? 0 : 1;
    // Reads the Pessoa set just above, so the two lines cannot be swapped.
    RGIE = OnlyNumbers(Pessoa == 1 ? linha.RG : linha.IE);
    // Either part may be empty: "SSP" with no state would leave "SSP ", and two empty parts a
    // single blank. The trim removes both.
    OrgaoExpedidor = SysUtils::Trim(linha.RGOrgao + " " + linha.RGOrgaoUF);
    Contato.clear();
    ContatoFone.clear();
    Usuario = "IMPLANTACAO";

    auto cidade = TCidade::Create();
    // A failed lookup does not stop the load: the city goes through Limpa, and its id and CEP are
    // read below just the same.
    if (!cidade->CarregaPorCodigoIBGE(URegrasLeitura::CodigoIBGE(linha.IBGE, kIBGEPadrao))) {
        cidade->Limpa();
    }
    Endereco->SetIdCidade(cidade->IdCidade);
    mapaEndereco().Aplica(*Endereco, ds);
    // The row's map has no CEP column, so suppliers of the same city get the same CEP.
    Endereco->CEP = cidade->CEP;
    Endereco->CaixaPostal.clear();
}
