/*
 * Runs the parameter registry against a test database and follows a value through its life: the
 * default from the catalogue, the lazy read of a matching row, conversion, change, and the write
 * that inserts, updates or deletes the row. GetParametro loads a parameter on first use, while
 * Item hands out the same object without reading. SetValor only marks a change; Grava or
 * GravaTodos sends it to the table. Many tests write rows directly with SQL, since the registry
 * caches values and must be told through Recarrega, an event or a change of context to look again.
 */
#include "foundation/UParametros.h"

#include "foundation/DovDatabaseEvents.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovSystem.h"
#include "platform/Currency.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using P = TParametroEnum;

namespace {

// One row of the parameter table as the tests see it. The optional fields keep NULL apart from 0
// or an empty text, a difference that matters because NULL in a scope column means that the row is
// not bound to that scope.
struct Linha {
    int Id = 0;
    std::string Parametro;
    std::optional<std::string> Valor;
    std::optional<int> Empresa;
    std::optional<int> IdUsuario;
    std::optional<std::string> Estacao;
    // Tells only whether the update time is filled; the time itself varies from run to run.
    bool TemHorario = false;
};

// An absent value becomes a NULL variant, so a scope column left out by the test is stored as NULL
// and not as 0 or an empty text.
Variant Opcional(const std::optional<int>& v) { return v ? Variant(*v) : Variant::Null(); }
Variant Opcional(const std::optional<std::string>& v) { return v ? Variant(*v) : Variant::Null(); }

// Rows written behind the registry's back, as the ERP's other programs do.
void InsereLinha(int id, std::string parametro, std::optional<std::string> valor,
                 std::optional<int> empresa = std::nullopt, std::optional<int> usuario = std::nullopt,
                 std::optional<std::string> estacao = std::nullopt) {
    Linha l;
    l.Id = id;
    l.Parametro = std::move(parametro);
    l.Valor = std::move(valor);
    l.Empresa = empresa;
    l.IdUsuario = usuario;
    l.Estacao = std::move(estacao);
    IQueryPtr q = NewQuery();
    q->SQL().SetText(
        "INSERT INTO TGerParametros (IdParametro, Parametro, Valor, Empresa, IdUsuario, Estacao) "
        "VALUES (:Id, :Parametro, :Valor, :Empresa, :IdUsuario, :Estacao)");
    q->ParamByName("Id").SetAsInteger(l.Id);
    q->ParamByName("Parametro").SetAsString(l.Parametro);
    if (l.Valor) {
        // A missing value takes the other branch and is stored as NULL, which lets a test have a
        // row that exists without a value.
        q->ParamByName("Valor").SetAsMemo(*l.Valor);
    } else {
        q->ParamByName("Valor").SetValue(Variant::Null());
    }
    q->ParamByName("Empresa").SetValue(Opcional(l.Empresa));
    q->ParamByName("IdUsuario").SetValue(Opcional(l.IdUsuario));
    q->ParamByName("Estacao").SetValue(Opcional(l.Estacao));
    q->ExecSQL();
}

// Reads rows directly from the table, past the registry's cache. Sorting by key makes the
// positions in the result predictable for tests that expect several rows.
std::vector<Linha> Linhas(const std::string& parametro) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(
        "SELECT IdParametro, Parametro, Valor, Empresa, IdUsuario, Estacao, atualizado_em FROM TGerParametros "
        "WHERE Parametro = :Parametro ORDER BY IdParametro");
    q->ParamByName("Parametro").SetAsString(parametro);
    q->Open();
    std::vector<Linha> result;
    for (; !q->Eof(); q->Next()) {
        Linha l;
        l.Id = q->FieldByName("IdParametro").AsInteger();
        l.Parametro = q->FieldByName("Parametro").AsString();
        // The null check comes first so that a NULL column leaves the optional empty.
        if (!q->FieldByName("Valor").IsNull()) l.Valor = q->FieldByName("Valor").AsString();
        if (!q->FieldByName("Empresa").IsNull()) l.Empresa = q->FieldByName("Empresa").AsInteger();
        if (!q->FieldByName("IdUsuario").IsNull()) l.IdUsuario = q->FieldByName("IdUsuario").AsInteger();
        if (!q->FieldByName("Estacao").IsNull()) l.Estacao = q->FieldByName("Estacao").AsString();
        l.TemHorario = !q->FieldByName("atualizado_em").IsNull();
        result.push_back(l);
    }
    return result;
}

// Loading comes first for a reason: it finds the key of an existing row, which lets Grava update
// or delete that row instead of adding another.
void GravaParametroDe(TParametros& reg, P index, const Variant& valor) {
    TParametro& p = reg.GetParametro(index);
    p.SetValor(valor);
    p.Grava();
}

int TotalDeLinhas() { return SelectValue("SELECT COUNT(*) FROM TGerParametros").AsInteger(); }

