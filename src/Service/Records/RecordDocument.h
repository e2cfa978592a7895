#pragma once
// Reply documents: one record in its element, or a page of records in the plural's element
// after the page header ("num_elements", "page", "total_pages").

#include "Kernel/Xml/XmlWriter.h"

#include <string>
#include <vector>

namespace quelm::service {

struct PageInfo
{
    unsigned int page = 1;
    unsigned int totalPages = 1;
};

template <typename Record> std::string singleRecordDocument(Record record)
{
    XmlWriter writer(Record::kElement);
    record.serialize(&writer);
    return writer.buildAndGetDocument();
}

template <typename Record> std::string pageDocument(std::vector<Record> records, PageInfo info)
{
    XmlWriter writer(Record::kPlural);
    unsigned int count = static_cast<unsigned int>(records.size());
    writer.io("num_elements", count);
    writer.io("page", info.page);
    writer.io("total_pages", info.totalPages);
    for (auto& record : records) {
        ISerializer::Scope element(&writer, Record::kElement);
        record.serialize(&writer);
    }
    return writer.buildAndGetDocument();
}

} // namespace quelm::service
