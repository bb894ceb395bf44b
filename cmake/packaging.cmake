# Install rules, the Debian package, and the tests that install and unpack them.
include(GNUInstallDirs)

# The package is called after the project, so its documents go to share/doc/folio/.
set(FOLIO_PACKAGE_NAME ${PROJECT_NAME})
set(FOLIO_PACKAGE_VERSION ${PROJECT_VERSION})

if(WIN32)
  # The ZIP for Windows: the programs at its top, the manual pages as HTML
  # (made with mandoc), the README and the language reference, and the
  # example in examples/.
  set(FOLIO_BINDIR .)
  find_program(MANDOC mandoc REQUIRED)
  function(folio_install_man_page program)
    set(html ${PROJECT_BINARY_DIR}/man/${program}.html)
    add_custom_command(OUTPUT ${html} COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                       COMMAND ${MANDOC} -Thtml ${PROJECT_SOURCE_DIR}/docs/man/${program}.1 > ${html}
                       DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${program}.1 VERBATIM)
    add_custom_target(man_page_html_${program} ALL DEPENDS ${html})
    install(FILES ${html} DESTINATION man)
  endfunction()
  install(FILES README.md docs/language.md DESTINATION .)
  install(FILES examples/tour.txt examples/art.pdb DESTINATION examples)
else()
  # The documents as they are installed (cmake/installed_docs.cmake): the
  # README with links to the files beside it, and the man pages and the
  # changelog compressed.
  find_program(GZIP gzip REQUIRED)
  set(FOLIO_INSTALLED_DOCS ${CMAKE_BINARY_DIR}/installed-docs)
  set(FOLIO_INSTALLED_DOC_FILES ${FOLIO_INSTALLED_DOCS}/README.md ${FOLIO_INSTALLED_DOCS}/changelog.gz)
  set(FOLIO_DOC_SOURCES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
  foreach(page foliobuild folioread folioview)
    list(APPEND FOLIO_INSTALLED_DOC_FILES ${FOLIO_INSTALLED_DOCS}/${page}.1.gz)
    list(APPEND FOLIO_DOC_SOURCES ${PROJECT_SOURCE_DIR}/docs/man/${page}.1)
  endforeach()
  add_custom_command(
    OUTPUT ${FOLIO_INSTALLED_DOC_FILES}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT_DIR=${FOLIO_INSTALLED_DOCS} -DGZIP=${GZIP}
            -P ${PROJECT_SOURCE_DIR}/cmake/installed_docs.cmake
    DEPENDS ${FOLIO_DOC_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/installed_docs.cmake
    COMMENT "Making the installed README, man pages and changelog")
  add_custom_target(folio_installed_docs ALL DEPENDS ${FOLIO_INSTALLED_DOC_FILES})

  set(FOLIO_BINDIR ${CMAKE_INSTALL_BINDIR})
  function(folio_install_man_page program)
    install(FILES ${FOLIO_INSTALLED_DOCS}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endfunction()
  # The copyright file holds the licence as Debian writes it (the MIT licence is Debian's "Expat").
  install(FILES ${FOLIO_INSTALLED_DOCS}/README.md ${FOLIO_INSTALLED_DOCS}/changelog.gz cmake/debian/copyright
                docs/language.md docs/performance.md docs/fuzzing.md docs/folioview-tour.png docs/playground.png
                examples/tour.txt examples/art.pdb
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(TARGETS foliobuild folioread RUNTIME DESTINATION ${FOLIO_BINDIR})
folio_install_man_page(foliobuild)
folio_install_man_page(folioread)

# folioview comes from its own folder; whether it is there is known only once
# every subdirectory has been read, so its rules wait for the end of this one.
function(folio_install_viewer)
  if(TARGET folioview)
    install(TARGETS folioview RUNTIME DESTINATION ${FOLIO_BINDIR})
    if(TARGET folioview-serve)
      # Not a command of its own: folioview runs it for --serve, from libexec/folio beside its bin.
      install(TARGETS folioview-serve RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/folio)
      # The checks of the installed files then insist that --serve runs it.
      foreach(check install_check package_check)
        if(TEST ${check})
          set_tests_properties(${check} PROPERTIES ENVIRONMENT FOLIO_EXPECT_SERVER=1)
        endif()
      endforeach()
    endif()
    folio_install_man_page(folioview)
    if(FOLIO_TESTS)
      add_test(NAME man_page_folioview
               COMMAND sh ${PROJECT_SOURCE_DIR}/docs/check_man_page.sh
                       ${PROJECT_SOURCE_DIR}/docs/man/folioview.1 ${CMAKE_CROSSCOMPILING_EMULATOR}
                       $<TARGET_FILE:folioview>)
    endif()
  elseif(FOLIO_TESTS)
    # Without the program only the page itself is checked.
    add_test(NAME man_page_folioview
             COMMAND sh ${PROJECT_SOURCE_DIR}/docs/check_man_page.sh ${PROJECT_SOURCE_DIR}/docs/man/folioview.1)
  endif()
endfunction()
cmake_language(DEFER CALL folio_install_viewer)

set(CPACK_PACKAGE_NAME ${FOLIO_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${FOLIO_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "Folio maintainers")
set(CPACK_PACKAGE_CONTACT "Folio maintainers <folio-maintainers@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compiler, lister and previewer of Vornel folio databases")
# Lines of the long description stay within 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION "foliobuild compiles a Vornel folio source (a plain-text file of screen
objects, their fields and texts) into the Palm OS PDB database that the
Vornel viewer opens on a 3Com Palm handheld. folioread lists such a database
back into a source that foliobuild compiles again. folioview draws every
page of a folio as one HTML file. Manual pages and a reference of the folio
language are included.")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${FOLIO_PACKAGE_NAME}-${FOLIO_PACKAGE_VERSION}-windows-x64)
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)

# A cross build's programs cannot run from the shell scripts that check the
# installed files and the Debian package, so a cross build skips both.
if(FOLIO_TESTS AND NOT CMAKE_CROSSCOMPILING)
  # The installed programs run the example and the installed pages render.
  add_test(NAME install_check
           COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/check_install.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}/examples)
  # The package is built and unpacked, never installed. It carries the release build only.
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    add_test(NAME package_check
             COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/check_package.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}/examples)
  endif()
endif()
if(CMAKE_CROSSCOMPILING)
  folio_skipped_test(install_check "a cross build's installed programs cannot run from the shell script")
  if(WIN32)
    folio_skipped_test(package_check "the ZIP is checked by scripts/check_windows_package.sh, beside the Linux build")
  else()
    folio_skipped_test(package_check "a cross build's packaged programs cannot run from the shell script")
  endif()
endif()
