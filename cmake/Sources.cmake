# SPDX-License-Identifier: GPL-3.0-or-later
# Each floor is the .cpp files of its folders; new files are picked up on the next build.
function(parvane_glob out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
