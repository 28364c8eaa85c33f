/*
 * Picks between two values, repeats a failing call and looks for switches on the command line.
 */
#include "foundation/DovConditional.h"

#include "foundation/DovSystem.h"
#include "platform/SysUtils.h"
#include "platform/SystemInfo.h"

namespace {

constexpr uint32_t kRetryWaitMs = 300;

}  // namespace

// Both texts are worked out before the call, so the condition can't guard an argument that fails
// when evaluated; this holds for the other IfThen functions too.
std::string IfThenStr(bool condition, std::string_view trueText, std::string_view falseText) {
    return std::string(condition ? trueText : falseText);
}

int IfThenInt(bool condition, int trueValue, int falseValue) { return condition ? trueValue : falseValue; }

double IfThenFloat(bool condition, double trueValue, double falseValue) { return condition ? trueValue : falseValue; }

Variant IfThenVariant(bool condition, const Variant& trueValue, const Variant& falseValue) {
    return condition ? trueValue : falseValue;
}

bool IsTrue(uint8_t value) { return value != 0; }

void Retry(int times, const std::function<void()>& proc) {
    for (int run = 0;; ++run) {
        try {
            proc();
            return;
        } catch (...) {
            // With times 2, runs 0 and 1 may fail and be followed by a wait, and run 2 rethrows;
            // times 0 or below gives a single run.
            if (run >= times) {
                throw;
            }
        }
        Delay(kRetryWaitMs);
    }
}

bool IsSwitchOn(std::string_view name) { return IsSwitchOn(name, SystemInfo::CommandLineArguments()); }

bool IsSwitchOn(std::string_view name, const std::vector<std::string>& arguments) {
    std::string wanted = std::string(name) + ":on";
    for (const auto& arg : arguments) {
        // One leading character is dropped before comparing: for "log", "-log:on" and "/LOG:ON"
        // match, "--log:on" doesn't.
        if (!arg.empty() && (arg[0] == '-' || arg[0] == '/') &&
            SysUtils::SameText(std::string_view(arg).substr(1), wanted)) {
            return true;
        }
    }
    return false;
}
