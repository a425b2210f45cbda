# The level files: stages/legend.txt and one stages/stage_NNN.txt per stage table, compiled into
# constant tables by stagec at build time. A malformed file fails the build with its file, line
# and column.

# The parser and the cell codes' names (format/) are shared by the game, stagec and stagegen; the
# stage inventory (what each table holds) by stagegen and the level tests, and its rows are the
# list of tables, with their widths, that stagec expects.
add_library(zandrel_stage_format STATIC ${CMAKE_CURRENT_SOURCE_DIR}/stages/format/stage_format.cpp
                                        ${CMAKE_CURRENT_SOURCE_DIR}/stages/format/cell_codes.cpp
                                        ${CMAKE_CURRENT_SOURCE_DIR}/stages/format/stage_inventory.cpp)
target_include_directories(zandrel_stage_format PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/stages/format)

add_executable(stagec ${CMAKE_CURRENT_SOURCE_DIR}/stages/stagec.cpp)
target_link_libraries(stagec PRIVATE zandrel_stage_format)

file(GLOB STAGE_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/stages/stage_*.txt)
set(STAGE_LEGEND ${CMAKE_CURRENT_SOURCE_DIR}/stages/legend.txt)
set(STAGE_TABLES_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/stage_tables.cpp)
add_custom_command(
  OUTPUT ${STAGE_TABLES_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND stagec ${STAGE_LEGEND} ${STAGE_TABLES_SOURCE} ${STAGE_FILES}
  DEPENDS stagec ${STAGE_LEGEND} ${STAGE_FILES}
  COMMENT "Compiling the level files"
  VERBATIM)
target_sources(zandrel_game PRIVATE ${STAGE_TABLES_SOURCE})
# The game names its cells with the level files' codes; whatever links it (the tests among them)
# can also read level files with the parser.
target_link_libraries(zandrel_game PUBLIC zandrel_stage_format)

# stagegen writes the level files from its stage descriptions. It is built with the rest but run
# only by hand (stagegen stages/legend.txt stages); its output is committed, and stagegen_test
# checks that the committed files are exactly what it writes.
add_executable(stagegen ${CMAKE_CURRENT_SOURCE_DIR}/tools/stagegen/stagegen.cpp
                        ${CMAKE_CURRENT_SOURCE_DIR}/tools/stagegen/recipes.cpp)
target_link_libraries(stagegen PRIVATE zandrel_stage_format)
