# velarn_add_test(NAME
#     [SOURCES files...] [LIBRARIES targets...]
#     LABELS labels...
#     [JUCE] [PLUGIN] [XVFB]
#     [THIRD_PARTY gtest-filter]
#     [COMMAND command args... [TEST_NAME ctest-name]]
#     [PROPERTIES ctest-properties...])
#
# Makes one test program of ours (from SOURCES, with our warnings) and
# registers its tests with CTest:
#   - a GoogleTest program gets the shared main (tests/TestMain.cpp), with
#     JUCE's message and GUI runtime started around the tests when JUCE is
#     given, and CTest learns its tests from the program;
#   - with COMMAND the program brings its own main (or there is no program),
#     and CTest runs COMMAND as the one test TEST_NAME (default NAME);
#   - PLUGIN gives it the paths of the built plug-in, our host and the peer
#     plug-in (cmake/PluginPaths.cmake);
#   - XVFB lists and runs it under an Xvfb and a HOME of its own
#     (tests/with-xvfb.sh); every other test gets a display that does not
#     exist, so JUCE inside it stays off the servers that other tests start;
#   - LABELS say what it is: unit (our classes linked into the test), host
#     (the built plug-in loaded through our host), gui (real X windows),
#     cross (the other targets' deliverables); the tests that THIRD_PARTY
#     selects run the peer plug-in, which no sanitizer of ours instruments,
#     and are labelled third-party as well.
set(VELARN_TEST_LABELS unit host gui third-party cross)
set(VELARN_XVFB "${PROJECT_SOURCE_DIR}/tests/with-xvfb.sh")
set(VELARN_NO_DISPLAY "DISPLAY=:9999")

function(velarn_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "JUCE;PLUGIN;XVFB" "THIRD_PARTY;TEST_NAME"
        "SOURCES;LIBRARIES;LABELS;COMMAND;PROPERTIES")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "velarn_add_test(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT ARG_LABELS)
        message(FATAL_ERROR "velarn_add_test(${name}): no LABELS")
    endif()
    foreach(label IN LISTS ARG_LABELS)
        if(NOT label IN_LIST VELARN_TEST_LABELS)
            message(FATAL_ERROR "velarn_add_test(${name}): label ${label} is not one of ${VELARN_TEST_LABELS}")
        endif()
    endforeach()

    if(ARG_SOURCES)
        add_executable(${name} ${ARG_SOURCES})
        target_link_libraries(${name} PRIVATE velarn_warnings ${ARG_LIBRARIES})
        if(NOT ARG_COMMAND)
            if(ARG_JUCE)
                target_link_libraries(${name} PRIVATE velarn_test_main_juce)
            else()
                target_link_libraries(${name} PRIVATE velarn_test_main)
            endif()
        endif()
        if(ARG_PLUGIN)
            velarn_use_plugin_paths(${name})
        endif()
    endif()

    set(environment)
    if(ARG_XVFB)
        set(wrapper "${VELARN_XVFB}")
    else()
        set(wrapper)
        set(environment ENVIRONMENT "${VELARN_NO_DISPLAY}")
    endif()

    if(ARG_COMMAND)
        if(NOT ARG_TEST_NAME)
            set(ARG_TEST_NAME ${name})
        endif()
        list(GET ARG_COMMAND 0 program)
        list(REMOVE_AT ARG_COMMAND 0)
        if(TARGET ${program})
            set(program "$<TARGET_FILE:${program}>")
        endif()
        add_test(NAME ${ARG_TEST_NAME} COMMAND ${wrapper} ${program} ${ARG_COMMAND})
        set_tests_properties(${ARG_TEST_NAME} PROPERTIES LABELS "${ARG_LABELS}" ${environment} ${ARG_PROPERTIES})
        return()
    endif()

    # The tests discover themselves when the program is built, each its own
    # CTest test; the labels follow in a file that CTest reads afterwards,
    # because gtest_discover_tests cannot pass a list as a property's value.
    if(ARG_XVFB)
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${wrapper}")
    endif()
    set(groups own)
    set(filter_own "*")
    set(labels_own "${ARG_LABELS}")
    if(ARG_THIRD_PARTY)
        list(APPEND groups third_party)
        set(filter_own "-${ARG_THIRD_PARTY}")
        set(filter_third_party "${ARG_THIRD_PARTY}")
        set(labels_third_party "${ARG_LABELS};third-party")
    endif()
    foreach(group IN LISTS groups)
        set(list_name ${name}_${group}_tests)
        gtest_discover_tests(${name} TEST_FILTER "${filter_${group}}" TEST_LIST ${list_name}
            DISCOVERY_TIMEOUT 60 PROPERTIES ${environment} ${ARG_PROPERTIES})
        set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${list_name}_labels.cmake")
        file(WRITE "${labels_file}"
            "if(${list_name})\n"
            "    set_tests_properties(\${${list_name}} PROPERTIES LABELS [==[${labels_${group}}]==])\n"
            "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
    endforeach()
endfunction()
