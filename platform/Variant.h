#pragma once
// A value of any of the platform's simple types, with the conversions
// between them that business code relies on: numbers, texts, Booleans,
// date-times, fixed-point money, and the two "no value" states Empty and
// Null. Converting Null to a text or a number raises EVariantTypeCastError
// (use VarToStr for the forgiving text form); Empty converts to "" and 0.

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

enum TVarType : uint16_t {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varOleStr = 0x0008,
    varBoolean = 0x000B,
    varShortInt = 0x0010,
    varByte = 0x0011,
    varWord = 0x0012,
    varLongWord = 0x0013,
    varInt64 = 0x0014,
    varString = 0x0100,
};

class Variant {
public:
    Variant() = default;
    Variant(int value) : FType(varInteger) { FInt = value; }
    Variant(long value) : FType(varInt64) { FInt = value; }
    Variant(long long value) : FType(varInt64) { FInt = value; }
    Variant(unsigned value) : FType(varLongWord) { FInt = value; }
    Variant(double value) : FType(varDouble) { FDouble = value; }
    Variant(bool value) : FType(varBoolean) { FInt = value ? 1 : 0; }
    Variant(Currency value) : FType(varCurrency) { FInt = value.Scaled(); }
    Variant(TDateTime value) : FType(varDate) { FDouble = value.Value(); }
    Variant(const char* value) : FType(varString), FText(value ? value : "") {}
    Variant(std::string value) : FType(varString), FText(std::move(value)) {}
    Variant(std::string_view value) : FType(varString), FText(value) {}

    static Variant Null() {
        Variant v;
        v.FType = varNull;
        return v;
    }
    // A value of one of the integer, float or text types by its code.
    static Variant OfType(TVarType type, int64_t value);
    static Variant OfType(TVarType type, double value);
    static Variant WideString(std::string value);

    TVarType VarType() const { return FType; }
    bool IsEmpty() const { return FType == varEmpty; }
    bool IsNull() const { return FType == varNull; }
    bool IsNullOrEmpty() const { return FType == varEmpty || FType == varNull; }
    bool IsText() const { return FType == varString || FType == varOleStr; }
    bool IsOrdinal() const;   // integer types and Boolean
    bool IsFloat() const { return FType == varSingle || FType == varDouble || FType == varCurrency; }
    bool IsNumeric() const { return IsOrdinal() || IsFloat(); }

    // Conversions; each raises EVariantTypeCastError when the value cannot
    // become that type (texts are parsed with the process settings).
    std::string AsString() const;
    int AsInteger() const;
    int64_t AsInt64() const;
    double AsDouble() const;
    Currency AsCurrency() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;

    // Same type and value; texts compare exactly.
    bool operator==(const Variant& other) const;

private:
    TVarType FType = varEmpty;
    union {
        int64_t FInt = 0;
        double FDouble;
    };
    std::string FText;

    [[noreturn]] void castError(const char* target) const;
};

// The text of a value; Null and Empty give "".
std::string VarToStr(const Variant& value);
// The name of a type code as the platform shows it ("String", "Integer").
std::string VarTypeName(TVarType type);
