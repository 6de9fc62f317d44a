# What the scripts that make the Windows installer and the zip share (included by them):
# the folder of files that goes into either, laid out the same way for both and dated by
# the sources, so that two builds of one commit give the same bytes.
include("${CMAKE_CURRENT_LIST_DIR}/source_date.cmake")

# Both scripts are run with the same -D settings; a missing one stops them.
foreach(variable SOURCE_DIR LUMABREEZE_VERSION SCR OUTPUT WORK_DIR)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

# Writes a text file for Windows readers: the version filled in for @LUMABREEZE_VERSION@
# (and any other @NAME@ by the caller's variable NAME), and every line ended by CR LF,
# which Notepad before Windows 10 1809 needs to show lines at all. The sources keep LF
# endings, as the rest of the tree does.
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

# Sets NOTICES_VARIABLE and LICENCES_VARIABLE to paragraphs of Debian's copyright file
# COPYRIGHT as plain text: the first to the Comment field of its header (which names the
# parts of others that the programs are built with, with their copyrights), the second
# to every stand-alone License paragraph (the licences' texts) under its name; the Files paragraphs, which are about the project's own
# sources, are left out. One copyright file serves the Debian package and the Windows
# files, so the two never tell different stories.
#
# A field's continuation lines lose the one space they start with, and a line of " ."
# becomes an empty line, as the format defines them; deeper indentation is kept.
function(lumabreeze_copyright_notices copyright notices_variable licences_variable)
  # Read line by line, not as a CMake list: the texts hold semicolons.
  file(READ "${copyright}" text)
  if(text MATCHES "\r")
    message(FATAL_ERROR "${copyright} holds carriage returns")
  endif()
  set(notices "")
  set(licences "")
  # What the lines being read belong to: notices, licences or nothing.
  set(field "")
  set(in_files_paragraph FALSE)
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      set(line "${text}")
      set(text "")
    else()
      string(SUBSTRING "${text}" 0 ${end} line)
      math(EXPR rest "${end} + 1")
      string(SUBSTRING "${text}" ${rest} -1 text)
    endif()
    if(line MATCHES "^[ \t]")
      if(field STREQUAL "")
        continue()
      endif()
      string(SUBSTRING "${line}" 1 -1 line)
      if(line STREQUAL ".")
        set(line "")
      endif()
      string(APPEND ${field} "${line}\n")
    elseif(line STREQUAL "")
      set(field "")
      set(in_files_paragraph FALSE)
    elseif(line MATCHES "^Comment:" AND NOT in_files_paragraph AND notices STREQUAL "")
      set(field notices)
    elseif(line MATCHES "^Files:")
      set(in_files_paragraph TRUE)
      set(field "")
    elseif(line MATCHES "^License: *(.+)$" AND NOT in_files_paragraph)
      set(name "${CMAKE_MATCH_1}")
      string(LENGTH "${name}" length)
      string(REPEAT "-" ${length} underline)
      string(APPEND licences "\n${name}\n${underline}\n")
      set(field licences)
    else()
      set(field "")
    endif()
  endwhile()
  if(notices STREQUAL "" OR licences STREQUAL "")
    message(FATAL_ERROR "${copyright} has no Comment in its header or no License paragraph")
  endif()
  string(REGEX REPLACE "\n$" "" notices "${notices}")
  string(REGEX REPLACE "\n$" "" licences "${licences}")
  set(${notices_variable} "${notices}" PARENT_SCOPE)
  set(${licences_variable} "${licences}" PARENT_SCOPE)
endfunction()

# Empties FOLDER and puts into it lumabreeze.scr (a copy of SCR), LICENSE.txt,
# THIRD-PARTY-NOTICES.txt and README.txt.
function(lumabreeze_stage_windows_files folder scr source_dir version)
  file(REMOVE_RECURSE "${folder}")
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${scr}" "${folder}/lumabreeze.scr")
  lumabreeze_write_windows_text("${source_dir}/LICENSE" "${folder}/LICENSE.txt" "${version}")
  lumabreeze_copyright_notices("${source_dir}/packaging/copyright" LUMABREEZE_NOTICES
                               LUMABREEZE_LICENCES)
  lumabreeze_write_windows_text("${source_dir}/packaging/windows/THIRD-PARTY-NOTICES.txt.in"
                                "${folder}/THIRD-PARTY-NOTICES.txt" "${version}")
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
