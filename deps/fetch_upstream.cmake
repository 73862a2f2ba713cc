# Makes a library's archive again from its upstream repository, as the offline copies were made:
# the tree at the given commit, less the excluded paths, as a tar with one top folder, gzip -n -9.
# Run with cmake -P; the caller checks the SHA-256 of the result.
#   -DREPOSITORY=... -DCOMMIT=... -DTOP=<top folder> -DEXCLUDED=<a;b> -DOUTPUT=<archive path>
foreach(required REPOSITORY COMMIT TOP OUTPUT)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "fetch_upstream.cmake needs -D${required}=...")
    endif()
endforeach()
find_program(GIT git REQUIRED)
find_program(GZIP gzip REQUIRED)
find_program(SH sh REQUIRED)

get_filename_component(outputDir "${OUTPUT}" DIRECTORY)
set(clone "${outputDir}/${TOP}.git")
file(REMOVE_RECURSE "${clone}")
file(MAKE_DIRECTORY "${clone}")
execute_process(COMMAND ${GIT} init --quiet --bare "${clone}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${GIT} --git-dir=${clone} fetch --quiet --depth 1 "${REPOSITORY}" "${COMMIT}"
                COMMAND_ERROR_IS_FATAL ANY)

set(pathspecs .)
foreach(path IN LISTS EXCLUDED)
    list(APPEND pathspecs ":(exclude)${path}")
endforeach()
execute_process(
    COMMAND ${GIT} --git-dir=${clone} archive --format=tar --prefix=${TOP}/ ${COMMIT} -- ${pathspecs}
    COMMAND ${GZIP} -n -9
    OUTPUT_FILE "${OUTPUT}.part"
    COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
file(REMOVE_RECURSE "${clone}")
