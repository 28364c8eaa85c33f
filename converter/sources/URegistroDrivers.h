#pragma once
// The source chooser's list: every source driver, registered in the order
// the chooser shows them. One explicit list, run once at start-up, in place
// of registrations made by static initialisers (whose order across files is
// not defined, and which a static library drops when nothing references
// their file).

class TDrivers;

namespace URegistroDrivers {

// Registers every driver into drivers, in the chooser's order.
void RegistraDrivers(TDrivers& drivers);

}  // namespace URegistroDrivers
