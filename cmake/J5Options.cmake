# Compiler settings shared by every target of the tree.

# ccache, with paths taken relative to the folder above the tree, so that several checkouts of
# the tree side by side share one cache.
find_program(J5_CCACHE ccache)
if(J5_CCACHE)
    get_filename_component(J5_CCACHE_BASE "${CMAKE_SOURCE_DIR}/.." ABSOLUTE)
    set(J5_LAUNCHER "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${J5_CCACHE_BASE}" CCACHE_NOHASHDIR=1
        "${J5_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${J5_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${J5_LAUNCHER})
endif()

add_compile_options(-Wall -Wextra)
if(J5_WERROR)
    add_compile_options(-Werror)
endif()

if(J5_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Shared libraries find each other beside the build tree's programs.
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
set(CMAKE_BUILD_RPATH "${CMAKE_BINARY_DIR}/lib")
