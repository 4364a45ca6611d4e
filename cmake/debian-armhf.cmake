# Debian's armhf (32-bit): its cross compiler is in g++-arm-linux-gnueabihf, the tests run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(OSTREVAN_CROSS_TRIPLE arm-linux-gnueabihf)
set(OSTREVAN_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
