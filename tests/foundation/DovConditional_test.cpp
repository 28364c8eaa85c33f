/*
 * Checks the helpers that choose a value by condition, repeat a failing procedure and look for a
 * switch among program arguments. The retry test relies on a callable that fails a set number of
 * times and counts its runs.
 */
#include "foundation/DovConditional.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

TEST(DovConditional, ValuesChosenByCondition) {
    EXPECT_EQ(IfThenStr(true, "a", "b"), "a");
    EXPECT_EQ(IfThenStr(false, "a", "b"), "b");
    EXPECT_EQ(IfThenInt(false, 1, 2), 2);
    EXPECT_DOUBLE_EQ(IfThenFloat(true, 1.5, 2.5), 1.5);
    EXPECT_EQ(IfThenVariant(true, Variant("x"), Variant(3)), Variant("x"));
    EXPECT_EQ(IfThenVariant(false, Variant("x"), Variant(3)), Variant(3));
    EXPECT_TRUE(IsTrue(1));
    // Any non-zero number checked here counts as true, not just 1.
    EXPECT_TRUE(IsTrue(255));
    EXPECT_FALSE(IsTrue(0));
}

// A procedure that fails its first failures runs, counting every run.
struct Flaky {
    int failures;
    int runs = 0;
    void operator()() {
        ++runs;
        // With failures at 1, run 1 throws and run 2 returns. The run number in the message shows
        // which failure Retry let through.
        if (runs <= failures) {
            throw Exception("falha " + std::to_string(runs));
        }
    }
};

TEST(DovConditional, RetryRunsUpToTimesPlusOneAndRaisesTheLastFailure) {
    struct Case {
        int times;
        int failures;
        int expectedRuns;
        const char* expectedError;  // nullptr: returns normally
    };
    // The limit counts repetitions after the first run: 3 times with endless failures gives 4 runs
    // and raises falha 4. A success stops the runs early, as in the third case.
    const Case cases[] = {
        {0, 100, 1, "falha 1"},
        {3, 100, 4, "falha 4"},
        {3, 1, 2, nullptr},
        {2, 0, 1, nullptr},
    };
    for (const auto& c : cases) {
        Flaky proc{c.failures};
        // The lambda refers to proc, so the runs are counted in this object even if the callable
        // is copied.
        auto run = [&] { proc(); };
        if (c.expectedError) {
            try {
                Retry(c.times, run);
                ADD_FAILURE() << "no exception for times " << c.times;
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), c.expectedError);
            }
        } else {
            EXPECT_NO_THROW(Retry(c.times, run));
        }
        EXPECT_EQ(proc.runs, c.expectedRuns) << "times " << c.times << ", failures " << c.failures;
    }
}

TEST(DovConditional, SwitchNeedsADashOrSlashAndOn) {
    // Only the second argument turns a switch on: /Outra is off, and Sem lacks the dash or slash.
    const std::vector<std::string> args{"arquivo.txt", "-AdicionaDuplicataNFe:ON", "/Outra:off", "Sem:on"};
    // The name is matched without regard to case.
    EXPECT_TRUE(IsSwitchOn("adicionaduplicatanfe", args));
    EXPECT_FALSE(IsSwitchOn("Outra", args));
    EXPECT_FALSE(IsSwitchOn("Sem", args));
    EXPECT_TRUE(IsSwitchOn("Outra", {"/outra:on"}));
    // The beginning of a switch name is not enough; the whole name has to match.
    EXPECT_FALSE(IsSwitchOn("Adiciona", args));
    EXPECT_FALSE(IsSwitchOn("AdicionaDuplicataNFe"));  // the test program has no such switch
}

}  // namespace
