#pragma once
// The printer business code prints to when it names none.

#include <string>

// The name of the current (default) printer; empty when no printer is
// installed. Never raises.
std::string CurrentPrinterName();
