/*
 * Defines the runtime type record of the abstract byte source.
 */
#include "Kernel/IO/BinarySource.h"

ON_IMPLEMENT_RTTI(BinarySource, onSmartObject);
