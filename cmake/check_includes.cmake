# Checks every #include of os/, archive/, platform/, stages/format/ and game/ against the layers
# areas described in the README, and fails on the first file that breaks them (every offending
# include is listed).
#
#   cmake -DSOURCE_DIR=<repository> -P cmake/check_includes.cmake
#
# A quoted include is looked up beside the including file, then in the include folders the build
# gives the layers; one in angle brackets in those folders alone. The part of the tree the header
# lives in decides whether it may be used; an angle-bracket include found in none of them is a
# system header, allowed (SDL's to the desktop backend alone).

cmake_minimum_required(VERSION 3.16)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_includes: SOURCE_DIR is not set")
endif()

set(include_roots os/include archive/include platform/include platform/internal
    platform/headless/include platform/desktop/include stages/format game)

# Layers and areas a file belongs to, by where it lives.
function(part_of path out)
  if(path MATCHES "^os/")
    set(part os)
  elseif(path MATCHES "^archive/")
    set(part archive)
  elseif(path MATCHES "^platform/internal/")
    set(part platform_internal)
  elseif(path MATCHES "^platform/headless/")
    set(part headless)
  elseif(path MATCHES "^platform/desktop/")
    set(part desktop)
  elseif(path MATCHES "^platform/")
    set(part platform)
  elseif(path MATCHES "^stages/format/")
    set(part stage_format)
  elseif(path MATCHES "^game/([a-z]+)/")
    set(part ${CMAKE_MATCH_1})
  else()
    set(part unknown)
  endif()
  set(${out} ${part} PARENT_SCOPE)
endfunction()

# What each part may include besides itself.
# The game sees the platform and the level format (cell codes, the stage text's parser), which
# depends on nothing of the project.
set(game_below platform stage_format)  # plus archive/include/archive/file_access.h, below
set(may_os "")
set(may_archive os)
set(may_platform archive os platform_internal)
set(may_platform_internal platform archive os)
set(may_headless platform platform_internal archive os)
set(may_desktop platform platform_internal archive os)
set(may_stage_format "")
set(may_common ${game_below})
set(may_world common ${game_below})
set(play_areas actors pools players play)
foreach(area IN LISTS play_areas)
  set(may_${area} ${play_areas} world common ${game_below})
endforeach()
set(may_front ${play_areas} world common ${game_below})
set(may_app front ${play_areas} world common ${game_below})
set(game_areas common world ${play_areas} front app)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/os/*.h ${SOURCE_DIR}/os/*.cpp
     ${SOURCE_DIR}/archive/*.h ${SOURCE_DIR}/archive/*.cpp
     ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp
     ${SOURCE_DIR}/stages/format/*.h ${SOURCE_DIR}/stages/format/*.cpp
     ${SOURCE_DIR}/game/*.h ${SOURCE_DIR}/game/*.cpp)
list(SORT sources)

set(broken "")
foreach(source IN LISTS sources)
  part_of(${source} from)
  get_filename_component(source_dir ${source} DIRECTORY)
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    # Both forms are read: a header in angle brackets that is one of the project's own is held to
    # the same rules as a quoted one; any other (<vector>, <SDL2/SDL.h>) is a system header.
    if(line MATCHES "include[ \t]*\"([^\"]+)\"")
      set(header ${CMAKE_MATCH_1})
      set(written "\"${header}\"")
      set(roots ${source_dir} ${include_roots})
    elseif(line MATCHES "include[ \t]*<([^>]+)>")
      set(header ${CMAKE_MATCH_1})
      set(written "<${header}>")
      set(roots ${include_roots})  # angle brackets never look beside the including file
    else()
      continue()
    endif()
    set(found "")
    foreach(root IN LISTS roots)
      if(EXISTS ${SOURCE_DIR}/${root}/${header} AND NOT IS_DIRECTORY ${SOURCE_DIR}/${root}/${header})
        set(found ${root}/${header})
        break()
      endif()
    endforeach()
    if(NOT found)
      if(written MATCHES "^<")
        # A system header: SDL is the desktop backend's alone.
        if(header MATCHES "^SDL" AND NOT from STREQUAL "desktop")
          list(APPEND broken "${source}: includes ${written}: SDL belongs to platform/desktop/")
        endif()
      else()
        list(APPEND broken "${source}: includes ${written}, which is in none of the layers' folders")
      endif()
      continue()
    endif()
    part_of(${found} to)
    if(to STREQUAL from)
      continue()
    endif()
    set(allowed ${may_${from}})
    if(from IN_LIST game_areas AND found STREQUAL "archive/include/archive/file_access.h")
      continue()  # the file-access table is the one piece of archive/ the game sees
    endif()
    if(source STREQUAL "game/app/main.cpp" AND to STREQUAL "desktop")
      continue()  # the programs' entry chooses their backend
    endif()
    if(NOT to IN_LIST allowed)
      list(APPEND broken "${source}: includes ${written}: ${from} may not use ${to}")
    endif()
  endforeach()
endforeach()

if(broken)
  foreach(line IN LISTS broken)
    message(NOTICE "${line}")
  endforeach()
  list(LENGTH broken count)
  message(FATAL_ERROR "${count} includes break the layers or the game's areas (see the README)")
endif()
list(LENGTH sources count)
message(STATUS "check_includes: ${count} files follow the layers and the areas")
