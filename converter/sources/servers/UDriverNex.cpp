/*
 * Starting this driver does nothing: it opens no connection and offers no import.
 */
#include "converter/sources/servers/UDriverNex.h"

void TDriverNex::Inicializar() {}
