# Debian's hardening flags for the optimised builds, as `dpkg-buildflags` gives them
# with every hardening feature on: fortified functions, the stack protector, a
# read-only relocation table bound at start (-z relro -z now), and position-independent
# programs. The optimisation and debug flags stay the build type's own; a sanitizer
# or fuzzing build takes none of these (fortified functions hide the accesses it checks).
include_guard(GLOBAL)
include(CheckPIESupported)

set(TALO_HARDENED_BUILD_TYPES Release RelWithDebInfo MinSizeRel)

function(talo_hardening_flags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${TALO_DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    set(flags "")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # Only the hardening part: -g and -O2 would override the build type's own choice.
  list(FILTER flags INCLUDE REGEX "^(-fstack-protector|-fstack-clash-protection|-fcf-protection|-D_FORTIFY_SOURCE|-Wformat|-Werror=format-security|-Wl,-z,)")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

set(TALO_HARDENED OFF)
if(NOT TALO_SANITIZE AND NOT TALO_BUILD_FUZZ AND CMAKE_BUILD_TYPE IN_LIST TALO_HARDENED_BUILD_TYPES)
  set(TALO_HARDENED ON)
  find_program(TALO_DPKG_BUILDFLAGS dpkg-buildflags)
  if(TALO_DPKG_BUILDFLAGS)
    talo_hardening_flags(CPPFLAGS talo_cpp)
    talo_hardening_flags(CXXFLAGS talo_cxx)
    talo_hardening_flags(LDFLAGS talo_ld)
  else()
    # What Debian's dpkg-buildflags gives, for a machine without it.
    set(talo_cpp -D_FORTIFY_SOURCE=2)
    set(talo_cxx -fstack-protector-strong -Wformat -Werror=format-security)
    set(talo_ld -Wl,-z,relro -Wl,-z,now)
  endif()
  add_compile_options(${talo_cpp} ${talo_cxx})
  add_link_options(${talo_ld})
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  list(JOIN talo_cpp " " talo_cpp_text)
  list(JOIN talo_cxx " " talo_cxx_text)
  list(JOIN talo_ld " " talo_ld_text)
  message(STATUS "Hardening (${CMAKE_BUILD_TYPE}): ${talo_cpp_text} ${talo_cxx_text} ${talo_ld_text} -fPIE -pie")
endif()
