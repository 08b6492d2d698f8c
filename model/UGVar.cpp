/*
 * Defines the process-wide TGVar pointer, null until start-up creates the object.
 */
#include "model/UGVar.h"

TGVar* gVar = nullptr;
