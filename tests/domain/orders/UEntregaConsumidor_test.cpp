/*
 * Drives the delivery address and consumer records through their save, load and copy calls and
 * reads the tables back with plain SQL, so that stored rows are checked apart from what the
 * objects hold. Values are typed as a user would write them, with dots and dashes, and are
 * expected back in stored form. The calls within a test build on each other: a later save or load
 * depends on the order id or consumer id left by an earlier one.
 */
#include "domain/orders/UConsumidor.h"
#include "domain/orders/UEntrega.h"

#include "foundation/DovFirebird.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TestSupport::Executa;

Variant Valor(const std::string& sql, const std::vector<Variant>& valores = {}) {
    return SelectValueParams(sql, valores);
}

class EntregaConsumidorTest : public ::testing::Test {
protected:
    // Declared before Servicos so that it is constructed first and destroyed last; swapping the
    // two members would reverse both.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
};

}  // namespace

TEST_F(EntregaConsumidorTest, OnlyADeliveryToAnAddressWritesItsRow) {
    TEntrega entrega;
    entrega.Endereco().Endereco = "AV. BRASIL";
    entrega.Endereco().Numero = "";
    entrega.Endereco().Bairro = "PORTO";
    entrega.Endereco().CEP = "78.010-100";
    entrega.Endereco().Tipo = 3;
    // TipoEntrega still has its default here, so a filled-in address is not enough to get a row.
    // Setting it to 1 below is the one change that makes the same call write.
    entrega.Grava(10);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaPedidoEndereco").AsInteger(), 0);

    entrega.TipoEntrega = 1;
    entrega.Grava(10);
    entrega.Endereco().Endereco = "AV. PANTANAL";
    // Order 10 already has its row, so this save must change that row: the count stays 1 and the
    // street is the new one.
    entrega.Grava(10);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaPedidoEndereco").AsInteger(), 1);
    EXPECT_EQ(Valor("SELECT Endereco FROM TVdaPedidoEndereco WHERE Empresa = 1 AND IdPedido = 10").AsString(),
              "AV. PANTANAL");
    // The blank number is stored as "S/N", and the postal code loses its punctuation: "78.010-100"
    // becomes "78010100".
    EXPECT_EQ(Valor("SELECT Numero FROM TVdaPedidoEndereco WHERE IdPedido = 10").AsString(), "S/N");
    EXPECT_EQ(Valor("SELECT CEP FROM TVdaPedidoEndereco WHERE IdPedido = 10").AsString(), "78010100");

    TEntrega lida;
    lida.CarregaEndereco(10);
    EXPECT_EQ(lida.Endereco().Endereco, "AV. PANTANAL");
    EXPECT_EQ(lida.Endereco().Bairro, "PORTO");
    EXPECT_EQ(lida.Endereco().Tipo, 3);
    EXPECT_EQ(lida.Endereco().IdPedido, 10);

    // Order 11 has no address row; the load leaves the street empty instead of throwing.
    TEntrega semLinha;
    semLinha.CarregaEndereco(11);
    EXPECT_EQ(semLinha.Endereco().Endereco, "");

    TEntrega copia;
    // Set after the last save, so the copy can have it from the object in memory only.
    entrega.PrevisaoEntrega = 45000;
    copia.Copia(entrega);
    EXPECT_EQ(copia.TipoEntrega, 1);
    EXPECT_EQ(copia.PrevisaoEntrega, TDateTime(45000));
    EXPECT_EQ(copia.Endereco().Endereco, "AV. PANTANAL");
    EXPECT_EQ(copia.Endereco().IdPedido, 10);
}

TEST_F(EntregaConsumidorTest, ANewConsumerHasTheCompanysCityAndNoStreet) {
    auto c = TConsumidor::Create();
    EXPECT_EQ(c->Nome, "CONSUMIDOR");
    EXPECT_EQ(c->Endereco().IdCidade, 3998);
    EXPECT_EQ(c->Endereco().Endereco, "NÃO INFORMADO");
    EXPECT_EQ(c->Endereco().Numero, "S/N");
    EXPECT_EQ(c->Endereco().Bairro, "NÃO INFORMADO");
    EXPECT_EQ(c->Endereco().Telefone, "");
    EXPECT_EQ(c->GetIndIEDest(), 2);
    EXPECT_EQ(c->GetId(), 1);
}

