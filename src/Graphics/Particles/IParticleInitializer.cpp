/*
 * Supplies the random sign and the runtime type information shared by the particle initializers.
 */
#include "Graphics/Particles/IParticleInitializer.h"

#include <cstdlib>

ON_IMPLEMENT_RTTI(IParticleInitializer, onSmartObject);

float IParticleInitializer::randomSign() const { return (std::rand() & 1) ? -1.0f : 1.0f; }
