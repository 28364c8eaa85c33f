/*
 * Checks a text against the length its column has in the table definitions before it is written.
 * FitsColumn answers yes or no and CheckFitsColumn raises; both look the column up through
 * textColumn and measure with StoredLength, so they agree on the same text.
 */
#include "foundation/DovColumnFit.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovTableDefinitions.h"
#include "platform/Utf8.h"

namespace {

// The definition of table.column when it is a text column of a known
// length, else nullptr.
const TFieldDefinition* textColumn(TSQLConnection& connection, const std::string& table, const std::string& column) {
    const TFieldDefinition* field = TableDefinitions.GetTable(table, connection).FindField(column);
    return field != nullptr && field->CharLength > 0 ? field : nullptr;
}

}  // namespace

size_t StoredLength(std::string_view text) {
    // Blanks alone are trimmed, so a trailing tab still counts. "AB  " has its last other
    // character at 1 and measures 2; an empty or all-blank text finds none and measures 0.
    size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? 0 : Utf8::Length(text.substr(0, end + 1));
}

std::string TooLongForColumn(std::string_view column, size_t length, size_t capacity) {
    return "coluna " + std::string(column) + " com " + std::to_string(length) + " caracteres, mais que os " +
           std::to_string(capacity) + " que ela guarda";
}

bool FitsColumn(TSQLConnection& connection, const std::string& table, const std::string& column,
                std::string_view text) {
    const TFieldDefinition* field = textColumn(connection, table, column);
    // A null field means there is no known limit, so the text passes.
    return field == nullptr || StoredLength(text) <= size_t(field->CharLength);
}

void CheckFitsColumn(TSQLConnection& connection, const std::string& table, const std::string& column,
                     std::string_view text) {
    const TFieldDefinition* field = textColumn(connection, table, column);
    if (field != nullptr && StoredLength(text) > size_t(field->CharLength)) {
        throw DovException(TooLongForColumn(field->Name, StoredLength(text), size_t(field->CharLength)));
    }
}
