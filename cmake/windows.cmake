# What the Windows build adds to the programs: the manifest that makes their
# code page UTF-8 (file names, arguments and messages as on Linux).
enable_language(RC)
foreach(program foliobuild folioread folioview)
  if(TARGET ${program})
    target_sources(${program} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/windows/folio.rc)
  endif()
endforeach()
set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/windows/folio.rc PROPERTIES
  OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/windows/folio.manifest)
