#include "Game/InventorySerializer.h"

#include "Kernel/IO/ISerializer.h"
#include "Kernel/Xml/XmlReader.h"

#include <algorithm>

InventorySerializer::InventorySerializer(ISerializer* serializer)
{
    {
        // The document element stands for "class_types" whatever its name.
        ISerializer::Scope groups(serializer, "class_types", true);
        unsigned int count = 0;
        serializer->serializeNumElementsInScopeSeries(count);
        count = std::min(count, kMaxEntries);
        for (unsigned int i = 0; i < count; ++i) {
            ISerializer::Scope element(serializer, "class_type");
            mGroups.emplace_back(serializer);
        }
    }
    for (UnlockablesDescriptor const& group : mGroups)
        group.createAndRegister();
}

void InventorySerializer::readBundledDefinitions()
{
    onPointer<XmlReader> reader(new XmlReader("inventory", nullptr));
    InventorySerializer definitions(reader.get());
}
