# The portable core, the command line's decisions and the platforms' shared kit: one
# static library per folder of src/, each linking only the layers below it (the order is
# scripts/check-layers' table; the platforms and programs over them have CMakeLists of
# their own). Every library shares the include root src/, so check-layers also reads the
# include lines; together they keep every include between folders pointing down.
#
# lumabreeze_layer(NAME FOLDER [DEPENDS layer...] [SOURCES extra...])
function(lumabreeze_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "FOLDER" "DEPENDS;SOURCES")
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${layer_FOLDER}/*.cpp")
  if(NOT LUMABREEZE_X86_VECTOR_LOOPS)
    list(FILTER sources EXCLUDE REGEX "_avx(2|512)\\.cpp$")
  endif()
  add_library(${name} STATIC ${sources} ${layer_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${layer_DEPENDS})
  # Instruction-set variants are compiled for their own level and chosen at run time.
  foreach(source IN LISTS sources)
    if(source MATCHES "_avx512\\.cpp$")
      set_source_files_properties(${source} PROPERTIES
        COMPILE_OPTIONS "${LUMABREEZE_AVX512_FLAGS}")
    elseif(source MATCHES "_avx2\\.cpp$")
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${LUMABREEZE_AVX2_FLAGS}")
    endif()
  endforeach()
endfunction()

# The AVX2 and AVX-512 loops exist for x86-64 only. Other processors, 32-bit x86 among
# them, build the portable loops alone, and base/instruction_set.h keeps the calls into
# the vector loops out of their code (X86_VECTOR_LOOPS). The compiler is asked, with the
# header's own test, rather than CMAKE_SYSTEM_PROCESSOR read: a native 32-bit build on a
# 64-bit kernel reports the kernel's processor (x86_64, aarch64) there.
check_cxx_source_compiles("
#if !defined(__x86_64__)
#error not x86-64
#endif
int main() { return 0; }" LUMABREEZE_X86_VECTOR_LOOPS)
# The flags of the vector files, spelled only here: scripts/check-vector-code reads these
# two lines, so each stays one set() of a quoted list.
set(LUMABREEZE_AVX2_FLAGS "-mavx2")
set(LUMABREEZE_AVX512_FLAGS "-mavx512f;-mavx512bw;-mavx512vl;-mavx512dq;-mavx2")

lumabreeze_layer(lumabreeze-base FOLDER base)
lumabreeze_layer(lumabreeze-sprites FOLDER sprites
  DEPENDS lumabreeze-base lumabreeze-stb SOURCES "${LUMABREEZE_PICTURES_ASM}")
# The scene's motion needs nothing of the pictures: scene and sprites are siblings.
lumabreeze_layer(lumabreeze-scene FOLDER scene DEPENDS lumabreeze-base)
lumabreeze_layer(lumabreeze-raster FOLDER raster DEPENDS lumabreeze-scene lumabreeze-sprites)
lumabreeze_layer(lumabreeze-app FOLDER app DEPENDS lumabreeze-raster)
# What the programs, tools, tests and benchmarks link: the whole portable core.
add_library(lumabreeze-core ALIAS lumabreeze-app)
# The command line's decisions and the one table of endings, beside the core (neither
# knows the other): the programs, the still tool and the command-line fuzzer link it.
lumabreeze_layer(lumabreeze-launch FOLDER launch DEPENDS lumabreeze-sprites)
# What several platforms share over the core: the presenter's thread, the screen's
# visibility, waits and clocks.
lumabreeze_layer(lumabreeze-platform-kit FOLDER platform/kit DEPENDS lumabreeze-app)
