#include "framework/platform/stack_trace.h"

#include "framework/util/handle.h"

#include <backward.hpp>
#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <fmt/core.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

#include <limits>
#include <optional>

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

/// The outermost frame has no caller; the unwinder reports its return address 0 less one.
bool isEndOfStack(uintptr_t address)
{
    return address == 0 || address == std::numeric_limits<uintptr_t>::max();
}

uintptr_t instructionOf([[maybe_unused]] const mcontext_t& registers)
{
#if defined(__x86_64__)
    return static_cast<uintptr_t>(registers.gregs[REG_RIP]);
#else
    return 0;
#endif
}

/// Leaves a frame as `ret` would: a call through a bad pointer has pushed its return address and gone nowhere. The
/// stack is read through the kernel, which refuses an address that is not mapped instead of faulting again.
std::optional<uintptr_t> returnFromCall([[maybe_unused]] mcontext_t& registers)
{
#if defined(__x86_64__)
    uintptr_t returnAddress = 0;
    const iovec local{&returnAddress, sizeof returnAddress};
    const iovec remote{reinterpret_cast<void*>(registers.gregs[REG_RSP]), sizeof returnAddress}; // NOLINT(*-int-to-ptr)
    if (process_vm_readv(getpid(), &local, 1, &remote, 1, 0) != sizeof returnAddress || isEndOfStack(returnAddress))
        return std::nullopt;
    registers.gregs[REG_RIP] = static_cast<greg_t>(returnAddress);
    registers.gregs[REG_RSP] += static_cast<greg_t>(sizeof returnAddress);
    return returnAddress;
#else
    return std::nullopt;
#endif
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

std::string describeSignalledStack(void* signalContext, bool wentNowhere)
{
    auto& registers = static_cast<ucontext_t*>(signalContext)->uc_mcontext;
    const Modules modules = listModules();
    const uintptr_t stopped = instructionOf(registers);
    std::string lines = describeFrame(modules, 0, stopped);

    // The unwinder reads the registers of the interrupted frame from the context, so a frame that it cannot unwind,
    // having no code, is replaced by its caller, as a debugger does.
    uintptr_t first = stopped;
    if (wentNowhere) {
        const std::optional<uintptr_t> returnAddress = returnFromCall(registers);
        if (!returnAddress)
            return lines;
        first = *returnAddress;
    }

    backward::StackTrace trace;
    trace.load_from(reinterpret_cast<void*>(first), maxFrames); // NOLINT(*-int-to-ptr)
    // The walk starts in the handler; a trace that never meets the context's frame holds nothing of the thread.
    if (trace.size() == 0 || reinterpret_cast<uintptr_t>(trace[0].addr) != first)
        return lines;

    // The frame that failed in its own code is already on the first line.
    size_t number = 1;
    for (size_t index = first == stopped ? 1 : 0; index < trace.size(); ++index) {
        const auto address = reinterpret_cast<uintptr_t>(trace[index].addr);
        if (isEndOfStack(address))
            break;
        lines += describeFrame(modules, number++, address);
    }
    return lines;
}
