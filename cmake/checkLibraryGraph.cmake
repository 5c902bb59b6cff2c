# Checks the graph of VELK's libraries: no library depends on itself through its links, every
# #include "..." of a source folder names a header of that folder or of a library the folder links,
# directly or through the libraries it links, and every member function a source file defines
# ("Type::name(" at the start of a line) belongs to a class or struct declared in a header of the
# file's own library: a library defines what its headers declare, so that the links say who
# provides what. Run at configure time and as the test library_graph:
#   cmake -DGRAPH_FILE=<file> -DSOURCE_DIR=<repository> -P checkLibraryGraph.cmake
# The graph file has one line per node: "name|folder|dep;dep;..." (folder relative to the repository,
# optionally followed by ":file" when the node is one file of the folder, such as the executable's main.cpp).

cmake_minimum_required(VERSION 3.16)

function(velk_check_library_graph graphFile sourceDir)
  file(STRINGS "${graphFile}" lines)
  set(nodes "")
  foreach(line IN LISTS lines)
    string(REPLACE "|" ";" fields "${line}")
    list(GET fields 0 name)
    list(GET fields 1 place)
    list(LENGTH fields count)
    set(deps "")
    if(count GREATER 2)
      list(GET fields 2 depText)
      string(REPLACE "," ";" deps "${depText}")
    endif()
    list(APPEND nodes ${name})
    set(place_${name} "${place}")
    set(deps_${name} "${deps}")
  endforeach()

  # Reachable libraries of every node, and cycles.
  set(errors "")
  foreach(name IN LISTS nodes)
    set(reached "")
    set(stack ${deps_${name}})
    while(stack)
      list(POP_BACK stack next)
      if(NOT next IN_LIST reached)
        list(APPEND reached ${next})
        if(DEFINED deps_${next})
          list(APPEND stack ${deps_${next}})
        endif()
      endif()
    endwhile()
    if(name IN_LIST reached)
      string(APPEND errors "  ${name} depends on itself through its links (${deps_${name}})\n")
    endif()
    set(reach_${name} "${reached}")
  endforeach()

  # Which library owns each header: the node whose whole folder holds it.
  foreach(name IN LISTS nodes)
    if(NOT place_${name} MATCHES ":")
      file(GLOB headers RELATIVE "${sourceDir}/${place_${name}}" "${sourceDir}/${place_${name}}/*.h")
      foreach(header IN LISTS headers)
        set("owner_${header}" ${name})
      endforeach()
    endif()
  endforeach()

  # Which libraries declare each class or struct: the nodes whose folder has a header defining it (a forward
  # declaration, ending with ';', defines nothing).
  set(declarationRegex "^[ \t]*(template[ \t]*<[^;]*>[ \t]*)?(class|struct)[ \t]+([A-Za-z_][A-Za-z0-9_]*)[^;]*$")
  foreach(name IN LISTS nodes)
    if(NOT place_${name} MATCHES ":")
      file(GLOB headers "${sourceDir}/${place_${name}}/*.h")
      foreach(header IN LISTS headers)
        file(STRINGS "${header}" declarations REGEX "${declarationRegex}")
        foreach(line IN LISTS declarations)
          string(REGEX REPLACE "${declarationRegex}" "\\3" type "${line}")
          list(APPEND "class_${type}" ${name})
        endforeach()
      endforeach()
    endif()
  endforeach()

  # The #include lines of every node's files against its reachable libraries.
  foreach(name IN LISTS nodes)
    set(place "${place_${name}}")
    if(place MATCHES "^([^:]*):(.*)$")
      set(files "${sourceDir}/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
    else()
      file(GLOB files "${sourceDir}/${place}/*.cpp" "${sourceDir}/${place}/*.h")
      # A file that is a node of its own (the executable's main.cpp) is checked as that node.
      foreach(other IN LISTS nodes)
        if(place_${other} MATCHES "^${place}:(.*)$")
          list(REMOVE_ITEM files "${sourceDir}/${place}/${CMAKE_MATCH_1}")
        endif()
      endforeach()
    endif()
    foreach(path IN LISTS files)
      file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
        get_filename_component(header "${included}" NAME)
        if(DEFINED "owner_${header}")
          set(owner "${owner_${header}}")
          if(NOT owner STREQUAL name AND NOT owner IN_LIST reach_${name})
            file(RELATIVE_PATH shown "${sourceDir}" "${path}")
            string(APPEND errors "  ${shown} includes ${included} of ${owner}, which ${name} does not link\n")
          endif()
        endif()
      endforeach()
      # Member functions defined here: the text before the first '(' of a line that starts at the left margin
      # (a definition, not a statement of a body) ends with "Type::name".
      if(path MATCHES "\\.cpp$")
        file(STRINGS "${path}" definitions REGEX "^[A-Za-z_][^(;]*::[^(;]*\\(")
        foreach(line IN LISTS definitions)
          string(REGEX REPLACE "\\(.*$" "" head "${line}")
          if(head MATCHES "([A-Za-z_][A-Za-z0-9_]*)::~?[A-Za-z_][A-Za-z0-9_]*[ \t]*$")
            set(type "${CMAKE_MATCH_1}")
            if(DEFINED "class_${type}" AND NOT name IN_LIST "class_${type}")
              file(RELATIVE_PATH shown "${sourceDir}" "${path}")
              string(APPEND errors "  ${shown} defines a member of ${type}, which ${class_${type}} declares\n")
            endif()
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()

  if(errors)
    message(FATAL_ERROR "The library graph is broken:\n${errors}"
                        "Each library links only what it uses and no library reaches itself; see CMakeLists.txt.")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND GRAPH_FILE)
  velk_check_library_graph("${GRAPH_FILE}" "${SOURCE_DIR}")
endif()
