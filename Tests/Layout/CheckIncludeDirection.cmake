# Lists the areas every area includes and fails on an include that points the wrong way.
#
#   cmake -DQUARN_SOURCE_DIR=<repository> -P CheckIncludeDirection.cmake
#
# Layers, lowest first; an area may include its own layer and the layers below it:
#   0 foundation    Runtime/Core, Runtime/Memory, Runtime/Threads, Runtime/Utilities (and the Tlsf
#                   allocator under Runtime/Memory)
#   1 platform      Platform/*
#   2 engine        every other Runtime/* area
#   3 bindings      Runtime/Bindings
#   4 script API    Scripts/Engine
#   5 script libs   every other Scripts/* folder
#   6 game          Scripts/Game
#   7 application   Classes, Tools/*
#   8 benchmarks    Bench
# Besides the layers:
#   - engine, platform and script code never includes Tests/, Tools/ or Bench/;
#   - two areas never include each other (the foundation's known knot is listed below);
#   - Tests/<Area> stands in its area's layer; it may include Tools/* once its area is an engine
#     area or higher, the shared fixtures in Tests/Support that stand no higher than its area (a
#     Support header stands as high as what it and its source file include), and no other area's
#     test folder.
# Only quoted includes that start at the repository root ("Runtime/Core/Log.h") are looked at;
# system headers and includes of a file beside the includer are an area's own business.

cmake_minimum_required(VERSION 3.25)

if(NOT QUARN_SOURCE_DIR)
  message(FATAL_ERROR "QUARN_SOURCE_DIR is not set")
endif()
set(root "${QUARN_SOURCE_DIR}")

# Pairs of areas that include each other today and are not yet untangled.
set(known_mutual "Runtime/Core|Runtime/Memory" "Runtime/Core|Runtime/Threads" "Runtime/Memory|Runtime/Threads")
# Test folders allowed to reach above their area, with the reason.
#   Tests/Scripting -> Scripts/Engine: script-field serialization is tested on fields of the
#   script-side value types (vectors, colours, bounds), which only that layer defines.
#   Tests/Scripting -> Runtime/Bindings: the script bridge is tested with the bindings registered
#   through the start-up list, as the player registers them.
#   Tests/Bindings -> Scripts/Engine: a binding's receiver is the script-side object wrapper, so the
#   binding tests call bindings on real QuarnEngine.Object instances.
#   Tests/ScriptRuntime -> Scripts/StateMachine: the declared-class tests pin the stored names
#   header (library namespaces, built-in event names, rename table) that stored data depends on.
#   Tests/Web -> Classes: the only concrete web request and its HTTP transport belong to the shell,
#   so the request base is tested through them, as the player creates requests.
#   Tests/UI -> Runtime/Bindings: the UI module's entry is found in the static module list the
#   player starts its modules from, which the bindings area holds.
#   Tests/Text -> Runtime/Bindings: the same for the text-rendering module's entry.
#   Tests/Animation -> Scripts/Engine, Runtime/Bindings: clips are played on the headless player
#   against script components (animation events call script methods, curves animate script fields)
#   and the script API's animation classes are tested over the natives they reach; the module's entry
#   is found in the static module list, as for Tests/UI.
#   Tests/Animator -> Scripts/Engine, Runtime/Bindings: the same for the Animator, whose behaviour
#   messages, events and script API reach script classes over the natives.
#   Tests/Camera -> Scripts/Engine, Runtime/Bindings: a script component's OnRenderImage becomes one
#   of the camera's image filters, so the filter chain is tested with script components whose classes
#   the start-up lists register.
#   Tests/StateMachineActions -> Scripts/Game: the game's radial layout has its state action beside it
#   in the game's scripts, and that action is tested with the other UI actions.
#   Tests/Networking -> Scripts/Engine, Runtime/Bindings: the legacy layer's remote calls land in
#   script methods, so the remote-call fuzz target decodes calls into script components' methods.
#   Tests/ScriptNetworking -> Tests/Animator: the networked animator is tested, and its messages
#   fuzzed, on controllers the Animator tests' scene fixture and builders make on the headless player.
# Every test folder may use Tests/Harness: the headless scene harness is the shared stand-in that
# script-side libraries, kits and the game are tested on, frame by frame, as the player runs them.
set(allowed_test_reach "Tests/Scripting>Scripts/Engine" "Tests/Scripting>Runtime/Bindings"
    "Tests/Bindings>Scripts/Engine" "Tests/ScriptRuntime>Scripts/StateMachine" "Tests/Web>Classes"
    "Tests/UI>Runtime/Bindings" "Tests/Text>Runtime/Bindings"
    "Tests/Animation>Scripts/Engine" "Tests/Animation>Runtime/Bindings"
    "Tests/Animator>Scripts/Engine" "Tests/Animator>Runtime/Bindings"
    "Tests/Camera>Scripts/Engine" "Tests/Camera>Runtime/Bindings"
    "Tests/Networking>Scripts/Engine" "Tests/Networking>Runtime/Bindings"
    "Tests/StateMachineActions>Scripts/Game" "Tests/ScriptNetworking>Tests/Animator")

