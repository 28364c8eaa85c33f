/*
 * Each accessor passes straight through to SysUtils::FormatSettings and keeps no value here, so a
 * change made there directly shows in the next read.
 */
#include "foundation/DovFormatSettings.h"

#include "platform/SysUtils.h"

namespace DovFormatSettings {

TFormatSettings FormatSettings;

// The qualifier matters: a bare FormatSettings would name this namespace's own object.
char TFormatSettings::GetDecimalSeparator() const { return SysUtils::FormatSettings.DecimalSeparator; }

void TFormatSettings::SetDecimalSeparator(char value) { SysUtils::FormatSettings.DecimalSeparator = value; }

char TFormatSettings::GetThousandSeparator() const { return SysUtils::FormatSettings.ThousandSeparator; }

void TFormatSettings::SetThousandSeparator(char value) { SysUtils::FormatSettings.ThousandSeparator = value; }

std::array<std::string, 12> TFormatSettings::GetLongMonthNames() const {
    return SysUtils::FormatSettings.LongMonthNames;
}

}  // namespace DovFormatSettings
