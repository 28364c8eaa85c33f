#include "platform/NFeEmitente.h"

// Plain values: nothing to define here; the header is checked to stand on
// its own.
