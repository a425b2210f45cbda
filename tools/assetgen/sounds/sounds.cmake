# The game's own sounds: effects and voices as WAV, music as MP3 encoded with LAME.
#   zandrel_soundgen  the synthesis, the MP3 encoding and the list of files
#   make_sounds       writes them into the data folder given as its argument (se/, voice/, bgm/)
pkg_check_modules(LAME REQUIRED IMPORTED_TARGET lame)

set(ZANDREL_SOUNDGEN_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(zandrel_soundgen STATIC ${ZANDREL_SOUNDGEN_DIR}/synth.cpp
            ${ZANDREL_SOUNDGEN_DIR}/music.cpp ${ZANDREL_SOUNDGEN_DIR}/mp3_encode.cpp
            ${ZANDREL_SOUNDGEN_DIR}/game_sounds.cpp)
target_include_directories(zandrel_soundgen PUBLIC ${ZANDREL_SOUNDGEN_DIR})
target_link_libraries(zandrel_soundgen PUBLIC zandrel_testdata PRIVATE PkgConfig::LAME)

add_executable(make_sounds ${ZANDREL_SOUNDGEN_DIR}/make_sounds.cpp)
target_link_libraries(make_sounds PRIVATE zandrel_soundgen)

# The decoding of music encoded as the game's is, and the generated set run as the build runs it.
# Included after the tests' folder, so that their targets exist here.
if(TARGET platform_music_loop_test)
  target_link_libraries(platform_music_loop_test PRIVATE zandrel_soundgen)
endif()
if(TARGET game_sounds_test)
  target_compile_definitions(game_sounds_test PRIVATE MAKE_SOUNDS_TOOL="$<TARGET_FILE:make_sounds>")
  add_dependencies(game_sounds_test make_sounds)
endif()
# The mix of a busy fight is measured on the generated set.
if(TARGET fight_mix_test)
  target_link_libraries(fight_mix_test PRIVATE zandrel_soundgen)
endif()
# The pictures' tests load the whole generated set at start-up, sounds included.
if(TARGET game_data_test)
  target_compile_definitions(game_data_test PRIVATE MAKE_SOUNDS_TOOL="$<TARGET_FILE:make_sounds>")
  add_dependencies(game_data_test make_sounds)
endif()
