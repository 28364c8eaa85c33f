#pragma once
// Connection strings of ODBC and OLE DB: "key=value;key=value". A value
// that holds a separator, a quote or a brace is quoted (OLE DB) or braced
// (ODBC) here, so that no user name, password or path can end its pair
// early and add a setting of its own; a key that would do the same is
// escaped (OLE DB) or refused.

#include <string>
#include <string_view>
#include <vector>

namespace ConnectionString {

struct TPair {
    std::string Key;
    std::string Value;
};
using TPairs = std::vector<TPair>;

// Reads both notations: values in double or single quotes (the quote
// doubled inside) and values in braces ("}}" inside) are taken whole;
// blanks around keys and plain values are dropped. An unterminated quote
// or brace raises EConvertError.
TPairs Parse(std::string_view text);

// The value of a key, compared without regard to case; "" when absent.
std::string Find(const TPairs& pairs, std::string_view key);
bool Has(const TPairs& pairs, std::string_view key);
// Removes every pair of the key; answers whether there was one.
bool Remove(TPairs& pairs, std::string_view key);

// A value as OLE DB reads it: as it is when safe, else in double quotes
// (or single quotes when it holds double ones; both kinds: double quotes
// with the inner ones doubled).
std::string OleDbValue(std::string_view value);
// A key as OLE DB reads it: "=" doubled. An empty key, or one with ";" or a
// control character, has no safe form and raises EConvertError.
std::string OleDbKey(std::string_view key);
// "key=value;" with the key and the value made safe for OLE DB.
std::string OleDbPair(std::string_view key, std::string_view value);

// A value as ODBC reads it: as it is when safe, else in braces with every
// "}" doubled.
std::string OdbcValue(std::string_view value);
// A key as it stands; ODBC has no escape for keys, so an empty one, or one
// with a control character or any of []{}(),;?*=!@ raises EConvertError.
std::string OdbcKey(std::string_view key);
std::string OdbcPair(std::string_view key, std::string_view value);
// The pairs as one ODBC string (EConvertError for a key OdbcKey refuses).
std::string BuildOdbc(const TPairs& pairs);

}  // namespace ConnectionString
