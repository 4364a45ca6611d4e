# Debian's mipsel (32-bit): its cross compiler is in g++-mipsel-linux-gnu, the tests run under qemu-mipsel.
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(OSTREVAN_CROSS_TRIPLE mipsel-linux-gnu)
set(OSTREVAN_CROSS_QEMU qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
