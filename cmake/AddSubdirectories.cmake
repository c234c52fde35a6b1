# Adds every folder beside the calling CMakeLists.txt that has a
# CMakeLists.txt of its own, so each tool, test area and benchmark keeps
# its build rules in its own folder.
function(velarn_add_subdirectories)
    file(GLOB _dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*")
    foreach(_dir IN LISTS _dirs)
        if(IS_DIRECTORY "${_dir}" AND EXISTS "${_dir}/CMakeLists.txt")
            add_subdirectory("${_dir}")
        endif()
    endforeach()
endfunction()
