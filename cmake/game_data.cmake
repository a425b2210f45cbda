# The game's own data set, written by the generators into data/ beside the programs, so a fresh
# build can be played at once. It is written again only when a generator has changed (the stamp
# file), or when data/ has lost its mark (deleted, say). A data/ folder that the generators did not write
# (someone's own pictures and sounds) is never overwritten: see make_game_data.cmake.
set(GAME_DATA_DIR ${ZANDREL_GAME_DIR}/data)
set(GAME_DATA_STAMP ${CMAKE_CURRENT_BINARY_DIR}/game_data.stamp)
set(GAME_DATA_GENERATORS -DPICTURES=$<TARGET_FILE:make_pictures>)
set(GAME_DATA_DEPENDS make_pictures)
if(TARGET make_sounds)
  list(APPEND GAME_DATA_GENERATORS -DSOUNDS=$<TARGET_FILE:make_sounds>)
  list(APPEND GAME_DATA_DEPENDS make_sounds)
endif()
add_custom_command(
  OUTPUT ${GAME_DATA_STAMP} ${GAME_DATA_DIR}/.generated
  COMMAND ${CMAKE_COMMAND} ${GAME_DATA_GENERATORS} -DDATA_DIR=${GAME_DATA_DIR}
          -DSTAMP=${GAME_DATA_STAMP} -P ${CMAKE_CURRENT_LIST_DIR}/make_game_data.cmake
  DEPENDS ${GAME_DATA_DEPENDS} ${CMAKE_CURRENT_LIST_DIR}/make_game_data.cmake
  COMMENT "Writing the game's data set into ${GAME_DATA_DIR}"
  VERBATIM)
add_custom_target(game_data ALL DEPENDS ${GAME_DATA_STAMP})
add_dependencies(Zandrel game_data)
add_dependencies(ZandrelExclusive game_data)
