#pragma once
// Operations on arrays of texts.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Func applied to each element, order kept.
std::vector<std::string> MapStrings(const std::function<std::string(const std::string&)>& func,
                                    const std::vector<std::string>& values);
// The elements for which predicate holds, order kept.
std::vector<std::string> FilterStrings(const std::function<bool(const std::string&)>& predicate,
                                       const std::vector<std::string>& values);
// The elements without repeats compared without regard to case; the first
// occurrence stays, order kept.
std::vector<std::string> DistinctStrings(const std::vector<std::string>& values);
