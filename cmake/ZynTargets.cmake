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
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
