# Sets <out> to the C++ sources below the given folders.
function(korvu_sources out)
    list(TRANSFORM ARGN APPEND /*.cpp)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARGN})
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Compiles the protobuf schemas below <folder> into <target>; "x.proto" is included as "x.pb.h".
function(korvu_schemas target folder)
    file(GLOB_RECURSE schemas CONFIGURE_DEPENDS ${folder}/*.proto)
    if(NOT schemas)
        return()
    endif()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_schemas)
    file(MAKE_DIRECTORY ${out})
    foreach(schema ${schemas})
        cmake_path(GET schema STEM name)
        cmake_path(GET schema PARENT_PATH directory)
        add_custom_command(
            OUTPUT ${out}/${name}.pb.cc ${out}/${name}.pb.h
            COMMAND protobuf::protoc --cpp_out=${out} -I${directory} ${schema}
            DEPENDS ${schema})
        target_sources(${target} PRIVATE ${out}/${name}.pb.cc)
    endforeach()
    target_include_directories(${target} SYSTEM PRIVATE ${out})
    target_link_libraries(${target} PRIVATE protobuf::libprotobuf)
endfunction()

# korvu_library(<name> [FOLDERS ...] [PUBLIC ...] [PRIVATE ...])
# Makes the static library korvu_<name> of everything below its folders (by default the one named <name>).
function(korvu_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;PUBLIC;PRIVATE")
    if(NOT arg_FOLDERS)
        set(arg_FOLDERS ${name})
    endif()
    korvu_sources(sources ${arg_FOLDERS})
    add_library(korvu_${name} STATIC ${sources})
    target_include_directories(korvu_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(korvu_${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
    foreach(folder ${arg_FOLDERS})
        korvu_schemas(korvu_${name} ${folder})
    endforeach()
endfunction()
