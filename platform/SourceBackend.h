#pragma once
// What every source client of TSourceConnection implements, and the value
// conversions they share. Internal to the platform layer: the native
// client types stay in each client's .cpp.

#include "platform/DataSet.h"
#include "platform/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TSourceSettings;

namespace SourceBackend {

class TBackend {
public:
    virtual ~TBackend() = default;
    virtual void Open(std::string_view sql, const std::vector<Variant>& params, TMemDataSet& result) = 0;
    virtual int64_t Execute(std::string_view sql, const std::vector<Variant>& params) = 0;
};

// A client message on one line: line breaks and tabs become single blanks,
// blanks at the ends go; the password, when not empty, is masked.
std::string OneLine(std::string_view message, std::string_view password);
// Raises ESourceDatabaseError with the message made one line.
[[noreturn]] void Fail(std::string_view message, std::string_view password, std::string code = {});

// "host:port" split when port is 0 and the host ends in ":digits".
void SplitHostPort(std::string& host, int& port);

// A parameter's text as the servers read it: numbers with a decimal
// point, date-times as "yyyy-mm-dd hh:nn:ss.zzz" (dates alone when there
// is no time), Booleans as the given words.
std::string ParamText(const Variant& value, std::string_view trueText = "1", std::string_view falseText = "0");

// Positions of the "?" placeholders of a statement, outside quoted texts,
// quoted names and comments.
std::vector<size_t> Placeholders(std::string_view sql);

// Appends to the data set's current row a cell that the server wrote as
// text in its own notation (ISO dates, decimal point, "t"/"f" or 1/0),
// typed as the field. A text that does not read as the type is NULL.
void AppendText(TMemDataSet& data, TFieldType type, std::string_view text);

// Day number of the data set's date-times (days since 1899-12-30).
double DateSerial(int year, int month, int day);
double TimeFraction(int hour, int minute, int second, double fraction);

// Fixed-point with four decimals from a decimal text with a point; false
// when the text is not a number in range.
bool ParseDecimal(std::string_view text, int64_t& scaled);

}  // namespace SourceBackend
