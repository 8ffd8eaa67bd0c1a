# The libraries a tool program (a benchmark, a fuzz target) needs, from a line
# "// links: formats framework" near the top of its source; without one it
# links the whole game. Shared by the benchmarks, the libFuzzer build and the
# corpus replay tests.
function(gravenhull_tool_links source out)
  file(STRINGS ${source} links_line REGEX "^// links:" LIMIT_COUNT 1)
  if(links_line)
    string(REGEX REPLACE "^// links:[ ]*" "" links "${links_line}")
    separate_arguments(links)
  else()
    set(links game)
  endif()
  set(${out} ${links} PARENT_SCOPE)
endfunction()
