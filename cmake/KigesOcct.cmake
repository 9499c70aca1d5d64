# Open CASCADE as an independent reference for tests and benchmarks (never for the library).
# Sets KIGES_OCCT_FOUND, KIGES_OCCT_INCLUDE and KIGES_OCCT_LIBS. The packaged CMake config
# drags in optional dependencies that may be missing, so the libraries are found one by one.
find_path(KIGES_OCCT_INCLUDE Geom_BSplineCurve.hxx PATH_SUFFIXES opencascade)
set(KIGES_OCCT_LIBS)
set(KIGES_OCCT_FOUND ON)
foreach(lib TKGeomAlgo TKGeomBase TKG3d TKG2d TKMath TKernel)
  find_library(KIGES_OCCT_${lib} ${lib})
  if(KIGES_OCCT_${lib})
    list(APPEND KIGES_OCCT_LIBS ${KIGES_OCCT_${lib}})
  else()
    set(KIGES_OCCT_FOUND OFF)
  endif()
endforeach()
if(NOT KIGES_OCCT_INCLUDE)
  set(KIGES_OCCT_FOUND OFF)
endif()
