/*
 * Fills a supplier record from one source row with two passes over the same row. The first map
 * writes the columns that go directly to the supplier and its address; the second collects, in a
 * local struct, the columns that only decide a value. CarregaOrigem then works out trade name,
 * kind of person and registration date from that struct, and needs the first pass done because the
 * trade name may fall back on the Nome it filled.
 */
#include "converter/sources/files/UFornecedorUltraSistemas.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/leitura/URegrasLeitura.h"
#include "domain/masterdata/UCidade.h"
#include "domain/masterdata/UEndereco.h"
#include "foundation/DovStrUtils.h"
#include "platform/DataSet.h"
#include "platform/SysUtils.h"
#include "platform/Variant.h"

#include <charconv>
#include <memory>

using namespace UMapaLeitura;

namespace {

using UFornecedorVorn::TFornecedorBase;

// What the row gives that decides another column.
struct TLinhaFornecedorUltra {
    std::string Nome;
    // Only tested for being blank; the trade name that is stored comes from another column.
    std::string Fantasia;
    std::string Pessoa;
    // Empty when the column gives no usable date, which lets CarregaOrigem tell that case apart
    // and take today's date.
    std::optional<TDateTime> DataCadastro;
};

std::optional<TDateTime> dataCadastro(const Variant& valor) { return TFornecedorUltraSistemas::DataCadastroDe(valor); }
std::string semAcento(std::string_view texto) { return RemoveAccents(texto); }
std::string emailMinusculo(std::string_view texto) { return SysUtils::LowerCase(RemoveAccents(texto)); }

void cidade(TFornecedorUltraSistemas& f, std::string codigoIBGE) {
    f.Endereco->AtribuiCidade(*URegrasLeitura::CidadePorIBGE(codigoIBGE));
}
void rua(TFornecedorUltraSistemas& f, std::string texto) {
    // One column feeds two fields. The number is searched in the text as read, so texto is not
    // moved away here as the simpler setters below do.
    f.Endereco->Endereco = MaiusculaSemAcento(texto);
    f.Endereco->Numero = URegrasLeitura::NumeroDaRua(texto);
}
void bairro(TFornecedorUltraSistemas& f, std::string texto) { f.Endereco->Bairro = std::move(texto); }
void cep(TFornecedorUltraSistemas& f, std::string texto) { f.Endereco->CEP = std::move(texto); }
void fone(TFornecedorUltraSistemas& f, std::string texto) { f.Endereco->Telefone = std::move(texto); }
void celular(TFornecedorUltraSistemas& f, std::string texto) { f.Endereco->Celular = std::move(texto); }
void email(TFornecedorUltraSistemas& f, std::string texto) { f.Endereco->Email = std::move(texto); }

// The target is the supplier, so address columns go through small functions that reach f.Endereco.
// CELULAR is listed twice on purpose of its two targets, the contact phone and the address's
// mobile number.
const TMapaLeitura<TFornecedorUltraSistemas>& mapa() {
    static const TMapaLeitura<TFornecedorUltraSistemas> m{
        Campo("PARCEIRO", &TFornecedorBase::IdFornecedor),
        Campo("RAZAO_SOCIAL", &TFornecedorBase::Nome, MaiusculaSemAcento),
        Campo("CPFCNPJ", &TFornecedorBase::CPFCNPJ, SoDigitos),
        Campo("IE", &TFornecedorBase::RGIE),
        Campo("CELULAR", &TFornecedorBase::ContatoFone, SoDigitos),
        // The city first: the row's own CEP comes after it.
        Campo("CODNACIONAL", &cidade, Texto),
        Campo("ENDERECO", &rua, Texto),
        Campo("BAIRRO", &bairro, semAcento),
        Campo("CEP", &cep, SoDigitos),
        Campo("TELEFONE", &fone, SoDigitos),
        Campo("CELULAR", &celular, SoDigitos),
        Campo("EMAIL", &email, emailMinusculo),
    };
    return m;
}

const TMapaLeitura<TLinhaFornecedorUltra>& mapaLinha() {
    static const TMapaLeitura<TLinhaFornecedorUltra> m{
        Campo("NOME", &TLinhaFornecedorUltra::Nome),
        Campo("FANTASIA", &TLinhaFornecedorUltra::Fantasia),
        Campo("PESSOA_FJ", &TLinhaFornecedorUltra::Pessoa),
        Campo("DATA_CADASTRO", &TLinhaFornecedorUltra::DataCadastro, dataCadastro),
    };
    return m;
}

[[maybe_unused]] const bool kMapa = Registra(TFornecedorUltraSistemas::ClassInfo(), mapa());
[[maybe_unused]] const bool kMapaLinha = Registra(TFornecedorUltraSistemas::ClassInfo(), mapaLinha());

}  // namespace

std::optional<TDateTime> TFornecedorUltraSistemas::DataCadastroDe(const Variant& valor) {
    if (valor.IsNull()) {
        return std::nullopt;
    }
    const std::string texto = SysUtils::Trim(valor.AsString());
    int dia = 0;
    auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), dia);
    // The whole text must be a number. "45000" is taken as day 45000, "12/03/2020" stops at the
    // first slash and goes on to the date reading below, and so does a number too large for an
    // int.
    if (!texto.empty() && erro == std::errc() && fim == texto.data() + texto.size()) {
        return dia > 0 ? std::optional<TDateTime>(TDateTime(double(dia))) : std::nullopt;
    }
    // A date column (or a date written as text) keeps its date; any other
    // text gives today's date, as a text that is no whole number does.
    TDateTime data;
    // A value that is not text is converted directly; only text has to be parsed, and a text that
    // fails gives no date.
    if (!valor.IsText()) {
        data = valor.AsDateTime();
    } else if (!SysUtils::TryStrToDateTime(texto, data)) {
        return std::nullopt;
    }
    // A date of zero or below counts as none, the same limit as for the whole numbers above.
    if (double(data) > 0) {
        return data;
    }
    return std::nullopt;
}

void TFornecedorUltraSistemas::CarregaOrigem(TMemDataSet& ds) {
    mapa().Aplica(*this, ds);
    NumeroDaOrigem = true;
    TLinhaFornecedorUltra linha;
    // Must come after the first map. With FANTASIA filled, NOME "Loja Sul" becomes the trade name
    // "LOJA SUL"; with FANTASIA blank, the Nome read from RAZAO_SOCIAL is used.
    mapaLinha().Aplica(linha, ds);
    // The system's NOME is the trade name, when it has one of its own.
    Fantasia = MaiusculaSemAcento(SysUtils::Trim(linha.Fantasia).empty() ? Nome : linha.Nome);
    Pessoa = linha.Pessoa == "J" ? 0 : 1;
    DataCadastro = linha.DataCadastro.value_or(SysUtils::Date());
    Usuario = "IMPLANTACAO";
    Ativo = true;
}
