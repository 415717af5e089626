# Libraries that are headers only (CLI11, Boost's Asio and Beast): the
# distribution's serve every target system. A cross build's find root leaves
# /usr/include out, and that folder may not come on the include path whole:
# each library's own folder comes in alone, through a link.
function(orvo_distribution_headers target folder)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/distribution-headers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK /usr/include/${folder} ${root}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} INTERFACE ${root})
endfunction()
