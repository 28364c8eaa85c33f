#pragma once
// The printers the machine knows.

#include <string>

namespace Printers {

// The name of the default printer: CUPS's default destination when the
// CUPS library is installed (loaded at run time), else the empty text. Never
// fails: no printer, no CUPS or no answer all give the empty text.
std::string DefaultPrinterName();

}  // namespace Printers
