#pragma once
// A shared library opened while the program runs and kept loaded for the life of the process,
// like a linked one. The libraries the program does not link (each would load megabytes of its
// own dependencies at launch, in runs that may never use it) are opened through this.

#include <string>

namespace ns {

class DynamicLibrary
{
public:
    explicit DynamicLibrary(const char* name);

    // Points `entry` at the library's function `symbol` (null when it is not there).
    template <typename Function> void take(Function*& entry, const char* symbol)
    {
        entry = reinterpret_cast<Function*>(address(symbol));
    }

    // "" while the library is open and had every function taken so far; otherwise the first
    // reason it is not usable ("cannot open NAME (why)" or "NAME has no SYMBOL").
    const std::string& problem() const { return m_problem; }
    bool usable() const { return m_problem.empty(); }

private:
    void* address(const char* symbol);

    std::string m_name;
    void* m_handle = nullptr;
    std::string m_problem;
};

} // namespace ns
