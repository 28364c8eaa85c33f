/*
 * Keeps coded messages by value in one vector, in insertion order, and merges, looks up and joins
 * them.
 */
#include "foundation/DovErrorList.h"

#include "platform/Exception.h"

void TErrorList::AddWithCode(int code, std::string_view message) {
    TError entry;
    entry.Code = code;
    entry.Message = message;
    FItems.push_back(std::move(entry));
}

void TErrorList::AddList(const TErrorList& other) {
    // Inserting a vector's own range into itself is undefined, so a list added to itself is copied
    // first.
    if (&other == this) {
        std::vector<TError> copy = other.FItems;
        FItems.insert(FItems.end(), copy.begin(), copy.end());
        return;
    }
    FItems.insert(FItems.end(), other.FItems.begin(), other.FItems.end());
}

void TErrorList::Assign(const TErrorList& other) {
    // Clear would empty the source too when both are the same list.
    if (&other == this) {
        return;
    }
    Clear();
    AddList(other);
}

TError TErrorList::GetItem(int index) const {
    // With three entries, -1 becomes 2 and -4 becomes -1, which is refused.
    int i = index < 0 ? Count() + index : index;
    if (i < 0 || i >= Count()) {
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    }
    return FItems[size_t(i)];
}

std::string TErrorList::GetText() const {
    std::string text;
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        text += FItems[i].Message;
    }
    return text;
}
