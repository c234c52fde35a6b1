# Windows builds with MinGW-w64. Debian's JUCE uses the system's libpng and
# libjpeg instead of its bundled copies; scripts/cross/setup.sh builds them
# static for each target under VELARN_CROSS_PREFIX (set by the toolchain).
set(_velarn_third_party "${VELARN_CROSS_PREFIX}/${VELARN_MINGW_TRIPLE}")
target_include_directories(Velarn PRIVATE "${_velarn_third_party}/include")
target_link_libraries(Velarn INTERFACE
    "${_velarn_third_party}/lib/libpng16.a"
    "${_velarn_third_party}/lib/libjpeg.a"
    z)

# JUCE 7.0.5's COM interface IDs on 32-bit MinGW: see JuceMingwComIds.h.
# JUCE also specialises its UUIDGetter inside a nested namespace there,
# which GCC accepts only with -fpermissive.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set_source_files_properties("${JUCE_MODULES_DIR}/juce_gui_basics/juce_gui_basics.cpp"
        PROPERTIES COMPILE_OPTIONS "-fpermissive;-include;${CMAKE_CURRENT_LIST_DIR}/JuceMingwComIds.h")
endif()