// Members are built in the order of declaration and destroyed in reverse, so the database must
// stay above the registry: it is then there before the registry starts and until it has gone.
class ParametrosTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
    // Company 1 and user 1; rows inserted with other numbers belong to a foreign context.
    TParametros Reg{1, 1};
};

// ------------------------------------------------------------------ defaults

TEST_F(ParametrosTest, WithoutRowEveryAccessorGivesTheDefault) {
    struct Caso {
        P Index;
        uint8_t Tipo;
        int Inteiro;
        bool Booleano;
        // Decimal defaults appear with a comma, as in 54,2, and without trailing zeros, so 2.0000
        // shows as 2.
        std::string Texto;
        double Decimal;
    };
    // The integer form of a Boolean held as true reads its text "True" and
    // gives 0; an integer held as such has no decimal form.
    const Caso casos[] = {
        {P::GerCaixaPadrao, tpInteiro, 1, true, "1", 0},
        {P::EstGrupoICMSPortaPorta, tpInteiro, 600, true, "600", 0},
        {P::RecPelaRegistradora, tpInteiro, 1, true, "1", 0},
        {P::NfeIdToken, tpInteiro, 1, true, "1", 0},
        {P::FuncionalCardAmbiente, tpInteiro, 0, false, "0", 0},
        {P::GerEstoqueNegativo, tpBooleano, 0, true, "True", 0},
        {P::VdaRepetirMesmoItem, tpBooleano, 0, false, "False", 0},
        {P::NfeVersao, tpTexto, 4, true, "4", 4.0},
        {P::NfceVersao, tpTexto, 4, true, "4", 4.0},
        {P::CEST_ModoDeSincronismo1, tpTexto, 0, false, "HISTORICO", 0},
        {P::VdaPedidoImpressora, tpTexto, 0, false, "", 0},
        {P::PercentualFCPST, tpDecimal, 2, true, "2", 2.0},
        {P::ImovelValorTxMinima, tpDecimal, 0, false, "54,2", 54.2},
        {P::TriImpostosPrecoVendaTributado, tpDecimal, 0, false, "0", 0},
    };
    for (const auto& c : casos) {
        TParametro& p = Reg.GetParametro(c.Index);
        SCOPED_TRACE(p.Nome);
        EXPECT_TRUE(p.Carregado);
        EXPECT_FALSE(p.Alterado);
        // Key 0 means that no stored row is known for the parameter.
        EXPECT_EQ(p.IdParametro, 0);
        EXPECT_EQ(p.Tipo, c.Tipo);
        EXPECT_EQ(p.AsString(), c.Texto);
        EXPECT_EQ(p.AsBoolean(), c.Booleano);
        EXPECT_DOUBLE_EQ(p.AsFloat(), c.Decimal);
        if (c.Tipo != tpBooleano && c.Tipo != tpDecimal) {
            EXPECT_EQ(p.AsInteger(), c.Inteiro);
        }
    }
    // Reading defaults leaves the table empty: a row comes into being only through a write.
    EXPECT_EQ(TotalDeLinhas(), 0);
}

TEST_F(ParametrosTest, RegistrationFollowsTheDefault) {
    // A true default is kept in two forms, the integer 1 in Padrao and a Boolean in Valor. A false
    // default remains a Boolean in Padrao as well.
    TParametro& verdadeiro = Reg.Item(P::GerEstoqueNegativo);
    EXPECT_EQ(verdadeiro.Nome, "GERESTOQUENEGATIVO");
    EXPECT_EQ(verdadeiro.Padrao.VarType(), varInteger) << "true is kept in its stored form 1";
    EXPECT_EQ(verdadeiro.Padrao.AsInteger(), 1);
    EXPECT_EQ(verdadeiro.Valor.VarType(), varBoolean);
    TParametro& falso = Reg.Item(P::VdaRepetirMesmoItem);
    EXPECT_EQ(falso.Padrao.VarType(), varBoolean);
    EXPECT_EQ(Reg.Item(P::PercentualFCPST).Padrao.VarType(), varCurrency);
    // The default is a date, but the parameter's type is text, in line with the mapping of varDate
    // to tpTexto tested below.
    EXPECT_EQ(Reg.Item(P::DFeDataHoraContingencia).Tipo, tpTexto);
    EXPECT_EQ(Reg.Item(P::DFeDataHoraContingencia).Padrao.VarType(), varDate);
    EXPECT_EQ(Reg.Item(P::GerCaixaPadrao).Descricao, "Código do caixa padrão de trabalho");

    // Scope values: the company always, user and station only when scoped.
    TParametro& todos = Reg.Item(P::VdaVendedorPadrao);
    EXPECT_EQ(todos.Empresa, 1);
    EXPECT_EQ(todos.IdUsuario, 1);
    EXPECT_EQ(todos.Estacao, Reg.Estacao);
    TParametro& empresa = Reg.Item(P::GerCaixaPadrao);
    // Scopes the parameter does not have are marked by user 0 and an empty station.
    EXPECT_EQ(empresa.IdUsuario, 0);
    EXPECT_EQ(empresa.Estacao, "");
    // The station combines machine and logged-in user, so two users on one computer count as two
    // stations.
    EXPECT_EQ(Reg.Estacao, ComputerName() + "-" + WindowsUserName());
}

