# Installs the instance data and the programs of the build into a scratch
# prefix and checks that every problem data file lies in the data folder
# beside the bounds and their attribution, the large set with its bounds in
# its own folder, and that the installed corvane-batch finds the large set.
# Run as: cmake -DBUILD=... -DPREFIX=... -DLARGE_SOURCE=... -P install_check.cmake
file(REMOVE_RECURSE ${PREFIX})
foreach(component instances Unspecified)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --component ${component} --prefix ${PREFIX}
    RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install --component ${component} failed: ${status}")
  endif()
endforeach()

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

# The installed program looks for the large set beside its own folder.
execute_process(COMMAND ${PREFIX}/bin/corvane-batch --instance tai_10_10_1 --generations 1 --seed 0
  RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT log MATCHES "仕事数 = 10,機械数 = 10")
  message(FATAL_ERROR "${PREFIX}/bin/corvane-batch --instance tai_10_10_1 ended with ${status}: ${errors}${log}")
endif()
file(REMOVE_RECURSE ${PREFIX})
