/*
 * Loads a supplier from one row in two passes. Columns that need no decision go straight into the
 * supplier, and the others go into a local struct from which CarregaOrigem derives the names,
 * person kind, status, address and city. The city is looked up last, by IBGE code, and gives both
 * the address's city id and the supplier's state.
 */
#include "converter/sources/servers/UFornecedorUniplus.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"

using namespace UMapaLeitura;

namespace {

using UFornecedorVorn::TFornecedorBase;

// What the row gives besides the supplier's own fields.
struct TLinhaFornecedorUniplus {
    std::string Nome, RazaoSocial, CodigoIBGE, Endereco, Numero, Complemento, Bairro, CEP, Telefone, Celular;
    // With both numbers left at 0 the supplier gets Pessoa 1 and is active.
    int TipoPessoa = 0;
    int Inativo = 0;
};

void obs(TFornecedorBase& f, std::string texto) {
    // An empty note adds no blank line. A filled one is appended, so lines already in Obs stay
    // before it.
    if (!texto.empty()) {
        f.Obs.push_back(std::move(texto));
    }
}
std::string semAcento(std::string_view texto) { return RemoveAccents(texto); }

const TMapaLeitura<TFornecedorUniplus>& mapaFornecedor() {
    static const TMapaLeitura<TFornecedorUniplus> mapa{
        Campo("codigo", &TFornecedorBase::IdFornecedor, Inteiro),
        Campo("cpf_cnpj", &TFornecedorBase::CPFCNPJ, SoDigitos),
        Campo("rg_ie", &TFornecedorBase::RGIE, Texto),
        Campo("data_cadastro", &TFornecedorBase::DataCadastro, Data),
        Campo("observacao", &obs, Texto),
    };
    return mapa;
}

const TMapaLeitura<TLinhaFornecedorUniplus>& mapaLinha() {
    using L = TLinhaFornecedorUniplus;
    static const TMapaLeitura<TLinhaFornecedorUniplus> mapa{
        Campo("nome", &L::Nome, Texto),
        Campo("razaosocial", &L::RazaoSocial, Texto),
        Campo("tipopessoa", &L::TipoPessoa, Inteiro),
        Campo("inativo", &L::Inativo, Inteiro),
        Campo("cidade_codigo_ibge", &L::CodigoIBGE, Texto),
        Campo("endereco", &L::Endereco, MaiusculaSemAcento),
        Campo("endereco_numero", &L::Numero, Texto),
        Campo("complemento", &L::Complemento, Texto),
        Campo("bairro", &L::Bairro, semAcento),
        Campo("cep", &L::CEP, SoDigitos),
        Campo("telefone", &L::Telefone, Texto),
        Campo("celular", &L::Celular, SoDigitos),
    };
    return mapa;
}

// The second map is registered just when the first registration returns true. Both are built here,
// on first use, and reused by the loads.
[[maybe_unused]] const bool kMapas = Registra(TFornecedorUniplus::ClassInfo(), mapaFornecedor()) &&
                                     Registra(TFornecedorUniplus::ClassInfo(), mapaLinha());

}  // namespace

void TFornecedorUniplus::CarregaOrigem(TMemDataSet& ds) {
    // Must come before the map: set afterwards, today's date would replace the one read from
    // data_cadastro.
    DataCadastro = SysUtils::Date();
    mapaFornecedor().Aplica(*this, ds);
    NumeroDaOrigem = true;
    TLinhaFornecedorUniplus linha;
    mapaLinha().Aplica(linha, ds);
    Nome = MaiusculaSemAcento(linha.Nome);
    // The trade name comes from razaosocial, with nome as the fallback. The raw linha.Nome is
    // passed, not the converted Nome of the line above.
    Fantasia = URegrasLeitura::FantasiaOuNome(linha.RazaoSocial, linha.Nome);
    // The source's 1 becomes 0 here, and any other number, 0 included, becomes 1.
    Pessoa = linha.TipoPessoa == 1 ? 0 : 1;
    // The flag is turned round: 0 means active, any other number inactive.
    Ativo = linha.Inativo == 0;
    Usuario = "IMPLANTACAO";
    // The address fields were already converted when mapaLinha read them, for instance the CEP to
    // digits, so they are copied as they are.
    Endereco->Endereco = linha.Endereco;
    Endereco->Numero = linha.Numero;
    Endereco->Complemento = linha.Complemento;
    Endereco->Bairro = linha.Bairro;
    Endereco->CEP = linha.CEP;
    Endereco->SetTelefone(linha.Telefone);
    Endereco->Celular = linha.Celular;
    // A missing code (0) stands for Sinop; a code the target does not know
    // leaves the supplier without a city (and says so), as it does a client.
    int codigo = URegrasLeitura::CodigoIBGE(linha.CodigoIBGE, 0);
    // The lookup takes text, so the number is turned back into it: 0 is searched as "5107909",
    // while 5100250 is searched as "5100250".
    std::unique_ptr<TCidade> cidade =
        URegrasLeitura::CidadePorIBGEOuNenhuma(std::to_string(codigo == 0 ? CodigoIBGEPadrao : codigo));
    Endereco->SetIdCidade(cidade->IdCidade);
    // This read and the one above dereference the result without a test, so the lookup must return
    // an object even when it finds no city.
    UF = cidade->UF;
}
