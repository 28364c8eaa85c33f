/*
 * The driver's initialisation is empty: it opens no connection and adds no imports.
 */
#include "converter/sources/servers/UDriverAgiss.h"

void TDriverAgiss::Inicializar() {}
