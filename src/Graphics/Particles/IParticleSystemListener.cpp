/*
 * Supplies the runtime type information of the listener base class.
 */
#include "Graphics/Particles/IParticleSystemListener.h"

ON_IMPLEMENT_RTTI(IParticleSystemListener, onSmartObject);
