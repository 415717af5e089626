# Install rules and the three Debian packages, made by one build:
# orvo-console (the window, its menu entry, icons and AppStream metainfo),
# orvo-cli (the command orvo, its manual page and bash completion; no Qt)
# and orvo-register (the stand-in register, its manual page and bash
# completion; no Qt). Each ships the project's copyright file. Only
# programs and their desktop integration are installed: the libraries are
# static and the tests are for the build tree.
include(GNUInstallDirs)

# The version's date: the AppStream release and the manual pages show it.
set(ORVO_RELEASE_DATE "2026-12-15")

# Debian keeps manual pages and changelogs compressed, with no time stamp in
# the gzip header. Configures source into the build folder as name, makes
# name.gz and installs that to destination for component.
set(ORVO_PACKAGE_DOCS "")
function(orvo_install_compressed source name destination component)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/package-docs/${component}/${name})
  configure_file(${source} ${file} @ONLY)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip -9nkf ${name}
    DEPENDS ${file}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/package-docs/${component})
  install(FILES ${file}.gz DESTINATION ${destination} COMPONENT ${component})
  set(ORVO_PACKAGE_DOCS ${ORVO_PACKAGE_DOCS} ${file}.gz PARENT_SCOPE)
endfunction()

if(ORVO_BUILD_WINDOW)
  # AppStream takes only web addresses for screenshots, and the project has
  # no public home yet: whoever publishes it passes the picture's real address.
  set(ORVO_SCREENSHOT_URL "https://orvo-console.example/docs/window.png"
    CACHE STRING "Web address of docs/window.png for the AppStream metainfo")

  set(ORVO_APPSTREAM_ID io.github.orvo_console)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${ORVO_APPSTREAM_ID}.metainfo.xml.in
    ${CMAKE_CURRENT_BINARY_DIR}/${ORVO_APPSTREAM_ID}.metainfo.xml @ONLY)

  install(TARGETS orvo-console RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT console)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/orvo-console.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT console)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${ORVO_APPSTREAM_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT console)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/orvo-console.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT console)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/orvo-console-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME orvo-console.png COMPONENT console)
  endforeach()
  orvo_install_compressed(${CMAKE_CURRENT_LIST_DIR}/orvo-console.1.in orvo-console.1
    ${CMAKE_INSTALL_MANDIR}/man1 console)
  orvo_install_compressed(${CMAKE_CURRENT_LIST_DIR}/changelog.in changelog
    ${CMAKE_INSTALL_DATAROOTDIR}/doc/orvo-console console)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/orvo-console COMPONENT console)
  list(APPEND CPACK_COMPONENTS_ALL console)
endif()

if(ORVO_BUILD_CLI)
  install(TARGETS orvo_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
  orvo_install_compressed(${CMAKE_CURRENT_LIST_DIR}/cli/orvo.1.in orvo.1
    ${CMAKE_INSTALL_MANDIR}/man1 cli)
  orvo_install_compressed(${CMAKE_CURRENT_LIST_DIR}/changelog.in changelog
    ${CMAKE_INSTALL_DATAROOTDIR}/doc/orvo-cli cli)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/orvo-cli COMPONENT cli)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/cli/orvo.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME orvo COMPONENT cli)
  list(APPEND CPACK_COMPONENTS_ALL cli)
endif()

if(ORVO_BUILD_REGISTER)
  install(TARGETS orvo-register RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT register)
  orvo_install_compressed(${CMAKE_CURRENT_LIST_DIR}/register/orvo-register.1.in orvo-register.1
    ${CMAKE_INSTALL_MANDIR}/man1 register)
  orvo_install_compressed(${CMAKE_CURRENT_LIST_DIR}/changelog.in changelog
    ${CMAKE_INSTALL_DATAROOTDIR}/doc/orvo-register register)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/orvo-register COMPONENT register)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/register/orvo-register.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME orvo-register COMPONENT register)
  list(APPEND CPACK_COMPONENTS_ALL register)
endif()

add_custom_target(orvo_package_docs ALL DEPENDS ${ORVO_PACKAGE_DOCS})

set(CPACK_PACKAGE_NAME orvo-console)
set(CPACK_PACKAGE_VENDOR "Orvo console developers")
set(CPACK_PACKAGE_CONTACT "Orvo console developers <orvo-console@example.org>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The packages come from one build, named after the first.
set(CPACK_DEBIAN_PACKAGE_SOURCE orvo-console)

# Each package's first description line is its summary.
set(CPACK_DEBIAN_CONSOLE_PACKAGE_NAME orvo-console)
set(CPACK_DEBIAN_CONSOLE_DESCRIPTION
  "test console for the web API of an Orvo fiscal cash register
A desktop program for integrators who connect software to an Orvo fiscal
cash register on the local network. Type the register's address, port and
web-API key, press one of ten buttons (check state, catalog, items, taxes,
cashiers, shifts, the cheques or sales of one shift, one transaction, a sale
with a text to print) and read the register's answer as text. A refusal with
a numeric error code is explained in Russian.")
# The window asks for FreeSans by name; dpkg-shlibdeps cannot see that.
set(CPACK_DEBIAN_CONSOLE_PACKAGE_DEPENDS "fonts-freefont-ttf")
# On a Wayland desktop the window then runs as a native client, which scales
# it again when it moves to a monitor of another resolution.
set(CPACK_DEBIAN_CONSOLE_PACKAGE_RECOMMENDS "qt6-wayland")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME orvo-cli)
set(CPACK_DEBIAN_CLI_DESCRIPTION
  "command-line client for the web API of an Orvo fiscal cash register
The command orvo sends one request to an Orvo fiscal cash register on the
local network (check state, a table, the cheques or sales of one shift, one
transaction, a sale with a text to print) and prints the answer. A refusal
with a numeric error code is explained in Russian, and the exit status tells
scripts a success from a refusal or a failure. For scripts, monitoring and
machines without a desktop: it needs no Qt.")
set(CPACK_DEBIAN_REGISTER_PACKAGE_NAME orvo-register)
set(CPACK_DEBIAN_REGISTER_DESCRIPTION
  "stand-in for an Orvo fiscal cash register, for tests without one
The program orvo-register answers the web API of an Orvo fiscal cash
register on this machine: the key check, small example tables, a sale
recorded in memory, the register's refusals with their numeric codes, and
on request its faults (delays, silence, reset or cut connections, chunked
or dripping answers, other charsets). Recorded answers of a real register
can be served in place of the examples. For trying the console or orvo,
and for test suites, without a register: it needs no Qt.")
include(CPack)
