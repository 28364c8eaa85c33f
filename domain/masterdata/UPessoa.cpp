#include "domain/masterdata/UPessoa.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

namespace {

// A column name as the key gives it: letters, digits and "_".
bool ehIdentificador(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace

TTipoPessoa StrToTipoPessoa(std::string_view letra) {
    if (letra == "J") {
        return TTipoPessoa::Juridica;
    }
    if (letra == "E") {
        return TTipoPessoa::Estrangeira;
    }
    return TTipoPessoa::Fisica;
}

std::string TipoPessoaToChar(TTipoPessoa tipo) { return TipoPessoaToChar(int(tipo)); }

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

TLimiteCredito LimiteCredito(std::string_view tipo, int32_t qtdeCheques, double valor, TDateTime vencimento) {
    return TLimiteCredito{std::string(tipo), vencimento, valor, qtdeCheques};
}

TJurosMulta JurosMulta(int32_t carencia, bool diferenciado, double percentualJuros, double percentualMulta) {
    return TJurosMulta{diferenciado, percentualJuros, percentualMulta, carencia};
}

// ---------------------------------------------------------------------------
// TPessoa

void TPessoa::SetCPFCNPJ(std::string_view value) { CPFCNPJ = OnlyNumbers(value); }

bool TPessoa::EhPessoaFisica() const { return Utf8::Length(CPFCNPJ) < 12; }

std::string TPessoa::GetCPFCNPJFormatado() const { return FormatCpfCnpj(CPFCNPJ); }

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

void TPessoaFisica::Load(const TPrimaryKey& primaryKey) {
    // The key's values are bound, never written into the statement.
    std::string condicao;
    std::vector<Variant> valores;
    for (size_t i = 0; i + 1 < primaryKey.size(); i += 2) {
        const std::string& coluna = primaryKey[i].AsString();
        if (!ehIdentificador(coluna)) {
            throw DovInvalidArgument("Coluna de chave inválida: " + coluna);
        }
        condicao += (condicao.empty() ? "" : " AND ") + coluna + " = :" + coluna;
        const TKeyValue& valor = primaryKey[i + 1];
        valores.push_back(valor.IsText() ? Variant(valor.AsString()) : Variant((long long)valor.AsInteger()));
    }
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TGerPessoaFisica WHERE " + condicao);
    for (size_t i = 0; i < valores.size(); ++i) {
        query.Params()[int(i)].SetValue(valores[i]);
    }
    if (!OpenDataSet(query)) {
        return;
    }
    Nascimento = query.FieldByName("Nascimento").AsDateTime();
    Sexo = query.FieldByName("Sexo").AsString();
    Filiacao.Pai = query.FieldByName("FiliacaoPai").AsString();
    Filiacao.Mae = query.FieldByName("FiliacaoMae").AsString();
    EstadoCivil.EstadoCivil = query.FieldByName("EstadoCivil").AsString();
    EstadoCivil.Regime = query.FieldByName("RegimeCivil").AsString();
    Conjuge.IdPessoa = query.FieldByName("IdConjuge").AsInteger();
    Conjuge.Nome = query.FieldByName("Conjuge").AsString();
    Trabalho.NomeEmpresa = query.FieldByName("NomeEmpresa").AsString();
    Trabalho.Profissao = query.FieldByName("Profissao").AsString();
    Trabalho.Salario = query.FieldByName("Salario").AsCurrency();
    Naturalidade.Cidade = query.FieldByName("Naturalidade").AsString();
    Naturalidade.UF = query.FieldByName("Naturalidade_UF").AsString();
    Naturalidade.Nacionalidade = query.FieldByName("Nacionalidade").AsString();
}

void TPessoaFisica::Save(const TPrimaryKey& primaryKey) {
    TQueryBuilder& builder = Builder();
    builder.Start(qkUpdateOrInsert, "TGerPessoaFisica");
    ApplyPrimaryKey(
        primaryKey,
        [](TQueryBuilder& b, const std::string& coluna, const Variant& valor) { b.AddField(coluna, valor); }, builder);
    builder.AddField("Nascimento", Nascimento);
    builder.AddField("Sexo", Sexo);
    builder.AddField("EstadoCivil", EstadoCivil.EstadoCivil);
    builder.AddField("RegimeCivil", EstadoCivil.Regime);
    builder.AddField("IdConjuge", Conjuge.IdPessoa);
    builder.AddField("Conjuge", Conjuge.Nome);
    builder.AddField("Nacionalidade", Naturalidade.Nacionalidade);
    builder.AddField("Naturalidade", Naturalidade.Cidade);
    builder.AddField("Naturalidade_UF", Naturalidade.UF);
    builder.AddField("FiliacaoPai", Filiacao.Pai);
    builder.AddField("FiliacaoMae", Filiacao.Mae);
    builder.AddField("NomeEmpresa", Trabalho.NomeEmpresa);
    builder.AddField("Profissao", Trabalho.Profissao);
    builder.AddField("Salario", Trabalho.Salario);
    builder.Execute();
}

void TPessoaFisica::AssignTo(TActiveRecordDetail& dest) const {
    auto* other = dynamic_cast<TPessoaFisica*>(&dest);
    if (!other) {
        return;
    }
    other->Sexo = Sexo;
    other->Naturalidade = Naturalidade;
    other->Nascimento = Nascimento;
    other->Filiacao = Filiacao;
    other->EstadoCivil = EstadoCivil;
    other->Conjuge = Conjuge;
    other->Trabalho = Trabalho;
}
