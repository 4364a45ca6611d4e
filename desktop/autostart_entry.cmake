# Run by cmake --install: writes the autostart entry examples/ostrevan.desktop into the build with
# the path of the installed ostrevan-notify, known only once the prefix is, so that a session
# whose PATH lacks the program's folder (~/.local/bin, say) runs it too. Given by the install
# code: ostrevan_example, ostrevan_bindir and ostrevan_entry, the entry written.
set(helper "${ostrevan_bindir}/ostrevan-notify")
if(NOT IS_ABSOLUTE "${helper}")
  set(helper "${CMAKE_INSTALL_PREFIX}/${helper}")
endif()
# Exec takes the path quoted where it holds a character that the entry's rules reserve, with ",
# `, $ and \ escaped within the quotes and % doubled; TryExec takes it as a plain string. A
# string's own escapes, \\ and \n, come last, on both.
set(exec "${helper}")
if(exec MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`%[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  string(REPLACE "%" "%%" exec "\"${exec}\"")
endif()
set(try_exec "${helper}")
foreach(key exec try_exec)
  string(REPLACE "\\" "\\\\" ${key} "${${key}}")
  string(REPLACE "\n" "\\n" ${key} "${${key}}")
endforeach()
file(READ "${ostrevan_example}" example)
string(REPLACE "\nTryExec=ostrevan-notify\n" "\nTryExec=${try_exec}\n" entry "${example}")
string(REPLACE "\nExec=ostrevan-notify\n" "\nExec=${exec}\n" entry "${entry}")
if(entry MATCHES "=ostrevan-notify\n")
  message(FATAL_ERROR "${ostrevan_example} lacks a line TryExec= or Exec=ostrevan-notify to give the path")
endif()
file(WRITE "${ostrevan_entry}" "${entry}")
