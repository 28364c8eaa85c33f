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
// the record and the byte position. So is a dBase III memo that lost its
// end mark: it is read no further than the start of the next memo a record
// points at, or than the limit (TOptions::MemoLimit), and the refusal names
// the memo file and the record.

#include "platform/SourceStaging.h"

#include <cstdint>
#include <string>

namespace LeitorDBF {

// The longest dBase III memo read (a memo of that kind has no length, only
// an end mark). The DOS programs that wrote them held at most 64 KiB in
// one; later writers may hold more. 1 MiB leaves them room and still
// bounds what one damaged memo costs.
inline constexpr uint64_t MaxMemoWithoutLength = 1u << 20;

struct TOptions {
    std::string Schema = "main";
    std::string Table;  // the file's name without its extension when empty
    uint64_t MemoLimit = MaxMemoWithoutLength;
};

void Stage(TStagingDatabase& db, const std::string& file, const TOptions& options = {});

// The file of folder whose name is table (".dbf" added when it has none),
// found without regard to case; "" when there is none.
std::string FindFile(const std::string& folder, const std::string& table);

}  // namespace LeitorDBF
