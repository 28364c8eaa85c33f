/*
 * Holds the driver's destructor, defaulted out of line in this unit.
 */
#include "converter/sources/servers/UDriverVectorSolution.h"

TDriverVectorSolution::~TDriverVectorSolution() = default;
