# Declares one library of the tree and its test program in one call.
#
# j5_add_library(<target>
#     [SOURCES <file>...]        default: every *.cpp of the folder and of SOURCE_DIRS
#     [SOURCE_DIRS <dir>...]     sub-folders whose *.cpp belong to the library
#     [INCLUDE_DIRS <dir>...]    public include roots (default: the folder's parent)
#     [LINKS <target>...]        public links: exactly what the deliverable links
#     [PRIVATE_LINKS <lib>...]   system libraries used inside only
#     [TESTS <file>...]          default: tests/*.cpp of the folder
#     [TEST_LINKS <target>...]   further links of the test program
#     [TEST_LABELS <label>...]   default: unit
#     [STATIC])                  a static library instead of a shared one
#
# The test program is named <target>_tests; every GoogleTest case becomes a CTest test.
function(j5_add_library target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "STATIC"
        "" "SOURCES;SOURCE_DIRS;INCLUDE_DIRS;LINKS;PRIVATE_LINKS;TESTS;TEST_LINKS;TEST_LABELS")

    set(sources ${ARG_SOURCES})
    if(NOT sources)
        file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
        foreach(dir IN LISTS ARG_SOURCE_DIRS)
            file(GLOB more CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
            list(APPEND sources ${more})
        endforeach()
    endif()

    if(ARG_STATIC)
        add_library(${target} STATIC ${sources})
    else()
        add_library(${target} SHARED ${sources})
    endif()

    set(includes ${ARG_INCLUDE_DIRS})
    if(NOT includes)
        get_filename_component(includes "${CMAKE_CURRENT_SOURCE_DIR}" DIRECTORY)
    endif()
    target_include_directories(${target} PUBLIC ${includes})
    target_link_libraries(${target} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})

    if(NOT J5_BUILD_TESTS)
        return()
    endif()
    set(tests ${ARG_TESTS})
    if(NOT tests)
        file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
    endif()
    if(NOT tests)
        return()
    endif()
    set(labels ${ARG_TEST_LABELS})
    if(NOT labels)
        set(labels unit)
    endif()
    j5_add_test_program(${target}_tests
        SOURCES ${tests}
        LINKS ${target} ${ARG_TEST_LINKS}
        LABELS ${labels})
endfunction()

# j5_add_test_program(<name> SOURCES <file>... [LINKS <target>...] [LABELS <label>...])
# A GoogleTest program whose cases run as separate CTest tests, each in the build folder of
# its program; tests make their own temporary folders (see tests/support).
function(j5_add_test_program name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LINKS;LABELS")
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} j5_test_support GTest::gmock GTest::gtest_main)
    # Hand-written fixtures live in tests/data beside the test sources.
    target_compile_definitions(${name} PRIVATE
        J5_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 600)
endfunction()

# j5_add_benchmark(<name> SOURCES <file>... [LINKS <target>...])
function(j5_add_benchmark name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LINKS")
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark)
endfunction()
