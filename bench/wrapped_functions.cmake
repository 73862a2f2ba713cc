# The functions the benchmark's timing wrap (timing.cpp) takes over, and the linker options that
# do it (wrapOptions): read by bench/CMakeLists.txt for the Linux games and by cmake/windows.cmake
# for the Windows one.
# Every function the timing wrap takes over: the name the linker knows it by (mangled for C++; the
# argument of --wrap) beside its name in the game's code. timing.cpp defines __wrap_<linker name>
# for each; restFrame exists in the paced game only, waitForWindowEvent in the game whose waits sleep,
# remakePictures in the game that draws at the window's art scale.
set(wrappedFunctions
    "al_flip_display                    al_flip_display()"
    "al_rest                            al_rest(double)"
    "al_create_display                  al_create_display(int, int)"
    "al_destroy_display                 al_destroy_display(ALLEGRO_DISPLAY*)"
    "al_install_system                  al_install_system(int, int (*)(void (*)(void)))"
    "al_install_audio                   al_install_audio()"
    "al_load_ttf_font                   al_load_ttf_font(const char*, int, int)"
    "al_load_bitmap                     al_load_bitmap(const char*)"
    "al_load_sample                     al_load_sample(const char*)"
    "al_play_sample                     al_play_sample(ALLEGRO_SAMPLE*, float, float, float, ALLEGRO_PLAYMODE, ALLEGRO_SAMPLE_ID*)"
    "al_stop_sample                     al_stop_sample(ALLEGRO_SAMPLE_ID*)"
    "al_restore_default_mixer           al_restore_default_mixer()"
    "al_set_default_voice               al_set_default_voice(ALLEGRO_VOICE*)"
    "_Z11flipDisplayv                   flipDisplay()"
    "_Z9restFramed                      restFrame(double)"
    "_Z18waitForWindowEventd            waitForWindowEvent(double)"
    "_Z14remakePicturesib               remakePictures(int, bool)"
    "_Z8initGamev                       initGame()"
    "_Z14buildCardFacesv                buildCardFaces()"
    "_Z15showTitleScreenv               showTitleScreen()"
    "_Z9pollInputv                      pollInput()"
    "_Z18runMainTableScreenv            runMainTableScreen()"
    "_Z9dealPairsv                      dealPairs()"
    "_Z16gatherDealtCardsv              gatherDealtCards()"
    "_Z10returnDeckv                    returnDeck()"
    "_Z10layOutGridv                    layOutGrid()"
    "_Z9sweepGridv                      sweepGrid()"
    "_Z10showBanneri                    showBanner(int)"
    "_Z10revealPairv                    revealPair()"
    "_Z17runSettingsScreenv             runSettingsScreen()"
    "_Z18fadeOutAndShutDownv            fadeOutAndShutDown()")

# The list above and the wrappers in timing.cpp must name the same functions: a name listed without
# a wrapper fails the link, but a wrapper left out of the list would silently never run.
file(READ ${CMAKE_CURRENT_LIST_DIR}/timing.cpp timingSource)
string(REGEX MATCHALL "__wrap_[A-Za-z0-9_]+" definedWrappers "${timingSource}")
list(REMOVE_DUPLICATES definedWrappers)
set(wrapOptions)
set(listedWrappers)
foreach(entry IN LISTS wrappedFunctions)
    string(REGEX MATCH "^[^ ]+" linkerName "${entry}")
    list(APPEND wrapOptions "LINKER:--wrap=${linkerName}")
    list(APPEND listedWrappers "__wrap_${linkerName}")
endforeach()
foreach(wrapper IN LISTS definedWrappers)
    if(NOT wrapper IN_LIST listedWrappers)
        message(FATAL_ERROR "timing.cpp defines ${wrapper}, which wrappedFunctions does not list")
    endif()
endforeach()
foreach(wrapper IN LISTS listedWrappers)
    if(NOT wrapper IN_LIST definedWrappers)
        message(FATAL_ERROR "wrappedFunctions lists ${wrapper}, which timing.cpp does not define")
    endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/timing.cpp)

