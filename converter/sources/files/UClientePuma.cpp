/*
 * Builds a client with three addresses from a single row. The client's columns go through a
 * temporary TLinhaClientePuma, from which LoadFromDataSet sets the fields, adding the natural
 * person's details only for that kind. Endereco is then called once for each address type; the
 * suffix it receives selects one of three maps that share a layout but read different columns.
 * Every address gets its city from the CEP or the IBGE code, with a fixed code as the last resort.
 */
#include "converter/sources/files/UClientePuma.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "domain/masterdata/UPessoa.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"

#include <optional>

using namespace UMapaLeitura;

namespace {

// The IBGE code of the city an address without CEP or IBGE code gets.
constexpr int kCodigoIBGEPadrao = 5100250;

// What the client row gives, before the rules that depend on the kind.
struct TLinhaClientePuma {
    // Text, because it ends up in Matricula and not in a numeric id.
    std::string Codigo;
    std::string Nome;
    std::string Fantasia;
    std::string CPFCNPJ;
    std::string InscricaoEstadual;
    std::string InscProdutor;
    std::string InscMunicipal;
    std::string Pessoa;
    // The two dates are optional so that a missing one leaves the client's value as it was.
    std::optional<TDateTime> Nascimento;
    std::string Conjuge;
    std::string Pai;
    std::string Mae;
    std::string EstadoCivil;
    std::optional<TDateTime> DataCadastro;
    std::string Contato;
    std::string Email;
    std::string Telefone;
};

using L = TLinhaClientePuma;

// PESSOAFISJUR and ESTADOCIVIL are taken unconverted; EhPessoaFisica and EstadoCivil trim and
// interpret them later.
const TMapaLeitura<L>& mapaCliente() {
    static const TMapaLeitura<L> mapa{
        Campo("CODCFO", &L::Codigo),
        Campo("NOME", &L::Nome, MaiusculaSemAcentoAparado),
        Campo("NOMEFANTASIA", &L::Fantasia, MaiusculaSemAcentoAparado),
        Campo("CGCCFO", &L::CPFCNPJ, SoDigitos),
        Campo("INSCRESTADUAL", &L::InscricaoEstadual),
        Campo("INSCPRODUTOR", &L::InscProdutor, SoDigitos),
        Campo("INSCRMUNICIPAL", &L::InscMunicipal, SoDigitos),
        Campo("PESSOAFISJUR", &L::Pessoa),
        Campo("DATANASC", &L::Nascimento, Data),
        Campo("CONJUGE", &L::Conjuge),
        Campo("NOMEPAI", &L::Pai),
        Campo("NOMEMAE", &L::Mae),
        Campo("ESTADOCIVIL", &L::EstadoCivil),
        Campo("DATAULTALTERACAO", &L::DataCadastro, Data),
        Campo("CONTATO", &L::Contato, MaiusculaSemAcentoAparado),
        Campo("EMAIL", &L::Email),
        Campo("TELEFONE", &L::Telefone, SoDigitos),
    };
    return mapa;
}

// What one address takes of the row: the columns of its suffix and the
// row's IBGE code, e-mail and home page.
struct TLinhaEnderecoPuma {
    std::string CEP;
    // Read from the unsuffixed CODIBGE for all three addresses, so they share one code even when
    // their CEPs differ.
    std::string CodigoIBGE;
    std::string Rua;
    std::string Numero;
    std::string Complemento;
    std::string Bairro;
    std::string Telefone;
    std::string Email;
    std::string HomePage;
};

using E = TLinhaEnderecoPuma;

// The delivery complement is "COMPLEMENTREGA", not COMPLEMENTO + ENTREGA.
TMapaLeitura<E> criaMapaEndereco(const std::string& sufixo, const std::string& complemento) {
    return TMapaLeitura<E>{
        Campo("CEP" + sufixo, &E::CEP, [](std::string_view cep) { return SysUtils::Trim(SoDigitos(cep)); }),
        Campo("CODIBGE", &E::CodigoIBGE),
        Campo("RUA" + sufixo, &E::Rua, MaiusculaSemAcentoAparado),
        Campo("NUMERO" + sufixo, &E::Numero),
        Campo(complemento, &E::Complemento, MaiusculaSemAcentoAparado),
        Campo("BAIRRO" + sufixo, &E::Bairro, MaiusculaSemAcentoAparado),
        Campo("TELEFONE" + sufixo, &E::Telefone, SoDigitos),
        Campo("EMAIL", &E::Email, Aparado),
        Campo("HOMEPAGE", &E::HomePage, Aparado),
    };
}

// Each of the three maps is built once, on first use. The suffix is appended to the column name:
// "CEP" with "ENTREGA" reads CEPENTREGA, "RUA" with "PGTO" reads RUAPGTO. The complement's column
// is passed whole because the delivery one does not follow that pattern.
const TMapaLeitura<E>& mapaPrincipal() {
    static const TMapaLeitura<E> mapa = criaMapaEndereco("", "COMPLEMENTO");
    return mapa;
}
const TMapaLeitura<E>& mapaEntrega() {
    static const TMapaLeitura<E> mapa = criaMapaEndereco("ENTREGA", "COMPLEMENTREGA");
    return mapa;
}
const TMapaLeitura<E>& mapaPagamento() {
    static const TMapaLeitura<E> mapa = criaMapaEndereco("PGTO", "COMPLEMENTOPGTO");
    return mapa;
}

// Any suffix other than the two tested, the empty one included, gets the main address's map, so a
// new address type needs its own branch here.
const TMapaLeitura<E>& mapaDoSufixo(std::string_view sufixo) {
    if (sufixo == "ENTREGA") {
        return mapaEntrega();
    }
    if (sufixo == "PGTO") {
        return mapaPagamento();
    }
    return mapaPrincipal();
}

// The address maps are registered one by one because their column names differ.
[[maybe_unused]] const bool kMapaCliente = Registra(TClientePuma::ClassInfo(), mapaCliente());
[[maybe_unused]] const bool kMapaPrincipal = Registra(TClientePuma::ClassInfo(), mapaPrincipal());
[[maybe_unused]] const bool kMapaEntrega = Registra(TClientePuma::ClassInfo(), mapaEntrega());
[[maybe_unused]] const bool kMapaPagamento = Registra(TClientePuma::ClassInfo(), mapaPagamento());

}  // namespace

