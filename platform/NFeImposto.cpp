/*
 * Defines the virtual destructor that lets dynamic_cast tell a TDetItem from other TNFeObjeto
 * objects.
 */
#include "platform/NFeImposto.h"

TNFeObjeto::~TNFeObjeto() = default;
