/*
 * Reduces a typed telephone number to its digits and picks the display mask by their count, and
 * cuts area codes down to a usable length.
 */
#include "foundation/DovPhoneNumber.h"

#include "foundation/DovStrUtils.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

std::string FormatPhone(std::string_view text) {
    std::string digits = SysUtils::Trim(OnlyNumbers(text));
    size_t count = digits.size();
    if (count == 0 || count > 14) {
        return "";
    }
    const char* mask = nullptr;
    size_t width = count;
    switch (count) {
    case 8:
        mask = "9999-9999;0; ";
        break;
    case 9:
        mask = digits[0] == '9' ? "9 9999-9999;0; " : "(99) 999-9999;0; ";
        break;
    case 10:
        // Tested before the leading-zero case, because "0800123456" starts with 0 too and would
        // otherwise come out as "(080) 012-3456".
        if (digits.compare(0, 4, "0800") == 0) {
            mask = "(9999) 999-999;0; ";
        } else if (digits[0] == '0') {
            mask = "(999) 999-9999;0; ";
        } else {
            mask = "(99) 9999-9999;0; ";
        }
        break;
    case 11:
        mask = digits[2] == '9' ? "(99) 9 9999-9999;0; " : "(999) 9999-9999;0; ";
        break;
    case 12:
        mask = "9(999) 9999-9999;0; ";
        break;
    case 13:
        mask = "99(999) 9999-9999;0; ";
        break;
    case 14:
        mask = "999(999) 9999-9999;0; ";
        break;
    default:
        // One to seven digits: "12345" is zero-filled to "0012345" and shown as "001-2345".
        mask = "999-9999;0; ";
        width = 7;
        break;
    }
    // Except for the short numbers width equals the digit count, so nothing is filled.
    return FormatMask(mask, StrZero(Variant(digits), int(width)));
}

std::string NormalizeAreaCode(std::string_view code) {
    std::string cut = SysUtils::Trim(Utf8::Left(code, 3));
    return Utf8::Length(cut) == 1 ? "" : cut;
}
