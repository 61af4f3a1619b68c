#include "framework/platform/stack_trace.h"

#include "framework/util/handle.h"

#include <backward.hpp>
#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <fmt/core.h>
#include <unistd.h>

namespace {

constexpr size_t maxFrames = 128;

using Modules = stdext::unique_handle<Dwfl, dwfl_end>;

Modules listModules()
{
    // The symbol tables are enough. A search for separate debug files may go out to the network.
    static constexpr Dwfl_Callbacks callbacks{
        .find_elf = dwfl_linux_proc_find_elf,
        .find_debuginfo = [](Dwfl_Module*, void**, const char*, Dwarf_Addr, const char*, const char*, GElf_Word,
                             char**) { return -1; },
    };
    Modules modules(dwfl_begin(&callbacks));
    if (modules) {
        dwfl_linux_proc_report(modules.get(), getpid());
        dwfl_report_end(modules.get(), nullptr, nullptr);
    }
    return modules;
}

std::string demangle(const char* symbol)
{
    const stdext::unique_handle<char, std::free> name(abi::__cxa_demangle(symbol, nullptr, nullptr, nullptr));
    return name ? name.get() : symbol;
}

std::string describeFrame(const Modules& modules, size_t number, uintptr_t address)
{
    Dwfl_Module* owner = modules ? dwfl_addrmodule(modules.get(), address) : nullptr;
    const char* path = "Unknown";
    if (owner) {
        path = dwfl_module_info(owner, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        GElf_Off offset = 0;
        GElf_Sym symbol;
        if (const char* name = dwfl_module_addrinfo(owner, address, &offset, &symbol, nullptr, nullptr, nullptr))
            return fmt::format("    {}: {}({}+{:#x}) [0x{:016X}]\n", number, path, demangle(name), offset, address);
    }
    return fmt::format("    {}: {} [0x{:016X}]\n", number, path, address);
}

} // namespace

std::string describeStack(void* firstInstruction)
{
    backward::StackTrace trace;
    trace.load_from(firstInstruction, maxFrames);

    const Modules modules = listModules();
    std::string lines;
    for (size_t number = 0; number < trace.size(); ++number)
        lines += describeFrame(modules, number, reinterpret_cast<uintptr_t>(trace[number].addr));
    return lines;
}
