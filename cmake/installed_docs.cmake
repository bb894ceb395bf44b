# Makes the documents as they are installed: cmake -DSOURCE_DIR=... -DOUTPUT_DIR=... -DGZIP=... -P installed_docs.cmake.
# The README's links name files by their place in the source tree (docs/language.md); installed, every
# document stands in one folder, so the links lose their folder. The man pages and the changelog are
# compressed as Debian installs them: gzip at its best, without a name or time stamp, so the bytes
# depend on the text alone.
file(MAKE_DIRECTORY ${OUTPUT_DIR})

file(READ ${SOURCE_DIR}/README.md readme)
string(REPLACE "](docs/" "](" readme "${readme}")
file(WRITE ${OUTPUT_DIR}/README.md "${readme}")

function(compress input output)
  execute_process(COMMAND ${GZIP} -9 -n -c ${input} OUTPUT_FILE ${output} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${input}")
  endif()
endfunction()

compress(${SOURCE_DIR}/cmake/debian/changelog ${OUTPUT_DIR}/changelog.gz)
foreach(page foliobuild folioread folioview)
  compress(${SOURCE_DIR}/docs/man/${page}.1 ${OUTPUT_DIR}/${page}.1.gz)
endforeach()
