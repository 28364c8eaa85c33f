/*
 * Satisfies the driver's start with an empty body, so starting cannot fail.
 */
#include "converter/sources/servers/UDriverViasoft.h"

void TDriverViasoft::Inicializar() {}
