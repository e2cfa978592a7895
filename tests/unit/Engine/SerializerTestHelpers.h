/*
 * A test passes a callable that receives an ISerializer, and the same calls can then serve for
 * writing and reading. writeKeyed() returns finished bytes, which readKeyed() or sameBytes() can
 * take directly. The hex functions turn expected bytes into data and make failures readable.
 */
#pragma once
// Helpers for the serializer tests: run a model through a keyed-binary writer or reader in
// memory, and compare bytes naming the first offset that differs.

#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Tokens are separated by whitespace, so "0A ff" gives two bytes. A token that is not hex makes
// std::stoul throw, and one above FF keeps only its low byte: "1FF" becomes FF.
inline Bytes hexBytes(std::string const& hex)
{
    Bytes out;
    std::istringstream in(hex);
    std::string token;
    while (in >> token)
        out.push_back(static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
    return out;
}

inline std::string hexOf(Bytes const& bytes)
{
    std::string out;
    // Room for two digits, a space and the terminating null.
    char cell[4];
    for (uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, "%02X ", b);
        out += cell;
    }
    return out;
}

inline ::testing::AssertionResult sameBytes(Bytes const& actual, Bytes const& expected)
{
    // The common part is compared first, so a size mismatch is reported only when one side is a
    // prefix of the other, such as 01 02 against 01 02 03.
    size_t n = std::min(actual.size(), expected.size());
    for (size_t i = 0; i < n; ++i)
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure()
                   << "first difference at offset " << i << "\n  actual:   " << hexOf(actual)
                   << "\n  expected: " << hexOf(expected);
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "sizes differ (" << actual.size() << " vs " << expected.size() << ")\n  actual:   " << hexOf(actual)
               << "\n  expected: " << hexOf(expected);
    return ::testing::AssertionSuccess();
}

// The complete stream a model writes (the writer is gone, so the root is closed).
template <typename Fn> Bytes writeKeyed(Fn&& fn)
{
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    {
        onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(onPointer<BinarySink>(sink.get()), true));
        fn(static_cast<ISerializer*>(writer.get()));
    }
    // The range constructor copies the data, so the result does not depend on the sink.
    auto const* data = reinterpret_cast<uint8_t const*>(sink->getDataBuffer());
    return Bytes(data, data + sink->getDataSize());
}

template <typename Fn> void readKeyed(Bytes const& bytes, Fn&& fn)
{
    onPointer<BinarySource> source(
        new BinaryMemorySource(reinterpret_cast<char const*>(bytes.data()), static_cast<unsigned int>(bytes.size())));
    onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, true));
    fn(static_cast<ISerializer*>(reader.get()));
}
