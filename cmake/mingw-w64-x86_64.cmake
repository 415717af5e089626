# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the posix thread
# flavour: the win32 one has no std::thread). Tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The libraries scripts/windows builds for Windows (ICU, Qt) live in a cache
# outside the clone.
if(DEFINED ENV{ORVO_WINDOWS_CACHE})
  set(ORVO_WINDOWS_CACHE $ENV{ORVO_WINDOWS_CACHE})
else()
  set(ORVO_WINDOWS_CACHE /var/cache/orvo-windows)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ORVO_WINDOWS_CACHE}/icu-windows
    ${ORVO_WINDOWS_CACHE}/qt6-windows)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(ORVO_WINE NAMES wine64 wine)
  if(ORVO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVO_WINE})
  endif()
endif()
