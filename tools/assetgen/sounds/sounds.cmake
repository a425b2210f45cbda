# The game's own sounds: effects and voices as WAV, music as MP3 encoded with LAME.
#   zandrel_soundgen  the synthesis and the list of files (tests use it too)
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

# The tests that check the generated set and decode its music.
foreach(sound_test IN ITEMS platform_music_loop_test game_sounds_test)
  if(TARGET ${sound_test})
    target_link_libraries(${sound_test} PRIVATE zandrel_soundgen)
  endif()
endforeach()
if(TARGET game_sounds_test)
  target_compile_definitions(game_sounds_test PRIVATE MAKE_SOUNDS_TOOL="$<TARGET_FILE:make_sounds>")
  add_dependencies(game_sounds_test make_sounds)
endif()
