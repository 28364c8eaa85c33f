/*
 * Checks how a company record is loaded, saved and numbered, using the company that the test
 * database already holds and further rows inserted by SQL. Loading converts the stored texts,
 * brings in the address with its city, and passes the late payment rules to the global parameter
 * registry. Saving does the reverse from the record's own fields, and the tests read the columns
 * back with separate queries. The fixture therefore needs both a database and a registry in place
 * before a company is loaded.
 */
#include "domain/masterdata/UEmpresa.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UParametros.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// A column name cannot be a bound parameter, so it is joined into the text; the code is bound. The
// value comes back as text, which shows the stored form, such as "4" for a CRT of 3.
std::string Coluna(const std::string& coluna, int codigo) {
    return Valor("SELECT " + coluna + " FROM TGerEmpresa WHERE Codigo = ?", {codigo}).AsString();
}

// A company row written behind the record's back.
void InsereEmpresa(int codigo, const std::string& cpfCnpj, const Variant& segmentos, double juros, double multa,
                   int jurosTipo, int carencia) {
    IQueryPtr q = NewQuery();
    // The fixed values differ from company 1's where a test depends on it: this row is inactive,
    // has no outorgado credit and has the limited credit switched on.
    q->SQL().SetText(
        "INSERT INTO TGerEmpresa (Codigo, Tipo, RazaoSocial, NomeFantasia, Pessoa, CPFCNPJ, CRT, Ativa, "
        "CreditoOutorgado, SegmentosMercadoria, CreditoIcmsLimitado, CreditoIcmsForcarCalculo, Juros_Tipo, "
        "Juros_APartir, Juros_Juros, Juros_Multa, Endereco, Numero, Bairro, IdCidade, CEP) "
        "VALUES (?, 1, 'FILIAL LTDA', 'FILIAL', 'J', ?, '1', 'N', 'N', ?, 'S', 'S', ?, ?, ?, ?, 'RUA B', '', "
        "'BAIRRO B', 3998, NULL)");
    // This order follows the question marks, not the function's parameters: type and grace days
    // come before interest and fine. Swapping them would store the rules in the wrong columns.
    std::vector<Variant> valores{codigo, cpfCnpj, segmentos, jurosTipo, carencia, juros, multa};
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

class EmpresaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registro = std::make_unique<TParametros>(1, 1);
        // The global only points at the registry; the fixture's unique_ptr owns it.
        Parametros = Registro.get();
    }
    // Cleared before the fixture frees the registry, so that the global does not dangle between
    // tests.
    void TearDown() override { Parametros = nullptr; }

    TestSupport::TargetDatabase Db;
    std::unique_ptr<TParametros> Registro;
};

// A descendant that writes a column of its own.
class TEmpresaComEmail : public TEmpresa {
    DOV_ACTIVE_RECORD(TEmpresaComEmail, TEmpresa)
public:
    std::string Email;
    // Saving calls this hook, so the extra column is written along with the inherited ones.
    void AdicionaCampos(TQueryBuilder& builder) override { builder.AddField("Email", Email); }
};

}  // namespace

TEST_F(EmpresaTest, LocalizaReadsTheCompanyWithAddressAndCity) {
    auto empresa = TEmpresa::Localiza(1);
    EXPECT_EQ(empresa->Codigo, 1);
    EXPECT_EQ(empresa->RazaoSocial, "EMPRESA DE TESTES LTDA");
    EXPECT_EQ(empresa->ToString(), "EMPRESA DE TESTES");
    EXPECT_EQ(empresa->CPFCNPJ, "11222333000181");
    EXPECT_EQ(empresa->CRT, 2);  // stored "3"
    EXPECT_TRUE(empresa->Ativa);
    EXPECT_TRUE(empresa->CreditoOutorgado);
    EXPECT_FALSE(empresa->CreditoIcmsLimitado);
    EXPECT_EQ(empresa->NumeroUltimoPDV, 0);
    EXPECT_TRUE(empresa->SegmentosMercadoria.empty());
    // A loaded record is in editing state, so saving it updates its row and adds none.
    EXPECT_EQ(empresa->State, rsEditing);
    EXPECT_EQ(empresa->Endereco().Endereco, "RUA DAS FLORES");
    EXPECT_EQ(empresa->Endereco().Telefone, "6533221100");
    EXPECT_EQ(empresa->Endereco().CidadeAtual().Nome, "CUIABÁ");

    // The same object seen through its interface must give the same converted values.
    IEmpresa& intf = *empresa;
    EXPECT_EQ(intf.GetCodigo(), 1);
    EXPECT_EQ(intf.GetCRT(), 2);
    EXPECT_EQ(intf.GetEndereco()->GetUF(), "MT");
}