// Only "J", with or without blanks around it, makes a legal person; an empty column counts as a
// natural one.
bool TClientePuma::EhPessoaFisica(std::string_view pessoa) { return SysUtils::Trim(pessoa) != "J"; }

// Two outcomes only: "C" gives CASADO, and everything else, a blank or a lower-case "c" included,
// gives SOLTEIRO.
std::string TClientePuma::EstadoCivil(std::string_view estadoCivil) {
    return SysUtils::Trim(estadoCivil) == "C" ? "CASADO" : "SOLTEIRO";
}

void TClientePuma::LoadFromDataSet(TMemDataSet& ds) {
    UClienteVorn::TCliente::LoadFromDataSet(ds);
    L linha;
    mapaCliente().Aplica(linha, ds);
    // The source's code is kept as Matricula; IdCliente is not assigned in this method.
    Matricula = linha.Codigo;
    Nome = linha.Nome;
    Fantasia = linha.Fantasia;
    CPFCNPJ = linha.CPFCNPJ;
    // Filled before the kind is known, so both kinds get the registration number here.
    RG = ::RG(linha.InscricaoEstadual, "", SysUtils::Now());
    InscProdutor = linha.InscProdutor;
    InscMunicipal = linha.InscMunicipal;
    Pessoa = EhPessoaFisica(linha.Pessoa) ? 1 : 0;
    if (Pessoa == 1) {
        auto& fisica = Detalhe<TPessoaFisica>();
        if (linha.Nascimento) {
            fisica.Nascimento = *linha.Nascimento;
        }
        fisica.Sexo = "M";
        fisica.Conjuge = ::Conjuge(0, linha.Conjuge);
        fisica.Filiacao = ::Filiacao(linha.Pai, linha.Mae);
        // Two functions of one name: the inner call is this class's static one, turning the
        // source's letter into a word, and the outer, with ::, is the free function that makes the
        // value the field takes.
        fisica.EstadoCivil = ::EstadoCivil(EstadoCivil(linha.EstadoCivil), "");
    }
    if (linha.DataCadastro) {
        DataCadastro = *linha.DataCadastro;
    }
    // No column for this is mapped, so every client read here is active.
    Ativo = true;
    Contato.Nome = linha.Contato;
    Contato.Email = linha.Email;
    Contato.FoneResidencial = linha.Telefone;
    // Types 1, 3 and 4 go with the main, delivery and payment columns. All three are added without
    // a test for blank columns, so a row with only a main address still yields three entries.
    EnderecosCliente->AdicionaEndereco(Endereco(1, "", ds));
    EnderecosCliente->AdicionaEndereco(Endereco(3, "ENTREGA", ds));
    EnderecosCliente->AdicionaEndereco(Endereco(4, "PGTO", ds));
}

std::unique_ptr<TEndereco> TClientePuma::Endereco(uint8_t tipo, std::string_view sufixo, TMemDataSet& ds) {
    E linha;
    mapaDoSufixo(sufixo).Aplica(linha, ds);
    // The city is needed only inside this method: its CEP and id are copied into the address, and
    // the object is released on return.
    std::unique_ptr<TCidade> cidade =
        URegrasLeitura::CidadePorCEPOuIBGE(linha.CEP, linha.CodigoIBGE, kCodigoIBGEPadrao);
    auto endereco = TEndereco::CreateDoTipo(tipo);
    endereco->Endereco = linha.Rua;
    endereco->Numero = linha.Numero;
    endereco->Complemento = linha.Complemento;
    endereco->Bairro = linha.Bairro;
    // Taken from the city found, not from the row, so an address that fell back to the default
    // code carries that city's CEP.
    endereco->CEP = SoDigitos(cidade->CEP);
    endereco->IdCidade = cidade->IdCidade;
    endereco->Telefone = linha.Telefone;
    // The e-mail column has no suffix, so without this test the same address would be repeated on
    // the delivery and payment entries; the home page is set on all three.
    endereco->Email = sufixo.empty() ? linha.Email : std::string();
    endereco->HomePage = linha.HomePage;
    return endereco;
}
