/*
 * Checks card transactions purely in memory, with no database: Linha builds a one-row data set
 * wherever a row is needed. A transaction is created from arguments, from a receipt row, from its
 * own row or from a plain record, and the tests follow its values through to texts, record form,
 * copy, comparison and validation. The instalment count is the value to watch: the setter and both
 * row readers turn a count below one into one, while CreateRegistro keeps even a zero.
 */
#include "domain/finance/UTransacaoCartao.h"

#include "platform/DataSet.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A one-row data set of the given columns, each typed by its value.
void Linha(TMemDataSet& ds, const std::vector<std::pair<std::string, Variant>>& colunas) {
    // Definitions and values are filled side by side, because AppendRow matches values to columns
    // by position.
    std::vector<TFieldDef> defs;
    std::vector<Variant> valores;
    for (const auto& [nome, valor] : colunas) {
        TFieldDef def;
        def.Name = nome;
        // Null and empty values are tested first, as they carry no type to go by, and become text
        // columns. Whatever is not text, currency or date ends up as an integer, so a plain double
        // would get an integer column: 5 gives ftInteger, Currency(80) gives ftCurrency.
        def.DataType = valor.IsText() || valor.IsNullOrEmpty() ? TFieldType::ftString
                       : valor.VarType() == varCurrency           ? TFieldType::ftCurrency
                       : valor.VarType() == varDate               ? TFieldType::ftDateTime
                                                               : TFieldType::ftInteger;
        def.Size = 40;
        defs.push_back(def);
        valores.push_back(valor);
    }
    // The columns have to be defined before a row can be added to them.
    ds.SetFieldDefs(defs);
    ds.AppendRow(valores);
    ds.Open();
}

RAdquirente Rede() { return {"REDE S.A.", "01425787000104", 12}; }

}  // namespace

// Only the first character counts and its case matters: "Débito" gives 0, but "debito" gives 5,
// the undefined kind. An empty text gives 5 too, so the function must not read a first character
// without checking.
TEST(TipoCartaoDeLetraTest, TheFirstLetterNamesTheKind) {
    struct Caso {
        const char* texto;
        uint8_t tipo;
    };
    const Caso casos[] = {
        {"C", 1}, {"Crédito", 1}, {"D", 0}, {"Débito", 0}, {"F", 3}, {"P", 4}, {"V", 2},
        // Lower case and everything else is undefined.
        {"debito", 5}, {"c", 5}, {"X", 5}, {"", 5}, {"-", 5},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(TipoCartaoDeLetra(c.texto), c.tipo) << c.texto;
    }
    // The letter of each kind reads back as that kind.
    for (uint8_t tipo = 0; tipo <= 5; ++tipo) {
        // The loop includes 5, whose letter is '-'. That sign names no kind, so it reads back as 5
        // and the round trip holds for all six codes.
        EXPECT_EQ(TipoCartaoDeLetra(std::string(1, UTransacaoCartao::LetraTipoCartao(tipo))), tipo);
    }
    // A number outside the known kinds gets the same sign as the undefined kind.
    EXPECT_EQ(UTransacaoCartao::LetraTipoCartao(200), '-');
}

// GetDescricao adds the instalments only above one, and ToString leaves them out and adds the
// amount only when it is positive, so neither 0 nor -5 is shown. Amounts are rounded to two
// decimals in Brazilian format: 1234.567 becomes R$ 1.234,57. The undefined kind and bcOutros add
// no words.
TEST(TransacaoCartaoTest, DescriptionAndText) {
    struct Caso {
        uint8_t tipo;
        int bandeira;
        int parcelas;
        double valor;
        const char* descricao;
        const char* texto;
    };
    const Caso casos[] = {
        {1, bcVisa, 3, 150.5, "Cartão de Crédito Visa em 3x", "Cartão de Crédito Visa R$ 150,50"},
        {5, bcOutros, 1, 0, "Cartão", "Cartão"},
        {0, bcOutros, 1, 1234.567, "Cartão de Débito", "Cartão de Débito R$ 1.234,57"},
        {5, bcDinersClub, 2, 10, "Cartão Diners Club em 2x", "Cartão Diners Club R$ 10,00"},
        {4, bcTicket, 0, -5, "Cartão de Private Label Ticket", "Cartão de Private Label Ticket"},
        // Codes read from a row that name no kind or brand add nothing.
        {9, 99, 1, 0, "Cartão", "Cartão"},
    };
    for (const Caso& c : casos) {
        // The brand is cast from an int so that the table can hold 99, which is no known brand.
        auto t = TTransacaoCartao::Create(c.tipo, TpcnBandeiraCartao(c.bandeira), c.valor, {});
        // The count is not an argument of Create, so it is set afterwards. The 0 in the Ticket
        // case passes through the setter here.
        t->SetQtdeParcela(c.parcelas);
        EXPECT_EQ(t->GetDescricao(), c.descricao);
        EXPECT_EQ(t->ToString(), c.texto);
    }
}