set(layer_names foundation platform engine bindings "script API" "script libs" game application benchmarks)

# The area a repository path belongs to: "Runtime/Core" for "Runtime/Core/Log.h". Each kit is an area
# of its own ("Scripts/Kits/TouchControls"): kits build one library each, and the state actions over one
# kit may include it while another kit includes the state machine's shared names.
function(area_of path out)
  if(path MATCHES "^Scripts/Kits/([^/]+)/")
    set(${out} "Scripts/Kits/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^(Runtime|Platform|Scripts|Tools|Tests)/([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}" PARENT_SCOPE)
  elseif(path MATCHES "^(Classes|Bench)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The layer of a non-test area.
function(layer_of area out)
  if(area MATCHES "^Runtime/(Core|Memory|Threads|Utilities|Tlsf)$")
    set(layer 0)
  elseif(area MATCHES "^Platform/")
    set(layer 1)
  elseif(area STREQUAL "Runtime/Bindings")
    set(layer 3)
  elseif(area MATCHES "^Runtime/")
    set(layer 2)
  elseif(area STREQUAL "Scripts/Engine")
    set(layer 4)
  elseif(area STREQUAL "Scripts/Game")
    set(layer 6)
  elseif(area MATCHES "^Scripts/")
    set(layer 5)
  elseif(area MATCHES "^(Classes|Tools/)")
    set(layer 7)
  else()
    set(layer 8)
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# The area a test folder tests: the area of the same name, else one whose name starts its name
# (Tests/GfxDeviceGLES tests Runtime/GfxDevice), else the few named otherwise.
function(tested_area test_area out)
  string(REGEX REPLACE "^Tests/" "" name "${test_area}")
  set(result "")
  if(name STREQUAL "Shell")
    set(result "Classes")
  elseif(name STREQUAL "ScriptEngine")
    set(result "Scripts/Engine")
  elseif(IS_DIRECTORY "${root}/Scripts/Kits/${name}")
    # A kit's tests stand with the kits (Scripts/Kits/<Kit>).
    set(result "Scripts/Kits")
  else()
    foreach(top Runtime Platform Scripts)
      if(result STREQUAL "" AND IS_DIRECTORY "${root}/${top}/${name}")
        set(result "${top}/${name}")
      endif()
    endforeach()
    if(result STREQUAL "")
      set(best_length 0)
      foreach(top Runtime Platform Scripts)
        file(GLOB candidates LIST_DIRECTORIES true RELATIVE "${root}/${top}" "${root}/${top}/*")
        foreach(candidate ${candidates})
          string(LENGTH "${candidate}" length)
          string(FIND "${name}" "${candidate}" at)
          if(IS_DIRECTORY "${root}/${top}/${candidate}" AND at EQUAL 0 AND length GREATER best_length)
            set(best_length ${length})
            set(result "${top}/${candidate}")
          endif()
        endforeach()
      endforeach()
    endif()
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}"
     "${root}/Runtime/*" "${root}/Platform/*" "${root}/Scripts/*" "${root}/Classes/*"
     "${root}/Tools/*" "${root}/Tests/*" "${root}/Bench/*")
list(FILTER files INCLUDE REGEX "\\.(h|hh|hpp|inl|c|cc|cpp)$")
list(SORT files)
# A tree in which no source is found is a check of nothing, not a pass.
if(NOT files)
  message(FATAL_ERROR "Nothing to check: no source file under ${root}")
endif()

set(areas "")
set(support_files "")
foreach(file ${files})
  area_of("${file}" from)
  if(from STREQUAL "")
    continue()
  endif()
  file(STRINGS "${root}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(Runtime|Platform|Scripts|Classes|Tools|Tests|Bench)/")
  set(targets "")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
    list(APPEND targets "${included}")
  endforeach()
  set("includes_of_${file}" "${targets}")
  list(APPEND areas "${from}")
  list(APPEND "files_of_${from}" "${file}")
  if(from STREQUAL "Tests/Support")
    list(APPEND support_files "${file}")
  endif()
endforeach()
list(REMOVE_DUPLICATES areas)

# Each Tests/Support file stands as high as the highest area it, or the source file of the same name
# beside it (the header's implementation), reaches, through other Support files too; repeated until
# nothing rises.
function(support_unit path out)
  string(REGEX REPLACE "\\.[A-Za-z]+$" "" stem "${path}")
  set(${out} "${stem}" PARENT_SCOPE)
endfunction()
set(support_units "")
foreach(file ${support_files})
  support_unit("${file}" unit)
  list(APPEND support_units "${unit}")
  list(APPEND "includes_of_unit_${unit}" ${includes_of_${file}})
  set("support_layer_${unit}" 0)
