/*
 * Checks the address record and the city object it carries. The city can be read on demand, loaded
 * along with a row, copied from a caller or taken over, and the tests tell these cases apart by
 * looking at the current city before or after asking for it. Data sets built in memory supply the
 * address rows, while the cities come from the test database.
 */
#include "domain/masterdata/UEndereco.h"

#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A one-row data set with the given columns (all texts but IdCidade).
void Linha(TMemDataSet& ds, const std::vector<std::pair<std::string, Variant>>& colunas) {
    std::vector<TFieldDef> defs;
    std::vector<Variant> valores;
    // Definitions and values are filled in the same pass, so value i belongs to column i.
    for (const auto& [nome, valor] : colunas) {
        TFieldDef def;
        def.Name = nome;
        // The city id is the one column given an integer type; every other column becomes text.
        def.DataType = nome == "IdCidade" ? TFieldType::ftInteger : TFieldType::ftString;
        def.Size = 100;
        defs.push_back(def);
        valores.push_back(valor);
    }
    // The columns must be defined before the row is appended, and the set is opened last, ready to
    // be read.
    ds.SetFieldDefs(defs);
    ds.AppendRow(valores);
    ds.Open();
}

// Even tests that build their address in memory need the database, because finding a city by id
// queries it.
class EnderecoTest : public ::testing::Test {
protected:
    TestSupport::TargetDatabase Db;
};

}  // namespace

TEST_F(EnderecoTest, NewAddressHasTheDefaultsAndNoCityLoaded) {
    auto endereco = TEndereco::Create();
    EXPECT_EQ(endereco->Tipo, 1);
    EXPECT_EQ(endereco->GetEndereco(), "NÃO INFORMADO");
    EXPECT_EQ(endereco->GetBairro(), "NÃO INFORMADO");
    EXPECT_EQ(endereco->GetNumero(), "S/N");
    EXPECT_EQ(endereco->GetIdCidade(), 3998);
    // CidadeAtual shows the city object without reading it, so this must be checked before
    // GetCidade fills it.
    EXPECT_EQ(endereco->CidadeAtual().IdCidade, 0);  // not read yet
    EXPECT_FALSE(endereco->Novo);

    // Asked for, the city is read.
    EXPECT_EQ(endereco->GetCidade().Nome, "CUIABÁ");
    EXPECT_EQ(endereco->GetCodigoIBGE(), 5103403);
    EXPECT_EQ(endereco->ToString(), "NÃO INFORMADO, S/N, CUIABÁ - MT");
}

TEST_F(EnderecoTest, AddressOfAKindStartsEmpty) {
    auto endereco = TEndereco::CreateDoTipo(4);
    EXPECT_EQ(endereco->Tipo, 4);
    EXPECT_EQ(endereco->GetEndereco(), "");
    EXPECT_EQ(endereco->GetIdCidade(), 0);
    EXPECT_EQ(endereco->GetNumero(), "S/N");  // an empty number still answers S/N
    // The S/N is supplied by the getter alone; the field itself stays empty.
    EXPECT_EQ(endereco->Numero, "");
}

TEST_F(EnderecoTest, LoadFromDataSetReadsRequiredAndOptionalColumns) {
    TMemDataSet ds;
    Linha(ds, {{"Endereco", "RUA A"},
               {"Numero", "10"},
               {"CEP", ""},
               {"Bairro", "CENTRO"},
               {"IdCidade", 3998},
               {"Telefone", ""},
               {"Fone", "(65) 3322-1100"},
               {"Celular", "65 9 9999-0000"},
               {"Email", "a@b.com"},
               {"CoordenadaLatitude", "-15.6"}});
    auto endereco = TEndereco::Create();
    endereco->Complemento = "SALA 1";  // a column the row lacks empties the field
    endereco->LoadFromDataSet(ds);
    EXPECT_EQ(endereco->Endereco, "RUA A");
    EXPECT_EQ(endereco->Numero, "10");
    EXPECT_EQ(endereco->Bairro, "CENTRO");
    // Telefone is present but empty, so the number is taken from Fone.
    EXPECT_EQ(endereco->Telefone, "6533221100");  // the digits of Fone
    EXPECT_EQ(endereco->Celular, "65999990000");
    EXPECT_EQ(endereco->Email, "a@b.com");
    EXPECT_EQ(endereco->Coordenada.Latitude, "-15.6");
    EXPECT_EQ(endereco->Coordenada.Longitude, "");
    EXPECT_EQ(endereco->Complemento, "");
    EXPECT_EQ(endereco->CidadeAtual().IdCidade, 3998);  // loaded with the row
    // The empty CEP is answered from the loaded city, with the mask added.
    EXPECT_EQ(endereco->GetCEP(), "78.005-000");        // no CEP of its own: the city's
    EXPECT_EQ(endereco->GetUF(), "MT");
}

