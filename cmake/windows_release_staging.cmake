# What the scripts that make the Windows installer and the zip share (included by them):
# the folder of files that goes into either, laid out the same way for both and dated by
# the sources, so that two builds of one commit give the same bytes.
include("${CMAKE_CURRENT_LIST_DIR}/source_date.cmake")

# Writes a text file for Windows readers: the version filled in for @LUMABREEZE_VERSION@,
# and every line ended by CR LF, which Notepad before Windows 10 1809 needs to show
# lines at all. The sources keep LF endings, as the rest of the tree does.
function(lumabreeze_write_windows_text source destination version)
  file(READ "${source}" text)
  if(text MATCHES "\r")
    message(FATAL_ERROR "${source} already holds carriage returns")
  endif()
  set(LUMABREEZE_VERSION "${version}")
  string(CONFIGURE "${text}" text @ONLY)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${destination}" "${text}")
endfunction()

# Empties FOLDER and puts into it lumabreeze.scr (a copy of SCR), LICENSE.txt and
# README.txt.
function(lumabreeze_stage_windows_files folder scr source_dir version)
  file(REMOVE_RECURSE "${folder}")
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${scr}" "${folder}/lumabreeze.scr")
  lumabreeze_write_windows_text("${source_dir}/LICENSE" "${folder}/LICENSE.txt" "${version}")
  lumabreeze_write_windows_text("${source_dir}/packaging/windows/README.txt.in"
                                "${folder}/README.txt" "${version}")
endfunction()

# Sets SOURCE_DATE_EPOCH to the sources' date (cmake/source_date.cmake) or, where they
# have none, to now, and VARIABLE to that time as "YYYY-MM-DD hh:mm:ss" in UTC, the form
# faketime takes.
function(lumabreeze_packing_time source_dir variable)
  lumabreeze_set_source_date("${source_dir}")
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    message(STATUS "The sources carry no date: the files are dated now")
    string(TIMESTAMP now "%s" UTC)
    set(ENV{SOURCE_DATE_EPOCH} "${now}")
  endif()
  # string(TIMESTAMP) gives SOURCE_DATE_EPOCH's time when it is set.
  string(TIMESTAMP time "%Y-%m-%d %H:%M:%S" UTC)
  set(${variable} "${time}" PARENT_SCOPE)
endfunction()

# Gives FILES (in FOLDER) the same permissions and SOURCE_DATE_EPOCH as their time of
# modification, which the installer's cabinet and the zip record.
function(lumabreeze_date_files folder)
  foreach(name IN LISTS ARGN)
    file(CHMOD "${folder}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    list(APPEND paths "${folder}/${name}")
  endforeach()
  execute_process(COMMAND touch -d "@$ENV{SOURCE_DATE_EPOCH}" ${paths} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
