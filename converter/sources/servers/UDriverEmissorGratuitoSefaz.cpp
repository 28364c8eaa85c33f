/*
 * An empty start: it opens no connection and registers no import.
 */
#include "converter/sources/servers/UDriverEmissorGratuitoSefaz.h"

void TDriverEmissorGratuitoSefaz::Inicializar() {}
