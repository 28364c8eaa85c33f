/*
 * Checks city, state and country records, and the lookups that answer cities, against a test
 * database. The usual path is to put rows in with plain SQL, act through a record or a lookup, and
 * read the columns back with plain SQL, so that a record is not judged by its own reading. The
 * helpers and the records name no connection: they work on the calling thread's current one, which
 * is the TargetDatabase built last. Cities are kept between lookups, so several tests ask once to
 * fill that store, change something, and ask again. City 3998, state MT and country BRA are
 * expected to be in the database from the start.
 */
#include "domain/masterdata/UCidade.h"

#include "foundation/DovFirebird.h"
#include "foundation/UUsuario.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Binds the values by position: valores[0] goes to the first "?", valores[1] to the second. The
// list must therefore follow the order of the placeholders in the statement.
void Executa(const std::string& sql, const std::vector<Variant>& valores = {}) {
    IQueryPtr q = NewQuery();
    q->SQL().SetText(sql);
    for (size_t i = 0; i < valores.size(); ++i) {
        q->Params()[int(i)].SetValue(valores[i]);
    }
    q->ExecSQL();
}

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

// The table name is joined into the text because SQL cannot bind an identifier, so pass a fixed
// name here, never data.
int Conta(const std::string& tabela) { return Valor("SELECT COUNT(*) FROM " + tabela).AsInteger(); }

// Writes the row without going through TCidade::Save, so CEP and DDD reach the table exactly as
// given. Tests need that to store forms such as "78005-000" or a DDD of " 66 ".
void InsereCidade(int id, const std::string& nome, const std::string& uf, const Variant& cep = Variant::Null(),
                  int ibge = 0, const std::string& ddd = "66") {
    Executa(
        "INSERT INTO TGerCidade (IdCidade, Nome, UF, CEP, CodigoIBGE, DDD, Tipo, IssQn) "
        "VALUES (?, ?, ?, ?, ?, ?, 'M', 0)",
        {id, nome, uf, cep, ibge, ddd});
}

class CidadeTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so the database is opened before the test
    // body and let go after it. Tests rely on this when they delete or rename city 3998.
    TestSupport::TargetDatabase Db;
};

}  // namespace

TEST_F(CidadeTest, LoadReadsTheCityWithItsStateAndCountry) {
    auto cidade = TCidade::Create();
    cidade->Load(3998);
    EXPECT_EQ(cidade->IdCidade, 3998);
    EXPECT_EQ(cidade->Nome, "CUIABÁ");
    EXPECT_EQ(cidade->UF, "MT");
    EXPECT_EQ(cidade->CodigoIBGE, 5103403);
    EXPECT_EQ(cidade->CEP, "78.005-000");  // eight stored digits come back laid out
    EXPECT_EQ(cidade->DDD, "65");
    EXPECT_EQ(cidade->Tipo, "M");
    EXPECT_EQ(cidade->Estado().UF, "MT");
    EXPECT_EQ(cidade->Estado().Nome, "MATO GROSSO");
    EXPECT_EQ(cidade->Estado().CodigoIBGE, 51);
    EXPECT_EQ(cidade->Estado().Pais, "BRA");
    EXPECT_EQ(cidade->Pais().Sigla, "BRA");
    EXPECT_EQ(cidade->Pais().Nome, "BRASIL");
    EXPECT_EQ(cidade->Pais().Codigo, 1058);
    EXPECT_EQ(cidade->Pais().DDI, "55");
    EXPECT_EQ(cidade->ToString(), "CUIABÁ - MT");
    EXPECT_EQ(cidade->State, rsInserting);  // loading leaves the state alone

    // The same country must be reachable through the interfaces, going from the city to its state
    // and from the state to its country.
    ICidade& intf = *cidade;
    EXPECT_EQ(intf.GetUnidadeFederativa()->GetPais()->GetCodigo(), 1058);

    // A city's territory takes the IBGE code, not IdCidade: 5103403 rather than 3998. The state's
    // code, 51, is also the first two digits of the city's code.
    TTerritorio territorio = TerritorioDaCidade(*cidade);
    EXPECT_EQ(territorio.Codigo, 5103403);
    EXPECT_EQ(territorio.Nome, "CUIABÁ");
    EXPECT_EQ(TerritorioDaUF(cidade->Estado()).Codigo, 51);
    EXPECT_EQ(TerritorioDoPais(cidade->Pais()).Nome, "BRASIL");
}

