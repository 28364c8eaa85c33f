/*
 * Builds variants from a type code and converts them to the plain types. FType decides which
 * storage is live: floats and dates use FDouble, texts use FText, and integers, Booleans and
 * Currency use FInt, with Currency held as a scaled integer. FInt and FDouble share memory, so
 * each conversion switches on FType before it reads either. Empty converts to a zero, false or
 * blank value, while Null and unparsable text end in castError.
 */
#include "platform/Variant.h"

#include "platform/Exception.h"
#include "platform/SysUtils.h"

#include <cmath>
#include <limits>

namespace {

// Halves to even, as the platform's variant conversions round.
int64_t roundEven(double value) {
    // The limit lies just under the int64_t maximum of about 9.223e18, so the cast below cannot
    // overflow. NaN and infinities are refused here as well.
    if (!std::isfinite(value) || std::fabs(value) > 9.2e18) {
        throw EVariantTypeCastError("Valor fora do intervalo");
    }
    // nearbyint follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives
    // 4.
    return int64_t(std::nearbyint(value));
}

}  // namespace

// Integer types keep just the low bits that fit: 300 as varByte is stored as 44, and 200 as
// varShortInt as -56. No range error is raised for them.
Variant Variant::OfType(TVarType type, int64_t value) {
    Variant v;
    switch (type) {
        case varSmallint: v.FInt = int16_t(value); break;
        case varInteger: v.FInt = int32_t(value); break;
        case varShortInt: v.FInt = int8_t(value); break;
        case varByte: v.FInt = uint8_t(value); break;
        case varWord: v.FInt = uint16_t(value); break;
        case varLongWord: v.FInt = uint32_t(value); break;
        case varInt64: v.FInt = value; break;
        // Stored as 0 or 1, so that operator== can compare Booleans by FInt; the numeric
        // conversions turn the 1 into -1.
        case varBoolean: v.FInt = value != 0; break;
        case varCurrency: v.FInt = value * Currency::Scale; break;
        case varSingle:
        case varDouble:
        case varDate: v.FDouble = double(value); break;
        case varString:
        case varOleStr: v.FText = std::to_string(value); break;
        case varNull:
        // The value is ignored for the two states that hold none.
        case varEmpty: break;
    }
    v.FType = type;
    return v;
}

Variant Variant::OfType(TVarType type, double value) {
    if (type == varSingle || type == varDouble || type == varDate) {
        Variant v;
        v.FType = type;
        // The trip through float drops the digits a Single cannot hold, so 0.1 is stored as the
        // nearest float, not the nearest double.
        v.FDouble = type == varSingle ? double(float(value)) : value;
        return v;
    }
    if (type == varCurrency) {
        return Variant(Currency(value));
    }
    return OfType(type, roundEven(value));
}

// Shares FText with varString and differs in the type code alone, yet that is enough for
// operator== to tell the two apart.
Variant Variant::WideString(std::string value) {
    Variant v(std::move(value));
    v.FType = varOleStr;
    return v;
}

// Currency is left out although it also lives in FInt: its integer is scaled, and IsFloat claims
// it instead.
bool Variant::IsOrdinal() const {
    switch (FType) {
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord:
        case varLongWord:
        case varInt64:
        case varBoolean:
            return true;
        default:
            return false;
    }
}

// Declared noreturn, so the Null cases that call it need no break, and a text case may end with it
// once its parses have failed.
void Variant::castError(const char* target) const {
    throw EVariantTypeCastError("Não foi possível converter variante do tipo (" + VarTypeName(FType) +
                                ") para o tipo (" + target + ")");
}

std::string Variant::AsString() const {
    switch (FType) {
        case varEmpty: return "";
        case varNull: castError("String");
        case varString:
        case varOleStr: return FText;
        case varBoolean: return FInt ? "True" : "False";
        case varSingle:
        case varDouble: return SysUtils::FloatToStr(FDouble);
        // FInt must be unscaled first; read as a plain integer it would be Currency::Scale times
        // too large.
        case varCurrency: return Currency::FromScaled(FInt).ToString();
        case varDate: return SysUtils::DateTimeToStr(TDateTime(FDouble));
        default: return std::to_string(FInt);
    }
}

int64_t Variant::AsInt64() const {
    switch (FType) {
        case varEmpty: return 0;
        case varNull: castError("Int64");
        case varString:
        case varOleStr: {
            int64_t v;
            // The integer parse comes first because a double is exact only up to 2^53:
            // 9007199254740993 would lose its last digit on the float path.
            if (SysUtils::TryStrToInt64(FText, v)) return v;
            double d;
            if (SysUtils::TryStrToFloat(FText, d)) return roundEven(d);
            // Text "True" gives -1, the same number a Boolean variant gives below.
            if (SysUtils::SameText(SysUtils::Trim(FText), "True")) return -1;
            if (SysUtils::SameText(SysUtils::Trim(FText), "False")) return 0;
            castError("Int64");
        }
        case varBoolean: return FInt ? -1 : 0;
        case varSingle:
        case varDouble:
        case varDate: return roundEven(FDouble);
        case varCurrency: return Currency::FromScaled(FInt).Round();
        default: return FInt;
    }
}

