# stb_image from Debian's libstb-dev. Its include folder holds only stb headers, so a
# folder with a link named `stb` to it lets both the native and the mingw build write
# #include <stb/stb_image.h> without exposing the host's other headers to mingw.
find_path(LUMABREEZE_STB_DIR stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT LUMABREEZE_STB_DIR)
  message(FATAL_ERROR "stb_image.h not found: install libstb-dev")
endif()
set(stb_link_dir "${CMAKE_BINARY_DIR}/stb-include")
file(MAKE_DIRECTORY "${stb_link_dir}")
if(NOT EXISTS "${stb_link_dir}/stb")
  file(CREATE_LINK "${LUMABREEZE_STB_DIR}" "${stb_link_dir}/stb" SYMBOLIC)
endif()
add_library(lumabreeze-stb INTERFACE)
target_include_directories(lumabreeze-stb SYSTEM INTERFACE "${stb_link_dir}")
