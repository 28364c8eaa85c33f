#pragma once
// Whether a text goes into a text column whole. The query builder cuts a
// text longer than its column in silence, and a bound parameter longer than
// its column fails with the server's truncation error; for a value that is
// wrong when cut (a document, a name copied from a source) the caller asks
// here first and refuses it naming the column.

#include <cstddef>
#include <string>
#include <string_view>

class TSQLConnection;

// The characters of a text a column must hold: blanks at its end the
// database drops rather than refuse.
size_t StoredLength(std::string_view text);

// Why a text does not go into its column: "coluna DESCRICAO com 75
// caracteres, mais que os 60 que ela guarda".
std::string TooLongForColumn(std::string_view column, size_t length, size_t capacity);

// Whether text goes into the text column table.column whole (blanks at its
// end aside); true for a column that is not a known text column.
bool FitsColumn(TSQLConnection& connection, const std::string& table, const std::string& column,
                std::string_view text);

// The same, raising DovException with TooLongForColumn's text.
void CheckFitsColumn(TSQLConnection& connection, const std::string& table, const std::string& column,
                     std::string_view text);
