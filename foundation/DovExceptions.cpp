/*
 * Builds the message for a registration that is switched off.
 */
#include "foundation/DovExceptions.h"

ECadastroInativo::ECadastroInativo(const std::string& name)
    : DovException(name + " está com cadastro inativo. Ative para poder utilizar.") {}
