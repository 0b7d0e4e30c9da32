# The layering test: every `#include "folder/..."` in src/ must point to the including file's
# own rank or to an earlier one in src/layers.txt (a rank is a line of it; several lines may
# form one library), a library marked "!" includes only itself, and every source file lies in a
# listed folder. Lists every offender and fails when there is one.
#
#   cmake -DSOURCE_DIR=<repo>/src -P cmake/CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR (the src folder) is not set")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/TarnwickLayers.cmake)
tarnwick_read_layers(${SOURCE_DIR}/layers.txt)

# Folder -> library.
foreach(layer IN LISTS TARNWICK_LAYERS)
    foreach(folder IN LISTS TARNWICK_LAYER_${layer}_FOLDERS)
        string(MAKE_C_IDENTIFIER "${folder}" key)
        set(layer_of_${key} ${layer})
    endforeach()
endforeach()

file(GLOB_RECURSE files ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
set(offenders)
set(checked 0)
foreach(file IN LISTS files)
    file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
    tarnwick_folder_of(${relative} folder)
    if(NOT folder)
        list(APPEND offenders "${relative}: lies in no folder of layers.txt")
        continue()
    endif()
    string(MAKE_C_IDENTIFIER "${folder}" key)
    set(layer ${layer_of_${key}})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" target "${line}")
        tarnwick_folder_of(${target} target_folder)
        if(NOT target_folder)
            continue() # not one of our areas (a generated or third-party header)
        endif()
        math(EXPR checked "${checked} + 1")
        if(target_folder STREQUAL folder)
            continue()
        endif()
        string(MAKE_C_IDENTIFIER "${target_folder}" target_key)
        set(target_layer ${layer_of_${target_key}})
        if(TARNWICK_LAYER_${layer}_ALONE AND NOT target_layer STREQUAL layer)
            list(APPEND offenders
                "${relative}: includes \"${target}\" (${target_layer}), but ${layer} stands alone")
        elseif(TARNWICK_RANK_${target_key} GREATER TARNWICK_RANK_${key})
            list(APPEND offenders
                "${relative}: includes \"${target}\" (${target_folder}), a rank above ${folder}")
        endif()
    endforeach()
endforeach()

list(LENGTH files file_count)
if(offenders)
    list(LENGTH offenders count)
    list(JOIN offenders "\n  " text)
    message(FATAL_ERROR "${count} include(s) against the layer order of ${SOURCE_DIR}/layers.txt:\n  ${text}")
endif()
message(STATUS "Layering holds: ${file_count} files, ${checked} includes between our folders")
