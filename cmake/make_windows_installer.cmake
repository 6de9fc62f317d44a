# Makes the Windows installer, an MSI, with Debian's wixl (run as cmake -P):
#   cmake -DSOURCE_DIR=... -DLUMABREEZE_VERSION=1.0.0 -DSCR=.../lumabreeze.scr
#         -DOUTPUT=.../lumabreeze-1.0.0-x64.msi -DWORK_DIR=... -P make_windows_installer.cmake
# OUTPUT is replaced only when its bytes change.
#
# wixl by itself makes a different file every time: it draws a new package code, writes
# the time of the build into the summary and the files' times into the cabinet. So the
# product code is one per version, derived from it; the package code, which Windows
# Installer takes to be one for each distinct package, is derived from everything that
# goes into the package; the files carry the sources' date, and wixl, then msibuild to
# set the package code, run under faketime frozen at that date.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/windows_release_staging.cmake")
find_program(WIXL wixl REQUIRED)
find_program(MSIBUILD msibuild REQUIRED)
find_program(FAKETIME faketime REQUIRED)

# The names for the codes derived here; fixed, like the upgrade code in the .wxs.
set(code_namespace E9E0F07E-CD69-4813-B40F-2336CC79D689)

lumabreeze_stage_windows_files("${WORK_DIR}" "${SCR}" "${SOURCE_DIR}" "${LUMABREEZE_VERSION}")
file(COPY_FILE "${SOURCE_DIR}/assets/lumabreeze.ico" "${WORK_DIR}/lumabreeze.ico")
string(UUID product_code NAMESPACE ${code_namespace} NAME "product ${LUMABREEZE_VERSION}"
       TYPE SHA1 UPPER)
set(PRODUCT_CODE "{${product_code}}")
configure_file("${SOURCE_DIR}/packaging/windows/lumabreeze.wxs.in" "${WORK_DIR}/lumabreeze.wxs" @ONLY)

set(inputs lumabreeze.wxs lumabreeze.scr lumabreeze.ico LICENSE.txt THIRD-PARTY-NOTICES.txt
           README.txt)
lumabreeze_packing_time("${SOURCE_DIR}" packing_time)
lumabreeze_date_files("${WORK_DIR}" ${inputs})
set(contents "$ENV{SOURCE_DATE_EPOCH}")
foreach(name IN LISTS inputs)
  file(SHA256 "${WORK_DIR}/${name}" hash)
  string(APPEND contents " ${name} ${hash}")
endforeach()
string(UUID package_code NAMESPACE ${code_namespace} NAME "package ${contents}" TYPE SHA1 UPPER)

# The summary's and the cabinet's times are local times: UTC, wherever this runs.
set(ENV{TZ} UTC)
execute_process(COMMAND "${FAKETIME}" -f "${packing_time}"
                        "${WIXL}" -a x64 -o lumabreeze.msi lumabreeze.wxs
  WORKING_DIRECTORY "${WORK_DIR}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${FAKETIME}" -f "${packing_time}"
                        "${MSIBUILD}" lumabreeze.msi -s "Lumabreeze ${LUMABREEZE_VERSION}"
                        "The Lumabreeze developers" "x64;1033" "{${package_code}}"
  WORKING_DIRECTORY "${WORK_DIR}" COMMAND_ERROR_IS_FATAL ANY)
file(COPY_FILE "${WORK_DIR}/lumabreeze.msi" "${OUTPUT}" ONLY_IF_DIFFERENT)
