# SPDX-License-Identifier: GPL-3.0-or-later
# Writes every image as `constexpr unsigned char kImage_<name>[]`, for the one
# file that includes it: tables made of them need no code before main().
string(REPLACE "|" ";" IMAGES "${IMAGES}")
set(text "// Generated from res/images; do not edit.\n\n")
foreach(path IN LISTS IMAGES)
  get_filename_component(name ${path} NAME_WE)
  string(MAKE_C_IDENTIFIER ${name} id)
  file(READ ${path} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND text "constexpr unsigned char kImage_${id}[] = {${bytes}};\n")
endforeach()
file(WRITE ${OUT} "${text}")
