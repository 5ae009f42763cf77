# Warnings and sanitizers for every target of the project, as one interface target.
add_library(tesslar_build_flags INTERFACE)
add_library(tesslar::build_flags ALIAS tesslar_build_flags)

target_compile_options(tesslar_build_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast
  -Wnon-virtual-dtor -Woverloaded-virtual)
if(TESSLAR_WERROR)
  target_compile_options(tesslar_build_flags INTERFACE -Werror)
endif()

if(TESSLAR_SANITIZE)
  target_compile_options(tesslar_build_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(tesslar_build_flags INTERFACE -fsanitize=address,undefined)
endif()
