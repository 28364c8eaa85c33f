/*
 * Keeps ordered lists of strings and integers over std::vector, builds optional values and reads
 * whole streams into text. Insert, Delete and GetItem test their index first and raise Exception
 * with the bad index in its text, so a wrong position never reaches the vector.
 */
#include "foundation/DovClasses.h"

#include "platform/Exception.h"
#include "platform/SysUtils.h"

#include <iterator>
#include <sstream>

namespace DovClasses {

int TStringList::Add(std::string line) {
    FLines.push_back(std::move(line));
    return Count() - 1;
}

void TStringList::Insert(int index, std::string line) {
    // Count() itself is accepted and appends: with 2 lines, index 2 works, while 3 and -1 raise.
    if (index < 0 || index > Count()) {
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    }
    FLines.insert(FLines.begin() + index, std::move(line));
}

void TStringList::Delete(int index) {
    if (index < 0 || index >= Count()) {
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    }
    FLines.erase(FLines.begin() + index);
}

int TStringList::IndexOf(std::string_view text) const {
    for (size_t i = 0; i < FLines.size(); ++i) {
        if (SysUtils::AnsiSameText(FLines[i], text)) {
            return int(i);
        }
    }
    return -1;
}

std::string TStringList::Text() const {
    std::string out;
    for (const auto& line : FLines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

std::string TStringList::Join(std::string_view separator) const {
    std::string out;
    for (size_t i = 0; i < FLines.size(); ++i) {
        // The position is tested, not whether out is still empty, so an empty first line keeps its
        // separator: "" and "b" joined with "," give ",b".
        if (i > 0) {
            out += separator;
        }
        out += FLines[i];
    }
    return out;
}

}  // namespace DovClasses

int TIntegerList::Add(int value) {
    FItems.push_back(value);
    return Count() - 1;
}

int TIntegerList::GetItem(int index) const {
    if (index < 0 || index >= Count()) {
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    }
    return FItems[size_t(index)];
}

TOptionalInteger MakeOptionalInteger(bool enabled, int value) { return {enabled, value}; }

TOptionalCurrency MakeOptionalCurrency(bool enabled, Currency value) { return {enabled, value}; }

std::string StreamToString(std::istream& stream) {
    // A stream whose earlier read failed would refuse the seek, so its error flags are reset
    // first.
    stream.clear();
    stream.seekg(0, std::ios::beg);
    std::ostringstream out;
    out << stream.rdbuf();
    return out.str();
}
