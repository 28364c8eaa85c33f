/*
 * Builds the small person value records, converts the person kind between enum and letter, and
 * maps the columns of TGerPessoaFisica onto the nested records of TPessoaFisica. Several builders
 * normalise text as they fill a record (digits, trimming or upper case), while others copy it as
 * given. The builders keep no state and run no query; the one piece of database knowledge here is
 * the column list in Schema.
 */
#include "domain/masterdata/UPessoa.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"


// The comparison is exact and case-sensitive, so "j" or " J" yields Fisica, as an empty text does.
// An unknown letter therefore does not survive a round trip: "X" comes back from TipoPessoaToChar
// as "F".
TTipoPessoa StrToTipoPessoa(std::string_view letra) {
    if (letra == "J") {
        return TTipoPessoa::Juridica;
    }
    if (letra == "E") {
        return TTipoPessoa::Estrangeira;
    }
    return TTipoPessoa::Fisica;
}

// The cast picks the int overload, which holds the letters; without it the call would resolve to
// this same function and recurse without end.
std::string TipoPessoaToChar(TTipoPessoa tipo) { return TipoPessoaToChar(int(tipo)); }

// Accepts a raw number, so a value outside the enum, such as 7, still gives a valid letter ("F").
std::string TipoPessoaToChar(int tipo) {
    switch (tipo) {
        case int(TTipoPessoa::Juridica):
            return "J";
        case int(TTipoPessoa::Estrangeira):
            return "E";
        default:
            return "F";
    }
}

// Punctuation in the number is dropped, so "12.345.678-9" is held as "123456789"; the issuing body
// is copied untouched.
TRG RG(std::string_view numero, std::string_view orgaoExpedidor, TDateTime dataExpedicao) {
    return TRG{SysUtils::Trim(OnlyNumbers(numero)), std::string(orgaoExpedidor), dataExpedicao};
}

TFiliacao Filiacao(std::string_view pai, std::string_view mae) {
    return TFiliacao{SysUtils::Trim(pai), SysUtils::Trim(mae)};
}

TNaturalidade Naturalidade(std::string_view cidade, std::string_view uf, std::string_view nacionalidade) {
    return TNaturalidade{std::string(cidade), std::string(uf), std::string(nacionalidade)};
}

TEstadoCivil EstadoCivil(std::string_view estadoCivil, std::string_view regime) {
    return TEstadoCivil{SysUtils::AnsiUpperCase(SysUtils::Trim(estadoCivil)),
                        SysUtils::AnsiUpperCase(SysUtils::Trim(regime))};
}

TConjuge Conjuge(int32_t idPessoa, std::string_view nome) { return TConjuge{idPessoa, SysUtils::Trim(nome)}; }

TTrabalho Trabalho(std::string_view nomeEmpresa, std::string_view profissao, Currency salario) {
    return TTrabalho{std::string(nomeEmpresa), std::string(profissao), salario};
}

// The braces fill TLimiteCredito by position in its declared order (Tipo, Vencimento, Valor,
// QtdeCheques), which differs from the parameter order. Reordering the struct's fields means
// changing this line too.
TLimiteCredito LimiteCredito(std::string_view tipo, int32_t qtdeCheques, double valor, TDateTime vencimento) {
    return TLimiteCredito{std::string(tipo), vencimento, valor, qtdeCheques};
}

TJurosMulta JurosMulta(int32_t carencia, bool diferenciado, double percentualJuros, double percentualMulta) {
    return TJurosMulta{diferenciado, percentualJuros, percentualMulta, carencia};
}

// ---------------------------------------------------------------------------
// TPessoa

void TPessoa::SetCPFCNPJ(std::string_view value) { CPFCNPJ = OnlyNumbers(value); }

// Counts the characters held: 11 digits of a CPF give true, 14 digits of a CNPJ give false, and an
// empty number also gives true. Setting the number through SetCPFCNPJ first strips the punctuation
// that would distort the count.
bool TPessoa::EhPessoaFisica() const { return Utf8::Length(CPFCNPJ) < 12; }

std::string TPessoa::GetCPFCNPJFormatado() const { return FormatCpfCnpj(CPFCNPJ); }

// Copies into another TPessoa; a destination of a different class, or a null one, fails the cast
// and is left to the base class.
void TPessoa::AssignTo(TPersistentNoARC* dest) const {
    auto* other = dynamic_cast<TPessoa*>(dest);
    if (!other) {
        TPersistentNoARC::AssignTo(dest);
        return;
    }
    other->Nome = Nome;
    other->CPFCNPJ = CPFCNPJ;
}

// ---------------------------------------------------------------------------
// TPessoaFisica

const TRecordSchema<TPessoaFisica>& TPessoaFisica::Schema() {
    using P = TPessoaFisica;
    // Built once, on the first call, and shared afterwards. The Col form with two member pointers
    // reaches into a nested record: "RegimeCivil" lands in EstadoCivil.Regime, and "Naturalidade"
    // holds just the city, with the state and nationality in columns of their own.
    static const TRecordSchema<P> schema{
        "TGerPessoaFisica",
        {Col("Nascimento", &P::Nascimento), Col("Sexo", &P::Sexo),
         Col("EstadoCivil", &P::EstadoCivil, &TEstadoCivil::EstadoCivil),
         Col("RegimeCivil", &P::EstadoCivil, &TEstadoCivil::Regime), Col("IdConjuge", &P::Conjuge, &TConjuge::IdPessoa),
         Col("Conjuge", &P::Conjuge, &TConjuge::Nome), Col("Nacionalidade", &P::Naturalidade, &TNaturalidade::Nacionalidade),
         Col("Naturalidade", &P::Naturalidade, &TNaturalidade::Cidade),
         Col("Naturalidade_UF", &P::Naturalidade, &TNaturalidade::UF), Col("FiliacaoPai", &P::Filiacao, &TFiliacao::Pai),
         Col("FiliacaoMae", &P::Filiacao, &TFiliacao::Mae), Col("NomeEmpresa", &P::Trabalho, &TTrabalho::NomeEmpresa),
         Col("Profissao", &P::Trabalho, &TTrabalho::Profissao), Col("Salario", &P::Trabalho, &TTrabalho::Salario)}};
    return schema;
}
