/*
 * Covers people and the details of a natural person. The first tests need no database: they check
 * the letter codes for the kind of person, the small builder functions that tidy their input, and
 * how a document number decides the kind and the formatting. One test then counts the holders of a
 * pooled connection to show that a TPessoa takes none, unlike a record. The last tests reach
 * TPessoaFisica through a TActiveRecordDetails, which finds or creates the detail for a primary
 * key, saves it with SaveAll and can be copied with Assign.
 */
#include "domain/masterdata/UPessoa.h"

#include "domain/masterdata/UCidade.h"
#include "foundation/DovConnectionPool.h"
#include "foundation/DovFirebird.h"
#include "platform/SysUtils.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

TEST(TipoPessoa, LettersBothWays) {
    struct Case {
        const char* Letra;
        TTipoPessoa Tipo;
    } reads[] = {
        {"J", TTipoPessoa::Juridica}, {"E", TTipoPessoa::Estrangeira}, {"F", TTipoPessoa::Fisica},
        {"X", TTipoPessoa::Fisica},   {"f", TTipoPessoa::Fisica},      {"", TTipoPessoa::Fisica},
        {"j", TTipoPessoa::Fisica},
    };
    for (const auto& c : reads) {
        EXPECT_EQ(StrToTipoPessoa(c.Letra), c.Tipo) << '"' << c.Letra << '"';
    }
    EXPECT_EQ(TipoPessoaToChar(TTipoPessoa::Juridica), "J");
    EXPECT_EQ(TipoPessoaToChar(TTipoPessoa::Estrangeira), "E");
    // The number overload has the same fallback, so a value outside the known kinds, such as 7,
    // still gives F.
    EXPECT_EQ(TipoPessoaToChar(1), "F");
    EXPECT_EQ(TipoPessoaToChar(7), "F");
}

TEST(PessoaBuilders, CleanWhatTheyAreMeantTo) {
    TDateTime emissao = SysUtils::EncodeDate(2010, 5, 3);
    TRG rg = RG("12.345.678-9 ", " SSP/MT ", emissao);
    // Dots, dash and trailing blank are dropped from the number, while the issuing body keeps its
    // blanks.
    EXPECT_EQ(rg.Numero, "123456789");
    EXPECT_EQ(rg.OrgaoExpedidor, " SSP/MT ");  // unchanged
    EXPECT_EQ(rg.DataExpedicao.Value(), emissao.Value());

    TEstadoCivil civil = EstadoCivil("  casado ", " comunhão parcial ");
    // Trimmed and put in capitals, accented letters included: ã becomes Ã.
    EXPECT_EQ(civil.EstadoCivil, "CASADO");
    EXPECT_EQ(civil.Regime, "COMUNHÃO PARCIAL");

    TFiliacao filiacao = Filiacao(" JOSE ", " MARIA ");
    EXPECT_EQ(filiacao.Pai, "JOSE");
    EXPECT_EQ(filiacao.Mae, "MARIA");

    TConjuge conjuge = Conjuge(12, " ANA ");
    EXPECT_EQ(conjuge.IdPessoa, 12);
    EXPECT_EQ(conjuge.Nome, "ANA");

    TNaturalidade naturalidade = Naturalidade(" Cuiabá", "MT ", "BRASILEIRA");
    // Unlike the builders above that trim, this one keeps the blanks on both fields.
    EXPECT_EQ(naturalidade.Cidade, " Cuiabá");
    EXPECT_EQ(naturalidade.UF, "MT ");

    TLimiteCredito limite = LimiteCredito("UNICO", 3, 1500.5, emissao);
    EXPECT_EQ(limite.Tipo, "UNICO");
    EXPECT_EQ(limite.QtdeCheques, 3);
    EXPECT_DOUBLE_EQ(limite.Valor, 1500.5);
    EXPECT_EQ(limite.Vencimento.Value(), emissao.Value());

    TJurosMulta juros = JurosMulta(5, true, 2.5, 1.25);
    EXPECT_EQ(juros.Carencia, 5);
    EXPECT_TRUE(juros.Diferenciado);
    EXPECT_DOUBLE_EQ(juros.PercentualJuros, 2.5);
    EXPECT_DOUBLE_EQ(juros.PercentualMulta, 1.25);
}

TEST(TPessoa, KindAndLayoutOfTheDocument) {
    // The length decides the kind: 11 characters make a natural person, 14 a company, and an empty
    // document counts as a natural person.
    struct Case {
        const char* Documento;
        bool Fisica;
        const char* Formatado;
    } cases[] = {
        {"12345678909", true, "123.456.789-09"},
        {"11222333000181", false, "11.222.333/0001-81"},
        // Counted as it stands: a formatted CPF is 14 characters long.
        {"123.456.789-09", false, "123.456.789-09"},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        TPessoa pessoa("FULANO", c.Documento);
        EXPECT_EQ(pessoa.EhPessoaFisica(), c.Fisica) << c.Documento;
        EXPECT_EQ(pessoa.GetCPFCNPJFormatado(), c.Formatado) << c.Documento;
    }

    TPessoa pessoa;
    // The setter strips punctuation, which the constructor does not, so the same formatted text
    // now counts as 11 digits and a natural person.
    pessoa.SetCPFCNPJ("123.456.789-09");
    EXPECT_EQ(pessoa.CPFCNPJ, "12345678909");
    EXPECT_TRUE(pessoa.EhPessoaFisica());
}