TEST(TipoParametroDoVariant, MapsVariantTypes) {
    struct Caso {
        TVarType Tipo;
        uint8_t Esperado;
    };
    const Caso casos[] = {
        {varSmallint, tpInteiro}, {varInteger, tpInteiro},  {varByte, tpInteiro},   {varWord, tpInteiro},
        {varLongWord, tpInteiro}, {varInt64, tpInteiro},    {varDate, tpTexto},     {varString, tpTexto},
        {varBoolean, tpBooleano}, {varSingle, tpDecimal},   {varDouble, tpDecimal}, {varCurrency, tpDecimal},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TipoParametroDoVariant(c.Tipo), c.Esperado) << VarTypeName(c.Tipo);
    }
    // A variant without a value gives no hint of a type, so both forms raise instead of falling
    // back to text.
    for (TVarType t : {varEmpty, varNull}) {
        try {
            TipoParametroDoVariant(t);
            ADD_FAILURE() << VarTypeName(t);
        } catch (const DovException& e) {
            EXPECT_STREQ(e.what(), "Tipo de parâmetro não suportado!");
        }
    }
}

// ------------------------------------------------------------------ reading

TEST_F(ParametrosTest, StoredRowsAreReadAndConverted) {
    InsereLinha(10, "GERESTOQUENEGATIVO", "0", 1);
    InsereLinha(11, "GERCAIXAPADRAO", "7", 1);
    // The point groups thousands and the comma starts the decimals, so this text must read as
    // 1234.56.
    InsereLinha(12, "PERCENTUALFCPST", "1.234,56", 1);
    InsereLinha(13, "CEST_MODODESINCRONISMO1", "O'Brien \"XML\"", 1);
    InsereLinha(14, "VDAPEDIDOIMPRESSORA", std::nullopt, 1);
    InsereLinha(15, "NFEVERSAO", "4,5", 1);

    EXPECT_FALSE(Reg.GetParametro(P::GerEstoqueNegativo).AsBoolean());
    EXPECT_EQ(Reg.GetParametro(P::GerEstoqueNegativo).IdParametro, 10);
    EXPECT_EQ(Reg.GetParametro(P::GerCaixaPadrao).AsInteger(), 7);
    EXPECT_DOUBLE_EQ(Reg.GetParametro(P::PercentualFCPST).AsFloat(), 1234.56);
    EXPECT_EQ(Reg.GetParametro(P::CEST_ModoDeSincronismo1).AsString(), "O'Brien \"XML\"");
    EXPECT_EQ(Reg.GetParametro(P::VdaPedidoImpressora).AsString(), "");
    // The row with a NULL value still counts as found: the text is empty, but its key is known, so
    // a later write can reach it.
    EXPECT_EQ(Reg.GetParametro(P::VdaPedidoImpressora).IdParametro, 14);
    EXPECT_DOUBLE_EQ(Reg.GetParametro(P::NfeVersao).AsFloat(), 4.5);
    // Filling a parameter from the table must not mark it as changed, or GravaTodos would write
    // back every value that was merely read.
    for (P i : {P::GerEstoqueNegativo, P::GerCaixaPadrao, P::PercentualFCPST}) {
        EXPECT_FALSE(Reg.GetParametro(i).Alterado);
    }
}

