# Sources are picked up by folder, so adding a file needs no edit here.
function(vl_glob_sources out_var dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  list(FILTER found INCLUDE REGEX "\\.cpp$")
  if(NOT found)
    # A library needs one translation unit even before its folder has any.
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/EmptyUnit.cpp")
    file(WRITE "${stub}" "// intentionally empty\n")
    set(found "${stub}")
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${dir}/*.h")
  set(${out_var} ${found} ${headers} PARENT_SCOPE)
endfunction()
