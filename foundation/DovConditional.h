#pragma once
// Conditional values, retries and command-line switches.

#include "platform/Variant.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

std::string IfThenStr(bool condition, std::string_view trueText, std::string_view falseText);
int IfThenInt(bool condition, int trueValue, int falseValue);
double IfThenFloat(bool condition, double trueValue, double falseValue);
Variant IfThenVariant(bool condition, const Variant& trueValue, const Variant& falseValue);

// True for any non-zero Boolean byte.
bool IsTrue(uint8_t value);

// Runs proc; when it raises, waits 300 ms and runs it again, up to times + 1
// runs in all; the exception of the last run reaches the caller.
void Retry(int times, const std::function<void()>& proc);

// The command line holds name + ":on" after "-" or "/" (case ignored).
bool IsSwitchOn(std::string_view name);
// The same test on the given arguments (the program itself left out).
bool IsSwitchOn(std::string_view name, const std::vector<std::string>& arguments);