TEST_F(ParametrosTest, OnlyRowsOfTheContextOrWithoutScopeMatch) {
    const std::string estacao = Reg.Estacao;
    // VdaVendedorPadrao is scoped by company, station and user.
    InsereLinha(1, "VDAVENDEDORPADRAO", "21", 2, 1, estacao);       // another company
    InsereLinha(2, "VDAVENDEDORPADRAO", "22", 1, 2, estacao);       // another user
    InsereLinha(3, "VDAVENDEDORPADRAO", "23", 1, 1, "OUTRA-MAQ");   // another station
    EXPECT_EQ(Reg.GetParametro(P::VdaVendedorPadrao).AsInteger(), 0);
    EXPECT_EQ(Reg.GetParametro(P::VdaVendedorPadrao).IdParametro, 0);

    // With all scope columns NULL the row serves any context, so it is accepted although the
    // parameter is scoped by company.
    InsereLinha(4, "GERCAIXAPADRAO", "5", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(Reg.GetParametro(P::GerCaixaPadrao).AsInteger(), 5);
    EXPECT_EQ(Reg.GetParametro(P::GerCaixaPadrao).IdParametro, 4);

    InsereLinha(5, "NFESERIE", "3", 1, 1, estacao);
    EXPECT_EQ(Reg.GetParametro(P::NFeSerie).AsInteger(), 3);
}

TEST_F(ParametrosTest, WithSeveralMatchingRowsTheLastOneReadWins) {
    // Row 30 matches through its company and row 31 through its NULL company, so both qualify and
    // neither is preferred for being more specific.
    InsereLinha(30, "NFESERIE", "8", 1);
    InsereLinha(31, "NFESERIE", "9", std::nullopt);
    TParametro& p = Reg.GetParametro(P::NFeSerie);
    // Whatever order the server chose, value and key come from one row: the
    // last the same statement returns.
    IQueryPtr q = NewQuery();
    // The statement has no ORDER BY on purpose of the comparison: a fixed order here could pick a
    // different last row than the registry saw.
    q->SQL().SetText("SELECT IdParametro, Valor FROM TGerParametros WHERE Parametro = 'NFESERIE'");
    q->Open();
    int ultimoId = 0;
    std::string ultimoValor;
    for (; !q->Eof(); q->Next()) {
        ultimoId = q->FieldByName("IdParametro").AsInteger();
        ultimoValor = q->FieldByName("Valor").AsString();
    }
    EXPECT_EQ(p.IdParametro, ultimoId);
    EXPECT_EQ(p.AsString(), ultimoValor);
}

TEST_F(ParametrosTest, ValueIsReadOnceAndCached) {
    InsereLinha(1, "GERCAIXAPADRAO", "3", 1);
    EXPECT_EQ(Reg.GetParametro(P::GerCaixaPadrao).AsInteger(), 3);
    // This change goes around the registry, so the cached 3 must still be returned until a reload.
    ExecSQL("UPDATE TGerParametros SET Valor = '4'");
    EXPECT_EQ(Reg.GetParametro(P::GerCaixaPadrao).AsInteger(), 3);
    Reg.Recarrega();
    // Recarrega only clears the flag. The new value is fetched by the next GetParametro, not by
    // the reload itself.
    EXPECT_FALSE(Reg.Item(P::GerCaixaPadrao).Carregado);
    EXPECT_EQ(Reg.GetParametro(P::GerCaixaPadrao).AsInteger(), 4);
}

TEST_F(ParametrosTest, AFailedReadCountsAsReadAndKeepsTheDefault) {
    ExecSQL("DROP TABLE TGerParametros");
    // Only the first access raises. The parameter is marked as read all the same, so the second
    // access returns the default 1 without asking the database again.
    EXPECT_THROW(Reg.GetParametro(P::GerCaixaPadrao), EDatabaseError);
    TParametro& p = Reg.GetParametro(P::GerCaixaPadrao);  // not tried again
    EXPECT_TRUE(p.Carregado);
    EXPECT_EQ(p.AsInteger(), 1);
}

// ------------------------------------------------------------------ values

TEST_F(ParametrosTest, SetValorMarksOnlyRealChanges) {
    TParametro& inteiro = Reg.GetParametro(P::EstGrupoICMSPortaPorta);
    // The comparison is made on the text form, so the text 600 equals the integer 600 held before.
    inteiro.SetValor(Variant(std::string("600")));
    EXPECT_FALSE(inteiro.Alterado) << "same text";
    inteiro.SetValor(Variant(700));
    EXPECT_TRUE(inteiro.Alterado);
    // Cleared by hand, as no write happens here, so that the next assertion sees only the effect
    // of the empty text.
    inteiro.Alterado = false;
    inteiro.SetValor(Variant(std::string()));
    EXPECT_TRUE(inteiro.Alterado) << "an empty text gives an integer its default";
    EXPECT_EQ(inteiro.AsInteger(), 600);

    struct Caso {
        P Index;
        // The variant type expected in Valor after NULL was assigned; for a decimal it is varByte
        // and not a currency.
        TVarType Vazio;
    };
    for (const auto& c : {Caso{P::GerCaixaPadrao, varInteger}, Caso{P::CEST_ModoDeSincronismo1, varString},
                          Caso{P::GerEstoqueNegativo, varBoolean}, Caso{P::PercentualFCPST, varByte}}) {
        TParametro& p = Reg.GetParametro(c.Index);
        p.SetValor(Variant::Null());
        // NULL empties the value without marking a change, so neither Grava nor GravaTodos would
        // carry it to the table.
        EXPECT_FALSE(p.Alterado) << p.Nome;
        EXPECT_EQ(p.Valor.VarType(), c.Vazio) << p.Nome;
    }
    // NULL gives an integer 0 and not its default 1, unlike the empty text tried above, which
    // restores the default.
    EXPECT_EQ(Reg.Item(P::GerCaixaPadrao).AsInteger(), 0);
    EXPECT_EQ(Reg.Item(P::CEST_ModoDeSincronismo1).AsString(), "HISTORICO") << "an empty text shows the default";
    EXPECT_FALSE(Reg.Item(P::GerEstoqueNegativo).AsBoolean());
    EXPECT_DOUBLE_EQ(Reg.Item(P::PercentualFCPST).AsFloat(), 0);
}

TEST_F(ParametrosTest, BooleanReadings) {
    TParametro& inteiro = Reg.GetParametro(P::GerCaixaPadrao);
    inteiro.SetValor(Variant(1));
    EXPECT_TRUE(inteiro.AsBoolean());
    inteiro.SetValor(Variant(0));
    EXPECT_FALSE(inteiro.AsBoolean());
    // 512 is hex 200, whose lowest byte is 0, so a number other than zero reads as false here.
    inteiro.SetValor(Variant(512));
    EXPECT_FALSE(inteiro.AsBoolean()) << "only the lowest byte counts";
    // A text that is no number makes an integer parameter read as 0 and false without an error; a
    // Boolean parameter holding such a text raises instead, as the last line shows.
    inteiro.SetValor(Variant(std::string("abc")));
    EXPECT_FALSE(inteiro.AsBoolean());
    EXPECT_EQ(inteiro.AsInteger(), 0);

    InsereLinha(1, "VDAREPETIRMESMOITEM", "1", 1);
    InsereLinha(2, "GERESTOQUENEGATIVO", "talvez", 1);
    EXPECT_TRUE(Reg.GetParametro(P::VdaRepetirMesmoItem).AsBoolean());
    EXPECT_THROW(Reg.GetParametro(P::GerEstoqueNegativo).AsBoolean(), EConvertError);
}

TEST_F(ParametrosTest, DecimalTextsReadTheSameUnderAnyProcessSettings) {
    struct Caso {
        std::string Texto;
        double Esperado;
    };
    // A percent sign and a doubled comma are tolerated, so 10,,5 reads as 10.5, while a text with
    // a currency symbol in front gives 0 and raises nothing.
    const Caso casos[] = {{"1.234,56", 1234.56}, {"4", 4}, {"12,5%", 12.5}, {"10,,5", 10.5},
                          {"R$ 10,00", 0},      {"", 0},  {"-2,75", -2.75}};
    // The settings are shared by the whole process, so they are saved before the loop and put back
    // after it; otherwise later tests would run with swapped separators.
    const auto salvo = SysUtils::FormatSettings;
    for (char decimal : {',', '.'}) {
        SysUtils::FormatSettings.DecimalSeparator = decimal;
        SysUtils::FormatSettings.ThousandSeparator = decimal == ',' ? '.' : ',';
        for (const auto& c : casos) {
            // Item together with a direct assignment to Valor skips the database read and
            // SetValor's change tracking, leaving only the conversion under test.
            TParametro& p = Reg.Item(P::PercentualFCPST);
            p.Valor = Variant(c.Texto);
            EXPECT_DOUBLE_EQ(p.AsFloat(), c.Esperado) << c.Texto << " with '" << decimal << "'";
            EXPECT_EQ(SysUtils::FormatSettings.DecimalSeparator, decimal) << "settings left alone";
        }
    }
    SysUtils::FormatSettings = salvo;
    TParametro& p = Reg.Item(P::PercentualFCPST);
    p.Valor = Variant(2.5);
    EXPECT_DOUBLE_EQ(p.AsFloat(), 2.5);
    // Scaled currency has four decimals, so 12345 stands for 1.2345.
    p.Valor = Variant(Currency::FromScaled(12345));
    EXPECT_DOUBLE_EQ(p.AsFloat(), 1.2345);
}

// ------------------------------------------------------------------ writing

TEST_F(ParametrosTest, WritesCarryTheScopeColumnsOfTheParameter) {
    struct Caso {
        P Index;
        Variant Valor;
        std::string Nome;
        std::string Texto;
        std::optional<int> Empresa;
        std::optional<int> IdUsuario;
        // The station's name is known only at run time, so the table of cases says just whether it
        // is expected.
        bool ComEstacao;
    };
    // The cases go through different scope combinations; empty braces stand for a column that must
    // be NULL. They also fix the stored text: true becomes 1, false becomes 0, the scaled 25000
    // becomes 2,5, and a quote inside a text survives.
    const Caso casos[] = {
        {P::VdaVendedorPadrao, Variant(5), "VDAVENDEDORPADRAO", "5", 1, 1, true},
        {P::GerMulta, Variant(Currency::FromScaled(25000)), "GERMULTA", "2,5", 1, 1, false},
        {P::EstSolicitacaoCompraAutomatica, Variant(true), "ESTSOLICITACAOCOMPRAAUTOMATICA", "1", {}, {}, false},
        {P::GerEstoqueNegativo, Variant(false), "GERESTOQUENEGATIVO", "0", 1, {}, false},
        {P::DFeExcluiICMSdoPISeCOFINS, Variant(true), "DFEEXCLUIICMSDOPISECOFINS", "1", {}, 1, false},
        {P::DFeIdEmitente, Variant(3), "DFEIDEMITENTE", "3", {}, {}, true},
        {P::NfeToken, Variant(std::string("a'b")), "NFETOKEN", "a'b", 1, {}, false},
    };
    // Keys are counted from an empty table, so the seven writes are expected to take 1 to 7 in the
    // order of the cases.
    int esperadoId = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        TParametro& p = Reg.GetParametro(c.Index);
        p.SetValor(c.Valor);
        ASSERT_TRUE(p.Alterado);
        p.Grava();
        EXPECT_FALSE(p.Alterado);
        EXPECT_EQ(p.IdParametro, ++esperadoId) << "new keys are the highest plus one";
        auto linhas = Linhas(c.Nome);
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(linhas[0].Id, esperadoId);
        EXPECT_EQ(linhas[0].Valor, c.Texto);
        EXPECT_EQ(linhas[0].Empresa, c.Empresa);
        EXPECT_EQ(linhas[0].IdUsuario, c.IdUsuario);
        // The conditional needs an explicit optional type, because a string and nullopt have no
        // common type of their own.
        EXPECT_EQ(linhas[0].Estacao, c.ComEstacao ? std::optional<std::string>(Reg.Estacao) : std::nullopt);
        EXPECT_TRUE(linhas[0].TemHorario);
    }
    // What was written reads back the same in a fresh registry.
    TParametros outro(1, 1);
    EXPECT_EQ(outro.GetParametro(P::VdaVendedorPadrao).AsInteger(), 5);
    EXPECT_DOUBLE_EQ(outro.GetParametro(P::GerMulta).AsFloat(), 2.5);
    EXPECT_TRUE(outro.GetParametro(P::EstSolicitacaoCompraAutomatica).AsBoolean());
    EXPECT_FALSE(outro.GetParametro(P::GerEstoqueNegativo).AsBoolean());
    EXPECT_EQ(outro.GetParametro(P::NfeToken).AsString(), "a'b");
}

