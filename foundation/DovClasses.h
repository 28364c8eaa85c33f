#pragma once
// Small value and list types of the framework: a string list with Join, an
// integer list, a multicast method holder and two optional values; and the
// whole content of a stream as text.

#include "platform/Currency.h"

#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace DovClasses {

// Lines of text in order.
class TStringList {
public:
    TStringList() = default;
    TStringList(std::initializer_list<std::string> lines) : FLines(lines) {}

    int Add(std::string line);
    void Insert(int index, std::string line);
    void Delete(int index);
    void Clear() { FLines.clear(); }
    int Count() const { return int(FLines.size()); }
    const std::string& operator[](int index) const { return FLines.at(size_t(index)); }
    std::string& operator[](int index) { return FLines.at(size_t(index)); }
    // Index of the first line equal to text without regard to case, or -1.
    int IndexOf(std::string_view text) const;
    const std::vector<std::string>& Lines() const { return FLines; }
    // The lines each followed by CR LF.
    std::string Text() const;

    // The lines joined with separator, in order; empty list: empty text.
    std::string Join(std::string_view separator) const;

    auto begin() const { return FLines.begin(); }
    auto end() const { return FLines.end(); }

private:
    std::vector<std::string> FLines;
};

}  // namespace DovClasses

// Integers by index.
class TIntegerList {
public:
    TIntegerList() = default;
    // Appends; answers the index.
    int Add(int value);
    // EListError-like Exception "List index out of bounds (n)" when outside.
    int GetItem(int index) const;
    int operator[](int index) const { return GetItem(index); }
    int Count() const { return int(FItems.size()); }

private:
    std::vector<int> FItems;
};

// A multicast method holder: every method added is called, in the order
// added. The array grows to 4 entries on the first add and doubles whenever
// it is full.
template <class TArg>
class TDelegate {
public:
    using TMethod = std::function<void(TArg)>;

    void Add(TMethod method) {
        if (FCount == int(FMethods.size())) {
            FMethods.resize(FMethods.empty() ? 4 : FMethods.size() * 2);
        }
        FMethods[size_t(FCount++)] = std::move(method);
    }
    void Invoke(TArg arg) const {
        for (int i = 0; i < FCount; ++i) {
            if (FMethods[size_t(i)]) {
                FMethods[size_t(i)](arg);
            }
        }
    }
    int Count() const { return FCount; }
    // Entries of the array, used or not.
    int Capacity() const { return int(FMethods.size()); }

private:
    std::vector<TMethod> FMethods;
    int FCount = 0;
};

struct TOptionalInteger {
    bool Enabled = false;
    int Value = 0;
};

struct TOptionalCurrency {
    bool Enabled = false;
    Currency Value;
};

TOptionalInteger MakeOptionalInteger(bool enabled, int value);
TOptionalCurrency MakeOptionalCurrency(bool enabled, Currency value);

// The whole content of the stream, read from its start.
std::string StreamToString(std::istream& stream);