TEST_F(EmpresaTest, CodeZeroIsABlankCompanyAndAMissingCodeRaises) {
    auto empresa = TEmpresa::Create();
    // Code 0 is answered without a query, which leaves the defaults of a new company in place.
    empresa->Load(0);  // a query would find no row and raise
    EXPECT_EQ(empresa->Codigo, 0);
    EXPECT_EQ(empresa->Pessoa, "J");
    EXPECT_TRUE(empresa->Ativa);
    EXPECT_EQ(empresa->Endereco().Endereco, "NÃO INFORMADO");

    try {
        TEmpresa::Localiza(99);
        FAIL() << "no exception";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Empresa 99 não localizada !!!");
    }
}

TEST_F(EmpresaTest, RowTextsAreCleanedOnLoad) {
    // The mask must be reduced to digits, and the list split at the comma with the space dropped.
    // The inserted CRT text "1" loads as 0.
    InsereEmpresa(2, "11.222.333/0001-81", "01, 02", 0, 0, 0, 0);
    auto empresa = TEmpresa::Localiza(2);
    EXPECT_EQ(empresa->CPFCNPJ, "11222333000181");
    EXPECT_EQ(empresa->SegmentosMercadoria, (std::vector<std::string>{"01", "02"}));
    EXPECT_FALSE(empresa->Ativa);
    EXPECT_TRUE(empresa->CreditoIcmsLimitado);
    EXPECT_EQ(empresa->CRT, 0);
}

TEST_F(EmpresaTest, NewCompanyTakesTheNextCode) {
    auto empresa = TEmpresa::Create();
    empresa->RazaoSocial = "NOVA LTDA";
    empresa->NomeFantasia = "NOVA";
    empresa->Endereco().Numero = "";
    empresa->Save();
    // Company 1 is already stored, so the next code is 1 + 1 = 2.
    EXPECT_EQ(empresa->Codigo, 2);
    EXPECT_EQ(Coluna("RazaoSocial", 2), "NOVA LTDA");
    EXPECT_EQ(Coluna("Numero", 2), "S/N");      // an empty number is written S/N
    EXPECT_EQ(Coluna("CEP", 2), "78.005-000");  // no CEP of its own: the city's
    EXPECT_EQ(Coluna("IdCidade", 2), "3998");
    EXPECT_EQ(Coluna("Ativa", 2), "S");
    // The untouched CRT of 0 is written as the text "1".
    EXPECT_EQ(Coluna("CRT", 2), "1");
    EXPECT_EQ(Coluna("SegmentosMercadoria", 2), "");

    ExecSQL("DELETE FROM TGerEmpresa");
    auto primeira = TEmpresa::Create();
    // GetCodigo must come first: on an unsaved company it works out the code and keeps it in the
    // field, which the next line reads.
    EXPECT_EQ(primeira->GetCodigo(), 1);  // an empty table starts at 1
    EXPECT_EQ(primeira->Codigo, 1);
}

TEST_F(EmpresaTest, SaveWritesTheFieldsBack) {
    auto empresa = TEmpresa::Localiza(1);
    empresa->SegmentosMercadoria = {"04", "08"};
    empresa->CRT = 3;
    empresa->Ativa = false;
    empresa->CreditoIcmsLimiteMaximo = 12.5;
    empresa->Endereco().CEP = "78.010-000";
    int chamadas = 0;
    // The callback receives the saved object itself, and the counter shows that one save calls it
    // once.
    empresa->OnAfterSave = [&](TEmpresa& salva) {
        EXPECT_EQ(&salva, empresa.get());
        ++chamadas;
    };
    empresa->Save();
    EXPECT_EQ(chamadas, 1);
    // Segments are joined by a comma without a space, although loading also accepts one with a
    // space.
    EXPECT_EQ(Coluna("SegmentosMercadoria", 1), "04,08");
    EXPECT_EQ(Coluna("CRT", 1), "4");
    EXPECT_EQ(Coluna("Ativa", 1), "N");
    EXPECT_EQ(Coluna("CEP", 1), "78.010-000");
    EXPECT_DOUBLE_EQ(Valor("SELECT CreditoIcmsLimiteMaximo FROM TGerEmpresa WHERE Codigo = 1").AsDouble(), 12.5);
    // Still one row, so the save updated company 1 and inserted nothing.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TGerEmpresa").AsInteger(), 1);
}

