# Warning flags for our own code; third-party headers come in as SYSTEM.
function(zyn_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                           -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
                           -Wconversion -Wsign-conversion -Wimplicit-fallthrough)
    if(ZYN_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# zyn_library(name SOURCES ... [DEPS ...]) : a subsystem library.
function(zyn_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    zyn_warnings(${name})
endfunction()

# zyn_test(name SOURCES ... [DEPS ...]) : a GoogleTest executable registered with ctest.
# Tests find the delivered sources through ZYN_RESOURCES_DIR and the build's
# program folder through ZYN_BUILD_RESOURCES_DIR.
function(zyn_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE ZYN_RESOURCES_DIR="${ZYN_RESOURCES_DIR}"
                               ZYN_BUILD_RESOURCES_DIR="${ZYN_BUILD_RESOURCES_DIR}")
    zyn_warnings(${name})
    # GoogleTest's matchers work in double; narrowing long double there is intended.
    target_compile_options(${name} PRIVATE -Wno-conversion -Wno-sign-conversion -Wno-float-conversion)
    # GCC 12 at -O3 reports impossible bounds inside libstdc++'s string
    # concatenation and copies (GCC bugs 105329, 105651), which tests use freely.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${name} PRIVATE -Wno-stringop-overflow -Wno-restrict -Wno-array-bounds)
    endif()
    if(ZYN_PRECOMPILE_TEST_HEADERS)
        # GoogleTest, and for the tests that drive windows the Qt headers they use,
        # parsed once per test program instead of once per source.
        set(pch <gtest/gtest.h> <filesystem> <string> <vector>)
        if(ZYN_WITH_QT AND "${ARG_DEPS}" MATCHES "Qt6::Test")
            list(APPEND pch <QApplication> <QWidget> <QString> <QTest>)
        endif()
        target_precompile_headers(${name} PRIVATE ${pch})
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
