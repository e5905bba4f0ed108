# Installing the game as Linux games are installed, and its Debian package (cpack -G DEB).
#   <prefix>/games/pellavine, <prefix>/games/pellavine-tool
#   <prefix>/share/games/pellavine/            the game data, read only
#   <prefix>/share/applications/pellavine.desktop, the hicolor icons, the AppStream metainfo
#   <prefix>/share/man/man6/pellavine.6.gz, pellavine-tool.6.gz
#   <prefix>/share/doc/pellavine/copyright, changelog.gz

set(PELLAVINE_APP_ID "example.pellavine.Pellavine" CACHE STRING "The game's AppStream id")
set(PELLAVINE_HOMEPAGE "https://pellavine.example/" CACHE STRING
    "The game's web page, ending in /; the metainfo's screenshots are below it")
set(PELLAVINE_MAINTAINER "The Pellavine Team <team@pellavine.example>" CACHE STRING
    "The package's maintainer, as Name <address>")
set(PELLAVINE_RELEASE_DATE 2026-12-18)

string(SUBSTRING ${PELLAVINE_RELEASE_DATE} 0 4 PELLAVINE_RELEASE_YEAR)
set(PELLAVINE_MAN_DATE ${PELLAVINE_RELEASE_DATE})
# The changelog's date in the form Debian asks for (RFC 5322), at noon of the release day.
execute_process(COMMAND date -u -R -d "${PELLAVINE_RELEASE_DATE} 12:00:00"
    OUTPUT_VARIABLE PELLAVINE_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)

set(_dist ${CMAKE_BINARY_DIR}/dist)
set(_src ${PROJECT_SOURCE_DIR}/dist)
configure_file(${_src}/pellavine.6.in ${_dist}/pellavine.6 @ONLY)
configure_file(${_src}/pellavine-tool.6.in ${_dist}/pellavine-tool.6 @ONLY)
configure_file(${_src}/changelog.in ${_dist}/changelog @ONLY)
configure_file(${_src}/copyright.in ${_dist}/copyright @ONLY)
configure_file(${_src}/pellavine.metainfo.xml.in ${_dist}/${PELLAVINE_APP_ID}.metainfo.xml @ONLY)

# Manual pages and the changelog are installed compressed, without names or times in the gzip
# header, so every build makes the same bytes.
set(_compressed)
foreach(_name pellavine.6 pellavine-tool.6 changelog)
    add_custom_command(OUTPUT ${_dist}/${_name}.gz
        COMMAND gzip -9 -n -k -f ${_dist}/${_name}
        DEPENDS ${_dist}/${_name}
        VERBATIM)
    list(APPEND _compressed ${_dist}/${_name}.gz)
endforeach()
add_custom_target(pellavine-dist ALL DEPENDS ${_compressed})

install(TARGETS pellavine pellavine-tool RUNTIME DESTINATION ${PELLAVINE_INSTALL_BINDIR})
# The game folder without the executable, the icons and whatever a run there kept for a player.
install(DIRECTORY ${PELLAVINE_GAME_DIR}/ DESTINATION ${PELLAVINE_INSTALL_DATADIR}
    PATTERN pellavine EXCLUDE
    PATTERN icons EXCLUDE
    PATTERN replays EXCLUDE
    PATTERN config.ini EXCLUDE
    PATTERN log.txt EXCLUDE
    PATTERN temp.bmp EXCLUDE
    PATTERN *.lst EXCLUDE
    PATTERN *.tmp EXCLUDE)
install(DIRECTORY ${PELLAVINE_GAME_DIR}/icons/ DESTINATION share/icons/hicolor)
install(FILES ${_dist}/${PELLAVINE_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${_dist}/pellavine.6.gz ${_dist}/pellavine-tool.6.gz DESTINATION share/man/man6)
install(FILES ${_dist}/copyright ${_dist}/changelog.gz DESTINATION share/doc/pellavine)
# The desktop entry starts the game by its full path where that needs no quoting, so that an
# installation outside the PATH starts from the menu too; it is made when installing, once the
# prefix is known.
install(CODE "
    set(_exec \"\${CMAKE_INSTALL_PREFIX}/${PELLAVINE_INSTALL_BINDIR}/pellavine\")
    if(NOT _exec MATCHES \"^[A-Za-z0-9/._+-]+$\")
        set(_exec pellavine)
    endif()
    file(READ \"${_src}/pellavine.desktop.in\" _entry)
    string(REPLACE \"@PELLAVINE_EXEC@\" \"\${_exec}\" _entry \"\${_entry}\")
    set(_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/pellavine.desktop\")
    message(STATUS \"Installing: \${_file}\")
    file(WRITE \"\${_file}\" \"\${_entry}\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/share/applications/pellavine.desktop\")
")

# Installing and packaging take what is built: build first (cmake --build), then install or run
# cpack. Neither builds on its own, so a package made while the tests run changes nothing.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellavine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PELLAVINE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PELLAVINE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PELLAVINE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "breakout game of picture boards
Pellavine is a single-player breakout game. You move a bat with the mouse,
the keyboard or a joystick and keep the balls in play; the balls break the
bricks of a board, and broken bricks drop powerups, crystals and letters.
Boards come in board packs, with a save point every fifth board and a
highscore table per pack and difficulty. The artwork is drawn at the size
of the screen, in a window or full screen.
.
The package also holds pellavine-tool, which compiles board packs of your
own from plain text.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
