/*
 * Each function here ends in Mensagem, which asks the installed handler or answers yes.
 */
#include "foundation/DovMessages.h"

#include "platform/SysUtils.h"

TMessageHandler MessageHandler;

bool Mensagem(std::string_view text, TMessageKind kind, int buttons) {
    if (!MessageHandler) {
        return true;
    }
    return MessageHandler(std::string(text), kind, buttons);
}

// Formats before Mensagem looks for a handler, so the arguments must fit the format even when
// nothing is shown.
bool MensagemFmt(std::string_view format, const std::vector<Variant>& args, TMessageKind kind) {
    return Mensagem(SysUtils::Format(format, args), kind, 0);
}

bool Confirma(std::string_view text) { return Mensagem(text, mkQuestion, 0); }

bool ConfirmaPadraoNao(std::string_view text) { return Mensagem(text, mkQuestionDefaultNo, 0); }
