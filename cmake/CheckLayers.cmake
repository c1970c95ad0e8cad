# Refuses an include that points up the game's layers. Run by the build before a folder compiles:
#   cmake -DFOLDER=<src/...> -DNAME=<folder> -DFORBIDDEN=<a,b,...> -DSTAMP=<file> -P CheckLayers.cmake
# FORBIDDEN lists the top folders of src/ that this folder must not include (those above it). Every quoted include
# whose first path element is one of them is an error naming the file and the line.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" forbidden "${FORBIDDEN}")
file(GLOB_RECURSE sources "${FOLDER}/*.h" "${FOLDER}/*.cpp")
set(errors "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" top "${line}")
    if(NOT top STREQUAL line AND top IN_LIST forbidden)
      file(RELATIVE_PATH shown "${FOLDER}/../.." "${source}")
      string(STRIP "${line}" line)
      string(APPEND errors "  ${shown}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(errors)
  message(FATAL_ERROR "src/${NAME} includes folders above it (${FORBIDDEN}):\n${errors}"
                      "Reach them through an event or an interface in a lower folder instead.")
endif()
file(TOUCH "${STAMP}")
