#pragma once
// Text helpers used all over the framework and the business model: digit
// filters, zero-filled numbers, the "S"/"N" form of Booleans, accent
// removal, padding and alignment, CPF/CNPJ and postal-code layouts, split
// and join, word wrapping and variant-to-text conversions.
//
// Texts are UTF-8; positions (1-based) and lengths count characters.

#include "platform/Variant.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Filters.
std::string OnlyNumbers(std::string_view text);  // "0".."9" only, in order
std::string DigitsOnly(std::string_view text);   // same as OnlyNumbers
std::string LettersOnly(std::string_view text);  // ASCII letters only
// Digits, the first "," as the process decimal separator and the first "-";
// everything else dropped; "0" when nothing is left.
std::string NumericText(std::string_view text);

// Filling and alignment.
// Empty/Null: "0"; a text: its digits; an integer (or double) value: its
// decimal text; then left-padded with "0" to width, never cut.
std::string StrZero(const Variant& value, int width);
// Empty for number <= 0; plain decimal for width <= 0; else StrZero.
std::string ZeroPadOrEmpty(int64_t number, int width);
// side "D" fills on the right, "E" on the left, anything else centres
// (compared in upper case); cut keeps only the first width characters.
std::string PadText(std::string_view side, int width, char32_t fill, std::string_view text, bool cut);
std::string PadLeft(std::string_view text, int width, char32_t fill);  // filled left, never cut
// alignment 0 left, 1 centre, 2 right; text cut to width first; fill is the
// first character of fill; fill counts taken modulo 256.
std::string AlignText(std::string_view text, int width, int alignment, std::string_view fill);
std::string RepeatChar(std::string_view text, uint8_t count);  // first character of text, count times
std::string Spaces(uint8_t count);

// Booleans as the yes/no columns store them.
std::string BoolToSN(bool value);
std::string BoolToStrSN(bool value);
bool SNToBool(std::string_view text);  // first character "1" or "S" (capital only)

// Number layouts with the process separators.
std::string FormatNumber(double value, uint8_t decimals);  // "#,##0" / "#,##0.00..."
// "##0" with 0 to 9 decimals (-1, -2 as 1, 2; others through FormatNumber);
// empty text when formatting fails.
std::string FormatDecimals(double value, int decimals);

// Document and postal-code layouts.
// 11 letters/digits: CPF 999.999.999-99; 14: CNPJ XX.XXX.XXX/XXXX-XX
// (alphanumeric allowed); anything else unchanged.
std::string FormatCpfCnpj(std::string_view text);
std::string FormatCpfCnpjText(std::string_view text);
std::string FormatCEP(std::string_view text);  // digits through "99.999-999;0; "
// Text laid into an edit mask: "0 9 # L l A a C c" take input characters,
// "\" makes the next character literal, ":" and "/" are the process time and
// date separators, "! > <" are directives; the optional fields ";0" (literals
// not part of the input) and ";c" (blank character) end the mask.
std::string FormatMask(std::string_view mask, std::string_view text);

// Accents and case.
// Accented Latin letters to plain ones; every character other than
// backspace, line feed, carriage return and " ".."~" becomes a blank.
std::string RemoveAccents(std::string_view text);
std::string NormalizeUpper(std::string_view text);  // upper case of RemoveAccents
std::string CapitalizeFirst(std::string_view text);  // first character a..z upper-cased
// Lower case, words capitalised except the joining words "de", "da", "dos",
// "das", "no", "na", "à", "às"; blanks collapsed to one.
std::string ProperCase(std::string_view text);

// Tests and lookups.
bool IsBlank(std::string_view text);   // trimmed text is empty
bool NotBlank(std::string_view text);
std::string IfEmpty(std::string_view text, std::string_view fallback);  // text untrimmed unless blank
char32_t CharAt(std::string_view text, int position);  // 1-based; 0 outside the text
bool ContainsChar(std::string_view text, char32_t ch);
// Equal to one of the values, letters compared without regard to case
// (accented ones too).
bool TextInArray(std::string_view text, const std::vector<std::string>& values);
bool TextInList(std::string_view text, std::initializer_list<std::string_view> values);

// Trimming and replacing.
std::string TrimLeftChar(std::string_view text, char32_t ch);
std::string TrimChars(std::string_view text, std::string_view chars);  // leading/trailing chars of the set
std::string ReplaceChar(std::string_view text, char32_t oldChar, char32_t newChar, bool twice);

// Split and join.
// Items between separators (and line breaks), each trimmed; a trailing
// separator gives a trailing empty item; empty text gives no items.
std::vector<std::string> Split(std::string_view text, char32_t separator);
std::string JoinList(const std::vector<std::string>& lines, std::string_view separator);
std::string JoinStrings(const std::vector<std::string>& values, std::string_view separator);
std::string JoinIntegers(const std::vector<int>& values, std::string_view separator);
std::vector<std::string> ToStringArray(std::initializer_list<std::string_view> values);

// Variants.
// Small integer, integer, double, short integer, byte, word, long word, int64.
bool IsIntegerVariant(const Variant& value);
char32_t VarToChar(const Variant& value);  // a one-character text, else a blank
// "NULL", decimal integers, floats and money cut toward zero, "S"/"N",
// trimmed strings; "" for other types (dates among them).
std::string VarToSQLText(const Variant& value);

// Wrapping.
// Line lineNo (1 to 99) of text wrapped to firstWidth for the first line and
// width for the others; lines that do not end a paragraph (and, with
// justify, every line) are filled with blanks to their width.
std::string WrapLine(std::string_view text, int width, int firstWidth, int lineNo, bool justify);
// Paragraphs (at CR LF) wrapped to width, the first line of each indented by
// indent blanks. A paragraph whose first line has no room (width - indent
// of 0 or less) gives no lines, as the first empty line ends it.
std::vector<std::string> WrapText(std::string_view text, int width, int indent);
