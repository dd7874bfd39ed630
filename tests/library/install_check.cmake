# Installs the instance data of the build into a scratch prefix and checks
# that every problem data file lies in the data folder beside the bounds and
# their attribution. Run as: cmake -DBUILD=... -DPREFIX=... -P install_check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --component instances --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(folder ${PREFIX}/share/corvane/instances)
file(GLOB data_files ${folder}/*.dat)
list(LENGTH data_files count)
if(NOT count EQUAL 242)
  message(FATAL_ERROR "${count} problem data files in ${folder}, not 242")
endif()
foreach(name la01.dat ta80.dat dmu80.dat bounds.tsv ATTRIBUTION)
  if(NOT EXISTS ${folder}/${name})
    message(FATAL_ERROR "${folder}/${name} is not installed")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
