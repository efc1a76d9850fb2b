# Checks that the build edges say what the code does, so that a wrong
# include is a failing test instead of a convention. Run as a test:
#   cmake -DLAYERS=<build>/layers.txt -P CheckLayers.cmake
# LAYERS has one line per library:
#   name|source folder|sources|linked libraries|publicly linked libraries
# (lists separated by commas), written when the build is configured.
#
# The rules, for every library L of the project:
#   1. A file of L includes headers only of L's own folder and of the
#      libraries L links itself (not through another library).
#   2. A header of L includes headers of another library only when L links
#      that library PUBLIC: whoever includes L's header needs them too.
#   3. L links a library of the project PUBLIC only when one of L's headers
#      includes that library's headers; otherwise the link is PRIVATE.
# A header belongs to the library built from the source of the same name;
# one without a source belongs to every library built from its folder.
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${LAYERS}" lines)
set(targets)
set(prefixes)
foreach(line IN LISTS lines)
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 dir)
  list(GET fields 2 sources)
  list(GET fields 3 deps)
  list(GET fields 4 public)
  string(REPLACE "," ";" sources "${sources}")
  string(REPLACE "," ";" deps "${deps}")
  string(REPLACE "," ";" public "${public}")
  # The folder that holds the library's sources names its headers
  # ("store/Table.h"); it may lie below the folder of its CMakeLists.txt.
  set(folder "${dir}")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      if(NOT IS_ABSOLUTE "${source}")
        set(source "${dir}/${source}")
      endif()
      get_filename_component(folder "${source}" DIRECTORY)
      break()
    endif()
  endforeach()
  get_filename_component(prefix "${folder}" NAME)
  list(APPEND targets ${name})
  set(folder_${name} "${folder}")
  set(prefix_${name} "${prefix}")
  set(deps_${name} "${deps}")
  set(public_${name} "${public}")
  set(absolute)
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${dir}/${source}")
    endif()
    list(APPEND absolute "${source}")
  endforeach()
  set(sources_${name} "${absolute}")
  list(APPEND prefixes ${prefix})
  list(APPEND folder_targets_${prefix} ${name})
  list(APPEND folders "${folder}")
endforeach()
list(REMOVE_DUPLICATES prefixes)
list(REMOVE_DUPLICATES folders)

# The folders whose headers a list of libraries exposes.
function(prefixes_of out)
  set(result)
  foreach(lib IN LISTS ARGN)
    if(DEFINED prefix_${lib})
      list(APPEND result ${prefix_${lib}})
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The project folders a file includes headers from, other than its own.
function(included_prefixes file own out)
  set(result)
  file(STRINGS "${file}" includes REGEX "^#include \"[A-Za-z_]+/")
  foreach(inc IN LISTS includes)
    string(REGEX REPLACE "^#include \"([A-Za-z_]+)/.*" "\\1" used "${inc}")
    if(used IN_LIST prefixes AND NOT used STREQUAL own)
      list(APPEND result ${used})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Rule 1 for the sources.
foreach(name IN LISTS targets)
  prefixes_of(linked ${deps_${name}})
  foreach(source IN LISTS sources_${name})
    if(source MATCHES "\\.cpp$" AND EXISTS "${source}")
      included_prefixes("${source}" "${prefix_${name}}" used)
      foreach(p IN LISTS used)
        if(NOT p IN_LIST linked)
          message(SEND_ERROR "${source}: includes \"${p}/\" headers, but ${name} does not link "
                             "the \"${p}\" library")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()

# Rules 1 and 2 for the headers, and what rule 3 needs: which folders each
# library's headers include.
foreach(name IN LISTS targets)
  set(header_uses_${name})
endforeach()
foreach(folder IN LISTS folders)
  get_filename_component(prefix "${folder}" NAME)
  file(GLOB headers "${folder}/*.h")
  foreach(header IN LISTS headers)
    get_filename_component(stem "${header}" NAME_WE)
    set(owners)
    foreach(name IN LISTS folder_targets_${prefix})
      if("${folder}/${stem}.cpp" IN_LIST sources_${name})
        list(APPEND owners ${name})
      endif()
    endforeach()
    if(NOT owners)
      set(owners ${folder_targets_${prefix}})
    endif()
    set(linked)
    set(exported)
    foreach(name IN LISTS owners)
      prefixes_of(l ${deps_${name}})
      prefixes_of(e ${public_${name}})
      list(APPEND linked ${l})
      list(APPEND exported ${e})
    endforeach()
    included_prefixes("${header}" "${prefix}" used)
    foreach(p IN LISTS used)
      foreach(name IN LISTS owners)
        list(APPEND header_uses_${name} ${p})
      endforeach()
      if(NOT p IN_LIST linked)
        message(SEND_ERROR "${header}: includes \"${p}/\" headers, but ${owners} does not link "
                           "the \"${p}\" library")
      elseif(NOT p IN_LIST exported)
        message(SEND_ERROR "${header}: includes \"${p}/\" headers, but ${owners} links the "
                           "\"${p}\" library PRIVATE; a header's include needs a PUBLIC link")
      endif()
    endforeach()
  endforeach()
endforeach()

# Rule 3.
foreach(name IN LISTS targets)
  foreach(dep IN LISTS public_${name})
    if(DEFINED prefix_${dep} AND NOT prefix_${dep} STREQUAL prefix_${name}
       AND NOT prefix_${dep} IN_LIST header_uses_${name})
      message(SEND_ERROR "${name} links ${dep} PUBLIC, but none of its headers includes "
                         "\"${prefix_${dep}}/\" headers; link it PRIVATE")
    endif()
  endforeach()
endforeach()
