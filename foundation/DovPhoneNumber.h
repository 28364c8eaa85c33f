#pragma once
// Telephone numbers as the ERP shows them.

#include <string>
#include <string_view>

// The digits laid out by their count: 8 "9999-9999", 9 "9 9999-9999" (mobile,
// first digit 9) or "(99) 999-9999", 10 "(9999) 999-999" (0800),
// "(999) 999-9999" (leading 0) or "(99) 9999-9999", 11 "(99) 9 9999-9999"
// (third digit 9) or "(999) 9999-9999", 12 to 14 with the country code in
// front, 1 to 7 zero-filled to "999-9999"; empty for no digits or more
// than 14.
std::string FormatPhone(std::string_view text);
// The area code cut to 3 characters and trimmed; a single character left
// gives the empty text.
std::string NormalizeAreaCode(std::string_view code);