TEST(TransacaoCartaoTest, ANewTransactionHasTheDefaults) {
    auto t = TTransacaoCartao::Create();
    EXPECT_EQ(t->Tipo, 5);
    EXPECT_EQ(t->Bandeira, bcOutros);
    EXPECT_EQ(t->FormaCaptura, 0);
    EXPECT_EQ(t->GetQtdeParcela(), 1);
    EXPECT_EQ(t->Situacao, 0);
    EXPECT_FALSE(t->PreInformado);
    // A new transaction is dated at once, without the caller setting Data.
    EXPECT_GT(t->Data.Value(), 0);

    // The first argument is the form of capture and the second the amount; kind, brand and
    // acquirer keep their defaults.
    auto v = TTransacaoCartao::CreateValor(2, 99.99995);
    EXPECT_EQ(v->Tipo, 5);
    EXPECT_EQ(v->Bandeira, bcOutros);
    EXPECT_EQ(v->FormaCaptura, 2);
    // 99.99995 * 10000 = 999999.5, which rounds up to 1000000, that is 100.0000.
    EXPECT_EQ(v->Valor, Currency::FromScaled(1000000));  // four decimals, rounded
    EXPECT_TRUE(v->Adquirente.CNPJ.empty());

    // A negative count is corrected without an error.
    v->SetQtdeParcela(-3);
    EXPECT_EQ(v->GetQtdeParcela(), 1);
}

// A receipt row has its own column names and holds neither acquirer nor form of capture. The
// reader turns the letter in cartao_tipo into a kind, so the small "x" becomes 5.
TEST(TransacaoCartaoTest, FromAReceiptRow) {
    struct Caso {
        const char* nome;
        std::vector<std::pair<std::string, Variant>> colunas;
        uint8_t tipo;
        int bandeira;
        const char* nsu;
        const char* autorizacao;
        int parcelas;
    };
    // The second case has no NSU or authorisation column at all and the third has them as NULL.
    // Both must give empty texts, so the reader has to cope with a missing column as well as with
    // a null.
    const Caso casos[] = {
        {"every column",
         {{"cartao_bandeira", 5}, {"cartao_tipo", "C"}, {"Valor", Currency(80)}, {"NSU", "000123"},
          {"NumeroAutorizacao", "A1B2"}, {"QtdeParcela", 4}},
         1, bcElo, "000123", "A1B2", 4},
        {"no instalments counts one",
         {{"cartao_bandeira", 0}, {"cartao_tipo", "D"}, {"Valor", Currency(80)}, {"QtdeParcela", 0}},
         0, bcVisa, "", "", 1},
        {"null NSU and authorisation",
         {{"cartao_bandeira", 27}, {"cartao_tipo", "x"}, {"Valor", Currency(80)}, {"NSU", Variant::Null()},
          {"NumeroAutorizacao", Variant::Null()}, {"QtdeParcela", 2}},
         5, bcOutros, "", "", 2},
    };
    for (const Caso& c : casos) {
        TMemDataSet ds;
        Linha(ds, c.colunas);
        auto t = TTransacaoCartao::CreateDataSet(ds);
        EXPECT_EQ(t->Tipo, c.tipo) << c.nome;
        EXPECT_EQ(int(t->Bandeira), c.bandeira) << c.nome;
        EXPECT_EQ(t->NSU, c.nsu) << c.nome;
        EXPECT_EQ(t->NumeroAutorizacao, c.autorizacao) << c.nome;
        EXPECT_EQ(t->GetQtdeParcela(), c.parcelas) << c.nome;
        EXPECT_EQ(t->Valor, Currency(80)) << c.nome;
        // No column supplies these two values. CreateDataSet sets capture 1 and PreInformado for
        // any receipt row, whereas a new transaction starts with 0 and false.
        EXPECT_EQ(t->FormaCaptura, 1) << c.nome;
        EXPECT_TRUE(t->PreInformado) << c.nome;
    }
}

TEST(TransacaoCartaoTest, LoadsItsOwnRow) {
    TMemDataSet ds;
    // The column names here differ from those of a receipt row, for example numero_autorizacao
    // instead of NumeroAutorizacao, so the two readers cannot be swapped. The scaled amount 123456
    // is 12.3456 and checks that all four decimals survive; 45000.5 is noon, so the time of day
    // must survive too.
    Linha(ds, {{"forma_captura", 2},
               {"cartao_tipo", "V"},
               {"cartao_bandeira", 26},
               {"nsu", "555"},
               {"numero_autorizacao", "XYZ"},
               {"valor", Currency::FromScaled(123456)},
               {"qtde_parcela", 0},
               {"data", Variant(TDateTime(45000.5))},
               {"adquirente_nome", "CIELO"},
               {"adquirente_cnpj", "01027058000191"}});
    auto t = TTransacaoCartao::Create();
    // Fills an object that already exists, replacing the defaults set by Create.
    t->LoadFromDataSet(ds);
    EXPECT_EQ(t->FormaCaptura, 2);
    EXPECT_EQ(t->Tipo, UTransacaoCartao::TipoVoucher);
    EXPECT_EQ(t->Bandeira, bcTicket);
    EXPECT_EQ(t->NSU, "555");
    EXPECT_EQ(t->NumeroAutorizacao, "XYZ");
    EXPECT_EQ(t->Valor, Currency::FromScaled(123456));
    EXPECT_EQ(t->GetQtdeParcela(), 1);
    EXPECT_DOUBLE_EQ(t->Data.Value(), 45000.5);
    EXPECT_EQ(t->Adquirente.Nome, "CIELO");
    EXPECT_EQ(t->Adquirente.CNPJ, "01027058000191");
}