TEST_F(ParametrosTest, AnUpdateKeepsTheRowAndItsKey) {
    InsereLinha(40, "GERCAIXAPADRAO", "3", 1);
    GravaParametroDe(Reg, P::GerCaixaPadrao, Variant(9));
    auto linhas = Linhas("GERCAIXAPADRAO");
    ASSERT_EQ(linhas.size(), 1u);
    // Key 40 was learned when the value was loaded, so the write changes that row and adds no
    // second one.
    EXPECT_EQ(linhas[0].Id, 40);
    EXPECT_EQ(linhas[0].Valor, "9");
}

TEST_F(ParametrosTest, TheSameValueAgainWritesNothing) {
    InsereLinha(1, "GERCAIXAPADRAO", "3", 1);
    TParametro& p = Reg.GetParametro(P::GerCaixaPadrao);
    p.SetValor(Variant(3));
    EXPECT_FALSE(p.Alterado);
    // With the table emptied, a row inserted by either of the next two calls would show up in the
    // count.
    ExecSQL("DELETE FROM TGerParametros");
    p.Grava();
    Reg.GravaTodos();
    EXPECT_EQ(TotalDeLinhas(), 0);
}

TEST_F(ParametrosTest, BackToTheDefaultDeletesAKnownRow) {
    struct Caso {
        P Index;
        std::string Nome;
        std::string Guardado;
        // Must equal the registered default of the parameter, as deletion depends on that match.
        // It is compared by value: the Boolean true matches a default held as the integer 1.
        Variant Padrao;
    };
    const Caso casos[] = {
        {P::GerCaixaPadrao, "GERCAIXAPADRAO", "3", Variant(1)},
        {P::GerEstoqueNegativo, "GERESTOQUENEGATIVO", "0", Variant(true)},
        {P::VdaRepetirMesmoItem, "VDAREPETIRMESMOITEM", "1", Variant(false)},
        {P::PercentualFCPST, "PERCENTUALFCPST", "3,5", Variant(Currency(2))},
        {P::CEST_ModoDeSincronismo1, "CEST_MODODESINCRONISMO1", "XML", Variant(std::string("HISTORICO"))},
    };
    // Raised before each insert, so the five rows get the keys 51 to 55.
    int id = 50;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        InsereLinha(++id, c.Nome, c.Guardado, 1);
        TParametro& p = Reg.GetParametro(c.Index);
        ASSERT_EQ(p.IdParametro, id);
        p.SetValor(c.Padrao);
        ASSERT_TRUE(p.Alterado);
        p.Grava();
        EXPECT_TRUE(Linhas(c.Nome).empty());
        // Back to 0 means no known row; a key kept here would point the next write at a row that
        // no longer exists.
        EXPECT_EQ(p.IdParametro, 0);
        EXPECT_FALSE(p.Alterado);
    }
    // The integer 1 and the text "1" are the same integer value.
    InsereLinha(60, "GERCAIXAPADRAO", "3", 1);
    // The parameter is cached with the default and key 0 after the loop, so without this reload
    // the row just inserted would go unnoticed.
    Reg.Recarrega();
    GravaParametroDe(Reg, P::GerCaixaPadrao, Variant(std::string("1")));
    EXPECT_TRUE(Linhas("GERCAIXAPADRAO").empty());
}