int Variant::AsInteger() const {
    // Out of range, LongWord and Int64 keep their low 32 bits, so LongWord 4294967295 becomes -1.
    // Other types, such as a Double or a text of the same value, raise the cast error.
    int64_t v = AsInt64();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        if (FType == varLongWord || FType == varInt64) return int32_t(v);  // wraps like the platform
        castError("Integer");
    }
    return int(v);
}

double Variant::AsDouble() const {
    switch (FType) {
        case varEmpty: return 0.0;
        case varNull: castError("Double");
        case varString:
        case varOleStr: {
            double d;
            if (SysUtils::TryStrToFloat(FText, d)) return d;
            if (SysUtils::SameText(SysUtils::Trim(FText), "True")) return -1;
            if (SysUtils::SameText(SysUtils::Trim(FText), "False")) return 0;
            castError("Double");
        }
        case varBoolean: return FInt ? -1.0 : 0.0;
        case varSingle:
        case varDouble:
        case varDate: return FDouble;
        case varCurrency: return Currency::FromScaled(FInt).ToDouble();
        default: return double(FInt);
    }
}

Currency Variant::AsCurrency() const {
    switch (FType) {
        case varEmpty: return Currency();
        case varNull: castError("Currency");
        case varCurrency: return Currency::FromScaled(FInt);
        case varString:
        case varOleStr: {
            // Parsed as Currency first, so the amount does not pass through a binary double unless
            // that parse fails.
            if (auto c = Currency::TryParse(FText)) return *c;
            double d;
            if (SysUtils::TryStrToFloat(FText, d)) return Currency(d);
            castError("Currency");
        }
        case varSingle:
        case varDouble:
        case varDate: return Currency(FDouble);
        case varBoolean: return Currency(FInt ? -1 : 0);
        default: return Currency(FInt);
    }
}

bool Variant::AsBoolean() const {
    switch (FType) {
        case varEmpty: return false;
        case varNull: castError("Boolean");
        case varString:
        case varOleStr: {
            std::string t = SysUtils::Trim(FText);
            if (SysUtils::SameText(t, "True")) return true;
            if (SysUtils::SameText(t, "False")) return false;
            double d;
            // Numeric text counts as true when it is not zero, so "2" is true and "0" false; other
            // words raise the error.
            if (SysUtils::TryStrToFloat(t, d)) return d != 0.0;
            castError("Boolean");
        }
        case varSingle:
        case varDouble:
        case varDate: return FDouble != 0.0;
        // Serves Currency too: a scaled amount is zero exactly when the amount is zero, so no
        // unscaling is needed.
        default: return FInt != 0;
    }
}

TDateTime Variant::AsDateTime() const {
    switch (FType) {
        case varEmpty: return TDateTime(0.0);
        case varNull: castError("Date");
        case varString:
        case varOleStr: {
            TDateTime result;
            // Text must parse as a date-time; unlike the other conversions, there is no second
            // attempt through TryStrToFloat.
            if (SysUtils::TryStrToDateTime(FText, result)) return result;
            castError("Date");
        }
        case varSingle:
        case varDouble:
        case varDate: return TDateTime(FDouble);
        case varCurrency: return TDateTime(Currency::FromScaled(FInt).ToDouble());
        case varBoolean: return TDateTime(FInt ? -1.0 : 0.0);
        default: return TDateTime(double(FInt));
    }
}

// No conversion is tried: Integer 1 and Int64 1 are unequal, and so are a varString and a
// varOleStr of the same text. Two Nulls are equal, unlike in SQL.
bool Variant::operator==(const Variant& other) const {
    if (FType != other.FType) return false;
    switch (FType) {
        case varEmpty:
        case varNull: return true;
        case varString:
        case varOleStr: return FText == other.FText;
        case varSingle:
        case varDouble:
        case varDate: return FDouble == other.FDouble;
        default: return FInt == other.FInt;
    }
}

// The test must come before AsString, which raises an error for Null.
std::string VarToStr(const Variant& value) { return value.IsNullOrEmpty() ? std::string() : value.AsString(); }

std::string VarTypeName(TVarType type) {
    switch (type) {
        case varEmpty: return "Empty";
        case varNull: return "Null";
        case varSmallint: return "SmallInt";
        case varInteger: return "Integer";
        case varSingle: return "Single";
        case varDouble: return "Double";
        case varCurrency: return "Currency";
        case varDate: return "Date";
        case varOleStr: return "OleStr";
        case varBoolean: return "Boolean";
        case varShortInt: return "ShortInt";
        case varByte: return "Byte";
        case varWord: return "Word";
        case varLongWord: return "LongWord";
        case varInt64: return "Int64";
        case varString: return "String";
    }
    // Reached by a code outside the enumeration, which a cast from a number can produce.
    return "Unknown";
}
