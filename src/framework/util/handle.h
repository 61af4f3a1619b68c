#pragma once

#include <memory>

namespace stdext {

template<auto release>
struct releaser {
    template<class T>
    void operator()(T* handle) const
    {
        release(handle);
    }
};

/// Owns a handle of a C library: `unique_handle<std::FILE, std::fclose> file(std::fopen(...));`
template<class T, auto release>
using unique_handle = std::unique_ptr<T, releaser<release>>;

} // namespace stdext
