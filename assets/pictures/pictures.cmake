# SPDX-License-Identifier: GPL-2.0-or-later
# Compiles the picture assets into the source of the three picture constants; editing an
# asset rebuilds it, and a fault in one fails the build with file:line.
set(QUORBEL_PICTURE_ASSETS
  TitlePicture=${CMAKE_CURRENT_LIST_DIR}/title.pic
  LogoPicture=${CMAKE_CURRENT_LIST_DIR}/logo.pic
  InfoPicture=${CMAKE_CURRENT_LIST_DIR}/info.pic)
set(QUORBEL_PICTURES_SOURCE ${CMAKE_BINARY_DIR}/generated/pictures.cpp)
add_custom_command(
  OUTPUT ${QUORBEL_PICTURES_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND quorbel-make-pictures ${QUORBEL_PICTURES_SOURCE} ${QUORBEL_PICTURE_ASSETS}
  DEPENDS quorbel-make-pictures
    ${CMAKE_CURRENT_LIST_DIR}/title.pic ${CMAKE_CURRENT_LIST_DIR}/logo.pic ${CMAKE_CURRENT_LIST_DIR}/info.pic
  COMMENT "Compiling the picture assets"
  VERBATIM)
