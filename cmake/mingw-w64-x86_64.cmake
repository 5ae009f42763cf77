# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler (g++-mingw-w64-x86-64).
# Programs link libgcc, libstdc++ and winpthread statically, so that an .exe runs on its
# own; test programs run under Wine through wine-run.sh, in a prefix of the build tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSLAR_MINGW_TRIPLET x86_64-w64-mingw32)
# The POSIX thread model: the win32 one of this compiler lacks std::mutex and std::thread.
set(CMAKE_C_COMPILER ${TESSLAR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSLAR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSLAR_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TESSLAR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${CMAKE_BINARY_DIR}/wine")
