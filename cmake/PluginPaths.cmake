# Where tests and benchmarks find the built plug-in, our host and the peer
# plug-in they compare ours with (ZamCompX2 from Debian's zam-plugins, a
# stereo compressor with a sidechain input).
set(VELARN_ZAM_PLUGIN "/usr/lib/vst/ZamCompX2-vst.so" CACHE FILEPATH "A third-party VST 2 plug-in for the host tests and benchmarks")

# Gives TARGET the three paths as VELARN_PLUGIN_PATH, VELARN_VSTHOST_PATH and
# VELARN_ZAM_PLUGIN_PATH, and builds the plug-in and the host before it.
function(velarn_use_plugin_paths target)
    target_compile_definitions(${target} PRIVATE
        VELARN_PLUGIN_PATH="$<TARGET_FILE:Velarn_VST>"
        VELARN_VSTHOST_PATH="$<TARGET_FILE:vsthost>"
        VELARN_ZAM_PLUGIN_PATH="${VELARN_ZAM_PLUGIN}")
    add_dependencies(${target} Velarn_VST vsthost)
endfunction()
