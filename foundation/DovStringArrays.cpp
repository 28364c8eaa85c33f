/*
 * Builds a new array from a given one by mapping, filtering or dropping repeats, in one pass that
 * keeps order; an empty input gives an empty result.
 */
#include "foundation/DovStringArrays.h"

#include "foundation/DovStrUtils.h"

std::vector<std::string> MapStrings(const std::function<std::string(const std::string&)>& func,
                                    const std::vector<std::string>& values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const auto& v : values) {
        out.push_back(func(v));
    }
    return out;
}

std::vector<std::string> FilterStrings(const std::function<bool(const std::string&)>& predicate,
                                       const std::vector<std::string>& values) {
    std::vector<std::string> out;
    for (const auto& v : values) {
        if (predicate(v)) {
            out.push_back(v);
        }
    }
    return out;
}

std::vector<std::string> DistinctStrings(const std::vector<std::string>& values) {
    std::vector<std::string> out;
    for (const auto& v : values) {
        // The search covers only the results kept so far, so "Ana", "ANA", "Rui" gives "Ana",
        // "Rui".
        if (!TextInArray(v, out)) {
            out.push_back(v);
        }
    }
    return out;
}
