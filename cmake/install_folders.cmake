# Run by cmake --install before it installs a file: notes the folders of the prefix that this
# install is about to make, for the uninstaller that cmake/uninstaller.cmake writes after it.
# Given by the install code: ostrevan_folders, the folders the files go into,
# ostrevan_uninstaller, the uninstaller's path, and ostrevan_written_in_build, the build's files
# that an install writes.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()  # a package's staging root, which its package manager removes
endif()
# An install run as root leaves the files it wrote into the build owned by root, and one run by
# the user next could not write them again: they are removed, and written anew by this install.
file(REMOVE ${ostrevan_written_in_build})

set(ostrevan_installed_files)
set(ostrevan_made_folders)
cmake_path(ABSOLUTE_PATH ostrevan_uninstaller BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
# An earlier install into this prefix made folders that now exist: its uninstaller names them.
if(EXISTS "${ostrevan_uninstaller}")
  set(ostrevan_reading_uninstaller TRUE)
  include("${ostrevan_uninstaller}")
  unset(ostrevan_reading_uninstaller)
endif()
foreach(folder IN LISTS ostrevan_folders)
  cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
  while(NOT EXISTS "${folder}")
    list(APPEND ostrevan_made_folders "${folder}")
    cmake_path(GET folder PARENT_PATH folder)
  endwhile()
endforeach()
