# Debian's ppc64el (64-bit): its cross compiler is in g++-powerpc64le-linux-gnu, the tests run under qemu-ppc64le.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(OSTREVAN_CROSS_TRIPLE powerpc64le-linux-gnu)
set(OSTREVAN_CROSS_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