TEST_F(EntregaConsumidorTest, TheAnonymousConsumerIsNeverStored) {
    auto anonimo = TConsumidor::Create();
    // With nothing but its defaults the consumer is skipped without an error, and its id stays 0.
    anonimo->Save();
    EXPECT_EQ(anonimo->IdConsumidor, 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaConsumidor").AsInteger(), 0);

    auto comCpf = TConsumidor::Create();
    comCpf->CnpjCpf = "123.456.789-09";
    comCpf->Endereco().Endereco = "RUA 7";
    comCpf->Save();
    EXPECT_GT(comCpf->IdConsumidor, 0);
    EXPECT_EQ(Valor("SELECT CnpjCpf FROM TVdaConsumidor WHERE IdConsumidor = ?", {comCpf->IdConsumidor}).AsString(),
              "12345678909");
    EXPECT_EQ(Valor("SELECT Cidade FROM TVdaConsumidor WHERE IdConsumidor = ?", {comCpf->IdConsumidor}).AsString(),
              "CUIABÁ");

    comCpf->Nome = "MARIA";
    // The id given by the first save makes this one an update, so the table still holds one row.
    comCpf->Save();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaConsumidor").AsInteger(), 1);
    auto lido = TConsumidor::Create();
    lido->Load(comCpf->IdConsumidor);
    EXPECT_EQ(lido->Nome, "MARIA");
    EXPECT_EQ(lido->Endereco().Endereco, "RUA 7");
}

TEST_F(EntregaConsumidorTest, APersonWithoutAConsumerRowIsReadAsANewConsumer) {
    Executa("INSERT INTO TGerPessoa (IdPessoa, Nome, CPFCNPJ, RGIE, Endereco) VALUES (55, 'JOAO', '98765432100', "
            "'1234', 'RUA 9')");
    auto c = TConsumidor::Create();
    // Person 55 is in TGerPessoa alone. Its data fills the consumer, but IdConsumidor stays 0,
    // because no consumer row exists yet.
    c->Load(55);
    EXPECT_EQ(c->IdConsumidor, 0);
    EXPECT_EQ(c->Nome, "JOAO");
    EXPECT_EQ(c->CnpjCpf, "98765432100");
    EXPECT_EQ(c->RgIe, "1234");
    EXPECT_EQ(c->Endereco().Endereco, "RUA 9");

    try {
        c->Load(56);
        // FAIL returns from the test and throws nothing, so the handler below sees just what Load
        // raises.
        FAIL() << "loaded a consumer that is not there";
    } catch (const ERecordNotFound& e) {
        EXPECT_STREQ(e.what(), "Consumidor 56 não encontrado !!!");
    }
}

// A target without the consumers' generator gets it made at the first new
// consumer, which takes id 1; the next one takes 2, and saving the first
// again writes no second row.
TEST_F(EntregaConsumidorTest, ATargetWithoutTheGeneratorNumbersItsConsumersFromOne) {
    DropGenerator("TVDACONSUMIDOR_GEN");
    auto primeiro = TConsumidor::Create();
    primeiro->CnpjCpf = "12345678909";
    primeiro->Save();
    EXPECT_EQ(primeiro->IdConsumidor, 1);
    auto segundo = TConsumidor::Create();
    segundo->CnpjCpf = "98765432100";
    segundo->Save();
    EXPECT_EQ(segundo->IdConsumidor, 2);
    primeiro->Nome = "ANA";
    primeiro->Save();
    EXPECT_EQ(primeiro->IdConsumidor, 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TVdaConsumidor").AsInteger(), 2);
    EXPECT_EQ(Valor("SELECT Nome FROM TVdaConsumidor WHERE IdConsumidor = 1").AsString(), "ANA");
}
