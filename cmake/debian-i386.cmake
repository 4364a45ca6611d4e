# Debian's i386 (32-bit): its cross compiler is in g++-i686-linux-gnu, the tests run under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(OSTREVAN_CROSS_TRIPLE i686-linux-gnu)
set(OSTREVAN_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
