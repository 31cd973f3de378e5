/*
 * Defines the flag both consoles share, false until other code sets it.
 */
#include "platform/ModuleState.h"

int16_t PortReady = kFalse;
