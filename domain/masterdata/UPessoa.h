#pragma once
// What clients, suppliers and financial accounts share about a person: the
// person-kind letters, the light person value TPessoa (name and CPF/CNPJ),
// the natural-person details kept in TGerPessoaFisica, and the small value
// records that source readers fill before handing them to a client.

#include "foundation/DovTableRecord.h"
#include "foundation/DovInterfaces.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

// Person kind; written as "J", "F" and "E".
enum class TTipoPessoa : uint8_t {
    Juridica = 0,
    Fisica = 1,
    Estrangeira = 2,
};

// "J" legal, "E" foreign, any other letter (or none) natural.
TTipoPessoa StrToTipoPessoa(std::string_view letra);
// "J" for legal, "E" for foreign, "F" for anything else.
std::string TipoPessoaToChar(TTipoPessoa tipo);
std::string TipoPessoaToChar(int tipo);

// Value records, copied by value.
struct TRG {
    std::string Numero;
    std::string OrgaoExpedidor;
    TDateTime DataExpedicao;
};

struct TFiliacao {
    std::string Pai;
    std::string Mae;
};

struct TNaturalidade {
    std::string Cidade;
    std::string UF;
    std::string Nacionalidade;
};

struct TEstadoCivil {
    std::string EstadoCivil;
    std::string Regime;
};

struct TConjuge {
    int32_t IdPessoa = 0;
    std::string Nome;
};

struct TTrabalho {
    std::string NomeEmpresa;
    std::string Profissao;
    Currency Salario;
};

struct TLimiteCredito {
    std::string Tipo;  // "UNICO" is the client's default
    TDateTime Vencimento;
    double Valor = 0;
    int32_t QtdeCheques = 0;
};

// A client's late-payment rules (kept here with its builder; the client's
// billing rules hold one).
struct TJurosMulta {
    bool Diferenciado = false;
    double PercentualJuros = 0;
    double PercentualMulta = 0;
    int32_t Carencia = 0;  // grace days
};

// A whole person, as a supplier is made from a company.
struct TPessoaRecord {
    TTipoPessoa Tipo = TTipoPessoa::Juridica;
    std::string Nome;
    std::string Fantasia;
    std::string CPFCNPJ;
    std::string IE;
    std::string Endereco;
    std::string Numero;
    std::string Complemento;
    std::string CEP;
    std::string Telefone;
    std::string Fax;
    std::string Email;
    std::string Bairro;
    std::string Cidade;
    int32_t IdCidade = 0;
    std::string UF;
};

// Builders, one per record.
TRG RG(std::string_view numero, std::string_view orgaoExpedidor, TDateTime dataExpedicao);  // number: its digits
TFiliacao Filiacao(std::string_view pai, std::string_view mae);                             // trimmed
TNaturalidade Naturalidade(std::string_view cidade, std::string_view uf, std::string_view nacionalidade);
TEstadoCivil EstadoCivil(std::string_view estadoCivil, std::string_view regime);  // trimmed, upper case
TConjuge Conjuge(int32_t idPessoa, std::string_view nome);                        // name trimmed
TTrabalho Trabalho(std::string_view nomeEmpresa, std::string_view profissao, Currency salario);
TLimiteCredito LimiteCredito(std::string_view tipo, int32_t qtdeCheques, double valor, TDateTime vencimento);
TJurosMulta JurosMulta(int32_t carencia, bool diferenciado, double percentualJuros, double percentualMulta);

// A light person: name and CPF/CNPJ. It is a pure value: it takes no
// database connection and is never loaded or saved.
class TPessoa : public TPersistentNoARC {
public:
    TPessoa() = default;
    TPessoa(std::string nome, std::string cpfCnpj) : Nome(std::move(nome)), CPFCNPJ(std::move(cpfCnpj)) {}

    std::string Nome;
    std::string CPFCNPJ;

    void SetCPFCNPJ(std::string_view value);  // keeps the digits
    // Fewer than 12 characters (a formatted CPF therefore does not count).
    bool EhPessoaFisica() const;
    std::string GetCPFCNPJFormatado() const;

protected:
    void AssignTo(TPersistentNoARC* dest) const override;
};

// The natural-person details of a person: one row of TGerPessoaFisica kept
// under its owner's key.
class TPessoaFisica : public TTableDetail<TPessoaFisica> {
    DOV_CLASS(TPessoaFisica, TTableDetail<TPessoaFisica>)
public:
    std::string Sexo = "M";
    TNaturalidade Naturalidade;
    TDateTime Nascimento;
    TFiliacao Filiacao;
    TEstadoCivil EstadoCivil;
    TConjuge Conjuge;
    TTrabalho Trabalho;

    // Loaded from the owner's row (without one nothing changes); saved by
    // UPDATE OR INSERT on the table's primary key.
    static const TRecordSchema<TPessoaFisica>& Schema();
};
