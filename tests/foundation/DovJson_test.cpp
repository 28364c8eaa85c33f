/*
 * Builds JSON through the wrapper and compares the parsed result. Each Put adds a member or
 * replaces the one of that name, and PutObject copies the members of another wrapper at the time
 * of the call. Wrappers are reference counted and also answer IJsonSource, which is how PutObject
 * gets at their contents.
 */
#include "foundation/DovJson.h"

#include "foundation/DovDatabaseConfig.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Comparing parsed values keeps the tests independent of spacing and member order.
nlohmann::json Lido(const TInterfacePtr<IJsonWrapper>& json) { return nlohmann::json::parse(json->AsJson()); }

}  // namespace

TEST(DovJson, AnEmptyWrapperWritesAnEmptyObject) { EXPECT_EQ(Lido(CreateJsonWrapper()), nlohmann::json::object()); }

TEST(DovJson, PutsWriteTheirKindsAndReplaceAMemberOfTheSameName) {
    auto json = CreateJsonWrapper();
    json->Put("cabecalho", "DATA VENDA");
    json->Put("posicao", 3);
    json->Put("posicao", 4);
    // Currency is scaled by 10000, so 125000 is 12.5 and -1 is -0.0001, the smallest step.
    json->PutCurrency("taxa", Currency::FromScaled(125000));
    json->PutCurrency("negativo", Currency::FromScaled(-1));
    json->PutDate("data", SysUtils::EncodeDateTime(2024, 3, 5, 14, 30, 0, 0));
    json->PutStrings("linhas", {"A", "Ção", "𝄞"});
    json->PutStrings("nenhuma", {});
    json->Put("texto", "aspas \" e \\ barra\nlinha");

    nlohmann::json lido = Lido(json);
    // Nine puts give eight members, because the second "posicao" replaces the first.
    EXPECT_EQ(lido.size(), 8u);
    EXPECT_EQ(lido["cabecalho"], "DATA VENDA");
    EXPECT_EQ(lido["posicao"], 4);
    ASSERT_TRUE(lido["taxa"].is_number());
    EXPECT_DOUBLE_EQ(lido["taxa"].get<double>(), 12.5);
    EXPECT_DOUBLE_EQ(lido["negativo"].get<double>(), -0.0001);
    EXPECT_EQ(lido["data"], "2024-03-05T14:30:00.000Z");
    EXPECT_EQ(lido["linhas"], nlohmann::json({"A", "Ção", "𝄞"}));
    EXPECT_EQ(lido["nenhuma"], nlohmann::json::array());
    EXPECT_EQ(lido["texto"], "aspas \" e \\ barra\nlinha");
}

TEST(DovJson, PutObjectCopiesAnotherWrappersMembers) {
    auto coluna = CreateJsonWrapper();
    coluna->Put("cabecalho", "VALOR");
    coluna->Put("posicao", 7);
    auto colunas = CreateJsonWrapper();
    // The copies nest from the inside out: coluna must be filled before it goes into colunas, and
    // colunas before layout.
    colunas->PutObject("valor", coluna.Get());
    auto layout = CreateJsonWrapper();
    layout->Put("codificacao_arquivo", "UTF-8");
    layout->Put("linhas_ignorar", 1);
    layout->PutObject("colunas", colunas.Get());
    // A copy: later puts into the source do not reach it.
    coluna->Put("posicao", 8);

    nlohmann::json lido = Lido(layout);
    EXPECT_EQ(lido["colunas"]["valor"]["cabecalho"], "VALOR");
    EXPECT_EQ(lido["colunas"]["valor"]["posicao"], 7);
    EXPECT_EQ(lido["linhas_ignorar"], 1);
}

TEST(DovJson, PutObjectOfSomethingThatIsNoJsonSourceChangesNothing) {
    auto json = CreateJsonWrapper();
    json->Put("a", 1);
    // A counted object without IJsonSource. Neither it nor null may add a member, and "a" must
    // keep its 1.
    auto config = TDatabaseConfig::Create("srv", "db", "u", "p");
    json->PutObject("a", config.Get());
    json->PutObject("b", config.Get());
    json->PutObject("c", nullptr);
    EXPECT_EQ(Lido(json), nlohmann::json({{"a", 1}}));
}

TEST(DovJson, AnObjectPutIntoItselfCopiesWhatItHeld) {
    auto json = CreateJsonWrapper();
    json->Put("a", 1);
    // The contents are copied before the new member is added, so "eu" does not contain itself.
    json->PutObject("eu", json.Get());
    EXPECT_EQ(Lido(json), nlohmann::json::parse(R"({"a":1,"eu":{"a":1}})"));
}

TEST(DovJson, TheWrapperIsCountedAndAnswersBothInterfaces) {
    auto json = CreateJsonWrapper();
    auto source = Supports<IJsonSource>(json.Get());
    ASSERT_TRUE(source);
    json->Put("x", "y");
    EXPECT_EQ(source->GetJson()["x"], "y");
    // Two references are held here, json and source.
    EXPECT_EQ(static_cast<TJsonWrapper*>(json.Get())->RefCount(), 2);
}
