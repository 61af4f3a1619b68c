// libFuzzer's entry points. scripts/fuzz names the target and its corpus folder in the environment.
#include "targets.h"

#include "support/util/files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

FuzzTarget target;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    const char* name = std::getenv("FUZZ_TARGET");
    if (!name) {
        for (const std::string& known : fuzzTargetNames())
            std::puts(known.c_str());
        std::exit(0);
    }
    target = makeFuzzTarget(name);
    // The fixtures must go before the singletons that they use, and those were made earlier.
    std::atexit([] { target = {}; });
    if (const char* corpus = std::getenv("FUZZ_CORPUS")) {
        for (size_t index = 0; index < target.seeds.size(); ++index)
            writeRealFile(corpus + ("/seed-" + std::to_string(index)), target.seeds[index]);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    target.run({reinterpret_cast<const char*>(data), size});
    return 0;
}
