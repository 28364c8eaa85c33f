/*
 * Loads a supplier in two stages: the row is copied as plain text into a TLinhaFornecedor, then
 * CarregaOrigem converts it field by field. Keeping the raw texts together lets one field be
 * worked out from several columns, as with the city, the names, the street and the e-mail. Some
 * conversions use results of earlier ones, so their order counts.
 */
#include "converter/sources/servers/UFornecedorBomControle.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/ULeituraTexto.h"
#include "converter/sources/leitura/UPadroesLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "converter/sources/servers/UBomControleComum.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/DateTime.h"
#include "platform/SysUtils.h"

#include <string>
#include <string_view>
#include <vector>

using namespace UMapaLeitura;

namespace {

// The row as text, one member per mapped column, without any conversion.
struct TLinhaFornecedor {
    std::string Documento, RazaoSocial, Fantasia, TipoLogradouro, Endereco, Numero, Bairro, Complemento, CEP, Cidade,
        CodIBGE, UF, Contato, Telefone, Celular, Email, EmailSec, Bloqueado, Observacao, InscMunicipal, InscEstadual;
};

const TMapaLeitura<TLinhaFornecedor>& mapa() {
    using L = TLinhaFornecedor;
    static const TMapaLeitura<L> m{
        Campo("Documento", &L::Documento),     Campo("RazaoSocial", &L::RazaoSocial),
        Campo("Fantasia", &L::Fantasia),       Campo("TipoLogradouro", &L::TipoLogradouro),
        Campo("Endereco", &L::Endereco),       Campo("Numero", &L::Numero),
        Campo("Bairro", &L::Bairro),           Campo("Complemento", &L::Complemento),
        Campo("CEP", &L::CEP),                 Campo("Cidade", &L::Cidade),
        Campo("CodIBGE", &L::CodIBGE),         Campo("UF", &L::UF),
        Campo("Contato", &L::Contato),         Campo("Telefone", &L::Telefone),
        Campo("Celular", &L::Celular),         Campo("Email", &L::Email),
        Campo("EmailSec", &L::EmailSec),       Campo("Bloqueado", &L::Bloqueado),
        Campo("Observacao", &L::Observacao),   Campo("InscMunicipal", &L::InscMunicipal),
        Campo("InscEstadual", &L::InscEstadual),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TFornecedorBomControle::ClassInfo(), mapa());

// Case and outer blanks are ignored, so " sim " counts as yes; an empty text or "S" does not.
bool ehSim(std::string_view texto) { return SysUtils::SameText(SysUtils::Trim(texto), "SIM"); }
std::string emailDe(std::string_view texto) { return SysUtils::LowerCase(SysUtils::Trim(texto)); }

// A note that runs over several lines (a quoted field may hold line
// breaks) as the lines the supplier keeps.

}  // namespace

void TFornecedorBomControle::CarregaOrigem(TMemDataSet& ds) {
    // A new, empty line for each record, so no text carries over from the previous row.
    TLinhaFornecedor linha;
    mapa().Aplica(linha, ds);
    // UF is settled first because the city lookup on the next line takes it, along with the IBGE
    // code and the city's name.
    UF = SiglaUF(linha.UF);
    Endereco->IdCidade = IdCidadeBomControle(linha.CodIBGE, UF, linha.Cidade);
    CPFCNPJ = OnlyNumbers(linha.Documento);
    // Each of the two names is given the other as its substitute.
    Nome = NomeOuPadrao(linha.RazaoSocial, linha.Fantasia);
    Fantasia = NomeOuPadrao(linha.Fantasia, linha.RazaoSocial);
    // The kind of person is judged by the document's length, so punctuation must be gone by now:
    // 123.456.789-09 has 14 characters as written, as many as a bare CNPJ, but 11 once stripped. A
    // result of "F" is stored as 1, anything else as 0.
    Pessoa = URegrasLeitura::TipoPessoa(CPFCNPJ, 11, URegrasLeitura::TContagemDocumento::Caracteres) == "F" ? 1 : 0;
    RGIE = SysUtils::Trim(linha.InscEstadual);
    Usuario = "IMPLANTACAO";
    // A supplier is active unless Bloqueado says SIM, so a blank column leaves it active.
    Ativo = !ehSim(linha.Bloqueado);
    // The layout has no registration date, so the day of the import is used.
    DataCadastro = SysUtils::Date();
    Contato = MaiusculaSemAcentoAparado(linha.Contato);
    ContatoFone = OnlyNumbers(linha.Telefone);
    Endereco->Telefone = ContatoFone;
    Obs = ULeituraTexto::Linhas(SysUtils::Trim(linha.Observacao));
    // The outer trim removes the joining space when either part is blank: "" and "Central" give
    // "Central", and two blanks give an empty text.
    Endereco->Endereco = TextoOuNaoInformado(SysUtils::Trim(linha.TipoLogradouro + " " + linha.Endereco));
    Endereco->Numero = NumeroOuSN(linha.Numero);
    Endereco->Complemento = TextoOuNaoInformado(linha.Complemento);
    Endereco->Bairro = MaiusculaSemAcentoAparado(linha.Bairro);
    Endereco->CEP = OnlyNumbers(linha.CEP);
    Endereco->Celular = OnlyNumbers(linha.Celular);
    Endereco->Email = emailDe(linha.Email);
    // The second address is used when the first is blank after trimming; if both are blank, the
    // e-mail stays empty.
    if (Endereco->Email.empty()) {
        Endereco->Email = emailDe(linha.EmailSec);
    }
}
