#pragma once
// The messages of a validation: a list of coded messages that records and
// collections fill in Validate and savers turn into one exception text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TError {
    int Code = 0;
    std::string Message;
    int32_t Reserved = 0;  // copied with the entry, never set
};

class TErrorList {
public:
    TErrorList() = default;
    // A list holding copies of source's entries.
    static TErrorList CreateCopy(const TErrorList& source) { return source; }

    void Add(std::string_view message) { AddWithCode(0, message); }
    void AddWithCode(int code, std::string_view message);
    void AddError(const TError& entry) { FItems.push_back(entry); }
    void AddList(const TErrorList& other);
    // Clear, then AddList.
    void Assign(const TErrorList& other);
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    // A copy of the entry; a negative index counts from the end (-1 is the
    // last). Out of range raises Exception "List index out of bounds (<i>)".
    TError GetItem(int index) const;
    // The messages joined by CR LF, in order.
    std::string GetText() const;

private:
    std::vector<TError> FItems;
};
