#pragma once
// Whether the machine is on line.

// The operating system reports an internet connection (an interface up with
// a default route; nothing is sent).
bool IsInternetConnected();
