# nlohmann-json, header-only, from Debian's nlohmann-json3-dev, as the target
# velarn_nlohmann_json. The cross compilers must not search the build
# machine's /usr/include (it holds glibc's headers), so every build gets a
# folder of its own that holds only a link to the library's headers.
find_path(VELARN_NLOHMANN_JSON_INCLUDE_DIR nlohmann/json.hpp
    PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)

set(_velarn_json_dir "${CMAKE_BINARY_DIR}/nlohmann-json")
file(MAKE_DIRECTORY "${_velarn_json_dir}")
file(CREATE_LINK "${VELARN_NLOHMANN_JSON_INCLUDE_DIR}/nlohmann" "${_velarn_json_dir}/nlohmann" SYMBOLIC)

add_library(velarn_nlohmann_json INTERFACE)
target_include_directories(velarn_nlohmann_json SYSTEM INTERFACE "${_velarn_json_dir}")
