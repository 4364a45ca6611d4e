# Cross-compiling for one of Debian's architectures with Debian's own cross compiler, the tests
# running under qemu-user (package qemu-user). Included by the per-architecture toolchain files,
# which set CMAKE_SYSTEM_PROCESSOR, OSTREVAN_CROSS_TRIPLE and OSTREVAN_CROSS_QEMU.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${OSTREVAN_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${OSTREVAN_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${OSTREVAN_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The target's dynamic loader and libraries are those the cross compiler links against.
set(CMAKE_CROSSCOMPILING_EMULATOR ${OSTREVAN_CROSS_QEMU} -L /usr/${OSTREVAN_CROSS_TRIPLE})