TEST_F(ParametrosTest, TheDefaultWithoutAKnownRowIsWrittenAsARow) {
    TParametro& p = Reg.GetParametro(P::GerCaixaPadrao);
    // The second SetValor returns to the default, yet the mark from the first one stays. As no row
    // is known, there is nothing to delete and Grava inserts the value 1 as a row.
    p.SetValor(Variant(5));
    p.SetValor(Variant(1));  // back to the default before any write
    ASSERT_TRUE(p.Alterado);
    p.Grava();
    auto linhas = Linhas("GERCAIXAPADRAO");
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].Valor, "1");
    EXPECT_EQ(p.IdParametro, linhas[0].Id);
}

// A deleted row's key is free again: writing the parameter later must not
// land on the row another parameter got with that key.
TEST_F(ParametrosTest, ADeletedRowsKeyIsNotWrittenThroughAgain) {
    GravaParametroDe(Reg, P::GerCaixaPadrao, Variant(5));
    ASSERT_EQ(Reg.Item(P::GerCaixaPadrao).IdParametro, 1);
    GravaParametroDe(Reg, P::GerCaixaPadrao, Variant(1));  // default: row 1 deleted
    GravaParametroDe(Reg, P::NFeSerie, Variant(7));        // takes key 1
    ASSERT_EQ(Reg.Item(P::NFeSerie).IdParametro, 1);
    GravaParametroDe(Reg, P::GerCaixaPadrao, Variant(6));
    auto serie = Linhas("NFESERIE");
    ASSERT_EQ(serie.size(), 1u);
    EXPECT_EQ(serie[0].Valor, "7");
    auto caixa = Linhas("GERCAIXAPADRAO");
    ASSERT_EQ(caixa.size(), 1u);
    EXPECT_EQ(caixa[0].Valor, "6");
    // Key 1 now belongs to NFESERIE, so the highest key plus one gives 2.
    EXPECT_EQ(caixa[0].Id, 2);
}

