/*
 * Reads the client's columns into a temporary TLinhaClientePlenus and copies them from there,
 * because some fields join two columns or use one column twice. LoadFromDataSet does the copying
 * after the inherited hook and ends with CarregaEndereco, which reads the same row again through a
 * map that writes directly into a new address. The person kind comes from a column of its own, not
 * from the length of the document.
 */
#include "converter/sources/files/UClientePlenus.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <memory>
#include <optional>
#include <string>

using namespace UMapaLeitura;

namespace {

// What the client row gives, before the rules that join columns.
struct TLinhaClientePlenus {
    int IdCliente = 0;
    std::string Nome;
    std::string Fantasia;
    std::string CPFCNPJ;
    // Kept as the row has it, since it feeds both the identity document and, cut to digits, the
    // state registration.
    std::string RG;
    std::string OrgaoExpedidor;
    std::string UFExpedidor;
    // The source's letter; the client's own Pessoa is the 1 or 0 derived from it.
    std::string Pessoa;
    // Optional, like Nascimento, so that a row without the date leaves the target's value
    // untouched.
    std::optional<TDateTime> DataCadastro;
    std::string Obs;
    std::string InscMunicipal;
    std::string InscProdutor;
    std::string EstadoCivil;
    std::optional<TDateTime> Nascimento;
    std::string Pai;
    std::string Mae;
    std::string Email;
    std::string Fone1;
    std::string Fone2;
};

using L = TLinhaClientePlenus;

// The conversions are applied here, so the copy in LoadFromDataSet can take names, document and
// phones as they are.
const TMapaLeitura<L>& mapaCliente() {
    static const TMapaLeitura<L> mapa{
        Campo("ID_CLIENTE_FORNECEDOR", &L::IdCliente),
        Campo("RAZSOCIAL_NOME", &L::Nome, MaiusculaSemAcentoAparado),
        Campo("FANTASIA_APELIDO", &L::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CPF_CNPJ", &L::CPFCNPJ, SoDigitos),
        Campo("RG_INSCR", &L::RG),
        Campo("RG_ORGAO_EXP", &L::OrgaoExpedidor),
        Campo("RG_UF_EMISSAO", &L::UFExpedidor),
        Campo("PESSOA", &L::Pessoa),
        Campo("DT_CADASTRO", &L::DataCadastro, Data),
        Campo("OBSERVACAO", &L::Obs),
        Campo("INSCR_MUNICIPAL", &L::InscMunicipal, SoDigitos),
        Campo("INSCRPRODUTORRURAL", &L::InscProdutor, SoDigitos),
        Campo("ESTADO_CIVIL", &L::EstadoCivil),
        Campo("DT_NASCIMENTO", &L::Nascimento, Data),
        Campo("NOME_PAI", &L::Pai),
        Campo("NOME_MAE", &L::Mae),
        Campo("EMAIL", &L::Email),
        Campo("FONE1", &L::Fone1, SoDigitos),
        Campo("FONE2", &L::Fone2, SoDigitos),
    };
    return mapa;
}

// The address keeps the city found by the IBGE code (an empty one when the
// code is empty or unknown), set before the row's CEP, which it would
// otherwise replace.
void cidadePorCodigoIBGE(TEndereco& endereco, std::string codigoIBGE) {
    endereco.SetCidade(URegrasLeitura::CidadePorIBGE(codigoIBGE, 0));
}

// The order of the entries matters: CODMUN_IBGE stays ahead of CEP_COBRANCA, or setting the city
// would replace the CEP just read.
const TMapaLeitura<TEndereco>& mapaEndereco() {
    static const TMapaLeitura<TEndereco> mapa{
        Campo("CODMUN_IBGE", &cidadePorCodigoIBGE, Texto),
        Campo("LOGRADOURO", &TEndereco::Endereco, MaiusculaSemAcento),
        Campo("COMPLEMENTO", &TEndereco::Complemento, MaiusculaSemAcento),
        Campo("BAIRRO", &TEndereco::Bairro, MaiusculaSemAcento),
        Campo("CEP_COBRANCA", &TEndereco::CEP, SoDigitos),
        Campo("FONE1", &TEndereco::Telefone, SoDigitos),
        Campo("FONE2", &TEndereco::Celular, SoDigitos),
        Campo("FAX", &TEndereco::Fax),
        Campo("EMAIL", &TEndereco::Email),
        Campo("NUMERO", &TEndereco::Numero, Aparado),
    };
    return mapa;
}

// Both maps are checked when an import with this reader is opened.
[[maybe_unused]] const bool kMapaCliente = Registra(TClientePlenus::ClassInfo(), mapaCliente());
// The constant is not read again; initialising it is what performs the registration.
[[maybe_unused]] const bool kMapaEndereco = Registra(TClientePlenus::ClassInfo(), mapaEndereco());

}  // namespace

// An exact comparison: "f" and an empty text both give false, hence a legal person.
bool TClientePlenus::EhPessoaFisica(std::string_view pessoa) { return pessoa == "F"; }

void TClientePlenus::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    L linha;
    mapaCliente().Aplica(linha, ds);
    IdCliente = linha.IdCliente;
    Nome = linha.Nome;
    Fantasia = linha.Fantasia;
    CPFCNPJ = linha.CPFCNPJ;
    // Issuing body and state are joined without a separator, so "SSP" and "MT" give "SSPMT". The
    // leading :: picks the free function over the client's field of the same name.
    RG = ::RG(linha.RG, linha.OrgaoExpedidor + linha.UFExpedidor, SysUtils::Now());
    Pessoa = EhPessoaFisica(linha.Pessoa) ? 1 : 0;
    if (linha.DataCadastro) {
        DataCadastro = *linha.DataCadastro;
    }
    Obs = linha.Obs;
    SetRGIE(SoDigitos(linha.RG));
    InscMunicipal = linha.InscMunicipal;
    InscProdutor = linha.InscProdutor;
    // Not guarded by Pessoa: a legal person gets this detail as well, so its presence does not
    // tell the kinds apart.
    auto& fisica = Detalhe<TPessoaFisica>();
    fisica.EstadoCivil = ::EstadoCivil(linha.EstadoCivil, "");
    if (linha.Nascimento) {
        fisica.Nascimento = *linha.Nascimento;
    }
    fisica.Filiacao = ::Filiacao(linha.Pai, linha.Mae);
    Contato.Email = linha.Email;
    Contato.Nome = linha.Email;
    Contato.FoneResidencial = linha.Fone1;
    Contato.FoneCelular = linha.Fone2;
    CarregaEndereco(ds);
}

void TClientePlenus::CarregaEndereco(TMemDataSet& ds) {
    auto endereco = TEndereco::CreateDoTipo(1);
    // The city is looked up inside this call by the map's first entry, so no city has to be
    // prepared beforehand.
    mapaEndereco().Aplica(*endereco, ds);
    // Ownership passes to the client's address list; the local pointer is null afterwards.
    EnderecosCliente->AdicionaEndereco(std::move(endereco));
}
