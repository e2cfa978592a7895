#pragma once
// A temporary resource bundle for media tests: made once per process and set as
// QUELM_RESOURCES before the bundle is first used; tests write their fixtures into it.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace quelm::test {

class MediaTestBundle
{
public:
    static const std::filesystem::path& path()
    {
        static MediaTestBundle bundle;
        return bundle.m_path;
    }

    static void write(const std::string& fileName, const std::string& bytes)
    {
        std::ofstream out(path() / fileName, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static void write(const std::string& fileName, const std::vector<uint8_t>& bytes)
    {
        write(fileName, std::string(bytes.begin(), bytes.end()));
    }
    static void remove(const std::string& fileName) { std::filesystem::remove(path() / fileName); }

private:
    MediaTestBundle()
    {
        m_path = std::filesystem::temp_directory_path() / ("quelm-media-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_path);
        setenv("QUELM_RESOURCES", m_path.c_str(), 1);
    }
    ~MediaTestBundle()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::filesystem::path m_path;
};

} // namespace quelm::test
