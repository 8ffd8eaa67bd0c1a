# Install rules and the Debian package, in the Debian games layout:
#
#   <prefix>/games/gravenhull                  the launcher a player types
#   <prefix>/lib/games/gravenhull/gravenhull   the game program
#   <prefix>/share/games/gravenhull/data       read-only data
#   <prefix>/share/games/gravenhull/layouts    read-only battlefield layouts
#   <prefix>/share/{applications,icons,metainfo,man/man6,doc/gravenhull}
#
# The launcher finds the program and the data relative to its own place, so
# the same tree works under DESTDIR, in an unpacked package and in ~/.local.
# Outside /usr and /usr/local the launcher goes to bin/ instead of games/
# (packaging/install_launcher.cmake.in).

set(GRAVENHULL_VERSION ${PROJECT_VERSION})
# The desktop entry's and the metainfo's name, reverse-DNS as AppStream asks.
set(GRAVENHULL_APP_ID invalid.gravenhull.GravenHull)

set(GRAVENHULL_INSTALL_LIBDIR lib/games/gravenhull)
set(GRAVENHULL_INSTALL_SHAREDIR share/games/gravenhull)
set(GRAVENHULL_HOMEPAGE "https://gravenhull.invalid/" CACHE STRING "The game's web page, for the package and the metainfo")

set(pkg_src ${CMAKE_SOURCE_DIR}/packaging)
set(pkg_out ${CMAKE_BINARY_DIR}/packaging)

# ---- launcher ---------------------------------------------------------------
# games/ and bin/ are both one level below the prefix: the same relative
# paths serve either.
file(RELATIVE_PATH LAUNCHER_TO_BINARY /games /${GRAVENHULL_INSTALL_LIBDIR}/gravenhull)
file(RELATIVE_PATH LAUNCHER_TO_SHARE /games /${GRAVENHULL_INSTALL_SHAREDIR})
configure_file(${pkg_src}/gravenhull.sh.in ${pkg_out}/gravenhull @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# ---- copyright: the game's own paragraph and the fonts' licence -----------
file(READ ${CMAKE_SOURCE_DIR}/data/images/fonts-LICENSE.txt fonts_copyright)
string(REGEX MATCH "Copyright: [^\n]*Bitstream[^\n]*\n( [^\n]*\n)*License: bitstream-vera\n( [^\n]*\n)*"
       FONTS_PARAGRAPH "${fonts_copyright}")
if(NOT FONTS_PARAGRAPH)
  message(FATAL_ERROR "data/images/fonts-LICENSE.txt: no bitstream-vera paragraph to put into the copyright file")
endif()
configure_file(${pkg_src}/copyright.in ${pkg_out}/copyright @ONLY)

# ---- files that want compressing: changelog and manual page --------------
# gzip -n keeps names and times out, so the package's bytes depend only on
# the text.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(gz_outputs)
foreach(pair "changelog;doc/changelog.gz" "gravenhull.6;man/gravenhull.6.gz")
  list(GET pair 0 in)
  list(GET pair 1 out)
  add_custom_command(OUTPUT ${pkg_out}/${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pkg_out}/doc ${pkg_out}/man
    COMMAND ${GZIP_PROGRAM} -9n -c ${pkg_src}/${in} > ${pkg_out}/${out}
    DEPENDS ${pkg_src}/${in} VERBATIM)
  list(APPEND gz_outputs ${pkg_out}/${out})
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${gz_outputs})

# ---- install rules ---------------------------------------------------------
# Relocations read-only and resolved at start, as Debian builds programs.
target_link_options(gravenhull PRIVATE -Wl,-z,relro -Wl,-z,now)
install(TARGETS gravenhull RUNTIME DESTINATION ${GRAVENHULL_INSTALL_LIBDIR})
configure_file(${pkg_src}/install_launcher.cmake.in ${pkg_out}/install_launcher.cmake @ONLY)
install(SCRIPT ${pkg_out}/install_launcher.cmake)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${GRAVENHULL_INSTALL_SHAREDIR}/data
  PATTERN fonts-LICENSE.txt EXCLUDE)  # its text is in the copyright file
install(DIRECTORY ${CMAKE_SOURCE_DIR}/gravenhull.data/layouts/ DESTINATION ${GRAVENHULL_INSTALL_SHAREDIR}/layouts)
install(FILES ${pkg_src}/${GRAVENHULL_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${pkg_src}/icons/hicolor DESTINATION share/icons)
install(FILES ${pkg_out}/man/gravenhull.6.gz DESTINATION share/man/man6)
install(FILES ${pkg_out}/copyright ${pkg_out}/doc/changelog.gz DESTINATION share/doc/gravenhull)

# ---- the Debian package ----------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gravenhull)
set(CPACK_PACKAGE_VENDOR "The GravenHull team")
set(CPACK_PACKAGE_CONTACT "The GravenHull team <dev@gravenhull.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn-based tactics game with piloted mechs")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${pkg_src}/description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GRAVENHULL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Mesa's drivers are what the program draws with when no vendor driver is
# installed; the libraries above only carry the dispatch.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
