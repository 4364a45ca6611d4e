# Read by cpack for each generator (CPACK_PROJECT_CONFIG_FILE): what makes its packages the same
# bytes under any time zone and umask.
if(CPACK_GENERATOR STREQUAL "ZIP")
  # A zip entry's DOS date and time is local time: universal time here, whatever TZ says.
  set(ENV{TZ} UTC0)
elseif(CPACK_GENERATOR STREQUAL "DEB")
  # The ar headers of the .deb take their modes from the files cpack made, under the umask.
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_member_modes.cmake)
endif()