endforeach()
list(REMOVE_DUPLICATES support_units)
set(changed TRUE)
while(changed)
  set(changed FALSE)
  foreach(unit ${support_units})
    set(layer ${support_layer_${unit}})
    foreach(included ${includes_of_unit_${unit}})
      area_of("${included}" to)
      if(to STREQUAL "Tests/Support")
        support_unit("${included}" included_unit)
        if(DEFINED "support_layer_${included_unit}")
          set(candidate ${support_layer_${included_unit}})
        else()
          set(candidate 0)
        endif()
      elseif(to MATCHES "^Tests/")
        set(candidate 8)
      else()
        layer_of("${to}" candidate)
      endif()
      if(candidate GREATER layer)
        set(layer ${candidate})
      endif()
    endforeach()
    if(NOT layer EQUAL ${support_layer_${unit}})
      set("support_layer_${unit}" ${layer})
      set(changed TRUE)
    endif()
  endforeach()
endwhile()

set(failures "")
set(edges "")
set(report "")
foreach(from ${areas})
  set(is_test FALSE)
  if(from MATCHES "^Tests/")
    set(is_test TRUE)
    if(from STREQUAL "Tests/Support")
      set(own_area "")
      set(from_layer 8) # each Support file is held to its own layer by the tests that include it
    else()
      tested_area("${from}" own_area)
      if(own_area STREQUAL "")
        set(from_layer 8)
        string(APPEND report "  note: ${from} matches no area; its includes are not held to a layer\n")
      else()
        layer_of("${own_area}" from_layer)
      endif()
    endif()
  else()
    set(own_area "${from}")
    layer_of("${from}" from_layer)
  endif()

  set(reached "")
  foreach(file ${files_of_${from}})
    foreach(included ${includes_of_${file}})
      area_of("${included}" to)
      if(to STREQUAL "" OR to STREQUAL from)
        continue()
      endif()
      list(APPEND reached "${to}")
      set(problem "")
      if(to MATCHES "^(Tests|Tools)/" OR to STREQUAL "Bench")
        if(NOT is_test AND NOT from MATCHES "^(Tools/|Bench$)")
          set(problem "engine, platform and script code does not include ${to}")
        elseif(to STREQUAL "Tests/Support")
          support_unit("${included}" included_unit)
          if(EXISTS "${root}/${included}" AND DEFINED "support_layer_${included_unit}")
            list(GET layer_names ${support_layer_${included_unit}} to_name)
            if(${support_layer_${included_unit}} GREATER from_layer)
              set(problem "${included} stands in the ${to_name} layer, above ${from}")
            endif()
          else()
            set(problem "${included} does not exist")
          endif()
        elseif(to MATCHES "^Tests/" AND NOT to STREQUAL "Tests/Harness"
               AND NOT "${from}>${to}" IN_LIST allowed_test_reach)
          set(problem "tests share fixtures through Tests/Support, not through ${to}")
        elseif(to MATCHES "^Tools/" AND from_layer LESS 2)
          set(problem "${to} sits on the engine areas, above ${from}")
        endif()
      else()
        layer_of("${to}" to_layer)
        if(to_layer GREATER from_layer AND NOT "${from}>${to}" IN_LIST allowed_test_reach)
          list(GET layer_names ${from_layer} from_name)
          list(GET layer_names ${to_layer} to_name)
          set(problem "${to} (${to_name}) is above ${from} (${from_name})")
        endif()
        if(NOT is_test AND NOT to STREQUAL own_area)
          list(APPEND edges "${from}>${to}")
        endif()
      endif()
      if(NOT problem STREQUAL "")
        list(APPEND failures "${file}: #include \"${included}\": ${problem}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES reached)
  list(SORT reached)
  list(GET layer_names ${from_layer} from_name)
  if(is_test AND NOT own_area STREQUAL "")
    set(label "${from} (tests of ${own_area}, ${from_name})")
  elseif(from STREQUAL "Tests/Support")
    set(label "${from} (shared test fixtures)")
  else()
    set(label "${from} (${from_name})")
  endif()
  string(REPLACE ";" " " reached_text "${reached}")
  string(APPEND report "  ${label}: ${reached_text}\n")
endforeach()

# Two areas that include each other.
list(REMOVE_DUPLICATES edges)
foreach(edge ${edges})
  string(REPLACE ">" ";" pair "${edge}")
  list(GET pair 0 a)
  list(GET pair 1 b)
  if(a STRLESS b AND "${b}>${a}" IN_LIST edges)
    if("${a}|${b}" IN_LIST known_mutual)
      string(APPEND report "  known: ${a} and ${b} include each other\n")
    else()
      list(APPEND failures "${a} and ${b} include each other")
    endif()
  endif()
endforeach()

message("Areas and the areas they include:\n${report}")
if(failures)
  list(LENGTH failures count)
  string(REPLACE ";" "\n  " failure_text "${failures}")
  message(FATAL_ERROR "${count} include(s) point the wrong way:\n  ${failure_text}")
endif()
message("Every include points down the layers.")
