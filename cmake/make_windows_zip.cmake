# Makes the zip of lumabreeze.scr, its licence, the notices of the parts of others it
# holds and its read-me (run as cmake -P):
#   cmake -DSOURCE_DIR=... -DLUMABREEZE_VERSION=1.0.0 -DSCR=.../lumabreeze.scr
#         -DOUTPUT=.../lumabreeze-1.0.0-windows-x64.zip -DWORK_DIR=... -P make_windows_zip.cmake
# OUTPUT is replaced only when its bytes change. The members come in a fixed order, dated
# by the sources in UTC, with fixed permissions and without zip's extra fields (owner,
# exact times), so that two builds of one commit give the same bytes.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/windows_release_staging.cmake")
find_program(ZIP zip REQUIRED)

set(members lumabreeze.scr LICENSE.txt THIRD-PARTY-NOTICES.txt README.txt)
lumabreeze_stage_windows_files("${WORK_DIR}/files" "${SCR}" "${SOURCE_DIR}" "${LUMABREEZE_VERSION}")
lumabreeze_packing_time("${SOURCE_DIR}" packing_time)
lumabreeze_date_files("${WORK_DIR}/files" ${members})
file(REMOVE "${WORK_DIR}/lumabreeze.zip")
# Zip records local times.
set(ENV{TZ} UTC)
execute_process(COMMAND "${ZIP}" -X -D -9 -q ../lumabreeze.zip ${members}
  WORKING_DIRECTORY "${WORK_DIR}/files" COMMAND_ERROR_IS_FATAL ANY)
file(COPY_FILE "${WORK_DIR}/lumabreeze.zip" "${OUTPUT}" ONLY_IF_DIFFERENT)
