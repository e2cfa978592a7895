/*
 * Opens a shared library and resolves its symbols, keeping the text of the first failure.
 */
#include "Host/Foundation/DynamicLibrary.h"

#include <dlfcn.h>

namespace ns {

DynamicLibrary::DynamicLibrary(const char* name) : m_name(name)
{
    // RTLD_NOW binds undefined functions here, so an unmet dependency fails the open instead of a
    // later call.
    m_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* reason = dlerror();
        m_problem = "cannot open " + m_name + " (" + (reason ? reason : "?") + ")";
    }
}

void* DynamicLibrary::address(const char* symbol)
{
    if (!m_handle)
        return nullptr;
    void* found = dlsym(m_handle, symbol);
    if (!found && m_problem.empty())
        m_problem = m_name + " has no " + symbol;
    return found;
}

} // namespace ns