TEST(TPessoa, AssignCopiesNameAndDocument) {
    TPessoa origem("FULANO DE TAL", "12345678909");
    TPessoa copia;
    copia.Assign(&origem);
    EXPECT_EQ(copia.Nome, "FULANO DE TAL");
    EXPECT_EQ(copia.CPFCNPJ, "12345678909");
}

// A record holds its thread's pooled connection from creation to
// destruction; a person is a pure value and holds none. Counted on a worker
// thread, whose connection copy keeps the number of its holders.
TEST(TPessoa, TakesNoConnection) {
    TestSupport::TargetDatabase db;
    int comPessoa = -1;
    int comRegistro = -1;
    int depois = -1;
    std::thread worker([&] {
        TSQLConnection* propria = ConnectionPool->Acquire();
        // A failed ASSERT only leaves the lambda; the test goes on after the join with the counts
        // still at -1, so the expectations fail too.
        ASSERT_NE(propria, nullptr);
        // Reads the holder count of this thread's connection, or 0 if the pool has no entry for
        // it.
        auto holders = [&] {
            TConnectionThreadInfo* info = nullptr;
            return ConnectionPool->FindInfo(propria, info) ? info->RefCount : 0;
        };
        {
            // The block ends the object's life before the next count; the record below gets the
            // same treatment, so depois shows whether its hold was given back.
            auto pessoa = std::make_unique<TPessoa>("FULANO", "12345678909");
            comPessoa = holders();
        }
        {
            auto registro = TPais::Create();  // a record, for contrast
            comRegistro = holders();
        }
        depois = holders();
        ConnectionPool->Release(propria);
    });
    // The worker writes the counters by reference, so they may be read only after the join.
    worker.join();
    EXPECT_EQ(comPessoa, 1) << "only the test's own hold";
    EXPECT_EQ(comRegistro, 2) << "a record holds the connection";
    EXPECT_EQ(depois, 1);
}

namespace {

class PessoaFisicaTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    TActiveRecordDetails Detalhes;
};

}  // namespace

TEST_F(PessoaFisicaTest, WithoutARowTheDefaultsStay) {
    // Asking for a detail whose key has no row still yields a usable object holding its starting
    // values.
    auto& pf = Detalhes.Detail<TPessoaFisica>(MakePrimaryKey({"IdPessoa", 7}));
    EXPECT_EQ(pf.Sexo, "M");
    EXPECT_EQ(pf.Nascimento.Value(), 0.0);
    EXPECT_EQ(pf.Conjuge.IdPessoa, 0);
    EXPECT_EQ(pf.Trabalho.Salario, Currency());
}

TEST_F(PessoaFisicaTest, SavedAndReadBackUnderTheOwnersKey) {
    TPrimaryKey chave = MakePrimaryKey({"IdPessoa", 7});
    auto& pf = Detalhes.Detail<TPessoaFisica>(chave);
    pf.Sexo = "F";
    pf.Nascimento = SysUtils::EncodeDate(1980, 2, 29);
    pf.Filiacao = Filiacao("JOSE", "MARIA");
    pf.EstadoCivil = EstadoCivil("casada", "comunhão parcial");
    pf.Conjuge = Conjuge(12, "JOAO");
    // Given as a scaled integer, so the value read back can be compared exactly, with no
    // floating-point literal involved.
    pf.Trabalho = Trabalho("MERCADO X", "CAIXA", Currency::FromScaled(12345678));
    pf.Naturalidade = Naturalidade("CUIABÁ", "MT", "BRASILEIRA");
    Detalhes.SaveAll(chave);
    // pf refers to the detail held inside Detalhes, so this change is what the second SaveAll
    // writes.
    pf.Sexo = "M";
    Detalhes.SaveAll(chave);  // the primary key decides: the same row
    EXPECT_EQ(SelectValue("SELECT COUNT(*) FROM TGerPessoaFisica").AsInteger(), 1);

    // A separate set of details forces the values to come from the database, not from the object
    // just saved.
    TActiveRecordDetails outros;
    auto& lida = outros.Detail<TPessoaFisica>(chave);
    // The value of the second save, which shows that it updated the row.
    EXPECT_EQ(lida.Sexo, "M");
    EXPECT_EQ(lida.Nascimento.Value(), SysUtils::EncodeDate(1980, 2, 29).Value());
    EXPECT_EQ(lida.Filiacao.Mae, "MARIA");
    EXPECT_EQ(lida.EstadoCivil.EstadoCivil, "CASADA");
    EXPECT_EQ(lida.EstadoCivil.Regime, "COMUNHÃO PARCIAL");
    EXPECT_EQ(lida.Conjuge.IdPessoa, 12);
    EXPECT_EQ(lida.Conjuge.Nome, "JOAO");
    EXPECT_EQ(lida.Trabalho.Profissao, "CAIXA");
    EXPECT_EQ(lida.Trabalho.Salario, Currency::FromScaled(12345678));
    EXPECT_EQ(lida.Naturalidade.UF, "MT");
    EXPECT_EQ(lida.Naturalidade.Nacionalidade, "BRASILEIRA");

    TActiveRecordDetails copia;
    copia.Assign(outros);
    auto& copiada = copia.Detail<TPessoaFisica>(chave);
    // Comparing addresses proves that Detail returned the item Assign had already copied and did
    // not add another for the same key.
    EXPECT_EQ(&copiada, &copia.Item(0));
    EXPECT_EQ(copiada.Conjuge.Nome, "JOAO");
}
