# The Windows edition, made by one cross build: a portable zip and a per-user
# 64-bit installer (NSIS) holding the console, the command orvo, the
# stand-in orvo-register and every library they need beside them (Qt's, its platform and style plugins, the
# compiler's runtime that Qt's libraries were built with). Our own programs
# carry their runtime inside (-static): only Qt's libraries need it.

if(ORVO_BUILD_WINDOW)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
  install(TARGETS orvo-console RUNTIME DESTINATION .)
  install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
    DESTINATION .)
  install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
  install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
  # The compiler's runtime, as scripts/windows/build-qt put it beside Qt's.
  get_target_property(qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
  get_filename_component(qt_bin "${qt_core}" DIRECTORY)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    if(NOT EXISTS "${qt_bin}/${dll}")
      message(FATAL_ERROR "No ${dll} beside Qt's libraries in ${qt_bin}")
    endif()
    install(FILES "${qt_bin}/${dll}" DESTINATION .)
  endforeach()
endif()
if(ORVO_BUILD_CLI)
  install(TARGETS orvo_cli RUNTIME DESTINATION .)
endif()
if(ORVO_BUILD_REGISTER)
  install(TARGETS orvo-register RUNTIME DESTINATION .)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION . RENAME copyright.txt)

set(CPACK_PACKAGE_NAME orvo-console)
set(CPACK_PACKAGE_VENDOR "Orvo console developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME orvo-console-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Orvo Console")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY orvo-console)
set(CPACK_NSIS_DISPLAY_NAME "Orvo Console")
set(CPACK_NSIS_PACKAGE_NAME "Orvo Console ${PROJECT_VERSION}")
set(CPACK_GENERATOR ZIP NSIS)
# The programs go without their debugging information.
set(CPACK_STRIP_FILES TRUE)
# The installer's script is the project's own: per user, no administrator.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
include(CPack)
