/*
 * Defines the runtime type record of the abstract byte sink.
 */
#include "Kernel/IO/BinarySink.h"

ON_IMPLEMENT_RTTI(BinarySink, onSmartObject);