TEST_F(CidadeTest, LoadOfIdZeroOrOfTheIdHeldRunsNoQuery) {
    auto cidade = TCidade::Create();
    cidade->Load(0);  // a query would find no row and raise
    EXPECT_EQ(cidade->IdCidade, 0);

    // Load compares the id asked for with the one held, so a second Load(3998) neither raises nor
    // refreshes the record. Code that wants the row read again cannot get it by repeating Load on
    // the same object.
    cidade->Load(3998);
    Executa("DELETE FROM TGerCidade WHERE IdCidade = 3998");
    cidade->Load(3998);  // the row is gone: only a query could notice
    EXPECT_EQ(cidade->Nome, "CUIABÁ");
}

// A missing id is reported in two ways: Load raises with the id in the message, while Localiza
// returns null, so its callers must test the pointer before using it.
TEST_F(CidadeTest, MissingCityRaisesAndLocalizaAnswersNull) {
    auto cidade = TCidade::Create();
    try {
        cidade->Load(77);
        // Reached only when Load returns normally; without it the test would pass even if nothing
        // was raised.
        FAIL() << "no exception";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Cidade não localizada !!! (Id: 77)");
    }
    EXPECT_EQ(TCidade::Localiza(77), nullptr);
    auto encontrada = TCidade::Localiza(3998);
    ASSERT_NE(encontrada, nullptr);
    EXPECT_EQ(encontrada->Nome, "CUIABÁ");
}

TEST_F(CidadeTest, RowValuesAreNormalisedOnLoad) {
    // Both rows hold a DDD that Save is not asked to judge: one too short and one padded with
    // blanks. The rules under test belong to Load, which empties the first and trims the second.
    InsereCidade(10, "SINOP", "MT", "78550000", 5107909, "6");
    InsereCidade(11, "SEM CEP", "MT", Variant::Null(), 0, " 66 ");
    auto cidade = TCidade::Create();
    cidade->Load(10);
    EXPECT_EQ(cidade->DDD, "");  // a one-character area code is no code
    EXPECT_EQ(cidade->CEP, "78.550-000");
    cidade->Load(11);
    EXPECT_EQ(cidade->DDD, "66");
}

