/*
 * Defines the driver's defaulted destructor out of line, in one place.
 */
#include "converter/sources/servers/UDriverCompufour.h"

TDriverCompufour::~TDriverCompufour() = default;
