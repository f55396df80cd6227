# Run by CPack on the staged files before the Debian package is made: Debian keeps games in
# /usr/games. The game finds its data from its own folder (../share/torumerika/Item), so it
# works there unchanged.
file(GLOB_RECURSE staged_game "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/torumerika")
foreach(game ${staged_game})
  get_filename_component(bin ${game} DIRECTORY)
  get_filename_component(prefix ${bin} DIRECTORY)
  file(MAKE_DIRECTORY ${prefix}/games)
  file(RENAME ${game} ${prefix}/games/torumerika)
  # An empty usr/bin would be packaged as the game's own folder.
  file(GLOB left ${bin}/*)
  if(NOT left)
    file(REMOVE_RECURSE ${bin})
  endif()
endforeach()
