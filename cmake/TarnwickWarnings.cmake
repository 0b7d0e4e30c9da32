# Applies the project's warning set to a target. Third-party headers come in as SYSTEM
# includes through their imported targets, so they never trip these.
function(tarnwick_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
        -Wimplicit-fallthrough)
    if(TARNWICK_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# The project's libraries are built without Qt's implicit ASCII conversions or keywords.
function(tarnwick_qt_strict target)
    target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
endfunction()
