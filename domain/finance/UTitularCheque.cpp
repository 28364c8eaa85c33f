#include "domain/finance/UTitularCheque.h"

// The holder is plain data: it has no operations of its own.
