# Debian's s390x (64-bit, big-endian, without SSE2): its cross compiler is in g++-s390x-linux-gnu, the tests run under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(OSTREVAN_CROSS_TRIPLE s390x-linux-gnu)
set(OSTREVAN_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
