# Optional builds for hardening: sanitizers over the native tests, warnings as
# errors, and the libFuzzer target. All off in the ordinary builds.
option(HALDRIM_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(HALDRIM_SANITIZE)
  # Any report stops the program, so a test that provokes one fails.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

option(HALDRIM_WERROR "Treat compiler warnings as errors" OFF)
if(HALDRIM_WERROR)
  target_compile_options(haldrim_warnings INTERFACE -Werror)
endif()

option(HALDRIM_FUZZ "Build the libFuzzer target (clang only)" OFF)
