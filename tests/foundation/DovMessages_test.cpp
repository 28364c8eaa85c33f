/*
 * Checks the yes/no message functions with and without a callback in the global MessageHandler,
 * which receives the text, kind and button value and whose answer they return.
 */
#include "foundation/DovMessages.h"

#include <gtest/gtest.h>

namespace {

class MessagesTest : public ::testing::Test {
protected:
    // The handler set below captures a local vector by reference; left in place, it would write to
    // a dead object in a later test.
    void TearDown() override { MessageHandler = nullptr; }
};

TEST_F(MessagesTest, WithoutHandlerEverythingIsYes) {
    EXPECT_TRUE(Confirma("Deseja continuar?"));
    EXPECT_TRUE(ConfirmaPadraoNao("Excluir?"));
    EXPECT_TRUE(Mensagem("Erro", mkError, 0));
    EXPECT_TRUE(MensagemFmt("Registro %d", {5}, mkWarning));
}

TEST_F(MessagesTest, HandlerGetsTextKindAndButtons) {
    struct Seen {
        std::string text;
        TMessageKind kind;
        int buttons;
    };
    std::vector<Seen> seen;
    MessageHandler = [&](const std::string& text, TMessageKind kind, int buttons) {
        seen.push_back({text, kind, buttons});
        // Refusing a single kind shows that the handler's answer reaches the caller.
        return kind != mkQuestionDefaultNo;
    };
    EXPECT_TRUE(Confirma("a"));
    EXPECT_FALSE(ConfirmaPadraoNao("b"));
    EXPECT_TRUE(Mensagem("c", mkWarning, 3));
    EXPECT_TRUE(MensagemFmt("%s: %d", {"Itens", 2}, mkError));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].kind, mkQuestion);
    EXPECT_EQ(seen[1].kind, mkQuestionDefaultNo);
    EXPECT_EQ(seen[2].buttons, 3);
    EXPECT_EQ(seen[3].text, "Itens: 2");
    EXPECT_EQ(seen[3].kind, mkError);
    EXPECT_EQ(seen[3].buttons, 0);
}

}  // namespace
