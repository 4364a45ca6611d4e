# Debian's arm64 (64-bit): its cross compiler is in g++-aarch64-linux-gnu, the tests run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(OSTREVAN_CROSS_TRIPLE aarch64-linux-gnu)
set(OSTREVAN_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
