# Run by cmake --install once every file is installed: writes the uninstaller of this prefix from
# cmake/uninstall.cmake.in, naming what this install and any earlier one into the prefix put
# there, and the folders they made. cmake/install_folders.cmake, run first, found the folders.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
list(APPEND ostrevan_installed_files ${CMAKE_INSTALL_MANIFEST_FILES} "${ostrevan_uninstaller}")
list(REMOVE_DUPLICATES ostrevan_installed_files)
list(REMOVE_DUPLICATES ostrevan_made_folders)
# A folder comes after the folders within it.
list(SORT ostrevan_made_folders ORDER DESCENDING)
set(listed_files)
foreach(file IN LISTS ostrevan_installed_files)
  string(APPEND listed_files "\n  [==[${file}]==]")
endforeach()
set(listed_folders)
foreach(folder IN LISTS ostrevan_made_folders)
  string(APPEND listed_folders "\n  [==[${folder}]==]")
endforeach()
message(STATUS "Installing: ${ostrevan_uninstaller}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake.in" "${ostrevan_uninstaller}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${ostrevan_uninstaller}")
