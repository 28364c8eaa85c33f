/*
 * Passes the question on to the platform layer's connection check.
 */
#include "foundation/DovInternet.h"

#include "platform/SystemInfo.h"

bool IsInternetConnected() { return SystemInfo::IsInternetConnected(); }