// A row found for one company is not the row of another: after a change of
// context the parameter finds (or makes) its own.
TEST_F(ParametrosTest, AnotherContextWritesItsOwnRow) {
    GravaParametroDe(Reg, P::GerCaixaPadrao, Variant(5));
    // Only the company changes, from 1 to 2. The 5 cached for company 1 must be dropped, which is
    // why the next line sees the default 1.
    Reg.DefineContexto(2, 1);
    EXPECT_EQ(Reg.GetParametro(P::GerCaixaPadrao).AsInteger(), 1);
    GravaParametroDe(Reg, P::GerCaixaPadrao, Variant(8));
    auto linhas = Linhas("GERCAIXAPADRAO");
    ASSERT_EQ(linhas.size(), 2u);
    // The rows are sorted by key, and the one for company 1 was written first.
    EXPECT_EQ(linhas[0].Empresa, 1);
    EXPECT_EQ(linhas[0].Valor, "5");
    EXPECT_EQ(linhas[1].Empresa, 2);
    EXPECT_EQ(linhas[1].Valor, "8");
}

TEST_F(ParametrosTest, RowKeyComesFromTheParametersOwnRowOrIsNew) {
    InsereLinha(70, "VDAVENDEDORPADRAO", "1", 1, 1, "OUTRA-MAQ");
    InsereLinha(71, "VDAVENDEDORPADRAO", "2", 1, 1, Reg.Estacao);
    // Item is enough here: the key can be looked up without the value having been read.
    TParametro& p = Reg.Item(P::VdaVendedorPadrao);
    EXPECT_EQ(p.CondicaoChave(),
              "Parametro = :Parametro AND Empresa = :Empresa AND IdUsuario = :IdUsuario AND Estacao = :Estacao");
    // Row 70 differs only in its station, so the full key condition leaves row 71.
    EXPECT_EQ(p.GetIdParametro(), 71);
    TParametro& global = Reg.Item(P::EstSolicitacaoCompraAutomatica);
    // Columns outside the parameter's scope are tested with IS NULL, because a comparison with =
    // never matches NULL in SQL.
    EXPECT_EQ(global.CondicaoChave(),
              "Parametro = :Parametro AND Empresa IS NULL AND IdUsuario IS NULL AND Estacao IS NULL");
    // No row fits, so a new key is proposed: the highest present is 71, plus one.
    EXPECT_EQ(global.GetIdParametro(), 72);
    EXPECT_EQ(global.IdParametro, 72);
    EXPECT_EQ(ProximoIdParametro(), 72) << "looking a key up writes nothing";
}

