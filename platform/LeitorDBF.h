#pragma once
// dBase tables (dBase III, IV and 5, Clipper, FoxPro and Visual FoxPro)
// read by our own reader and staged (SourceStaging.h), one table per .dbf,
// named after the file without its extension. Memo fields come from the
// .dbt (dBase III and IV blocks) or .fpt (FoxPro) file beside it. Text is
// made UTF-8 from the code page the header's language driver byte names
// (none: the DOS code page 850 of the machines the files were written on,
// as the Windows dBase driver reads them). As that driver reads them too:
// deleted records are left out, trailing blanks of texts go, and a blank
// field (text, number, date, logical) is NULL.
//
// Field types: C text, N and F numbers (whole numbers of up to 18 digits
// integers, up to four decimals exact, more decimals floating point),
// D dates, L logicals, M memo texts, G/P/B binary memos, and Visual
// FoxPro's I integers, Y money, B doubles, T date-times, V texts, Q bytes.
//
// A file that is not a dBase table, whose header lengths disagree with its
// fields or its size, that is cut short, or whose memo is missing or
// points past its end is refused whole with EStagingError naming the file,
// the record and the byte position.

#include "platform/SourceStaging.h"

#include <string>

namespace LeitorDBF {

struct TOptions {
    std::string Schema = "main";
    std::string Table;  // the file's name without its extension when empty
};

void Stage(TStagingDatabase& db, const std::string& file, const TOptions& options = {});

// The file of folder whose name is table (".dbf" added when it has none),
// found without regard to case; "" when there is none.
std::string FindFile(const std::string& folder, const std::string& table);

}  // namespace LeitorDBF
