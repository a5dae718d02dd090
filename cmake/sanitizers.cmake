# The checked builds, each in a build folder of its own (scripts/setup makes them):
# - ORVO_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer over the back end, the shell and every test
#   program (build-sanitize/);
# - ORVO_SANITIZE_THREAD: ThreadSanitizer over the back end and the tests whose work crosses threads
#   (build-tsan/).
# Any fault ends the program that made it, and every warning is an error there. Each program carries its
# sanitizer's options, and the place of the suppressions (tests/sanitizer/, read when it starts), in itself,
# so that it reports alike however it is started: by CTest, by the window tests' node harness, which starts
# the program with an environment of its own, or by hand.

if(ORVO_SANITIZE AND ORVO_SANITIZE_THREAD)
  message(FATAL_ERROR "ThreadSanitizer cannot share a build with AddressSanitizer: give each a build folder")
endif()

if(ORVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -Werror)
  add_link_options(-fsanitize=address,undefined)
  set(ORVO_SANITIZER_NAME "sanitized")
elseif(ORVO_SANITIZE_THREAD)
  # g++ 12's flow analysis under ThreadSanitizer's instrumentation finds a std::optional "maybe
  # uninitialized" where every path sets it; the other builds keep the warning.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Werror -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=thread)
  set(ORVO_SANITIZER_NAME "tsan")
else()
  set(ORVO_SANITIZER_NAME "")
endif()

# Gives every program of the build the sanitizer's defaults; called once all targets are made.
function(orvo_give_programs_sanitizer_defaults)
  if(NOT ORVO_SANITIZER_NAME)
    return()
  endif()
  set(defaults ${PROJECT_BINARY_DIR}/sanitizer_defaults.cpp)
  set(window_defaults ${defaults})
  set(window_extras "")
  if(ORVO_SANITIZE)
    set(ORVO_SANITIZER_FILES ${PROJECT_SOURCE_DIR}/tests/sanitizer)
    set(template ${PROJECT_SOURCE_DIR}/cmake/address_sanitizer_defaults.cpp.in)
    set(ORVO_PROGRAM_OPTIONS ":detect_stack_use_after_return=1")
    configure_file(${template} ${defaults} @ONLY)
    set(window_defaults ${PROJECT_BINARY_DIR}/window_sanitizer_defaults.cpp)
    set(ORVO_PROGRAM_OPTIONS ":fast_unwind_on_malloc=0:detect_stack_use_after_return=0")
    configure_file(${template} ${window_defaults} @ONLY)
    # Their whole allocation stacks made OpenSSL's password checks half a minute long: see the file.
    set(window_extras ${PROJECT_SOURCE_DIR}/cmake/window_crypto_allocations.cpp)
  else()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/thread_sanitizer_defaults.cpp.in ${defaults} @ONLY)
  endif()
  set(pending ${PROJECT_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(libraries ${target} LINK_LIBRARIES)
      if(type STREQUAL "EXECUTABLE" AND "orvo_shell" IN_LIST libraries)
        target_sources(${target} PRIVATE ${window_defaults} ${window_extras})
      elseif(type STREQUAL "EXECUTABLE")
        target_sources(${target} PRIVATE ${defaults})
      endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirectories})
  endwhile()
endfunction()
