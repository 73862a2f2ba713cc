# The release the sources make: the version is project()'s, and CHANGELOG.md's newest entry must
# be that version's; its date is the release's date (GAME_RELEASE_DATE, YYYY-MM-DD, and
# GAME_RELEASE_YEAR), which the metadata, the manual page, the changelog and the Windows
# copyright lines carry. docs/releasing.md says how to cut a release.
set(GAME_CHANGELOG ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GAME_CHANGELOG})
file(READ ${GAME_CHANGELOG} changelogText)
# The first entry with a version: "## [1.2.3] - 2026-12-15" ("## [Unreleased]" comes before it).
string(REGEX MATCH "\n## \\[([0-9]+\\.[0-9]+\\.[0-9]+)\\] - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\n"
       newestEntry "${changelogText}")
if(NOT newestEntry)
    message(FATAL_ERROR "CHANGELOG.md has no release entry \"## [x.y.z] - YYYY-MM-DD\"")
endif()
if(NOT CMAKE_MATCH_1 VERSION_EQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md's newest release is ${CMAKE_MATCH_1}, the project's version "
                        "${PROJECT_VERSION}: give the version its entry (docs/releasing.md)")
endif()
set(GAME_RELEASE_DATE ${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4})
set(GAME_RELEASE_YEAR ${CMAKE_MATCH_2})
