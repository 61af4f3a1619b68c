set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

add_compile_options(-Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual)
# Designated initialisers that leave members at their defaults are house style.
add_compile_options(-Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 raises these inside the standard library's own string and vector code once it is inlined.
    add_compile_options(-Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds
                        -Wno-maybe-uninitialized)
endif()
if(KORVU_WERROR)
    add_compile_options(-Werror)
endif()

if(KORVU_SANITIZERS)
    add_compile_options(-fsanitize=${KORVU_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${KORVU_SANITIZERS})
    add_library(korvu_sanitizer_support OBJECT cmake/keep_libraries_loaded.cpp)
    link_libraries(korvu_sanitizer_support)
endif()

add_link_options(-fuse-ld=mold)

# No absolute path reaches an object file, so every checkout on a machine shares one compiler cache.
add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)
find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} ${CCACHE})
endif()

# Thin archives only name their objects, so a library is remade in no time.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcsT <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qsT <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_FINISH "")
