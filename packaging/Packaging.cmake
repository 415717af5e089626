# Install rules and the Debian package of the console. Only the program and
# its desktop integration are installed: the libraries are static and the
# tests are for the build tree.
include(GNUInstallDirs)

# AppStream takes only web addresses for screenshots, and the project has no
# public home yet: whoever publishes it passes the picture's real address.
set(ORVO_SCREENSHOT_URL "https://orvo-console.example/docs/window.png"
  CACHE STRING "Web address of docs/window.png for the AppStream metainfo")

set(ORVO_APPSTREAM_ID io.github.orvo_console)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${ORVO_APPSTREAM_ID}.metainfo.xml.in
  ${CMAKE_CURRENT_BINARY_DIR}/${ORVO_APPSTREAM_ID}.metainfo.xml @ONLY)

install(TARGETS orvo-console RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/orvo-console.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${ORVO_APPSTREAM_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/orvo-console.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/orvo-console-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME orvo-console.png)
endforeach()

set(CPACK_PACKAGE_NAME orvo-console)
set(CPACK_PACKAGE_VENDOR "Orvo console developers")
set(CPACK_PACKAGE_CONTACT "Orvo console developers <orvo-console@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "test console for the web API of an Orvo fiscal cash register")
set(CPACK_PACKAGE_DESCRIPTION
  "A desktop program for integrators who connect software to an Orvo fiscal
cash register on the local network. Type the register's address, port and
web-API key, press one of ten buttons (check state, catalog, items, taxes,
cashiers, shifts, the cheques or sales of one shift, one transaction, a sale
with a text to print) and read the register's answer as text. A refusal with
a numeric error code is explained in Russian.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window asks for FreeSans by name; dpkg-shlibdeps cannot see that.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-freefont-ttf")
include(CPack)

option(ORVO_BUILD_SCREENSHOT "Build the program that pictures the window for the README" OFF)
if(ORVO_BUILD_SCREENSHOT)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/screenshot
    ${CMAKE_CURRENT_BINARY_DIR}/screenshot)
endif()
