#pragma once
// ISO 8601 text of date-times.

#include "platform/DateTime.h"

#include <string>
#include <string_view>

// "yyyy-mm-ddThh:nn:ss.zzzZ". Unless isUTC, a non-zero time-zone bias (UTC
// minus local time in minutes, daylight saving not applied) replaces the
// "Z" by the offset: "-03:00" for a bias of 180, "+01:00" for -60. The value
// itself is never converted.
std::string DateTimeToISO8601(TDateTime value, bool isUTC);
// The same with the bias given.
std::string DateTimeToISO8601(TDateTime value, bool isUTC, int timeZoneBias);

// Empty text: 0. Otherwise the fixed positions of yyyy-mm-ddThh:nn:ss (the
// fraction and the zone are ignored); a part that is no integer, a missing
// part or an impossible date raises EConvertError.
TDateTime ISO8601ToDateTime(std::string_view text);
