# The Debian packages that provide these are listed in scripts/packages.txt.
find_package(Threads REQUIRED)
find_package(absl CONFIG REQUIRED)
find_package(Boost 1.81 CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(utf8cpp CONFIG REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(Protobuf REQUIRED)
find_package(PkgConfig REQUIRED)

foreach(module freetype2 gl glew inih INIReader libarchive libcurl libdw libgif libjpeg liblzma libpcre2-8 libpng luajit
               openal physfs qrcodegencpp sdl2 vorbisfile x11 zlib)
    pkg_check_modules(${module} REQUIRED QUIET IMPORTED_TARGET ${module})
endforeach()

if(KORVU_SANITIZERS STREQUAL "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ warns that the sanitizer does not model Asio's fences. Asio's locks order the same accesses.
    target_compile_options(Boost::headers INTERFACE -Wno-tsan)
endif()
