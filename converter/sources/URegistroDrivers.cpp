#include "converter/sources/URegistroDrivers.h"

#include "converter/engine/UDriver.h"
#include "converter/sources/files/UDriverSolution.h"

namespace URegistroDrivers {

void RegistraDrivers(TDrivers& drivers) { drivers.Registra("Solution", ClasseDriver<TDriverSolution>()); }

}  // namespace URegistroDrivers
