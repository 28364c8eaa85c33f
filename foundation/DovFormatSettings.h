#pragma once
// The framework's view of the process-wide number settings: reading and
// writing them here changes them for the whole process at once (they are
// SysUtils::FormatSettings underneath). Not guarded: set them at start-up.

#include <array>
#include <string>

namespace DovFormatSettings {

class TFormatSettings {
public:
    char GetDecimalSeparator() const;
    void SetDecimalSeparator(char value);
    char GetThousandSeparator() const;
    void SetThousandSeparator(char value);
    // A copy of the locale's twelve long month names, January first.
    std::array<std::string, 12> GetLongMonthNames() const;
};

// The process-wide instance.
extern TFormatSettings FormatSettings;

}  // namespace DovFormatSettings
