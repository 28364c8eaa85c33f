/*
 * Holds the driver's destructor, which has no work of its own.
 */
#include "converter/sources/servers/UDriverSGF.h"

TDriverSGF::~TDriverSGF() = default;