TEST(TransacaoCartaoTest, TheRecordFormRoundTrips) {
    auto t = TTransacaoCartao::Create(UTransacaoCartao::TipoCredito, bcMasterCard, 300.25, Rede());
    t->FormaCaptura = 3;
    t->NSU = "987";
    t->NumeroAutorizacao = "AUT";
    t->SetQtdeParcela(6);
    RTransacaoCartao r;
    // The caller owns the record and ParaRegistro fills it in.
    t->ParaRegistro(r);
    EXPECT_EQ(r.NSU, "987");
    EXPECT_EQ(r.NumeroAutorizacao, "AUT");
    EXPECT_EQ(r.QtdeParcela, 6);
    // The record holds the amount as a double. Going back, 300.25 becomes the scaled 3002500, with
    // four implied decimals.
    EXPECT_DOUBLE_EQ(r.Valor, 300.25);
    EXPECT_EQ(r.FormaCaptura, 3);
    EXPECT_EQ(r.Tipo, 1);
    EXPECT_EQ(r.Bandeira, uint8_t(bcMasterCard));
    EXPECT_EQ(r.Adquirente.CNPJ, "01425787000104");
    EXPECT_EQ(r.Adquirente.IdAdquirente, 12);

    auto de = TTransacaoCartao::CreateRegistro(r);
    EXPECT_EQ(de->GetDescricao(), "Cartão de Crédito MasterCard em 6x");
    EXPECT_EQ(de->Valor, Currency::FromScaled(3002500));
    EXPECT_EQ(de->NSU, "987");
    EXPECT_EQ(de->FormaCaptura, 3);
    EXPECT_EQ(de->Adquirente.Nome, "REDE S.A.");

    // A stored record's instalment count is taken as it is.
    r.QtdeParcela = 0;
    EXPECT_EQ(TTransacaoCartao::CreateRegistro(r)->GetQtdeParcela(), 0);

    // Copied from the object and not from the record, so the count is still 6 although r was set
    // to 0 just above.
    auto copia = TTransacaoCartao::CreateCopia(*t);
    RTransacaoCartao rc;
    copia->ParaRegistro(rc);
    EXPECT_EQ(rc.NSU, r.NSU);
    EXPECT_EQ(rc.QtdeParcela, 6);
    EXPECT_EQ(copia->Valor, t->Valor);
    EXPECT_DOUBLE_EQ(copia->Data.Value(), t->Data.Value());
}

TEST(TransacaoCartaoTest, EqualByNSUAndAcquirer) {
    auto a = TTransacaoCartao::Create(1, bcVisa, 10, Rede());
    // Differs from the first in kind, brand and amount, and none of these may affect the
    // comparison.
    auto b = TTransacaoCartao::Create(0, bcElo, 99, Rede());
    a->NSU = b->NSU = "123";
    EXPECT_TRUE(a->Equals(b.get()));  // whatever the amounts
    b->Adquirente.CNPJ = "01027058000191";
    EXPECT_FALSE(a->Equals(b.get()));
    // The acquirer is made equal again before the NSU changes, so the next result depends on the
    // NSU alone.
    b->Adquirente.CNPJ = a->Adquirente.CNPJ;
    b->NSU = "124";
    EXPECT_FALSE(a->Equals(b.get()));
    // Comparing with a null pointer is allowed and gives false.
    EXPECT_FALSE(a->Equals(nullptr));
}

// Validation does not stop at the first error. The case of -1 without a CNPJ collects both
// messages, the amount first, joined by a line break with none at the end. Zero is refused like a
// negative amount.
TEST(TransacaoCartaoTest, AnAmountAndAnAcquirerAreRequired) {
    struct Caso {
        double valor;
        const char* cnpj;
        const char* erros;
    };
    const Caso casos[] = {
        {10, "01425787000104", ""},
        {0, "01425787000104", "Valor inválido para a transação com cartão!"},
        {-1, "", "Valor inválido para a transação com cartão!\r\nNão foi definido a Adquirente para o cartão!"},
        {10, "", "Não foi definido a Adquirente para o cartão!"},
    };
    for (const Caso& c : casos) {
        // The acquirer always has the name X, so a name alone is not enough: the empty CNPJ is
        // what makes it count as undefined.
        auto t = TTransacaoCartao::Create(1, bcVisa, c.valor, {"X", c.cnpj, 0});
        // Validate must return true exactly when no error text is expected.
        EXPECT_EQ(t->Validate(), std::string(c.erros).empty()) << c.valor;
        EXPECT_EQ(t->ErrorList().GetText(), c.erros) << c.valor;
    }
}
