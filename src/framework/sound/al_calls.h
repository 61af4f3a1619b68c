#pragma once

// OpenAL for the source files of this folder.

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/efx.h>

/// Runs OpenAL calls and gives the text of their error, or null. The library keeps the first error until someone
/// reads it, so whatever earlier calls left behind is dropped first.
template<class Calls>
const char* audioErrorOf(Calls calls)
{
    alGetError();
    calls();
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR)
        return nullptr;
    const char* text = alGetString(error);
    return text ? text : "unknown error";
}
