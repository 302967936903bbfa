# Compiler settings shared by every target of the tree.

find_program(J5_CCACHE ccache)
if(J5_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${J5_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${J5_CCACHE}")
endif()

add_compile_options(-Wall -Wextra)
if(J5_WERROR)
    add_compile_options(-Werror)
endif()

# Source paths in log lines are relative to the tree: controller-side files are
# named from External/j5_plus on (hdr/common/..., common/...), the rest from the root.
add_compile_options(
    "-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/="
    "-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/External/j5_plus/=")

if(J5_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Shared libraries find each other beside the build tree's programs.
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
set(CMAKE_BUILD_RPATH "${CMAKE_BINARY_DIR}/lib")
