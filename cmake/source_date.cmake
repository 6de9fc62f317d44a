# The time that dates everything the build packs (the .deb's files and members, the
# MSI's summary and files, the zip's members), so that two builds of one commit give the
# same bytes wherever and whenever they run: SOURCE_DATE_EPOCH when the caller sets it,
# otherwise the time of the commit the sources come from. In a tree made by `git
# archive`, which has no history, git has written that time into
# packaging/source-date-epoch (marked export-subst in .gitattributes); in a checkout the
# file holds git's placeholder, and the log gives the time instead. The file comes first,
# because an unpacked archive may sit inside another repository whose log is not its own.
# Without either, SOURCE_DATE_EPOCH stays unset and the packing's own time is used.
#
# Included by the package configuration that cpack reads and by the scripts that make
# the Windows files, at packing time, so that a new commit dates the next packing.
function(lumabreeze_set_source_date source_tree)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    return()
  endif()
  set(stamp_file "${source_tree}/packaging/source-date-epoch")
  if(EXISTS "${stamp_file}")
    file(STRINGS "${stamp_file}" stamp LIMIT_COUNT 1)
    if(stamp MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} "${stamp}")
      return()
    endif()
  endif()
  execute_process(COMMAND git -C "${source_tree}" log -1 --format=%ct
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_failed ERROR_QUIET)
  if(NOT git_failed AND commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
  endif()
endfunction()
