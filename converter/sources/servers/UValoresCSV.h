#pragma once
// How the readers of CSV exports take the values the text source hands
// them: a column the driver's schema.ini types as a number or a date comes
// as that value; one it leaves as text comes as the text of the export,
// with its decimal comma, thousands marks and day/month/year dates. Each
// conversion takes either (the cell's value, as UMapaLeitura passes it).

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Variant.h"

#include <string>
#include <string_view>
#include <vector>

namespace UValoresCSV {

// NULL or a blank text gives 0; a text that is not a number raises
// EConvertError naming it ("1.234,56", "12,5", "12.5" are numbers).
double Numero(const Variant& valor);
// The same in fixed point, four decimals.
Currency Moeda(const Variant& valor);
// A date (day/month/year, or year-month-day, optionally with a time);
// NULL, a blank text or one that is no date raises EConvertError.
TDateTime Data(const Variant& valor);
// The same date a month earlier, on the last day of that month when it is
// shorter (31/03 gives 29/02 in a leap year).
TDateTime UmMesAntes(TDateTime data);
// The text's lines (CR LF, LF or CR between them); none for an empty text.
std::vector<std::string> Linhas(std::string_view texto);

}  // namespace UValoresCSV