TEST_F(EnderecoTest, LoadFromDataSetFailures) {
    TMemDataSet semBairro;
    Linha(semBairro, {{"Endereco", "RUA A"}, {"Numero", "10"}, {"CEP", ""}, {"IdCidade", 3998}});
    auto endereco = TEndereco::Create();
    // The row has no Bairro column, and a required column that is missing raises. Just the failure
    // is checked, not its type.
    EXPECT_ANY_THROW(endereco->LoadFromDataSet(semBairro));

    TMemDataSet cidadeInexistente;
    Linha(cidadeInexistente, {{"Endereco", "RUA A"}, {"Numero", "10"}, {"CEP", ""}, {"Bairro", "X"}, {"IdCidade", 77}});
    try {
        endereco->LoadFromDataSet(cidadeInexistente);
        FAIL() << "no exception";
    } catch (const ERecordNotFound& e) {
        // The row itself is complete; it is the city lookup that fails, and the message carries
        // the id.
        EXPECT_STREQ(e.what(), "Cidade não localizada !!! (Id: 77)");
    }
}

TEST_F(EnderecoTest, CityGivenOrCopied) {
    ExecSQL("INSERT INTO TGerCidade (IdCidade, Nome, UF, CEP) VALUES (10, 'SINOP', 'MT', '78550000')");
    auto cidade = TCidade::Create();
    cidade->Load(10);

    auto endereco = TEndereco::Create();
    endereco->AtribuiCidade(*cidade);  // a copy: the caller keeps its city
    EXPECT_EQ(endereco->IdCidade, 10);
    // The city's eight stored digits, 78550000, reach the address as 78.550-000.
    EXPECT_EQ(endereco->CEP, "78.550-000");
    EXPECT_EQ(endereco->CidadeAtual().Nome, "SINOP");
    EXPECT_NE(&endereco->CidadeAtual(), cidade.get());

    // Kept before the move, which leaves the unique_ptr null; the address must then hold this very
    // object.
    TCidade* entregue = cidade.get();
    auto outro = TEndereco::Create();
    outro->SetCidade(std::move(cidade));  // taken over
    EXPECT_EQ(&outro->CidadeAtual(), entregue);
    EXPECT_EQ(outro->IdCidade, 10);
    EXPECT_EQ(outro->GetCEP(), "78.550-000");
    EXPECT_EQ(outro->ToString(), "NÃO INFORMADO, S/N, SINOP - MT");
}

TEST_F(EnderecoTest, LimpaEmptiesEverythingButTheKind) {
    auto endereco = TEndereco::CreateDoTipo(4);
    // Fills the city first, so that emptying it has something to undo.
    endereco->SetIdCidade(3998);
    endereco->SetTelefone("(65) 3322-1100");
    EXPECT_EQ(endereco->Telefone, "6533221100");
    endereco->Coordenada = {"1", "2"};
    endereco->Limpa();
    // A new address has this flag off; emptying the address turns it on.
    EXPECT_TRUE(endereco->Novo);
    EXPECT_EQ(endereco->Tipo, 4);
    EXPECT_EQ(endereco->Telefone, "");
    EXPECT_EQ(endereco->Coordenada.Latitude, "");
    EXPECT_EQ(endereco->IdCidade, 0);
    // Id 0 reads nothing: the emptied city comes back as it is.
    EXPECT_EQ(endereco->GetCidade().IdCidade, 0);
    EXPECT_EQ(endereco->GetCidade().Nome, "");
}

TEST_F(EnderecoTest, CityFieldsSetThroughTheAddress) {
    // No city is loaded here, so the state and the IBGE code are set directly on the address's own
    // blank city.
    auto endereco = TEndereco::CreateDoTipo(1);
    endereco->SetUF("SP");
    endereco->SetCodigoIBGE(3550308);
    endereco->SetEndereco("AV PAULISTA");
    EXPECT_EQ(endereco->GetUF(), "SP");
    EXPECT_EQ(endereco->CidadeAtual().CodigoIBGE, 3550308);
    EXPECT_EQ(endereco->GetEndereco(), "AV PAULISTA");
    // The setter reads the city at once, so an unknown id fails here and not at a later read.
    EXPECT_THROW(endereco->SetIdCidade(77), ERecordNotFound);
}

TEST_F(EnderecoTest, AssignCopiesTheAddressAndItsCity) {
    auto origem = TEndereco::Create();
    origem->Numero = "55";
    origem->Complemento = "FUNDOS";
    origem->Observacao = "PORTAO AZUL";
    origem->Coordenada = {"-15.6", "-56.1"};
    // Reads the city before the copy, so that the copy can be seen to receive a loaded one.
    origem->GetCidade();
    auto copia = TEndereco::CreateDoTipo(4);
    // The target is passed as an interface and starts with kind 4, so the kind of 1 expected below
    // must have come from the source.
    IEndereco& destino = *copia;
    origem->AssignTo(destino);
    EXPECT_EQ(copia->Tipo, 1);
    EXPECT_EQ(copia->Endereco, "NÃO INFORMADO");
    EXPECT_EQ(copia->Numero, "55");
    EXPECT_EQ(copia->Complemento, "FUNDOS");
    EXPECT_EQ(copia->Observacao, "PORTAO AZUL");
    EXPECT_EQ(copia->Coordenada.Longitude, "-56.1");
    EXPECT_EQ(copia->IdCidade, 3998);
    EXPECT_EQ(copia->CidadeAtual().Nome, "CUIABÁ");
}
