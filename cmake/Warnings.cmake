# Warnings are set per target, so a consumer of the library never inherits
# them. ORVO_WERROR turns them into errors: the test command switches it on,
# a user's build keeps it off so a newer compiler's new warning stops nobody.
option(ORVO_WERROR "Treat compiler warnings as errors" OFF)

function(orvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion)
  if(ORVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