TEST_F(ParametrosTest, GravaTodosWritesOnlyChangedParameters) {
    Reg.GetParametro(P::GerCaixaPadrao).SetValor(Variant(4));
    Reg.GetParametro(P::NFeSerie).SetValor(Variant(2));
    // Loaded but not changed, so it must not add a third row to the count below.
    Reg.GetParametro(P::NfeVersao);
    Reg.GravaTodos();
    EXPECT_EQ(TotalDeLinhas(), 2);
    EXPECT_EQ(Linhas("GERCAIXAPADRAO").at(0).Valor, "4");
    EXPECT_EQ(Linhas("NFESERIE").at(0).Valor, "2");
}

// ------------------------------------------------------------------ lifecycle

TEST_F(ParametrosTest, ReloadingDropsPendingChangesAndRenewsTheContingencyTime) {
    TParametro& p = Reg.GetParametro(P::GerCaixaPadrao);
    p.SetValor(Variant(9));
    // Taken before and after the reload, the two times enclose the moment at which the contingency
    // default must be renewed.
    TDateTime antes = SysUtils::Now();
    // An event with another name is ignored, and the unsaved 9 stays in place.
    Reg.AoReceberEvento("OUTRO_EVENTO");
    EXPECT_EQ(p.AsInteger(), 9);
    Reg.AoReceberEvento("EVT_PARAMETROS_ATUALIZADOS");
    TDateTime depois = SysUtils::Now();
    // The unsaved 9 is lost and the default shows again although nothing has been read yet.
    EXPECT_EQ(p.AsInteger(), 1);
    EXPECT_FALSE(p.Alterado);
    EXPECT_FALSE(p.Carregado);
    Reg.GravaTodos();
    EXPECT_EQ(TotalDeLinhas(), 0);
    double contingencia = Reg.Item(P::DFeDataHoraContingencia).Padrao.AsDateTime();
    EXPECT_GE(contingencia, antes.Value());
    EXPECT_LE(contingencia, depois.Value());
    // References handed out before a reload stay valid, so callers may keep them.
    EXPECT_EQ(&Reg.Item(P::GerCaixaPadrao), &p) << "objects are reused";
}

// A listener that throws away posted notifications. The tests need only its list of handlers,
// which they fire by hand in the same thread of control.
class TOuvinte : public TDatabaseEventListener {
public:
    void PostNotification(unsigned, uintptr_t, intptr_t) override {}
};

TEST_F(ParametrosTest, AnInstalledListenerMakesOtherProgramsChangesReloadTheCache) {
    TOuvinte ouvinte;
    // Has to be set before the registry below is built, since that is when the handler is
    // registered. The fixture's own registry already exists, so exactly one handler is expected.
    DatabaseEventListener = &ouvinte;
    {
        // The inner block ends this registry's life early, so that the list of handlers can be
        // checked once its destructor has run.
        TParametros reg(1, 1);
        ASSERT_EQ(ouvinte.Handlers.size(), 1u);
        EXPECT_EQ(ouvinte.Handlers[0].Name, "EVT_PARAMETROS_ATUALIZADOS");
        InsereLinha(1, "GERCAIXAPADRAO", "3", 1);
        EXPECT_EQ(reg.GetParametro(P::GerCaixaPadrao).AsInteger(), 3);
        ExecSQL("UPDATE TGerParametros SET Valor = '4'");
        ouvinte.Fire("EVT_PARAMETROS_ATUALIZADOS");
        EXPECT_EQ(reg.GetParametro(P::GerCaixaPadrao).AsInteger(), 4);
    }
    EXPECT_TRUE(ouvinte.Handlers.empty());
    // The listener is a local object, so the global pointer must be cleared before the test
    // returns.
    DatabaseEventListener = nullptr;
}

TEST_F(ParametrosTest, ProcessWideRegistry) {
    // An empty table gives 1 as the first key.
    EXPECT_EQ(ProximoIdParametro(), 1);
    // The free functions used below work through this global pointer, which here refers to the
    // fixture's member and does not own it.
    Parametros = &Reg;
    GravaParametro(P::NFeSerie, Variant(4));
    EXPECT_EQ(ValorParametro(P::NFeSerie).AsInteger(), 4);
    EXPECT_EQ(&Parametro(P::NFeSerie), &Reg.Item(P::NFeSerie));
    EXPECT_EQ(ProximoIdParametro(), 2);
    // Clearing the pointer keeps it from outliving the fixture's registry; access without a
    // registry then raises instead of following a null pointer.
    Parametros = nullptr;
    EXPECT_THROW(Parametro(P::NFeSerie), DovException);
}

}  // namespace
