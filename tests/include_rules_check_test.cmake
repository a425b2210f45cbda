# The include check (cmake/check_includes.cmake) on a small tree made here: each case is one file
# with one include, which the check must report when the layers or the areas forbid it and leave
# alone when they allow it; the tree of allowed cases alone must pass.
#
#   cmake -DCHECK=<check_includes.cmake> -DWORK_DIR=<scratch> -P include_rules_check_test.cmake

cmake_minimum_required(VERSION 3.16)

# The headers the cases include, one in each place a header can live.
set(headers
    os/include/os/services.h archive/include/archive/archive.h
    archive/include/archive/file_access.h platform/include/platform/platform.h
    platform/internal/platform/internal.h platform/headless/include/platform/headless.h
    platform/desktop/include/platform/desktop.h
    game/common/c.h game/world/w.h game/actors/a.h game/pools/p.h game/players/pl.h
    game/play/pa.h game/front/f.h game/app/ap.h stages/format/cell_codes.h)

# file | included header ("" quoted, <> system) | what the check must say (empty: allowed)
set(cases
    "game/actors/case.cpp|\"front/f.h\"|actors may not use front"
    "game/pools/case.cpp|\"app/ap.h\"|pools may not use app"
    "game/players/case.cpp|\"play/pa.h\"|"
    "game/play/case.cpp|\"actors/a.h\"|"
    "game/play/case2.cpp|\"pools/p.h\"|"
    "game/world/case.cpp|\"play/pa.h\"|world may not use play"
    "game/world/case2.cpp|\"common/c.h\"|"
    "game/world/case3.cpp|\"platform/platform.h\"|"
    "game/common/case.cpp|\"world/w.h\"|common may not use world"
    "game/front/case.cpp|\"play/pa.h\"|"
    "game/front/case2.cpp|\"world/w.h\"|"
    "game/front/case3.cpp|\"app/ap.h\"|front may not use app"
    "game/app/case.cpp|\"front/f.h\"|"
    "game/play/case3.cpp|\"platform/internal.h\"|play may not use platform_internal"
    "game/play/case4.cpp|\"archive/file_access.h\"|"
    "game/play/case5.cpp|\"archive/archive.h\"|play may not use archive"
    "game/app/main.cpp|\"platform/desktop.h\"|"
    "game/app/case2.cpp|\"platform/desktop.h\"|app may not use desktop"
    "game/front/case4.cpp|\"platform/headless.h\"|front may not use headless"
    "game/play/case6.cpp|<SDL.h>|SDL belongs to platform/desktop/"
    "platform/case.cpp|<SDL2/SDL.h>|SDL belongs to platform/desktop/"
    "platform/desktop/case.cpp|<SDL.h>|"
    "platform/case2.cpp|\"platform/internal.h\"|"
    "platform/case3.cpp|\"archive/file_access.h\"|"
    "platform/case4.cpp|\"front/f.h\"|platform may not use front"
    "platform/headless/case.cpp|\"platform/desktop.h\"|headless may not use desktop"
    "archive/case.cpp|\"os/services.h\"|"
    "archive/case2.cpp|\"platform/platform.h\"|archive may not use platform"
    "os/case.cpp|\"archive/archive.h\"|os may not use archive"
    "game/play/case7.cpp|\"nowhere.h\"|in none of the layers' folders"
    "game/play/case8.cpp|\"cell_codes.h\"|"
    "game/world/case4.cpp|\"cell_codes.h\"|"
    "stages/format/case.cpp|\"platform/platform.h\"|stage_format may not use platform"
    "stages/format/case2.cpp|\"play/pa.h\"|stage_format may not use play"
    "platform/case5.cpp|\"cell_codes.h\"|platform may not use stage_format"
    # Angle brackets: the project's own headers follow the same rules, system headers stay allowed.
    "game/play/case9.cpp|<front/f.h>|play may not use front"
    "game/actors/case2.cpp|<app/ap.h>|actors may not use app"
    "archive/case3.cpp|<platform/platform.h>|archive may not use platform"
    "game/front/case5.cpp|<play/pa.h>|"
    "game/play/case10.cpp|<platform/platform.h>|"
    "game/play/case11.cpp|<vector>|"
    "platform/desktop/case2.cpp|<SDL2/SDL.h>|"
    "game/world/case5.cpp|<cstdint>|")

# Sets path, header and says (empty for an allowed include) from one row of the cases.
macro(parse_case case)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 path)
  list(GET fields 1 header)
  list(LENGTH fields count)
  set(says "")
  if(count GREATER 2)
    list(GET fields 2 says)
  endif()
endmacro()

function(make_tree dir with_forbidden)
  file(REMOVE_RECURSE ${dir})
  foreach(header IN LISTS headers)
    file(WRITE ${dir}/${header} "#pragma once\n")
  endforeach()
  foreach(case IN LISTS cases)
    parse_case("${case}")
    if(with_forbidden OR says STREQUAL "")
      file(WRITE ${dir}/${path} "// a case\n#include ${header}\n")
    endif()
  endforeach()
endfunction()

function(run_check dir out_result out_output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir} -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

set(failures "")

make_tree(${WORK_DIR}/every_case TRUE)
run_check(${WORK_DIR}/every_case result output)
if(result EQUAL 0)
  list(APPEND failures "the tree with forbidden includes passed the check")
endif()
foreach(case IN LISTS cases)
  parse_case("${case}")
  string(FIND "${output}" "${path}: includes ${header}" at)
  if(says STREQUAL "")
    if(NOT at EQUAL -1)
      list(APPEND failures "${path} including ${header} is allowed but was reported")
    endif()
  else()
    string(FIND "${output}" "${path}: includes ${header}: ${says}" at_said)
    string(FIND "${output}" "${path}: includes ${header}, which is ${says}" at_missing)
    if(at_said EQUAL -1 AND at_missing EQUAL -1)
      list(APPEND failures "${path} including ${header} was not reported as \"${says}\"")
    endif()
  endif()
endforeach()

make_tree(${WORK_DIR}/allowed_cases FALSE)
run_check(${WORK_DIR}/allowed_cases result allowed_output)
if(NOT result EQUAL 0)
  list(APPEND failures "the tree of allowed includes failed the check:\n${allowed_output}")
endif()

if(failures)
  foreach(failure IN LISTS failures)
    message(NOTICE "${failure}")
  endforeach()
  message(FATAL_ERROR "The include check does not follow the rules; its report was:\n${output}")
endif()
