# Installs the instance data of the build into a scratch prefix and checks
# that every problem data file lies in the data folder beside the bounds and
# their attribution, and the large set with its bounds in its own folder.
# Run as: cmake -DBUILD=... -DPREFIX=... -DLARGE_SOURCE=... -P install_check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --component instances --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

function(expect_files folder pattern expected)
  file(GLOB found ${folder}/${pattern})
  list(LENGTH found count)
  if(NOT count EQUAL ${expected})
    message(FATAL_ERROR "${count} files ${pattern} in ${folder}, not ${expected}")
  endif()
endfunction()

set(folder ${PREFIX}/share/corvane/instances)
expect_files(${folder} *.dat 242)
foreach(name la01.dat ta80.dat dmu80.dat bounds.tsv ATTRIBUTION)
  if(NOT EXISTS ${folder}/${name})
    message(FATAL_ERROR "${folder}/${name} is not installed")
  endif()
endforeach()

# The large set as it is in the source, file for file.
set(large ${PREFIX}/share/corvane/instances-large)
expect_files(${large} *.txt 80)
file(GLOB sources RELATIVE ${LARGE_SOURCE} ${LARGE_SOURCE}/*)
foreach(name IN LISTS sources)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${LARGE_SOURCE}/${name} ${large}/${name}
    RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${large}/${name} is not ${LARGE_SOURCE}/${name}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
