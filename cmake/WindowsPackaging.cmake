# The Windows program and what players download: gravenhull.exe as a GUI
# program with its icon, manifest and version information; the program
# folder staged as players get it (program, data, layouts, README.txt,
# LICENSE.txt when the game has one); and from that folder the portable zip
# and the NSIS installer (target windows_dist):
#
#   GRAVENHULL_DIST_DIR/GravenHull-<version>-windows.zip
#   GRAVENHULL_DIST_DIR/GravenHull-<version>-setup.exe
#
# The version is the project's, as for the Debian package.

set(GRAVENHULL_VERSION ${PROJECT_VERSION})
set(GRAVENHULL_PUBLISHER "The GravenHull team")
set(GRAVENHULL_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
string(REPLACE "." "," GRAVENHULL_VERSION_COMMAS ${GRAVENHULL_VERSION_QUAD})
set(GRAVENHULL_DIST_DIR ${CMAKE_SOURCE_DIR}/dist CACHE PATH "Folder that receives the zip and the installer")

set(win_src ${CMAKE_SOURCE_DIR}/packaging/windows)
set(win_out ${CMAKE_BINARY_DIR}/packaging)
find_program(GRAVENHULL_PYTHON python3 REQUIRED)

# ---- resources ---------------------------------------------------------------
file(GLOB icon_pngs ${CMAKE_SOURCE_DIR}/packaging/icons/hicolor/*/apps/gravenhull.png)
set(GRAVENHULL_ICON ${win_out}/gravenhull.ico)
set(GRAVENHULL_MANIFEST ${win_out}/gravenhull.manifest)
add_custom_command(OUTPUT ${GRAVENHULL_ICON}
  COMMAND ${GRAVENHULL_PYTHON} ${win_src}/make_icon.py ${GRAVENHULL_ICON} ${icon_pngs}
  DEPENDS ${win_src}/make_icon.py ${icon_pngs} VERBATIM)
configure_file(${win_src}/gravenhull.manifest.in ${GRAVENHULL_MANIFEST} @ONLY)
configure_file(${win_src}/gravenhull.rc.in ${win_out}/gravenhull.rc @ONLY)
set_source_files_properties(${win_out}/gravenhull.rc PROPERTIES OBJECT_DEPENDS "${GRAVENHULL_ICON};${GRAVENHULL_MANIFEST}")
target_sources(gravenhull PRIVATE ${win_out}/gravenhull.rc)
set_target_properties(gravenhull PROPERTIES WIN32_EXECUTABLE ON)

# ---- the program folder ------------------------------------------------------
set(stage ${CMAKE_BINARY_DIR}/stage/GravenHull)
configure_file(${win_src}/README.txt ${win_out}/README.txt @ONLY NEWLINE_STYLE CRLF)
set(licence_copy)
if(EXISTS ${CMAKE_SOURCE_DIR}/LICENSE)
  set(licence_copy COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${stage}/LICENSE.txt)
endif()
file(GLOB_RECURSE shipped_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/* ${CMAKE_SOURCE_DIR}/gravenhull.data/layouts/*)
add_custom_command(OUTPUT ${stage}/gravenhull.exe
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
  COMMAND ${CMAKE_STRIP} -o ${stage}/gravenhull.exe $<TARGET_FILE:gravenhull>
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data ${stage}/data
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/gravenhull.data/layouts ${stage}/layouts
  COMMAND ${CMAKE_COMMAND} -E copy ${win_out}/README.txt ${stage}/README.txt
  ${licence_copy}
  DEPENDS gravenhull ${shipped_files} ${win_out}/README.txt
  COMMENT "Staging the Windows program folder" VERBATIM)

# ---- the zip and the installer ----------------------------------------------
set(zip ${GRAVENHULL_DIST_DIR}/GravenHull-${GRAVENHULL_VERSION}-windows.zip)
set(setup ${GRAVENHULL_DIST_DIR}/GravenHull-${GRAVENHULL_VERSION}-setup.exe)
add_custom_command(OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GRAVENHULL_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip GravenHull
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/stage
  DEPENDS ${stage}/gravenhull.exe
  COMMENT "Packing ${zip}" VERBATIM)
find_program(MAKENSIS makensis REQUIRED)
add_custom_command(OUTPUT ${setup}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GRAVENHULL_DIST_DIR}
  COMMAND ${MAKENSIS} -V2 -DVERSION=${GRAVENHULL_VERSION} -DVERSION_QUAD=${GRAVENHULL_VERSION_QUAD}
          "-DPUBLISHER=${GRAVENHULL_PUBLISHER}" -DSTAGE=${stage} -DICON=${GRAVENHULL_ICON} -DOUTFILE=${setup}
          ${win_src}/installer.nsi
  DEPENDS ${stage}/gravenhull.exe ${win_src}/installer.nsi ${GRAVENHULL_ICON}
  COMMENT "Building ${setup}" VERBATIM)
add_custom_target(windows_dist DEPENDS ${zip} ${setup})
