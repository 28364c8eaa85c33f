/*
 * Supplies the driver's destructor, which adds nothing to the default one.
 */
#include "converter/sources/servers/UDriverZanthus.h"

TDriverZanthus::~TDriverZanthus() = default;
