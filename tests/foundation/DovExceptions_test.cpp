/*
 * Checks that the inactive-registration exception builds its full sentence around the name it is
 * given, and that a message given outright is read back unchanged.
 */
#include "foundation/DovExceptions.h"

#include <gtest/gtest.h>

namespace {

TEST(DovExceptions, InactiveRegistrationNamesIt) {
    try {
        throw ECadastroInativo("O vendedor JOÃO");
    } catch (const DovException& e) {
        EXPECT_STREQ(e.what(), "O vendedor JOÃO está com cadastro inativo. Ative para poder utilizar.");
    }
    try {
        throw DovInvalidArgument("argumento");
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "argumento");
    }
}

}  // namespace
