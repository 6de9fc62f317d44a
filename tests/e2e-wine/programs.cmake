# The Windows build's programs of the Wine suite (run.sh), built in the windows tree
# beside the .scr.
# The backend's own checks; the Wine end-to-end suite runs them from beside the .scr.
add_executable(win32-backend-test ${CMAKE_CURRENT_LIST_DIR}/win32_backend_test.cpp)
target_link_libraries(win32-backend-test PRIVATE lumabreeze-win32)
# Plays display changes to the running .scr in the Wine suite.
add_executable(display-change-probe ${CMAKE_CURRENT_LIST_DIR}/display_change_probe.cpp)
target_compile_definitions(display-change-probe PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
target_link_options(display-change-probe PRIVATE -municode)
# Locks and unlocks the session under the running .scr in the Wine suite.
add_executable(session-change-probe ${CMAKE_CURRENT_LIST_DIR}/session_change_probe.cpp)
target_compile_definitions(session-change-probe PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
target_link_options(session-change-probe PRIVATE -municode)
