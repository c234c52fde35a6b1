# Debian's JUCE package refuses other pointer sizes in its version file,
# although its config is architecture-neutral; a 32-bit build loads the
# config directly.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    find_package(JUCE CONFIG REQUIRED)
else()
    file(GLOB _juce_configs "/usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake")
    list(GET _juce_configs 0 _juce_config)
    include("${_juce_config}")
endif()