TEST_F(EmpresaTest, SaveWithAnUnknownCityWritesNothing) {
    auto empresa = TEmpresa::Localiza(1);
    empresa->RazaoSocial = "OUTRA";
    empresa->Endereco().IdCidade = 77;
    // The missing city raises before the row is written; the old name below proves it.
    EXPECT_THROW(empresa->Save(), ERecordNotFound);
    EXPECT_EQ(Coluna("RazaoSocial", 1), "EMPRESA DE TESTES LTDA");
}

TEST_F(EmpresaTest, DescendantsAddTheirOwnColumns) {
    auto empresa = TEmpresaComEmail::Create();
    empresa->Load(1);
    empresa->Email = "contato@empresa.com";
    empresa->Save();
    EXPECT_EQ(Coluna("Email", 1), "contato@empresa.com");
}

TEST_F(EmpresaTest, LoadingHandsTheLatePaymentRulesToTheParameters) {
    InsereEmpresa(2, "11222333000181", Variant::Null(), 2.5, 1.5, 1, 5);
    // Loading is what matters here: as a side effect it sets the global parameters read below to
    // 2.5, 1.5, 1 and 5.
    auto empresa = TEmpresa::Localiza(2);
    EXPECT_DOUBLE_EQ(Parametro(TParametroEnum::GerJuros).AsFloat(), 2.5);
    EXPECT_DOUBLE_EQ(Parametro(TParametroEnum::GerMulta).AsFloat(), 1.5);
    EXPECT_EQ(Parametro(TParametroEnum::GerJurosTipo).AsInteger(), 1);
    EXPECT_EQ(Parametro(TParametroEnum::GerJurosCarencia).AsInteger(), 5);
    // The registry also marks the value as changed.
    EXPECT_TRUE(Parametro(TParametroEnum::GerJuros).Alterado);
}

TEST_F(EmpresaTest, SavingWritesTheCompanysOwnLatePaymentRules) {
    // Company 2 is loaded last, so the registry holds its values; saving
    // company 1 must still write company 1's.
    ExecSQL(
        "UPDATE TGerEmpresa SET Juros_Juros = 1, Juros_Multa = 2, Juros_Tipo = 3, Juros_APartir = 4 "
        "WHERE Codigo = 1");
    // Must be loaded before company 2, so that its object holds 1, 2, 3 and 4 while the registry
    // moves on to the other company's values.
    auto matriz = TEmpresa::Localiza(1);
    InsereEmpresa(2, "11222333000181", Variant::Null(), 2.5, 1.5, 1, 5);
    auto filial = TEmpresa::Localiza(2);
    // Without this precondition the test would prove nothing, as registry and record might hold
    // the same rules.
    ASSERT_DOUBLE_EQ(Parametro(TParametroEnum::GerJuros).AsFloat(), 2.5);

    matriz->Save();
    EXPECT_DOUBLE_EQ(Valor("SELECT Juros_Juros FROM TGerEmpresa WHERE Codigo = 1").AsDouble(), 1);
    EXPECT_DOUBLE_EQ(Valor("SELECT Juros_Multa FROM TGerEmpresa WHERE Codigo = 1").AsDouble(), 2);
    EXPECT_EQ(Valor("SELECT Juros_Tipo FROM TGerEmpresa WHERE Codigo = 1").AsInteger(), 3);
    EXPECT_EQ(Valor("SELECT Juros_APartir FROM TGerEmpresa WHERE Codigo = 1").AsInteger(), 4);

    // A new company has rules of its own too: none until they are set.
    auto nova = TEmpresa::Create();
    // The registry held 2.5 before the saves, so a zero in the new row comes from the record's own
    // field.
    nova->Save();
    EXPECT_DOUBLE_EQ(Valor("SELECT Juros_Juros FROM TGerEmpresa WHERE Codigo = ?", {nova->Codigo}).AsDouble(), 0);
    nova->Juros = 3.25;
    // The second save finds the record already stored and updates the same row, under the code
    // given by the first.
    nova->Save();
    EXPECT_DOUBLE_EQ(Valor("SELECT Juros_Juros FROM TGerEmpresa WHERE Codigo = ?", {nova->Codigo}).AsDouble(), 3.25);
}

// The number is one less than the digit: 0 gives "1" and 3 gives "4", and each text converts back
// to its number.
TEST(CRT, TextsOneToFour) {
    for (uint8_t valor = 0; valor < 4; ++valor) {
        EXPECT_EQ(CRTToStr(valor), std::string(1, char('1' + valor)));
        EXPECT_EQ(StrToCRT(CRTToStr(valor)), valor);
    }
    // An empty or unknown text falls back to 0, the same value that "1" gives.
    EXPECT_EQ(StrToCRT(""), 0);
    EXPECT_EQ(StrToCRT("9"), 0);
}
