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

# Which libraries each header belongs to, as owners_<prefix>/<header name>.
foreach(folder IN LISTS folders)
  get_filename_component(prefix "${folder}" NAME)
  file(GLOB headers "${folder}/*.h")
  set(headers_${prefix} "${headers}")
  foreach(header IN LISTS headers)
    get_filename_component(stem "${header}" NAME_WE)
    get_filename_component(leaf "${header}" NAME)
    set(owners)
    foreach(name IN LISTS folder_targets_${prefix})
      if("${folder}/${stem}.cpp" IN_LIST sources_${name})
        list(APPEND owners ${name})
      endif()
    endforeach()
    if(NOT owners)
      set(owners ${folder_targets_${prefix}})
    endif()
    set("owners_${prefix}/${leaf}" ${owners})
  endforeach()
endforeach()

# The project headers a file includes ("win/Dialog.h"), each once.
function(included_headers file out)
  set(result)
  file(STRINGS "${file}" includes REGEX "^#include \"[A-Za-z_]+/")
  foreach(inc IN LISTS includes)
    string(REGEX REPLACE "^#include \"([A-Za-z_]+/[^\"]*)\".*" "\\1" used "${inc}")
    string(REGEX REPLACE "/.*" "" p "${used}")
    if(p IN_LIST prefixes)
      list(APPEND result "${used}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The libraries an included header belongs to (every library of its folder
# when the header is not there).
function(owners_of used out)
  string(REGEX REPLACE "/.*" "" p "${used}")
  if(DEFINED "owners_${used}")
    set(${out} "${owners_${used}}" PARENT_SCOPE)
  else()
    set(${out} "${folder_targets_${p}}" PARENT_SCOPE)
  endif()
endfunction()

# Whether one of the libraries in a is also in b.
function(meets out a b)
  foreach(x IN LISTS ${a})
    if(x IN_LIST ${b})
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Rule 1 for the sources.
foreach(name IN LISTS targets)
  set(self ${name})
  foreach(source IN LISTS sources_${name})
    if(source MATCHES "\\.cpp$" AND EXISTS "${source}")
      included_headers("${source}" used)
      foreach(u IN LISTS used)
        owners_of("${u}" owners)
        meets(own owners self)
        meets(linked owners deps_${name})
        if(NOT own AND NOT linked)
          message(SEND_ERROR "${source}: includes \"${u}\" of ${owners}, which ${name} "
                             "does not link")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()

# Rules 1 and 2 for the headers, and what rule 3 needs: the libraries whose
# headers each library's headers include.
foreach(name IN LISTS targets)
  set(header_uses_${name})
endforeach()
foreach(prefix IN LISTS prefixes)
  foreach(header IN LISTS headers_${prefix})
    get_filename_component(leaf "${header}" NAME)
    set(mine ${owners_${prefix}/${leaf}})
    set(linked)
    set(exported)
    foreach(name IN LISTS mine)
      list(APPEND linked ${deps_${name}})
      list(APPEND exported ${public_${name}})
    endforeach()
    included_headers("${header}" used)
    foreach(u IN LISTS used)
      owners_of("${u}" owners)
      foreach(name IN LISTS mine)
        list(APPEND header_uses_${name} ${owners})
      endforeach()
      meets(own owners mine)
      meets(isLinked owners linked)
      meets(isExported owners exported)
      if(own OR isExported)
        continue()
      elseif(NOT isLinked)
        message(SEND_ERROR "${header}: includes \"${u}\" of ${owners}, which ${mine} "
                           "does not link")
      else()
        message(SEND_ERROR "${header}: includes \"${u}\" of ${owners}, which ${mine} links "
                           "PRIVATE; a header's include needs a PUBLIC link")
      endif()
    endforeach()
  endforeach()
endforeach()

# Rule 3.
foreach(name IN LISTS targets)
  foreach(dep IN LISTS public_${name})
    if(DEFINED prefix_${dep} AND NOT dep IN_LIST header_uses_${name})
      message(SEND_ERROR "${name} links ${dep} PUBLIC, but none of its headers includes "
                         "a header of ${dep}; link it PRIVATE")
    endif()
  endforeach()
endforeach()
