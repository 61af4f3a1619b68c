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
               openal physfs qrcodegencpp sdl2 vorbisfile x11 xrandr zlib)
    pkg_check_modules(${module} REQUIRED QUIET IMPORTED_TARGET ${module})
endforeach()

# Every shared library in the program's list is one more object that the dynamic linker maps at start and searches
# for every symbol: the program's own, and those of the OpenGL driver that the window loads, which under a software
# renderer is most of start-up. So the program links the static archives that Debian ships of protobuf, GLEW and
# libarchive (permissive licences, and nothing else in the process uses them). libarchive's archive also drops XML
# and ICU, which only formats we never read need; it keeps the decompressors that zip and RAR members use.
function(korvu_link_archive target archive)
    string(MAKE_C_IDENTIFIER ${archive} name)
    find_library(${name} NAMES ${archive} NO_CACHE)
    if(NOT ${name})
        return()
    endif()
    set(libraries ${${name}})
    foreach(library ${ARGN})
        string(MAKE_C_IDENTIFIER ${library} name)
        find_library(${name} NAMES ${library} NO_CACHE REQUIRED)
        list(APPEND libraries ${${name}})
    endforeach()
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libraries}" INTERFACE_LINK_DIRECTORIES ""
                                               INTERFACE_LINK_OPTIONS "")
endfunction()
find_library(libprotobuf_a NAMES libprotobuf.a NO_CACHE)
if(libprotobuf_a)
    set_target_properties(protobuf::libprotobuf PROPERTIES IMPORTED_LOCATION ${libprotobuf_a}
                          IMPORTED_LOCATION_RELEASE ${libprotobuf_a} IMPORTED_LOCATION_DEBUG ${libprotobuf_a})
    set_property(TARGET protobuf::libprotobuf APPEND PROPERTY INTERFACE_LINK_LIBRARIES Threads::Threads PkgConfig::zlib)
endif()
korvu_link_archive(PkgConfig::glew libGLEW.a libGL.so)
korvu_link_archive(PkgConfig::libarchive libarchive.a libnettle.so libbz2.so libzstd.so.1 liblz4.so.1 liblzma.so
                   libz.so)
# XML is there for the test fixtures that write archives in every format; a program that reads none is not linked to it.
set(CMAKE_LINK_LIBRARY_USING_AS_NEEDED "LINKER:--push-state,--as-needed" "<LIBRARY>" "LINKER:--pop-state")
set(CMAKE_LINK_LIBRARY_USING_AS_NEEDED_SUPPORTED TRUE)
find_library(libxml2_so NAMES libxml2.so NO_CACHE REQUIRED)
set_property(TARGET PkgConfig::libarchive APPEND PROPERTY INTERFACE_LINK_LIBRARIES
             "$<LINK_LIBRARY:AS_NEEDED,${libxml2_so}>")

# libcurl alone needs twenty more libraries, and the program needs libcurl only once it makes an HTTP request.
add_library(korvu_libcurl_on_first_use STATIC cmake/libcurl_on_first_use.cpp)
target_include_directories(korvu_libcurl_on_first_use SYSTEM PRIVATE ${libcurl_INCLUDE_DIRS})
set_target_properties(PkgConfig::libcurl PROPERTIES INTERFACE_LINK_LIBRARIES "korvu_libcurl_on_first_use;${CMAKE_DL_LIBS}"
                                                    INTERFACE_LINK_DIRECTORIES "" INTERFACE_LINK_OPTIONS "")

if(KORVU_SANITIZERS STREQUAL "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ warns that the sanitizer does not model Asio's fences. Asio's locks order the same accesses.
    target_compile_options(Boost::headers INTERFACE -Wno-tsan)
endif()
