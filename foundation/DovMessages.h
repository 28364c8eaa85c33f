#pragma once
// Telling and asking the user from business code: through a handler the
// hosting program may install. Without one every question is answered yes
// and nothing is shown (Veredor installs none; its screens have their own
// dialogs).

#include "platform/Variant.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum TMessageKind : int {
    mkQuestion = 0,           // a question whose default answer is yes
    mkQuestionDefaultNo = 1,  // a question whose default answer is no
    mkWarning = 2,
    mkError = 3,
};

using TMessageHandler = std::function<bool(const std::string& text, TMessageKind kind, int buttons)>;

// Empty at start; read without a lock.
extern TMessageHandler MessageHandler;

// The handler's answer; true when no handler is set.
bool Mensagem(std::string_view text, TMessageKind kind, int buttons);
// Mensagem of the formatted text with buttons 0.
bool MensagemFmt(std::string_view format, const std::vector<Variant>& args, TMessageKind kind);
bool Confirma(std::string_view text);           // Mensagem (text, mkQuestion, 0)
bool ConfirmaPadraoNao(std::string_view text);  // Mensagem (text, mkQuestionDefaultNo, 0)
