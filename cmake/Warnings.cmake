# The warnings of all our own code, in one place: JUCE's recommended set and
# ours. Every target of ours links velarn_warnings; where our sources share a
# target with JUCE's module sources (the plug-in's shared code and its VST
# module, the asset generator), velarn_warn_sources gives the same flags to
# our sources alone, because JUCE's own would warn (GCC 12 finds dangling
# pointers in juce_ListenerList.h that are none).
add_library(velarn_warnings INTERFACE)
target_link_libraries(velarn_warnings INTERFACE juce::juce_recommended_warning_flags)
target_compile_options(velarn_warnings INTERFACE -Wall -Wextra)

function(velarn_warn_sources)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS
        "$<TARGET_PROPERTY:velarn_warnings,INTERFACE_COMPILE_OPTIONS>")
endfunction()