TEST_F(CidadeTest, SavingByState) {
    // Fixes the highest id in the table at 4000, so that the next one drawn is known to be 4001.
    InsereCidade(4000, "ULTIMA", "SP");
    auto nova = TCidade::Create();
    nova->Nome = "NOVA CIDADE";
    nova->UF = "SP";
    nova->CEP = "13.560-000";
    nova->CodigoIBGE = 3548906;
    nova->Usuario = "FULANO";
    // State was not touched since Create, so a new record inserts by default.
    nova->Save();
    EXPECT_EQ(nova->IdCidade, 4001);  // highest id plus one
    // The punctuation is for display: "13.560-000" is stored as "13560000", and Load lays it out
    // again.
    EXPECT_EQ(Valor("SELECT CEP FROM TGerCidade WHERE IdCidade = 4001").AsString(), "13560000");
    EXPECT_EQ(Valor("SELECT Usuario FROM TGerCidade WHERE IdCidade = 4001").AsString(), "FULANO");
    // DDD was left empty on the record, and the row gets "00" in its place.
    EXPECT_EQ(Valor("SELECT DDD FROM TGerCidade WHERE IdCidade = 4001").AsString(), "00");

    // A loaded city keeps state inserting: saving it again makes a copy.
    auto carregada = TCidade::Create();
    carregada->Load(3998);
    carregada->Save();
    EXPECT_EQ(carregada->IdCidade, 4002);
    EXPECT_EQ(Valor("SELECT CEP FROM TGerCidade WHERE IdCidade = 4002").AsString(), "78005000");
    // IdPais was never set here: it is the code of the country the city's state belongs to, MT to
    // BRA to 1058.
    EXPECT_EQ(Valor("SELECT IdPais FROM TGerCidade WHERE IdCidade = 4002").AsInteger(), 1058);

    // Editing updates the row in place.
    int antes = Conta("TGerCidade");
    carregada->State = rsEditing;
    carregada->Nome = "CUIABA VELHA";
    carregada->Save();
    EXPECT_EQ(Conta("TGerCidade"), antes);
    EXPECT_EQ(Valor("SELECT Nome FROM TGerCidade WHERE IdCidade = 4002").AsString(), "CUIABA VELHA");

    // In this state Save writes nothing: the new name stays in the record and the row keeps the
    // old one.
    carregada->State = rsViewing;
    carregada->Nome = "NADA";
    carregada->Save();
    EXPECT_EQ(Valor("SELECT Nome FROM TGerCidade WHERE IdCidade = 4002").AsString(), "CUIABA VELHA");

    carregada->State = rsDeleting;
    carregada->Save();
    EXPECT_EQ(Conta("TGerCidade"), antes - 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TGerCidade WHERE IdCidade = 4002").AsInteger(), 0);
}

// Saving a city with UF "EX" first makes sure that the state EX and its country EXT exist. The
// city then takes its IdPais from that country, which gives 9999 here.
TEST_F(CidadeTest, ForeignCityMakesSureOfTheForeignStateAndCountry) {
    auto cidade = TCidade::Create();
    cidade->Nome = "BUENOS AIRES";
    cidade->UF = "EX";
    cidade->Save();

    EXPECT_EQ(Valor("SELECT NOME FROM TGerEstados WHERE UF = 'EX'").AsString(), "EXTERIOR");
    EXPECT_EQ(Valor("SELECT CodigoIBGE FROM TGerEstados WHERE UF = 'EX'").AsInteger(), 99);
    EXPECT_EQ(Valor("SELECT Pais FROM TGerEstados WHERE UF = 'EX'").AsString(), "EXT");
    EXPECT_EQ(Valor("SELECT Nome FROM TGerPaises WHERE Sigla = 'EXT'").AsString(), "EXTERIOR");
    EXPECT_EQ(Valor("SELECT Codigo FROM TGerPaises WHERE Sigla = 'EXT'").AsInteger(), 9999);
    EXPECT_EQ(Valor("SELECT IdPais FROM TGerCidade WHERE IdCidade = ?", {cidade->IdCidade}).AsInteger(), 9999);

    // Once the state exists nothing is written to either table again.
    Executa("UPDATE TGerPaises SET Nome = 'FORA' WHERE Sigla = 'EXT'");
    Executa("UPDATE TGerEstados SET NOME = 'FORA' WHERE UF = 'EX'");
    auto outra = TCidade::Create();
    outra->Nome = "MONTEVIDEU";
    outra->UF = "EX";
    outra->Save();
    EXPECT_EQ(Valor("SELECT NOME FROM TGerEstados WHERE UF = 'EX'").AsString(), "FORA");
    EXPECT_EQ(Valor("SELECT Nome FROM TGerPaises WHERE Sigla = 'EXT'").AsString(), "FORA");
}

TEST_F(CidadeTest, ForeignStateIsMadeEvenWhenTheCountryExists) {
    // The country is there under another name and code while the state is missing. The two are
    // checked separately: the state EX must be added and the country row must keep its own values.
    Executa("INSERT INTO TGerPaises (Sigla, Nome, Codigo) VALUES ('EXT', 'OUTROS PAISES', 8888)");
    auto cidade = TCidade::Create();
    cidade->Nome = "LISBOA";
    cidade->UF = "EX";
    cidade->Save();
    EXPECT_EQ(Valor("SELECT Nome FROM TGerPaises WHERE Sigla = 'EXT'").AsString(), "OUTROS PAISES");
    EXPECT_EQ(Valor("SELECT Pais FROM TGerEstados WHERE UF = 'EX'").AsString(), "EXT");
}

TEST_F(CidadeTest, CountryAndStateRecords) {
    auto pais = TPais::Create();
    pais->Sigla = "ARG";
    pais->Nome = "ARGENTINA";
    pais->Codigo = 639;
    pais->Save();
    EXPECT_TRUE(TPais::Existe("ARG"));
    // Nothing sets State between the two saves. A city saved twice like this would become two
    // rows, but a country is written over the row with the same Sigla.
    pais->Nome = "REPUBLICA ARGENTINA";
    pais->Save();  // the primary key decides: the same row
    EXPECT_EQ(Valor("SELECT Nome FROM TGerPaises WHERE Sigla = 'ARG'").AsString(), "REPUBLICA ARGENTINA");
    pais->State = rsDeleting;
    pais->Save();
    EXPECT_FALSE(TPais::Existe("ARG"));
    EXPECT_FALSE(TPais::Existe("X' OR '1'='1"));  // bound, not part of the statement

    auto estado = TUnidadeFederativa::Create();
    estado->UF = "ZZ";
    estado->Nome = "TESTE";
    estado->CodigoIBGE = 98;
    estado->Pais = "BRA";
    estado->Usuario = "IMPORTACAO";
    estado->Save();
    EXPECT_TRUE(TUnidadeFederativa::Existe("ZZ"));
    EXPECT_EQ(Valor("SELECT Usuario FROM TGerEstados WHERE UF = 'ZZ'").AsString(), "IMPORTACAO");
    // A lone quote would break a statement built by joining text; as a bound value it simply
    // matches no state.
    EXPECT_FALSE(TUnidadeFederativa::Existe("Z'"));
    estado->State = rsDeleting;
    estado->Save();
    EXPECT_FALSE(TUnidadeFederativa::Existe("ZZ"));
}

TEST_F(CidadeTest, LookupsByIbgeCodeAndName) {
    auto cidade = TCidade::Create();
    ASSERT_TRUE(cidade->CarregaPorCodigoIBGE(5103403));
    EXPECT_EQ(cidade->IdCidade, 3998);
    // A failed lookup returns false and leaves the record holding the city it had, so callers must
    // look at the result and not at IdCidade.
    EXPECT_FALSE(cidade->CarregaPorCodigoIBGE(1));
    EXPECT_EQ(cidade->IdCidade, 3998);  // unchanged

    EXPECT_EQ(CidadePorCodigoIBGE(5103403)->IdCidade, 3998);
    // The free function never reports a miss with null here: it answers an empty city, recognised
    // by IdCidade 0.
    EXPECT_EQ(CidadePorCodigoIBGE(1)->IdCidade, 0);

    auto porNome = TCidade::Create();
    // Name and state are given in lower case, yet they match the stored "CUIABÁ" and "MT".
    EXPECT_TRUE(porNome->CarregaPorNome("cuiabá", "mt"));
    EXPECT_EQ(porNome->IdCidade, 3998);
    // The percent sign is compared as a character; read as a pattern, "CUIAB%" would have matched
    // CUIABÁ.
    EXPECT_FALSE(porNome->CarregaPorNome("CUIAB%", "MT"));
    EXPECT_FALSE(porNome->CarregaPorNome("D'OESTE", "MT"));
    EXPECT_EQ(porNome->IdCidade, 3998);
}

TEST_F(CidadeTest, IdByNameComparesTheNameItself) {
    InsereCidade(20, "SÃO PAULO", "SP");
    InsereCidade(21, "MIRASSOL D'OESTE", "MT");
    InsereCidade(22, "SANTOS", "SP");
    // Each case gives a state, a name and the id expected, with 0 meaning not found. The wildcard
    // cases all have a stored name they would match as patterns, for example "SANTO_" and "S%"
    // against SANTOS.
    struct Case {
        const char* UF;
        const char* Nome;
        int Id;
    } cases[] = {
        {"sp", "São Paulo", 20},  // upper-cased by the server, accents too
        {"SP", "SÃO PAULO", 20},
        {"MT", "Mirassol d'Oeste", 21},  // a quote is just a character
        {"SP", "%", 0},                  // no wildcards: the name itself is compared
        {"SP", "SANTO_", 0},
        {"SP", "S%", 0},
        {"MT", "SÃO PAULO", 0},
        {"SP", "", 0},
        // Longer than the column: matches nothing rather than failing.
        {"SP", "SÃO PAULO SÃO PAULO SÃO PAULO SÃO PAULO SÃO PAULO SÃO PAULO SÃO PAULO", 0},
        {"SPX", "SÃO PAULO", 0},
    };
    for (const auto& c : cases) {
        // The state and name are printed on failure, since the line number alone would not tell
        // which case broke.
        EXPECT_EQ(IdCidadePorNome(c.UF, c.Nome), c.Id) << c.UF << " " << c.Nome;
    }
}

TEST_F(CidadeTest, LookupsByCep) {
    // Differs from the CEP of city 3998 only by the dash, so the two spellings of one CEP lead to
    // two different cities, 3998 and 30.
    InsereCidade(30, "TRACO", "MT", "78005-000");
    EXPECT_EQ(IdCidadePorCEP("78005000"), 3998);
    EXPECT_EQ(IdCidadePorCEP("78005-000"), 30);  // used as stored, no reformatting
    EXPECT_EQ(IdCidadePorCEP("00000000"), 0);
    EXPECT_EQ(IdCidadePorCEP("1' OR '1'='1"), 0);

    auto cidade = CidadePorCEP("78005000");
    EXPECT_EQ(cidade->IdCidade, 3998);
    EXPECT_EQ(cidade->Nome, "CUIABÁ");
    // An unknown CEP gives an empty city with id 0, as the lookup by IBGE code does, and not a
    // null pointer.
    EXPECT_EQ(CidadePorCEP("99999999")->IdCidade, 0);
}

TEST_F(CidadeTest, ParticipantCityIsFoundOrCreated) {
    // The address carries the IBGE code, name and state, then the CEP as a number, then the
    // country's code and name. The name is in mixed case, as a document may bring it, and must
    // still lead to the stored city.
    TEnderecoParticipante existente{5103403, "Cuiabá", "MT", 78005000, 1058, "BRASIL"};
    int antes = Conta("TGerCidade");
    EXPECT_EQ(IdCidadeDoParticipante(existente), 3998);
    EXPECT_EQ(Conta("TGerCidade"), antes);

    // Puts the highest id at 5000, so the city created for the participant gets 5001. This row
    // also counts in the total below: one inserted here and one created make antes + 2.
    InsereCidade(5000, "MAIOR", "MT");
    TEnderecoParticipante nova{5107909, "Sinop", "MT", 78550000, 1058, "BRASIL"};
    int id = IdCidadeDoParticipante(nova);
    EXPECT_EQ(id, 5001);
    EXPECT_EQ(Conta("TGerCidade"), antes + 2);
    EXPECT_EQ(Valor("SELECT Nome FROM TGerCidade WHERE IdCidade = 5001").AsString(), "SINOP");
    EXPECT_EQ(Valor("SELECT CEP FROM TGerCidade WHERE IdCidade = 5001").AsString(), "78550000");
    EXPECT_EQ(Valor("SELECT CodigoIBGE FROM TGerCidade WHERE IdCidade = 5001").AsInteger(), 5107909);
    EXPECT_EQ(Valor("SELECT Usuario FROM TGerCidade WHERE IdCidade = 5001").AsString(), "IMPORTACAO XML");
    EXPECT_EQ(Valor("SELECT DDD FROM TGerCidade WHERE IdCidade = 5001").AsString(), "00");
    EXPECT_EQ(Valor("SELECT IdPais FROM TGerCidade WHERE IdCidade = 5001").AsInteger(), 1058);
    // The same address again must find the row just created; otherwise each import would add
    // another copy of the city.
    EXPECT_EQ(IdCidadeDoParticipante(nova), 5001);  // found the second time

    // An address abroad goes through the same path: the name is upper-cased, accent included, and
    // saving the city with UF "EX" brings the foreign state into being.
    TEnderecoParticipante exterior{9999999, "Asunción", "EX", 0, 5860, "PARAGUAI"};
    int idExterior = IdCidadeDoParticipante(exterior);
    EXPECT_EQ(Valor("SELECT UF FROM TGerCidade WHERE IdCidade = ?", {idExterior}).AsString(), "EX");
    EXPECT_EQ(Valor("SELECT Nome FROM TGerCidade WHERE IdCidade = ?", {idExterior}).AsString(), "ASUNCIÓN");
    EXPECT_TRUE(TUnidadeFederativa::Existe("EX"));
}

TEST_F(CidadeTest, ParticipantCepIsEightDigitsOfText) {
    // The invoice holds the CEP as a number: one that starts with 0 loses
    // that digit until it is laid out again as eight digits of text.
    TEnderecoParticipante paulista{3550308, "São Paulo", "SP", 1310100, 1058, "BRASIL"};
    int id = IdCidadeDoParticipante(paulista);
    EXPECT_EQ(Valor("SELECT CEP FROM TGerCidade WHERE IdCidade = ?", {id}).AsString(), "01310100");
    EXPECT_EQ(CEPDoNumero(78005000), "78005000");
    // Zero stands for an absent CEP and gives empty text, not eight zeros.
    EXPECT_EQ(CEPDoNumero(0), "") << "no CEP";
}

TEST_F(CidadeTest, StateRowsCarryTheActingUser) {
    auto usuario = TUsuario::Create("OPERADOR");
    // UsuarioAtual is a plain pointer to an object that the local variable owns, so it must be
    // cleared before that object goes away.
    UsuarioAtual = usuario.get();
    // Locals are destroyed in reverse order, so this one, declared after usuario, clears the
    // pointer first. It also does so when an exception leaves the test, which keeps a dangling
    // user out of later tests.
    struct Restaura {
        ~Restaura() { UsuarioAtual = nullptr; }
    } restaura;
    auto estado = TUnidadeFederativa::Create();
    estado->UF = "XX";
    estado->Nome = "TESTE";
    // Usuario was left empty on the record, so the name of the acting user is written; a value set
    // by the caller, such as "IMPORTACAO" in an earlier test, is written as it is.
    estado->Save();
    EXPECT_EQ(Valor("SELECT Usuario FROM TGerEstados WHERE UF = 'XX'").AsString(), "OPERADOR");

    auto cidade = TCidade::Create();
    cidade->Nome = "ASSUNCAO";
    cidade->UF = "EX";
    cidade->Save();
    EXPECT_EQ(Valor("SELECT Usuario FROM TGerEstados WHERE UF = 'EX'").AsString(), "OPERADOR")
        << "the foreign state made for a city too";
}

// After Limpa the record is not blank: Tipo is "M", and UF and the loaded state remain, so a
// further city of the same state can be typed in without choosing it again.
TEST_F(CidadeTest, LimpaKeepsUfAndState) {
    auto cidade = TCidade::Create();
    cidade->Load(3998);
    cidade->Limpa();
    EXPECT_EQ(cidade->IdCidade, 0);
    EXPECT_EQ(cidade->Nome, "");
    EXPECT_EQ(cidade->CEP, "");
    EXPECT_EQ(cidade->DDD, "");
    EXPECT_EQ(cidade->CodigoIBGE, 0);
    EXPECT_EQ(cidade->Tipo, "M");
    EXPECT_EQ(cidade->UF, "MT");
    EXPECT_EQ(cidade->Estado().Nome, "MATO GROSSO");
}

TEST_F(CidadeTest, AssignCopiesCityStateAndCountry) {
    auto origem = TCidade::Create();
    origem->Load(3998);
    auto copia = TCidade::Create();
    // The copy receives the state and country along with the city's own fields and needs no Load
    // of its own.
    copia->Assign(*origem);
    EXPECT_EQ(copia->IdCidade, 3998);
    EXPECT_EQ(copia->CEP, "78.005-000");
    EXPECT_EQ(copia->Estado().Nome, "MATO GROSSO");
    EXPECT_EQ(copia->Pais().Codigo, 1058);
}

// The cities kept between lookups: a lookup of a key met before answers
// the same city as a read would, as a copy of the caller's own, and a city,
// state or country written through its record is seen by the next lookup.
TEST_F(CidadeTest, KeptCitiesAreEqualCopies) {
    auto primeira = CidadePorCodigoIBGE(5103403);
    // Changes the city and also the state and country inside it: a copy that shared those two
    // would pass the change on to the next caller.
    primeira->Nome = "ALTERADA";
    primeira->Estado().Nome = "ALTERADO";
    primeira->Pais().Nome = "ALTERADO";
    auto segunda = CidadePorCodigoIBGE(5103403);
    EXPECT_EQ(segunda->IdCidade, 3998);
    EXPECT_EQ(segunda->Nome, "CUIABÁ");  // the first caller's changes stay its own
    EXPECT_EQ(segunda->CEP, "78.005-000");
    EXPECT_EQ(segunda->DDD, "65");
    EXPECT_EQ(segunda->Estado().Nome, "MATO GROSSO");
    EXPECT_EQ(segunda->Pais().Nome, "BRASIL");
    EXPECT_EQ(segunda->Pais().DDI, "55");

    // Two rounds, so that an answer is checked both when first asked for and when repeated. A new
    // record is made each time, because Load of an id already held does nothing.
    for (int vez = 0; vez < 2; ++vez) {
        auto porId = TCidade::Create();
        porId->Load(3998);
        EXPECT_EQ(porId->Nome, "CUIABÁ") << vez;
        EXPECT_EQ(porId->Estado().UF, "MT") << vez;
        EXPECT_EQ(porId->Pais().Codigo, 1058) << vez;
        EXPECT_EQ(IdCidadePorCEP("78005000"), 3998) << vez;
        EXPECT_EQ(CidadePorCEP("78005000")->Nome, "CUIABÁ") << vez;
    }
    // A lookup that found nothing is asked again.
    EXPECT_EQ(CidadePorCodigoIBGE(5107909)->IdCidade, 0);
    EXPECT_EQ(IdCidadePorCEP("78550000"), 0);
    // Inserted with plain SQL, so no record announces the new row. It is found only because the
    // misses just above were not remembered.
    InsereCidade(10, "SINOP", "MT", "78550000", 5107909);
    EXPECT_EQ(CidadePorCodigoIBGE(5107909)->IdCidade, 10);
    EXPECT_EQ(IdCidadePorCEP("78550000"), 10);
}

TEST_F(CidadeTest, WrittenTerritoriesAreSeenAtOnce) {
    InsereCidade(10, "SINOP", "MT", "78550000", 5107909);
    // These three lookups make the city known by code, by CEP and by id before anything changes.
    // Without them the later checks could pass on a first read and prove nothing about kept
    // cities.
    ASSERT_EQ(CidadePorCodigoIBGE(5107909)->Nome, "SINOP");
    ASSERT_EQ(IdCidadePorCEP("78550000"), 10);
    ASSERT_EQ(TCidade::Localiza(10)->Estado().Nome, "MATO GROSSO");

    auto cidade = TCidade::Localiza(10);
    cidade->State = rsEditing;
    cidade->Nome = "SINOP NOVA";
    // The CEP is itself a lookup key, so its change has two sides: the old value must stop
    // answering and the new one must start.
    cidade->CEP = "78.550-001";
    cidade->Save();
    EXPECT_EQ(CidadePorCodigoIBGE(5107909)->Nome, "SINOP NOVA");
    EXPECT_EQ(TCidade::Localiza(10)->Nome, "SINOP NOVA");
    EXPECT_EQ(IdCidadePorCEP("78550000"), 0);
    EXPECT_EQ(IdCidadePorCEP("78550001"), 10);

    auto estado = TUnidadeFederativa::Create();
    estado->UF = "MT";
    estado->Nome = "MATO GROSSO NOVO";
    estado->CodigoIBGE = 51;
    estado->Pais = "BRA";
    // The city is not saved here, but the state it carries changed, so a city kept with the old
    // state would be out of date.
    estado->Save();
    EXPECT_EQ(CidadePorCodigoIBGE(5107909)->Estado().Nome, "MATO GROSSO NOVO");

    auto pais = TPais::Create();
    pais->Sigla = "BRA";
    pais->Nome = "BRASIL NOVO";
    pais->Codigo = 1058;
    pais->Save();
    EXPECT_EQ(TCidade::Localiza(10)->Pais().Nome, "BRASIL NOVO");

    // The deleted city must vanish under all three keys: code, id and CEP.
    cidade->State = rsDeleting;
    cidade->Save();
    EXPECT_EQ(CidadePorCodigoIBGE(5107909)->IdCidade, 0);
    EXPECT_EQ(TCidade::Localiza(10), nullptr);
    EXPECT_EQ(IdCidadePorCEP("78550001"), 0);
}

// A city written inside a transaction that is then rolled back is not
// answered afterwards.
TEST_F(CidadeTest, CityWrittenInARolledBackTransactionIsNotKept) {
    // Fills the store with the committed name before the transaction starts, so there is an older
    // answer to go wrong.
    ASSERT_EQ(CidadePorCodigoIBGE(5103403)->Nome, "CUIABÁ");
    Db.Connection().StartTransaction();
    auto cidade = TCidade::Localiza(3998);
    cidade->State = rsEditing;
    cidade->Nome = "PROVISORIA";
    cidade->Save();
    // Inside the transaction the lookups already show its own uncommitted write.
    EXPECT_EQ(CidadePorCodigoIBGE(5103403)->Nome, "PROVISORIA");
    EXPECT_EQ(TCidade::Localiza(3998)->Nome, "PROVISORIA");
    Db.Connection().Rollback();
    // The rollback restored the row without any record being saved, so what was looked up during
    // the transaction must not be answered any more.
    EXPECT_EQ(CidadePorCodigoIBGE(5103403)->Nome, "CUIABÁ");
    EXPECT_EQ(TCidade::Localiza(3998)->Nome, "CUIABÁ");
}

// Two databases with a different city under the same keys: each answers
// its own.
TEST(CidadeCacheTest, DatabasesDoNotShareKeptCities) {
    // Runs on the connection handed in, not on the thread's current one. The plain UPDATE is
    // harmless to kept cities because it comes before the first lookup in that database.
    auto nomeEm = [](TSQLConnection& conexao, const std::string& nome) {
        TSQLQuery q(&conexao);
        q.SQL().SetText("UPDATE TGerCidade SET Nome = :Nome WHERE IdCidade = 3998");
        q.ParamByName("Nome").SetAsString(nome);
        q.ExecSQL();
    };
    TestSupport::TargetDatabase um;
    nomeEm(um.Connection(), "PRIMEIRA");
    EXPECT_EQ(CidadePorCodigoIBGE(5103403)->Nome, "PRIMEIRA");
    EXPECT_EQ(TCidade::Localiza(3998)->Nome, "PRIMEIRA");
    EXPECT_EQ(CidadePorCEP("78005000")->Nome, "PRIMEIRA");

    TestSupport::TargetDatabase dois;  // the calling thread's connection from now on
    nomeEm(dois.Connection(), "SEGUNDA");
    // The keys are the same as before and the first database is still open, so a store that went
    // by key alone would answer "PRIMEIRA" here.
    EXPECT_EQ(CidadePorCodigoIBGE(5103403)->Nome, "SEGUNDA");
    EXPECT_EQ(TCidade::Localiza(3998)->Nome, "SEGUNDA");
    EXPECT_EQ(CidadePorCEP("78005000")->Nome, "SEGUNDA");
}
