/*
 * Starting this driver does nothing: it opens no connection and offers no import.
 */
#include "converter/sources/servers/UDriverObjetiva.h"

void TDriverObjetiva::Inicializar() {}
