# Debian's armel (32-bit, soft float): its cross compiler is in g++-arm-linux-gnueabi, the tests run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(OSTREVAN_CROSS_TRIPLE arm-linux-gnueabi)
set(OSTREVAN_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
