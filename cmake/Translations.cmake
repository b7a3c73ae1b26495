# Pathwick's translations: translations/pathwick_<language>.ts, written by translators and kept
# up to date with the source texts by `make translations` (lupdate), turned into .qm files by
# every build (lrelease) and installed under share/pathwick/translations. The build puts them
# into share/pathwick/translations of the build folder, beside src/ where the program is, so
# that the program finds them there as it does under an install prefix.

# Qt Linguist's tools of Qt 6 (Debian's qt6-l10n-tools), not the /usr/bin wrappers that may pick
# another Qt's.
set(pathwick_qt_bin ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
find_program(PATHWICK_LUPDATE lupdate HINTS ${pathwick_qt_bin} NO_DEFAULT_PATH REQUIRED)
find_program(PATHWICK_LRELEASE lrelease HINTS ${pathwick_qt_bin} NO_DEFAULT_PATH REQUIRED)

file(GLOB PATHWICK_TS_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/translations/pathwick_*.ts)
set(PATHWICK_QM_DIR ${PROJECT_BINARY_DIR}/share/pathwick/translations)
set(qm_files "")
foreach(ts IN LISTS PATHWICK_TS_FILES)
  get_filename_component(stem ${ts} NAME_WE)
  set(qm ${PATHWICK_QM_DIR}/${stem}.qm)
  add_custom_command(OUTPUT ${qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PATHWICK_QM_DIR}
    COMMAND ${PATHWICK_LRELEASE} -silent ${ts} -qm ${qm}
    DEPENDS ${ts}
    COMMENT "Compiling ${stem}.ts"
    VERBATIM)
  list(APPEND qm_files ${qm})
endforeach()
add_custom_target(pathwick_translations ALL DEPENDS ${qm_files})
install(FILES ${qm_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/pathwick/translations)

# `make translations`: every source text of src/ into each .ts, new ones unfinished, the ones no
# longer in the code dropped. Then translate the new entries (Qt Linguist, or any editor).
add_custom_target(translations
  COMMAND ${PATHWICK_LUPDATE} -silent -recursive -no-obsolete -locations none
          ${PROJECT_SOURCE_DIR}/src -ts ${PATHWICK_TS_FILES}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Updating translations/*.ts from the source texts"
  VERBATIM)
