#!/usr/bin/env bash
# the packager's flags: CXXFLAGS, LDFLAGS and CMAKE_BUILD_TYPE=None give the compile and link lines exactly those flags
# needs: cmake make g++
source "$(dirname "$0")/../lib.sh"
rm -rf build-packager
CXXFLAGS="-O1 -g" LDFLAGS="-Wl,--as-needed" cmake -S . -B build-packager -DCMAKE_BUILD_TYPE=None \
  -DBUILD_TESTING=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build build-packager -j "$JOBS" >/dev/null
# Each compile line of the program's sources, less the compiler, its files, the include folders
# and the project's own warnings, language (C++20 without exceptions and run-time type information)
# and definitions, is the packager's flags alone.
own=" -Wall -Wextra -Wpedantic -std=c++20 -fno-exceptions -fno-rtti -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64 "
others() {  # others WORD...: the words that are none of the project's own, nor files
  local word skip="" left=""
  for word; do
    if [ -n "$skip" ]; then skip=""; continue; fi
    case $word in
      -o | -c) skip=yes ;;
      -I*) ;;
      *.o | *.a) ;;
      *) [[ $own == *" $word "* ]] || left+=" $word" ;;
    esac
  done
  echo "${left# }"
}
sed -n 's/^ *"command": "\(.*\)",\{0,1\}$/\1/p' build-packager/compile_commands.json >build-packager/commands
[ "$(wc -l <build-packager/commands)" -ge 10 ] || { echo "too few compile lines"; exit 1; }
while read -r compiler words; do
  read -r -a words <<<"$words"
  flags=$(others "${words[@]}")
  [ "$flags" == "-O1 -g" ] || { echo "$compiler ${words[*]}: flags $flags"; exit 1; }
done <build-packager/commands
read -r compiler words <build-packager/CMakeFiles/ostrevan.dir/link.txt
read -r -a words <<<"$words"
flags=$(others "${words[@]/ostrevan}")
[ "$flags" == "-O1 -g -Wl,--as-needed" ] || { echo "linked with: $flags"; exit 1; }
echo "compiled with -O1 -g and linked with -O1 -g -Wl,--as-needed, besides the project's own warnings, language and definitions"
