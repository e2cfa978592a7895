/*
 * Passes red, green, blue and alpha to the serializer, in order.
 */
#include "Math/onColor.h"

#include "Kernel/IO/ISerializer.h"

void onColor::serialize(ISerializer* serializer)
{
    serializer->io("red", r);
    serializer->io("green", g);
    serializer->io("blue", b);
    serializer->io("alpha", a);
}
