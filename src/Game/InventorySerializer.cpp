#include "Game/InventorySerializer.h"

#include "Kernel/IO/ISerializer.h"
#include "Kernel/Xml/XmlReader.h"

#include <algorithm>

InventorySerializer::InventorySerializer(ISerializer* serializer)
{
    // The document element stands for "class_types" whatever its name; the XML form opens it
    // as it finds it, any other form by that key.
    XmlReader* xml = dynamic_cast<XmlReader*>(serializer);
    if (xml && (!xml->getDocument() || !xml->getDocument()->hasDocumentElement()))
        return; // missing or not well-formed (logged by the document): no masteries
    if (xml) {
        xml->getDocument()->pushNextUnreadScope();
        readGroups(serializer);
        xml->getDocument()->popScope();
    } else {
        ISerializer::Scope groups(serializer, "class_types", true);
        readGroups(serializer);
    }
    for (UnlockablesDescriptor const& group : mGroups)
        group.createAndRegister();
}

void InventorySerializer::readGroups(ISerializer* serializer)
{
    unsigned int count = 0;
    serializer->serializeNumElementsInScopeSeries(count);
    count = std::min(count, kMaxEntries);
    for (unsigned int i = 0; i < count; ++i) {
        ISerializer::Scope element(serializer, "class_type");
        mGroups.emplace_back(serializer);
    }
}

void InventorySerializer::readBundledDefinitions()
{
    onPointer<XmlReader> reader(new XmlReader("inventory", nullptr));
    InventorySerializer definitions(reader.get());
}
