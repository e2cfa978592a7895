#pragma once
// Owner of a C stream: the file is closed when its owner goes. Where the result of closing
// matters (a save being committed), close it through release() and check fclose's answer.

#include <cstdio>
#include <memory>

namespace ns {

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace ns
