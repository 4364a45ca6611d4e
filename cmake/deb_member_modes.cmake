# Run by cpack after it makes a .deb (CPACK_POST_BUILD_SCRIPTS): gives each member of its ar
# archive the mode 100644 that dpkg-deb gives them, where cpack wrote the one of its file, which
# the umask set (100664 under umask 002).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" size)
  set(mode_file "${package}.member-mode")
  file(WRITE "${mode_file}" "100644  ")
  # After the 8 bytes of "!<arch>\n", each member is a header of 60 bytes, its mode at 40 and its
  # size at 48, then its data, padded to an even length.
  set(at 8)
  while(at LESS size)
    math(EXPR mode_at "${at} + 40")
    math(EXPR size_at "${at} + 48")
    file(READ "${package}" member_size OFFSET ${size_at} LIMIT 10)
    execute_process(COMMAND dd "of=${package}" bs=1 seek=${mode_at} count=8 conv=notrunc status=none
                    INPUT_FILE "${mode_file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not set the mode of a member of ${package}")
    endif()
    string(STRIP "${member_size}" member_size)
    math(EXPR at "${at} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
  file(REMOVE "${mode_file}")
endforeach()
