# The Windows game timed for the benchmark (bench/windows.sh): its real main and library with the
# timing wrap, against Allegro pre-linked into one object, so that the wrap times the game's calls
# to the library and not the library's calls among its own parts. Not built by default.
include(${CMAKE_CURRENT_LIST_DIR}/wrapped_functions.cmake)
add_executable(magiczne-pary-timed EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/src/app/main.cpp
               ${CMAKE_CURRENT_LIST_DIR}/timing.cpp)
target_link_libraries(magiczne-pary-timed PRIVATE game allegro_prelinked)
target_link_options(magiczne-pary-timed PRIVATE ${wrapOptions})
add_dependencies(magiczne-pary-timed allegro_prelinked_object game_data)
