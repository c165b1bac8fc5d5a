# Warnings are errors in our own code; third-party headers come in as system includes.
function(pexilo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
endfunction()

# Sets the build flavour of a target: 1 compiles in development-only diagnostics.
function(pexilo_flavour target dev)
    if(dev)
        target_compile_definitions(${target} PUBLIC PEXILO_DEV_BUILD=1)
    else()
        target_compile_definitions(${target} PUBLIC PEXILO_DEV_BUILD=0)
    endif()
endfunction()
